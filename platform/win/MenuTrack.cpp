// Tracking menus: popup menu windows on the screen, the selection under the mouse and the keyboard,
// choosing an item, closing the menus.
#include <algorithm>
#include <exception>
#include <memory>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "win/MenuInternal.h"

namespace win::menus {

namespace {

// The frame around a popup level's client area.
constexpr int Frame = 3;

// Shows a popup menu window's image on the screen: a top-level, frameless window above the others.
class PopupWidget : public QWidget {
 public:
  explicit PopupWidget(HWND hwnd)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
        FWindow(hwnd) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
  }
  void Forget() { FWindow = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!FWindow || !IsWindow(FWindow)) return;
    RECT r = WindowRectInImage(FWindow);
    QPainter p(this);
    p.drawImage(QPoint(0, 0), WindowImage(FWindow), QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
  }

 private:
  HWND FWindow;
};

struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;  // nullptr: the bar
  QPointer<PopupWidget> widget;
  int selected = -1;
  RECT screen;  // the popup window's rectangle on the screen
};

class Tracker : public QObject {
 public:
  HWND owner = nullptr;
  HWND barWindow = nullptr;  // tracking the bar of this window (level 0 is the bar)
  std::vector<Level> levels;
  UINT chosen = 0;
  QEventLoop loop;
  // An error of a message handler while the loop runs: the menus close and it goes on from the loop.
  std::exception_ptr error;

  ~Tracker() override {
    try {
      CloseFrom(barWindow ? 1 : 0);
      if (barWindow) Select(0, -1);
    } catch (...) {
      // The menus are closing: an error of a last item paint is dropped.
    }
  }

  bool IsBar(size_t level) const { return barWindow && level == 0; }
  Menu* MenuOf(size_t level) const { return Live(levels[level].menu); }
  Bar* TheBar() const { return barWindow ? BarOf(barWindow) : nullptr; }

  void Finish(UINT id) {
    chosen = id;
    loop.exit();
  }

  // ---- levels ----

  void DrawItem(size_t level, int index, bool selected, UINT action) {
    if (index < 0) return;
    if (IsBar(level)) {
      if (Bar* bar = TheBar()) {
        bar->selected = selected ? index : -1;
        DrawBarItem(barWindow, *bar, index, selected, action);
      }
      return;
    }
    if (Menu* menu = MenuOf(level))
      if (index < static_cast<int>(menu->items.size()))
        DrawPopupItem(*menu, index, owner, levels[level].window, selected, action);
  }

  void Select(size_t level, int index) {
    if (level >= levels.size()) return;
    Level& l = levels[level];
    if (l.selected == index) return;
    CloseFrom(level + 1);
    int old = l.selected;
    l.selected = index;
    DrawItem(level, old, false, ODA_SELECT);
    DrawItem(level, index, true, ODA_SELECT);
  }

  void CloseFrom(size_t level) {
    while (levels.size() > level && !IsBar(levels.size() - 1)) {
      Level& l = levels.back();
      if (l.widget) {
        l.widget->releaseMouse();
        l.widget->hide();
        l.widget->Forget();
        l.widget->deleteLater();
      }
      SetWindowImageChanged(l.window, nullptr);
      DestroyWindow(l.window);
      levels.pop_back();
    }
    GrabMouse();
  }

  void GrabMouse() {
    if (!levels.empty() && levels.back().widget) levels.back().widget->grabMouse();
  }

  // Shows a popup level. Its window rectangle comes from place(width, height).
  void Open(HMENU handle, RECT windowRect) {
    Menu* menu = Live(handle);
    if (!menu) return;
    Level l;
    l.menu = handle;
    l.window = CreatePlatformWindow(nullptr);
    l.screen = windowRect;
    int w = windowRect.Right - windowRect.Left, h = windowRect.Bottom - windowRect.Top;
    SetWindowPlace(l.window, windowRect, RECT{Frame, Frame, w - Frame, h - Frame});
    PaintPopupWindow(l.window);
    levels.push_back(l);
    // A handler may make the menu anew while its items are drawn: it is looked up for each item.
    for (int i = 0; (menu = Live(handle)) && i < static_cast<int>(menu->items.size()); ++i)
      DrawPopupItem(*menu, i, owner, l.window, false, ODA_DRAWENTIRE);
    auto* widget = new PopupWidget(l.window);
    levels.back().widget = widget;
    SetWindowImageChanged(l.window, [widget] { widget->update(); });
    widget->setGeometry(windowRect.Left, windowRect.Top, w, h);
    widget->show();
    widget->raise();
    GrabMouse();
  }

  // The size of a popup level's window, measuring its items when it is first shown.
  SIZE Prepare(HMENU handle, UINT index) {
    Menu* menu = Live(handle);
    if (!menu) return SIZE{};
    SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), static_cast<LPARAM>(index));
    if (!(menu = Live(handle))) return SIZE{};
    LayoutPopup(*menu, owner);
    if (!(menu = Live(handle))) return SIZE{};
    return SIZE{menu->width + 2 * Frame, menu->height + 2 * Frame};
  }

  // Opens the submenu of the selected item of a level.
  void OpenSelected(size_t level, bool selectFirst) {
    Menu* menu = MenuOf(level);
    int index = levels[level].selected;
    if (!menu || index < 0) return;
    const Item& item = menu->items[static_cast<size_t>(index)];
    HMENU sub = item.sub;
    if (!sub || item.Disabled() || !Live(sub)) return;
    if (levels.size() > level + 1 && levels[level + 1].menu == sub) return;
    CloseFrom(level + 1);
    SIZE size = Prepare(sub, static_cast<UINT>(index));
    if (!Intact() || !Live(sub)) return;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    RECT r;
    RECT itemRect = ItemScreenRect(level, index);
    int x, y;
    if (IsBar(level)) {
      // Below the top-level item; above it when there is no room below.
      x = itemRect.Left;
      y = itemRect.Bottom;
      if (x + size.cx > sw) x = sw - size.cx;
      if (y + size.cy > sh) y = itemRect.Top - size.cy >= 0 ? itemRect.Top - size.cy : sh - size.cy;
    } else {
      // Beside the parent item, its first item level with it; on the left when there is no room.
      const RECT& parent = levels[level].screen;
      x = parent.Right - Frame;
      y = itemRect.Top - Frame;
      if (x + size.cx > sw) x = parent.Left - size.cx + Frame;
      if (y + size.cy > sh) y = sh - size.cy;
    }
    x = std::max(x, 0);
    y = std::max(y, 0);
    r = RECT{x, y, x + size.cx, y + size.cy};
    Open(sub, r);
    if (selectFirst) Select(levels.size() - 1, Step(levels.size() - 1, -1, 1));
  }

  RECT ItemScreenRect(size_t level, int index) const {
    Menu* menu = MenuOf(level);
    if (!menu || index < 0 || index >= static_cast<int>(menu->items.size())) return RECT{};
    RECT r = menu->items[static_cast<size_t>(index)].rect;
    if (IsBar(level)) {
      if (!TheBar()) return RECT{};
      RECT bar = BarScreenRect(barWindow, *TheBar());
      OffsetRect(&r, bar.Left, bar.Top);
    } else {
      OffsetRect(&r, levels[level].screen.Left + Frame, levels[level].screen.Top + Frame);
    }
    return r;
  }

  // The next item from index in direction step that can be selected (separators are skipped).
  int Step(size_t level, int index, int step) const {
    Menu* menu = MenuOf(level);
    int n = menu ? static_cast<int>(menu->items.size()) : 0;
    for (int k = 0; k < n; ++k) {
      index = ((index + step) % n + n) % n;
      if (!menu->items[static_cast<size_t>(index)].Separator()) return index;
    }
    return -1;
  }

  void Choose(size_t level, int index) {
    Menu* menu = MenuOf(level);
    if (!menu || index < 0) return;
    Item& item = menu->items[static_cast<size_t>(index)];
    if (item.Separator() || item.Disabled()) return;
    if (item.sub) {
      OpenSelected(level, true);
      return;
    }
    Finish(item.id);
  }

  // Every level's menu still exists (a handler may have made its menu anew, or taken the bar away).
  bool Intact() const {
    if (levels.empty()) return false;
    for (size_t k = 0; k < levels.size(); ++k)
      if (!MenuOf(k) || (IsBar(k) && (!TheBar() || TheBar()->menu != levels[k].menu))) return false;
    return true;
  }
  // ---- input ----

  // The level and item under a screen point; level -1 when the point is on none of them.
  std::pair<int, int> HitTest(POINT p) const {
    for (size_t k = levels.size(); k-- > 0;) {
      if (IsBar(k) && !TheBar()) continue;
      RECT area = IsBar(k) ? BarScreenRect(barWindow, *TheBar()) : levels[k].screen;
      if (!PtInRect(&area, p)) continue;
      Menu* menu = MenuOf(k);
      for (int i = 0; menu && i < static_cast<int>(menu->items.size()); ++i) {
        RECT r = ItemScreenRect(k, i);
        if (PtInRect(&r, p)) return {static_cast<int>(k), menu->items[static_cast<size_t>(i)].Separator() ? -1 : i};
      }
      return {static_cast<int>(k), -1};
    }
    return {-1, -1};
  }

  void MouseMove(POINT p) {
    auto [level, index] = HitTest(p);
    if (level < 0) return;
    size_t l = static_cast<size_t>(level);
    if (IsBar(l)) {
      // Over another top-level item while a level is dropped down: that item's level drops down.
      if (index >= 0 && index != levels[0].selected && levels.size() > 1) {
        Select(0, index);
        OpenSelected(0, false);
      }
      return;
    }
    if (index < 0) {
      // Over the frame or a separator: nothing selected, unless a submenu is open from here.
      if (levels.size() == l + 1) Select(l, -1);
      return;
    }
    Select(l, index);
    OpenSelected(l, false);
  }

  void MousePress(POINT p) {
    auto [level, index] = HitTest(p);
    if (level < 0) {
      Finish(0);  // a click outside closes the menus
      return;
    }
    if (IsBar(static_cast<size_t>(level))) {
      if (index < 0) return;
      if (index == levels[0].selected && levels.size() > 1) {
        Finish(0);  // a click on the open top-level item closes it
        return;
      }
      Select(0, index);
      OpenSelected(0, false);
    }
  }

  void MouseRelease(POINT p) {
    auto [level, index] = HitTest(p);
    if (level >= 0 && !IsBar(static_cast<size_t>(level))) Choose(static_cast<size_t>(level), index);
  }

  void Key(int key, const QString& text) {
    size_t d = levels.size() - 1;
    int sel = levels[d].selected;
    bool bar = IsBar(d);
    switch (key) {
      case Qt::Key_Escape:
        if (d == 0)
          Finish(0);
        else
          CloseFrom(d);
        return;
      case Qt::Key_F10:
      case Qt::Key_Alt:
        Finish(0);
        return;
      case Qt::Key_Up:
      case Qt::Key_Down:
        if (bar)
          OpenSelected(0, true);
        else
          Select(d, Step(d, sel < 0 && key == Qt::Key_Up ? 0 : sel, key == Qt::Key_Up ? -1 : 1));
        return;
      case Qt::Key_Right:
        if (!bar && sel >= 0 && MenuOf(d)->items[static_cast<size_t>(sel)].sub) {
          OpenSelected(d, true);
        } else if (barWindow) {
          MoveBar(1, !bar);
        }
        return;
      case Qt::Key_Left:
        if (!bar && d > (barWindow ? 1u : 0u))
          CloseFrom(d);
        else if (barWindow)
          MoveBar(-1, !bar);
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (bar)
          OpenSelected(0, true);
        else
          Choose(d, sel);
        return;
      default:
        break;
    }
    if (text.size() != 1 || text[0].unicode() > 0x7E || text[0].unicode() <= 0x20) return;
    // A mnemonic letter chooses its item of the innermost level.
    char c = static_cast<char>(text[0].toUpper().unicode());
    Menu* menu = MenuOf(d);
    for (int i = 0; menu && i < static_cast<int>(menu->items.size()); ++i) {
      if (Mnemonic(menu->items[static_cast<size_t>(i)].text) != c) continue;
      Select(d, i);
      if (bar)
        OpenSelected(0, true);
      else
        Choose(d, i);
      return;
    }
  }

  // The next top-level item; its level dropped down when one was.
  void MoveBar(int step, bool open) {
    CloseFrom(1);
    Select(0, Step(0, levels[0].selected, step));
    if (open) OpenSelected(0, true);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // Each input event is taken once, where it reaches a widget.
    if (!object->isWidgetType()) return false;
    try {
      return Input(event);
    } catch (...) {
      if (!error) error = std::current_exception();
      Finish(0);
      return true;
    }
  }



  bool Input(QEvent* event) {
    if (!Intact()) {
      Finish(0);
      return IsInput(event);
    }
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QPoint g = mouse->globalPosition().toPoint();
        POINT p{g.x(), g.y()};
        if (event->type() == QEvent::MouseMove)
          MouseMove(p);
        else if (event->type() == QEvent::MouseButtonRelease)
          MouseRelease(p);
        else
          MousePress(p);
        return true;
      }
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        Key(key->key(), key->text());
        return true;
      }
      default:
        return IsInput(event);
    }
  }

  static bool IsInput(QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        return true;
      default:
        return false;
    }
  }
};

Tracker* Current = nullptr;

// Runs the tracking loop until an item is chosen or the menus are closed; returns the chosen id.
UINT Run(Tracker& tracker) {
  Current = &tracker;
  qApp->installEventFilter(&tracker);
  if (tracker.owner) SendMessageA(tracker.owner, WM_ENTERMENULOOP, 0, 0);
  tracker.loop.exec();
  qApp->removeEventFilter(&tracker);
  Current = nullptr;
  if (tracker.error) std::rethrow_exception(tracker.error);
  return tracker.chosen;
}

// Tracks the bar of a window from one of its items: dropped down (mouse, mnemonic) or only selected
// (the menu key).
LRESULT TrackBar(HWND hwnd, int index, bool dropDown, bool selectFirst) {
  Bar* bar = BarOf(hwnd);
  if (!bar || Current || index < 0) return 0;
  UINT id = 0;
  {
    Tracker tracker;
    tracker.owner = hwnd;
    tracker.barWindow = hwnd;
    Level l;
    l.menu = bar->menu;
    tracker.levels.push_back(l);
    tracker.Select(0, index);
    if (dropDown) tracker.OpenSelected(0, selectFirst);
    if (!tracker.Intact()) return 1;
    id = Run(tracker);
  }
  if (IsWindow(hwnd)) SendMessageA(hwnd, WM_EXITMENULOOP, 0, 0);
  if (id && IsWindow(hwnd)) SendMessageA(hwnd, WM_COMMAND, id, 0);
  return 1;
}

int BarItemAt(HWND hwnd, Bar& bar, POINT p) {
  Menu* menu = Live(bar.menu);
  RECT area = BarScreenRect(hwnd, bar);
  for (int i = 0; menu && i < static_cast<int>(menu->items.size()); ++i) {
    RECT r = menu->items[static_cast<size_t>(i)].rect;
    OffsetRect(&r, area.Left, area.Top);
    if (PtInRect(&r, p)) return menu->items[static_cast<size_t>(i)].Separator() ? -1 : i;
  }
  return -1;
}

}  // namespace

}  // namespace win::menus

namespace win {

using namespace menus;

BOOL TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!Live(handle) || Current) return FALSE;
  UINT id = 0;
  {
    Tracker tracker;
    tracker.owner = owner;
    SIZE size = tracker.Prepare(handle, 0);
    if (flags & TPM_RIGHTALIGN)
      x -= size.cx;
    else if (flags & TPM_CENTERALIGN)
      x -= size.cx / 2;
    if (flags & TPM_BOTTOMALIGN)
      y -= size.cy;
    else if (flags & TPM_VCENTERALIGN)
      y -= size.cy / 2;
    // Kept on the screen: flipped to the other side of the point, or pushed in from the edge.
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (x + size.cx > sw) x = x - size.cx >= 0 ? x - size.cx : sw - size.cx;
    if (y + size.cy > sh) y = y - size.cy >= 0 ? y - size.cy : sh - size.cy;
    x = std::max(x, 0);
    y = std::max(y, 0);
    tracker.Open(handle, RECT{x, y, x + size.cx, y + size.cy});
    if (!tracker.Intact()) return flags & TPM_RETURNCMD ? 0 : FALSE;
    id = Run(tracker);
  }
  if (owner && IsWindow(owner)) SendMessageA(owner, WM_EXITMENULOOP, 0, 0);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
  if (id && owner) SendMessageA(owner, WM_COMMAND, id, 0);
  return TRUE;
}

BOOL EndMenu() {
  if (!Current) return FALSE;
  Current->Finish(0);
  return TRUE;
}

int GetMenuWindowCount() {
  if (!Current) return 0;
  int n = 0;
  for (auto& l : Current->levels) n += l.window ? 1 : 0;
  return n;
}

HWND GetMenuWindow(int index) {
  if (!Current) return nullptr;
  for (auto& l : Current->levels)
    if (l.window && index-- == 0) return l.window;
  return nullptr;
}

HMENU GetMenuOfWindow(HWND popup) {
  if (!Current || !popup) return nullptr;
  for (auto& l : Current->levels)
    if (l.window == popup) return l.menu;
  return nullptr;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU handle, UINT position, RECT* rect) {
  Menu* menu = Live(handle);
  if (!menu || !rect || position >= menu->items.size()) return FALSE;
  *rect = menu->items[position].rect;
  if (Bar* bar = BarOf(hwnd); bar && bar->menu == handle) {
    RECT area = BarScreenRect(hwnd, *bar);
    OffsetRect(rect, area.Left, area.Top);
    return TRUE;
  }
  if (Current)
    for (auto& l : Current->levels)
      if (l.window && l.menu == handle) {
        OffsetRect(rect, l.screen.Left + Frame, l.screen.Top + Frame);
        return TRUE;
      }
  return FALSE;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Bar* bar = BarOf(hwnd);
  if (!bar) return 0;
  if (message == WM_NCLBUTTONDOWN && wParam == HTMENU) {
    POINT p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
            static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
    return TrackBar(hwnd, BarItemAt(hwnd, *bar, p), true, false);
  }
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
    Menu* menu = Live(bar->menu);
    if (lParam == 0) {
      // The menu key: the first item is selected, nothing drops down.
      for (int i = 0; i < static_cast<int>(menu->items.size()); ++i)
        if (!menu->items[static_cast<size_t>(i)].Separator()) return TrackBar(hwnd, i, false, false);
      return 0;
    }
    char c = static_cast<char>(lParam);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i)
      if (Mnemonic(menu->items[static_cast<size_t>(i)].text) == c) return TrackBar(hwnd, i, true, true);
  }
  return 0;
}

}  // namespace win
