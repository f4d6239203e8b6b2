// Menus on the screen: the bar in the form's frame, popup menu windows, owner-drawn items measured and
// drawn through their events, the mouse and the keys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "MenuForm.h"
#include "win/Windows.h"
#include "win/WinMenu.h"

using namespace win;

namespace {

// One call of an item's measure or draw event.
struct Call {
  std::string What;  // "measure" or "draw"
  AnsiString Item;
  TRect Rect;  // measure: (0, 0, width, height)
  bool Selected = false;
  HWND Window = nullptr;  // of the canvas's device context
  bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << c.What << " " << c.Item << " (" << c.Rect.Left << "," << c.Rect.Top << "," << c.Rect.Right << ","
             << c.Rect.Bottom << ")" << (c.Selected ? " selected" : "");
}

class TRecorder : public TObject {
 public:
  std::vector<Call> Calls;
  void MeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) {
    Calls.push_back({"measure", static_cast<TComponent*>(Sender)->Name(), Rect(0, 0, Width, Height), false,
                     WindowFromDC(ACanvas->Handle())});
  }
  void DrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected) {
    Calls.push_back({"draw", static_cast<TComponent*>(Sender)->Name(), ARect, Selected, WindowFromDC(ACanvas->Handle())});
    ACanvas->Brush()->SetColor(Selected ? clRed : clYellow);
    ACanvas->FillRect(ARect);
  }
  void Attach(TMenuItem* item) {
    item->OnMeasureItem = TMenuMeasureItemEvent(this, &TRecorder::MeasureItem);
    item->OnDrawItem = TMenuDrawItemEvent(this, &TRecorder::DrawItem);
    for (int i = 0; i < item->Count(); ++i) Attach(item->Items(i));
  }
  std::vector<Call> Take(const std::string& what) {
    std::vector<Call> out;
    for (auto& c : Calls)
      if (c.What == what) out.push_back(c);
    return out;
  }
};

// Runs steps one after the other inside the menu loop that start() enters; when start() returns, the
// steps not run yet are dropped.
void RunMenu(const std::function<void()>& start, std::vector<std::function<void()>> steps) {
  auto queue = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  auto alive = std::make_shared<bool>(true);
  auto index = std::make_shared<size_t>(0);
  auto next = std::make_shared<std::function<void()>>();
  *next = [queue, alive, index, next] {
    if (!*alive) return;
    if (*index < queue->size()) {
      (*queue)[(*index)++]();
      QTimer::singleShot(0, qApp, *next);
    } else {
      EndMenu();  // a script that forgot to close the menus does not hang the test
    }
  };
  QTimer::singleShot(0, qApp, *next);
  start();
  *alive = false;
  *next = nullptr;
}

QPoint Centre(const RECT& r) { return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

// A mouse event at a screen point; the menus being tracked take it wherever it is sent.
void Mouse(QWidget* target, QEvent::Type type, QPoint global) {
  QPoint local = target->mapFromGlobal(global);
  Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

RECT WindowRect(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return r;
}

class MenuWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = TMenuForm::Make();
    Form->Show();
    Widget = Form->FormWidget();
  }
  void TearDown() override { delete Form; }

  HMENU Bar() { return Form->MainMenu1->Handle(); }
  HMENU FileMenu() { return GetSubMenu(Bar(), 0); }
  // The screen rectangle of an item of the bar or of a popup level being shown.
  RECT BarItem(int position) {
    RECT r{};
    GetMenuItemRect(Form->Handle(), Bar(), static_cast<UINT>(position), &r);
    return r;
  }
  RECT Item(HMENU menu, int position) {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &r));
    return r;
  }
  // Presses on a top-level item of the bar (the menu loop runs until the steps close it).
  std::function<void()> PressBar(int position) {
    return [this, position] {
      QPoint local = Widget->mapFromGlobal(Centre(BarItem(position)));
      QTest::mousePress(Widget, Qt::LeftButton, Qt::NoModifier, local);
    };
  }
  void MoveTo(QPoint global) { Mouse(Widget, QEvent::MouseMove, global); }
  void ClickAt(QPoint global) {
    Mouse(Widget, QEvent::MouseButtonPress, global);
    Mouse(Widget, QEvent::MouseButtonRelease, global);
  }

  TMenuForm* Form = nullptr;
  QWidget* Widget = nullptr;
};

TEST_F(MenuWindows, TheBarTakesItsHeightFromTheClientArea) {
  int line = GetSystemMetrics(SM_CYMENU);
  EXPECT_EQ(Form->MenuBarHeight(), line);
  // Outer size as stored; the client area is lower by the frame and the bar.
  EXPECT_EQ(Form->Height(), 320);
  EXPECT_EQ(Form->ClientHeight(), 320 - 2 * FrameBorderWidth - FrameCaptionHeight - line);
  EXPECT_EQ(Form->Panel1->Height(), Form->ClientHeight());
  EXPECT_EQ(Form->Panel1->Widget()->geometry().top(), line);
  EXPECT_EQ(Widget->height(), Form->ClientHeight() + line);
  // The bar stands in the window between caption and client area.
  RECT window = WindowRect(Form->Handle()), bar = BarItem(0);
  EXPECT_EQ(bar.Top - window.Top, FrameBorderWidth + FrameCaptionHeight);
  EXPECT_EQ(bar.Left - window.Left, FrameBorderWidth);
  EXPECT_EQ(bar.Bottom - bar.Top, line);

  // Too narrow for one line: a line for each item.
  Form->SetWidth(2 * FrameBorderWidth + 40);
  EXPECT_EQ(Form->MenuBarHeight(), 3 * line);
  EXPECT_EQ(Form->ClientHeight(), 320 - 2 * FrameBorderWidth - FrameCaptionHeight - 3 * line);
  EXPECT_EQ(BarItem(1).Top, BarItem(0).Bottom);
  Form->SetWidth(420);
  EXPECT_EQ(Form->MenuBarHeight(), line);

  // Without the menu the client area has the whole inside of the frame.
  Form->SetMenu(nullptr);
  EXPECT_EQ(Form->MenuBarHeight(), 0);
  EXPECT_EQ(Form->ClientHeight(), 320 - 2 * FrameBorderWidth - FrameCaptionHeight);
  EXPECT_EQ(Form->Panel1->Height(), Form->ClientHeight());
}

// Makes every item it measures 30 pixels high.
class TTall : public TObject {
 public:
  void MeasureItem(TObject*, TCanvas*, int&, int& Height) { Height = 30; }
};

TEST_F(MenuWindows, DrawMenuBarMeasuresTheBarAgainAndTheClientAreaFollows) {
  Form->MainMenu1->SetOwnerDraw(true);  // measured now, by the class library alone
  EXPECT_NE(Form->MenuBarHeight(), 30);
  TTall tall;
  for (int i = 0; i < 3; ++i)
    Form->MainMenu1->Items()->Items(i)->OnMeasureItem = TMenuMeasureItemEvent(&tall, &TTall::MeasureItem);
  DrawMenuBar(Form->Handle());
  EXPECT_EQ(Form->MenuBarHeight(), 30);
  EXPECT_EQ(Form->Height(), 320);
  EXPECT_EQ(Form->ClientHeight(), 320 - 2 * FrameBorderWidth - FrameCaptionHeight - 30);
  EXPECT_EQ(Form->Panel1->Height(), Form->ClientHeight());
  EXPECT_EQ(Form->Panel1->Widget()->geometry().top(), 30);
}

// Measures a text on the canvas of the measure request, and the same text in the system's menu font.
class TFontProbe : public TObject {
 public:
  int Width = -1, MenuFontWidth = -2;
  void MeasureItem(TObject*, TCanvas* ACanvas, int&, int&) {
    Width = ACanvas->TextWidth("File Edit Help");
    NONCLIENTMETRICSA metrics;
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0);
    TBitmap b;
    b.SetSize(1, 1);
    b.Canvas()->Font()->SetHandle(CreateFontIndirectA(&metrics.lfMenuFont));
    MenuFontWidth = b.Canvas()->TextWidth("File Edit Help");
  }
};

// The canvas of a measure request measures in the system's menu font (its font handle alive).
TEST_F(MenuWindows, TheMeasureCanvasHasTheMenuFont) {
  Form->MainMenu1->SetOwnerDraw(true);
  TFontProbe probe;
  Form->MainMenu1->Items()->Items(0)->OnMeasureItem = TMenuMeasureItemEvent(&probe, &TFontProbe::MeasureItem);
  DrawMenuBar(Form->Handle());
  EXPECT_EQ(probe.Width, probe.MenuFontWidth);
}

TEST_F(MenuWindows, OwnerDrawnItemsAreMeasuredOnceAndDrawnInTheirRectangles) {
  TRecorder recorder;
  recorder.Attach(Form->MainMenu1->Items());
  Form->MainMenu1->SetOwnerDraw(true);  // the bar is made again: its items are measured
  auto bar = recorder.Take("measure");
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_EQ(bar[0].Item, "FileItem");
  EXPECT_EQ(bar[2].Item, "HelpItem");
  recorder.Calls.clear();

  HWND popup = nullptr;
  RECT popupRect{}, clientOrigin{};
  RunMenu(PressBar(0), {[&] {
            ASSERT_EQ(GetMenuWindowCount(), 1);
            popup = GetMenuWindow(0);
            popupRect = WindowRect(popup);
            POINT o{0, 0};
            ClientToScreen(popup, &o);
            clientOrigin = RECT{o.X, o.Y, 0, 0};
          },
          [&] { MoveTo(Centre(Item(FileMenu(), 1))); }, [&] { MoveTo(Centre(Item(FileMenu(), 2))); },
          [&] { Key(Widget, Qt::Key_Escape); }, [&] { Key(Widget, Qt::Key_Escape); }});

  // The level's items measured once each, in order, the hidden item not at all; the class library's
  // own measure came in.
  auto measured = recorder.Take("measure");
  std::vector<AnsiString> names;
  for (auto& c : measured) names.push_back(c.Item);
  EXPECT_EQ(names, (std::vector<AnsiString>{"NewItem", "OpenItem", "SaveItem", "N1", "ToolBarItem", "LargeItem",
                                            "SmallItem", "RefreshItem", "DisabledItem", "RecentItem", "N2",
                                            "ExitItem"}));
  for (auto& c : measured) EXPECT_GT(c.Rect.Height(), 0) << c;
  EXPECT_GT(measured[0].Rect.Width(), measured[3].Rect.Width());  // a caption against a separator

  // Drawn at the show: every item, stacked without gaps, in the popup's client coordinates, on its
  // client device context; then the old and the new item as the selection moves.
  auto drawn = recorder.Take("draw");
  std::vector<Call> popupDraws;
  for (auto& c : drawn)
    if (c.Window == popup) popupDraws.push_back(c);
  ASSERT_EQ(popupDraws.size(), 12u + 3);
  int width = 0;
  for (auto& c : measured) width = std::max(width, c.Rect.Width());
  int y = 0;
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(popupDraws[i].Item, names[i]);
    EXPECT_EQ(popupDraws[i].Rect, Rect(0, y, width, y + measured[i].Rect.Height())) << popupDraws[i];
    EXPECT_FALSE(popupDraws[i].Selected);
    y += measured[i].Rect.Height();
  }
  // Below its top-level item; the client area lies 3 pixels inside the window on every side.
  EXPECT_EQ(popupRect.Left, BarItem(0).Left);
  EXPECT_EQ(popupRect.Top, BarItem(0).Bottom);
  EXPECT_EQ(clientOrigin.Left - popupRect.Left, 3);
  EXPECT_EQ(clientOrigin.Top - popupRect.Top, 3);
  EXPECT_EQ(popupRect.Right - popupRect.Left, width + 6);
  EXPECT_EQ(popupRect.Bottom - popupRect.Top, y + 6);
  std::vector<std::pair<AnsiString, bool>> moves;
  for (size_t i = 12; i < popupDraws.size(); ++i) moves.push_back({popupDraws[i].Item, popupDraws[i].Selected});
  EXPECT_EQ(moves, (std::vector<std::pair<AnsiString, bool>>{{"OpenItem", true}, {"OpenItem", false},
                                                               {"SaveItem", true}}));
  // The bar's item: on the form's window device context, in the bar's coordinates, selected while open.
  std::vector<Call> barDraws;
  for (auto& c : drawn)
    if (c.Window == Form->Handle()) barDraws.push_back(c);
  ASSERT_GE(barDraws.size(), 2u);
  EXPECT_EQ(barDraws.front().Item, "FileItem");
  EXPECT_TRUE(barDraws.front().Selected);
  EXPECT_EQ(barDraws.front().Rect.Top, 0);
  EXPECT_EQ(barDraws.front().Rect.Left, 0);
  EXPECT_EQ(barDraws.back().Item, "FileItem");
  EXPECT_FALSE(barDraws.back().Selected);

  // Shown a second time, nothing is measured again.
  recorder.Calls.clear();
  RunMenu(PressBar(0), {[&] { Key(Widget, Qt::Key_Escape); }, [&] { Key(Widget, Qt::Key_Escape); }});
  EXPECT_TRUE(recorder.Take("measure").empty());
  EXPECT_FALSE(recorder.Take("draw").empty());
}

TEST_F(MenuWindows, WithoutOwnerDrawThePlatformPaintsAndNoEventFires) {
  TRecorder recorder;
  recorder.Attach(Form->MainMenu1->Items());
  QImage shot;
  RunMenu(PressBar(0), {[&] {
            HWND popup = GetMenuWindow(0);
            RECT r = WindowRectInImage(popup);
            shot = WindowImage(popup).copy(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
          },
          [&] { EndMenu(); }});
  EXPECT_TRUE(recorder.Calls.empty());
  ASSERT_FALSE(shot.isNull());
  // The classic frame: light outer top-left edge, dark outer bottom-right edge; text in the menu text
  // colour inside.
  auto rgb = [](DWORD c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
  EXPECT_EQ(shot.pixel(0, 5) & 0xFFFFFF, rgb(GetSysColor(COLOR_3DLIGHT)) & 0xFFFFFF);
  EXPECT_EQ(shot.pixel(shot.width() - 1, 5) & 0xFFFFFF, rgb(GetSysColor(COLOR_3DDKSHADOW)) & 0xFFFFFF);
  int text = 0;
  for (int y = 3; y < shot.height() - 3; ++y)
    for (int x = 3; x < shot.width() - 3; ++x)
      if ((shot.pixel(x, y) & 0xFFFFFF) == (rgb(GetSysColor(COLOR_MENUTEXT)) & 0xFFFFFF)) ++text;
  EXPECT_GT(text, 50);
}

TEST_F(MenuWindows, ChoosingAnItemClicksItByMouseKeyMnemonicAndShortcut) {
  // A click on an item.
  RunMenu(PressBar(0), {[&] { ClickAt(Centre(Item(FileMenu(), 0))); }});
  // A disabled item cannot be chosen: the menu stays open until Esc.
  RunMenu(PressBar(0), {[&] { ClickAt(Centre(Item(FileMenu(), 8))); },
                        [&] { EXPECT_EQ(GetMenuWindowCount(), 1); },
                        [&] { Key(Widget, Qt::Key_Escape); }, [&] { Key(Widget, Qt::Key_Escape); }});
  // F10 selects the bar; Down drops the level with its first item selected; Down skips nothing here,
  // Enter chooses.
  RunMenu([&] { Key(Widget, Qt::Key_F10); },
          {[&] { Key(Widget, Qt::Key_Down); }, [&] { Key(Widget, Qt::Key_Down); },
           [&] { Key(Widget, Qt::Key_Return); }});
  // Up from the first item goes round to the last; separators are skipped; a disabled item can be
  // selected but Enter does not choose it.
  RunMenu([&] { Key(Widget, Qt::Key_F10); },
          {[&] { Key(Widget, Qt::Key_Down); }, [&] { Key(Widget, Qt::Key_Up); }, [&] { Key(Widget, Qt::Key_Up); },
           [&] { Key(Widget, Qt::Key_Up); }, [&] { Key(Widget, Qt::Key_Return); },
           [&] { EXPECT_EQ(GetMenuWindowCount(), 1); }, [&] { Key(Widget, Qt::Key_Escape); },
           [&] { Key(Widget, Qt::Key_Escape); }});
  // Alt pressed and let go alone selects the bar; Down past Save skips the separator to Tool bar.
  RunMenu(
      [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(Widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(Widget, &release);
      },
      {[&] { Key(Widget, Qt::Key_Down); }, [&] { Key(Widget, Qt::Key_Down); }, [&] { Key(Widget, Qt::Key_Down); },
       [&] { Key(Widget, Qt::Key_Down); }, [&] { Key(Widget, Qt::Key_Return); }});
  // Alt+F drops the level down; the mnemonic letter chooses.
  RunMenu([&] { Key(Widget, Qt::Key_F, Qt::AltModifier, "f"); }, {[&] { Key(Widget, Qt::Key_X, {}, "x"); }});
  // The disabled item's mnemonic does nothing.
  RunMenu([&] { Key(Widget, Qt::Key_F, Qt::AltModifier, "f"); },
          {[&] { Key(Widget, Qt::Key_D, {}, "d"); }, [&] { EXPECT_EQ(GetMenuWindowCount(), 1); },
           [&] { Key(Widget, Qt::Key_Escape); }, [&] { Key(Widget, Qt::Key_Escape); }});
  // Shortcuts from the form, without a menu open: the disabled item's one does nothing.
  Key(Widget, Qt::Key_N, Qt::ControlModifier);
  Key(Widget, Qt::Key_D, Qt::ControlModifier);
  Key(Widget, Qt::Key_F5);
  EXPECT_EQ(Form->Clicks, (std::vector<AnsiString>{"NewItem", "OpenItem", "ToolBarItem", "ExitItem", "NewItem",
                                                   "RefreshItem"}));
}

TEST_F(MenuWindows, SubmenusOpenBesideTheirItemAndEscClosesOneLevel) {
  RECT parent{}, child{}, recent{};
  int afterEsc = -1;
  RunMenu(PressBar(0), {[&] { MoveTo(Centre(Item(FileMenu(), 9))); },
                        [&] {
                          ASSERT_EQ(GetMenuWindowCount(), 2);
                          parent = WindowRect(GetMenuWindow(0));
                          child = WindowRect(GetMenuWindow(1));
                          recent = Item(FileMenu(), 9);
                        },
                        [&] { Key(Widget, Qt::Key_Escape); }, [&] { afterEsc = GetMenuWindowCount(); },
                        [&] { Key(Widget, Qt::Key_Right); },
                        [&] { Key(Widget, Qt::Key_Return); }});
  EXPECT_EQ(child.Left, parent.Right - 3);
  EXPECT_EQ(child.Top + 3, recent.Top);
  EXPECT_EQ(afterEsc, 1);
  EXPECT_EQ(Form->Clicks, (std::vector<AnsiString>{"Recent1Item"}));
}

// Changes an item while the menu is being drawn: the platform menu is made anew under the menus shown.
class TChanger : public TObject {
 public:
  TMenuItem* Item = nullptr;
  void DrawItem(TObject*, TCanvas*, TRect, bool) { Item->SetCaption(Item->Caption() + "+"); }
};

TEST_F(MenuWindows, AMenuMadeAnewWhileItIsShownClosesTheMenus) {
  TChanger changer;
  changer.Item = Form->SaveItem;
  Form->MainMenu1->SetOwnerDraw(true);
  Form->OpenItem->OnDrawItem = TMenuDrawItemEvent(&changer, &TChanger::DrawItem);
  // The menus close instead of reaching freed items: the press returns.
  RunMenu(PressBar(0), {[&] { MoveTo(Centre(BarItem(1))); }});
  EXPECT_EQ(GetMenuWindowCount(), 0);
  EXPECT_EQ(Form->SaveItem->Caption(), "&Save+");
  EXPECT_TRUE(Form->Clicks.empty());
}

TEST_F(MenuWindows, NearTheScreensRightEdgeLevelsStayOnTheScreen) {
  int sw = GetSystemMetrics(SM_CXSCREEN);
  Form->SetLeft(sw - 60);
  RECT parent{}, child{};
  RunMenu(PressBar(0), {[&] { MoveTo(Centre(Item(FileMenu(), 9))); },
                        [&] {
                          parent = WindowRect(GetMenuWindow(0));
                          child = WindowRect(GetMenuWindow(1));
                        },
                        [&] { EndMenu(); }});
  // The level drops down against the right edge; its submenu opens on the left of it.
  EXPECT_EQ(parent.Right, sw);
  EXPECT_EQ(child.Right, parent.Left + 3);
}

TEST_F(MenuWindows, AClickOutsideClosesTheMenus) {
  RunMenu(PressBar(1), {[&] { MoveTo(Centre(BarItem(2))); },  // the next top-level item drops down
                        [&] { EXPECT_EQ(GetMenuOfWindow(GetMenuWindow(0)), GetSubMenu(Bar(), 2)); },
                        [&] {
                          RECT w = WindowRect(Form->Handle());
                          ClickAt(QPoint(w.Right - 10, w.Bottom - 10));
                        }});
  EXPECT_EQ(GetMenuWindowCount(), 0);
  EXPECT_TRUE(Form->Clicks.empty());
}

TEST_F(MenuWindows, PopupMenusOpenAtThePointAndStayOnTheScreen) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    QPoint at;
  } cases[] = {{QPoint(10, 10)}, {QPoint(sw - 5, 20)}, {QPoint(30, sh - 5)}, {QPoint(sw - 2, sh - 2)}};
  for (const Case& c : cases) {
    RECT r{};
    RunMenu([&] { Form->PopupMenu1->Popup(c.at.x(), c.at.y()); },
            {[&] { r = WindowRect(GetMenuWindow(0)); }, [&] { Key(Widget, Qt::Key_Escape); }});
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, sw);
    EXPECT_LE(r.Bottom, sh);
    if (c.at.x() == 10) {
      EXPECT_EQ(QPoint(r.Left, r.Top), c.at);
    }
  }
  // A right click on the panel opens its popup menu; choosing an item clicks it.
  RunMenu(
      [&] {
        QWidget* panel = Form->Panel1->Widget();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), panel->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(panel, &e);
      },
      {[&] { EXPECT_EQ(GetMenuOfWindow(GetMenuWindow(0)), Form->PopupMenu1->Handle()); },
       [&] { ClickAt(Centre(Item(Form->PopupMenu1->Handle(), 3))); }});
  EXPECT_EQ(Form->Clicks, (std::vector<AnsiString>{"PropertiesItem"}));
}

}  // namespace

namespace {

// The messages that a plain platform window gets from the menus it owns.
struct OwnerLog {
  std::vector<MEASUREITEMSTRUCT> Measures;
  std::vector<DRAWITEMSTRUCT> Draws;
  std::vector<UINT> Commands;
  HPEN ItemPen = nullptr;  // left selected by the handler of the item that opens a submenu
};
OwnerLog* Log = nullptr;

LRESULT OwnerProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    m->itemWidth = 100;
    m->itemHeight = m->itemData == 0 ? 5 : 20;
    Log->Measures.push_back(*m);
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    Log->Draws.push_back(*d);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(d->hDC, &d->rcItem, white);
    DeleteObject(white);
    if (d->itemID == 0 && d->itemData != 0 && !Log->ItemPen) {  // the item that opens a submenu
      Log->ItemPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
      SelectObject(d->hDC, Log->ItemPen);
    }
    return TRUE;
  }
  if (message == WM_COMMAND) Log->Commands.push_back(LOWORD(wParam));
  return 0;
}

TEST(PlatformMenus, OwnerDrawMessagesCarryTheItemsStatesAndRectangles) {
  OwnerLog log;
  Log = &log;
  HWND owner = CreatePlatformWindow(nullptr);
  SetWindowProcA(owner, OwnerProc);
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_OWNERDRAW, 20, reinterpret_cast<LPCSTR>(20));
  HMENU menu = CreatePopupMenu();
  struct Case {
    UINT flags;
    UINT_PTR id;
    UINT state;  // ODS_ of the item drawn at the show
  } cases[] = {
      {MF_OWNERDRAW, 1, 0},
      {MF_OWNERDRAW | MF_CHECKED, 2, ODS_CHECKED},
      {MF_OWNERDRAW | MF_GRAYED, 3, ODS_GRAYED | ODS_DISABLED},
      {MF_OWNERDRAW | MF_DEFAULT, 4, ODS_DEFAULT},
      {MF_OWNERDRAW | MF_SEPARATOR, 0, 0},
      {MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), 0},
  };
  for (const Case& c : cases)
    AppendMenuA(menu, c.flags, c.id, reinterpret_cast<LPCSTR>(c.flags & MF_SEPARATOR ? 0 : c.id + 100));

  QImage shot;
  RECT client{};
  UINT chosen = 0;
  RunMenu([&] { chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, owner, nullptr)); },
          {[&] {
             HWND popup = GetMenuWindow(0);
             POINT o{0, 0};
             ClientToScreen(popup, &o);
             GetClientRect(popup, &client);
             OffsetRect(&client, o.X, o.Y);
             RECT r = WindowRectInImage(popup);
             shot = WindowImage(popup).copy(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
           },
           [&] {
             QWidget* any = QApplication::topLevelWidgets().front();
             Mouse(any, QEvent::MouseMove, QPoint(client.Left + 10, client.Top + 25));  // the second item
           },
           [&] {
             QWidget* any = QApplication::topLevelWidgets().front();
             Mouse(any, QEvent::MouseButtonPress, QPoint(client.Left + 10, client.Top + 25));
             Mouse(any, QEvent::MouseButtonRelease, QPoint(client.Left + 10, client.Top + 25));
           }});
  EXPECT_EQ(chosen, 2u);
  EXPECT_TRUE(log.Commands.empty());  // the command came back, no message
  ASSERT_EQ(log.Measures.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(log.Measures[i].CtlType, static_cast<UINT>(ODT_MENU));
    EXPECT_EQ(log.Measures[i].itemID, cases[i].flags & MF_POPUP ? 0u : static_cast<UINT>(cases[i].id));
  }
  ASSERT_GE(log.Draws.size(), 6u + 1);
  int y = 0;
  for (size_t i = 0; i < 6; ++i) {
    const DRAWITEMSTRUCT& d = log.Draws[i];
    int h = cases[i].flags & MF_SEPARATOR ? 5 : 20;
    EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(d.itemState, cases[i].state) << i;
    EXPECT_EQ(d.rcItem, (RECT{0, y, 100, y + h})) << i;
    EXPECT_EQ(d.hwndItem, reinterpret_cast<HWND>(menu));
    y += h;
  }
  EXPECT_EQ(client.Bottom - client.Top, y);
  EXPECT_EQ(client.Right - client.Left, 100);
  // The selection moved onto the checked item.
  EXPECT_EQ(log.Draws[6].itemAction, static_cast<UINT>(ODA_SELECT));
  EXPECT_EQ(log.Draws[6].itemState, static_cast<UINT>(ODS_SELECTED | ODS_CHECKED));
  // The platform's arrow after the owner-drawn item that opens a submenu, over its white.
  ASSERT_FALSE(shot.isNull());
  DWORD text = GetSysColor(COLOR_MENUTEXT);
  int arrowY = 3 + (y - 20) + 10;
  EXPECT_EQ(shot.pixel(3 + 100 - 10, arrowY) & 0xFFFFFF, qRgb(GetRValue(text), GetGValue(text), GetBValue(text)) & 0xFFFFFF);
  EXPECT_EQ(shot.pixel(3 + 50, arrowY) & 0xFFFFFF, 0xFFFFFFu);
  // The arrow's own pen goes; the pen that the handler left in the device context is not deleted.
  ASSERT_NE(log.ItemPen, nullptr);
  LOGPEN lp{};
  EXPECT_EQ(GetObjectA(log.ItemPen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  DeleteObject(log.ItemPen);

  // Without TPM_RETURNCMD the owner gets the command.
  RunMenu([&] { TrackPopupMenu(menu, 0, 50, 40, 0, owner, nullptr); },
          {[&] {
            QWidget* any = QApplication::topLevelWidgets().front();
            Key(any, Qt::Key_Down);
            Key(any, Qt::Key_Return);
          }});
  EXPECT_EQ(log.Commands, (std::vector<UINT>{1}));
  DestroyMenu(menu);
  SetWindowProcA(owner, nullptr);
  DestroyWindow(owner);
  Log = nullptr;
}

}  // namespace
