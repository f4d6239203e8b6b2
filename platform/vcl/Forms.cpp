/*
 * Runs top-level windows and the application object on Qt. Window events enter through TFormWidget
 * or an application-wide event filter, pass through DispatchEvent so that no exception crosses Qt,
 * and end in TCustomForm methods. A form keeps its outer size, frame included, while its Qt widget
 * holds the menu bar and the client area; FSyncingWidget stops a change of one from echoing back
 * through the other. ShowModal nests an event loop per dialog and lists the form in FModalForms,
 * so that Terminate can end it. RunProgram wraps the program body, reports an exception that
 * escapes it and destroys the application's components before Qt goes.
 */
#include "vcl/Forms.h"

#include <cxxabi.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <typeinfo>

#include <QPointer>
#include <QWindow>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include "vcl/Menus.h"
#include "vcl/Accessible.h"
#include "vcl/StdCtrls.h"
#include "vcl/SysUtils.h"
#include "win/CodePage.h"

// Built during static initialisation, before a QApplication exists, so the constructor must not
// need Qt widgets. Code that runs earlier still finds nullptr here, which is why DispatchEvent
// tests it.
TApplication* Application = new TApplication(nullptr);

void DispatchEvent(const std::function<void()>& code) {
  try {
    code();
  } catch (...) {
    // Nothing may leave through Qt; an error of the handler of errors itself is dropped.
    try {
      // Must stay inside the catch block: HandleException learns the error by rethrowing the
      // current exception.
      if (Application) Application->HandleException(nullptr);
    } catch (...) {
    }
  }
}

// ---- pure rules ----

TPoint MainFormCenterPlace(const TRect& main, int width, int height) {
  // Half of the size difference is added to each edge. A 200x100 window over a main window at
  // (100, 100) of 400x300 goes to (200, 200). A window larger than the main one can come out
  // negative: 640 wide over 320 at left 0 gives -160, which is raised to 0 so that the top-left
  // corner stays reachable.
  int left = main.Left + (main.Width() - width) / 2;
  int top = main.Top + (main.Height() - height) / 2;
  return Point(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

// Cuts the file name at its first dot and lowers the ASCII capitals after the first character:
// "MyTool.v2.exe" becomes "Mytool". A name that starts with a dot gives an empty title.
AnsiString ApplicationTitleFromExeName(std::string_view exeName) {
  AnsiString name = ExtractFileName(exeName);
  size_t dot = name.find('.');  // no trail byte of the code page is a "."
  if (dot != AnsiString::npos) name.resize(dot);
  size_t i = 0;
  // The first character keeps its case; it is two bytes long when it starts with a lead byte. An
  // empty name leaves i at 0 and the loop does not run.
  if (!name.empty()) i = (win::IsDBCSLeadByte(static_cast<unsigned char>(name[0])) && name.size() > 1) ? 2 : 1;
  while (i < name.size()) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // Two-byte characters are stepped over whole, because a trail byte can have the value of a
    // letter from A to Z and lowering it would turn the character into another one.
    if (win::IsDBCSLeadByte(c) && i + 1 < name.size()) {
      i += 2;
      continue;
    }
    if (c >= 'A' && c <= 'Z') name[i] = static_cast<char>(c + 32);
    ++i;
  }
  return name;
}

AnsiString ErrorBoxText(std::string_view message) {
  AnsiString text(message);
  // Adds the full stop by byte order: letters, digits and the high bytes of two-byte characters
  // lie above '.', while '!', ')' and blanks lie below. "Disk full" gets a stop, "Stop!" stays.
  // The unsigned cast keeps bytes from 0x80 up from comparing as negative.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

AnsiString StartupErrorText(const AnsiString& className, const AnsiString& module, const void* address,
                            const AnsiString& message) {
  // A simpler rule than in ErrorBoxText: whatever the last byte is, a stop is added unless it is
  // one already; an empty message gets none.
  const char* dot = (!message.empty() && message.back() != '.') ? "." : "";
  // The address is padded to at least eight hex digits, so 0x1A2B prints as 00001A2B; a longer
  // 64-bit address prints in full.
  return Format("Exception %s in module %s at %08llX.\r\n%s%s\r\n", className.c_str(), module.c_str(),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)), message.c_str(), dot);
}

// ---- message boxes ----

namespace {

// The answer of the leftmost button for the button set in the low four bits of flags. It has to
// agree with the first entry of each list in ShowMessageBox, which is the default button there.
int FirstButton(unsigned flags) {
  switch (flags & 0xF) {
    case MB_OKCANCEL: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  // QApplication keeps a reference to argc and the argv pointer for its whole life, so these must
  // be static and not locals.
  static int argc = 1;
  static char name[] = "vcl";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace

int ShowMessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) {
  // With this variable set, no window opens: the caption and text are appended as UTF-8, ended by
  // 0x1F and 0x1E, and the first button counts as pressed. This comes before EnsureQtApplication,
  // so it works without a Qt application.
  const char* log = std::getenv("VCL_MESSAGEBOX_LOG");
  if (log && *log) {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << win::AnsiToUtf8(caption) << '\x1F' << win::AnsiToUtf8(text) << '\x1E';
    return FirstButton(flags);
  }
  EnsureQtApplication();
  AnsiString shown;
  // Drops the CR of each CR LF pair, since Qt breaks lines at LF: "a\r\nb" is shown from "a\nb". A
  // CR on its own stays.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) shown += text[i];
  QMessageBox box;
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(shown));
  // Without this Qt guesses the format, and a message that holds angle brackets could be laid out
  // as rich text.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  using B = QMessageBox;
  // Pairs each Qt button with the code the caller expects. The order matters for the first entry,
  // which becomes the default button; an unknown button set falls back to OK alone.
  std::vector<std::pair<B::StandardButton, int>> buttons;
  switch (flags & 0xF) {
    case MB_OKCANCEL: buttons = {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}}; break;
    case MB_YESNOCANCEL: buttons = {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}}; break;
    case MB_YESNO: buttons = {{B::Yes, IDYES}, {B::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}}; break;
    default: buttons = {{B::Ok, IDOK}}; break;
  }
  B::StandardButtons set;
  for (auto& b : buttons) set |= b.first;
  box.setStandardButtons(set);
  box.setDefaultButton(buttons.front().first);
  int result = box.exec();
  for (auto& b : buttons)
    if (result == b.first) return b.second;
  // Reached when the box was closed without one of its buttons. A single button counts as pressed;
  // otherwise the answer is IDCANCEL, even for a Yes/No box, so callers of that set must expect it
  // too.
  return buttons.size() == 1 ? buttons.front().second : IDCANCEL;
}

// ---- the window of a form ----

class TFormWidget : public QWidget {
 public:
  explicit TFormWidget(TCustomForm* form) : QWidget(nullptr), FForm(form) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The event is refused so that Qt does not hide the window itself; FrameClose decides whether
    // the form hides, ends its modal loop or ends the program.
    e->ignore();
    DispatchEvent([&] { FForm->FrameClose(); });
  }
  void resizeEvent(QResizeEvent*) override {
    // The widget holds the menu bar above the client area.
    DispatchEvent([&] { FForm->WidgetResized(width(), height() - FForm->MenuBarHeight()); });
  }
  void paintEvent(QPaintEvent*) override {
    DispatchEvent([&] { FForm->PaintMenuBar(this); });
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Stays false when the handler throws, so the click then goes on to QWidget as if the menu bar
    // had not wanted it.
    bool taken = false;
    if (e->button() == Qt::LeftButton) {
      QPoint g = e->globalPosition().toPoint();
      DispatchEvent([&] { taken = FForm->MenuBarMouseDown(e->position().x(), e->position().y(), g.x(), g.y()); });
    }
    if (!taken) QWidget::mousePressEvent(e);
  }
  void moveEvent(QMoveEvent*) override {
    DispatchEvent([&] { FForm->WidgetMoved(geometry().x(), geometry().y()); });
  }
  void changeEvent(QEvent* e) override {
    // The form's state is brought up to date before the base class handles the event.
    if (e->type() == QEvent::WindowStateChange) DispatchEvent([&] { FForm->WidgetStateChanged(); });
    QWidget::changeEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Alt+F4 is the frame's close command (no window manager may be there to send it).
    if (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier)) {
      DispatchEvent([&] { FForm->FrameClose(); });
      return;
    }
    bool handled = false;
    DispatchEvent([&] { handled = FForm->DialogKey(e->key()); });
    if (!handled) QWidget::keyPressEvent(e);
  }
  // Tab and Shift+Tab follow the form's own tab order, starting from its active control. Returning
  // true in each case keeps Qt from moving the focus by its own widget chain as well.
  bool focusNextPrevChild(bool next) override {
    DispatchEvent([&] { FForm->SelectNext(FForm->ActiveControl(), next, true); });
    return true;
  }

 private:
  TCustomForm* FForm;
};

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // Calls the base version by name: the form's own SetVisible would also run the hide path with
  // its OnHide handler. A form starts hidden, unlike other controls.
  TControl::SetVisible(false);
  SetColor(clBtnFace);
  SetCaptionFromName(true);
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
  Destroying();
  // Runs first, while the child controls and the platform window still exist for the handler to
  // use.
  if (OnDestroy) DispatchEvent([&] { OnDestroy(this); });
  if (FModalLoop) FModalLoop->quit();
  // Done here and not left to the base destructor, where virtual calls would no longer reach the
  // overrides of this class.
  DestroyHandle();
}

int TCustomForm::FrameWidth() const { return FBorderStyle == bsNone ? 0 : 2 * FrameBorderWidth; }
int TCustomForm::FrameHeight() const {
  return FBorderStyle == bsNone ? 0 : 2 * FrameBorderWidth + FrameCaptionHeight;
}
TPoint TCustomForm::MenuBarPlace() const {
  const int border = FBorderStyle == bsNone ? 0 : FrameBorderWidth;
  const int caption = FBorderStyle == bsNone ? 0 : FrameCaptionHeight;
  return Point(border, border + caption);
}
TRect TCustomForm::WindowClientRect() const {
  const TPoint bar = MenuBarPlace();
  const int top = bar.Y + FMenuBarHeight;  // the menu bar between caption and client area
  // If the border were 4, the caption 19 and the menu bar 20 pixels, the client area would start
  // at (4, 43) of the window rectangle. Without a border and menu bar it starts at (0, 0).
  return Rect(bar.X, top, bar.X + ClientWidth(), top + ClientHeight());
}

// Outer size less the frame, held at 0 when the form is smaller than its frame. WidgetResized does
// the reverse sum, so both must change together.
int TCustomForm::ClientWidth() const { return std::max(0, Width() - FrameWidth()); }
int TCustomForm::ClientHeight() const { return std::max(0, Height() - FrameHeight() - FMenuBarHeight); }


QWidget* TCustomForm::CreateWidget() { return new TFormWidget(this); }

void TCustomForm::InitWidget(QWidget* widget) {
  TWinControl::InitWidget(widget);
  // Set after the base class has done its part, so that this policy stands: the focus belongs to
  // the controls inside, not to the window's own widget.
  widget->setFocusPolicy(Qt::NoFocus);
  ApplyWindowFlags();
}

void TCustomForm::UpdateWidgetBounds() {
  // Breaks the circle in which setGeometry raises a resize or move event, which sets the bounds,
  // which would write the geometry again.
  if (FSyncingWidget) return;
  QWidget* w = Widget();
  // A window on the screen that is maximised or minimised has its size from that state; writing
  // the form's bounds would pull it out of it.
  if (w->isVisible() && FWindowState != wsNormal) return;
  FSyncingWidget = true;
  // Before setGeometry, because Qt clamps a new geometry to the limits in force and the old ones
  // may belong to another size.
  ApplySizeLimits();
  // The client area's place: with no window manager it is the window's own place.
  w->setGeometry(Left(), Top(), ClientWidth(), ClientHeight() + FMenuBarHeight);
  FSyncingWidget = false;
  UpdateWindowPlace();
}

void TCustomForm::ApplySizeLimits() {
  QWidget* w = Widget();
  const QSize client(ClientWidth(), ClientHeight() + FMenuBarHeight), none(0, 0), any(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const TFrameHints hints = FrameHints();
  // Saved and put back, not just cleared, because UpdateWidgetBounds calls this with the flag
  // already on and still needs it afterwards.
  const bool syncing = FSyncingWidget;  // the widget's answers to these are no moves of the user's
  FSyncingWidget = true;
  // A sizeable border: no limits. Resized only by maximising: from its size the border steps by more
  // than any screen, so a drag of the border leaves the size as it is. Otherwise a fixed size.
  const bool fixed = !hints.ResizeHandles && !hints.Resize, stepped = !hints.ResizeHandles && hints.Resize;
  const QSize min = hints.ResizeHandles ? none : client, max = fixed ? client : any;
  // The limit that makes room goes first. When a fixed 300x200 window grows to 400x300, its new
  // minimum exceeds the old maximum, so the maximum is raised before it; when it shrinks, the
  // minimum drops first.
  if (min.width() > w->maximumWidth() || min.height() > w->maximumHeight()) {
    w->setMaximumSize(max);
    w->setMinimumSize(min);
  } else {
    w->setMinimumSize(min);
    w->setMaximumSize(max);
  }
  // Allowed sizes are the base plus whole steps: from a client width of 300 the next would be
  // 33067, which no drag reaches, while maximising is still permitted.
  w->setBaseSize(stepped ? client : none);
  w->setSizeIncrement(stepped ? QSize(32767, 32767) : none);  // the largest step Qt and X11 hold
  // Qt gives a new native window the widget's minimum and maximum size only.
  if (QWindow* handle = w->windowHandle()) {
    handle->setBaseSize(w->baseSize());
    handle->setSizeIncrement(w->sizeIncrement());
  }
  FSyncingWidget = syncing;
}

void TCustomForm::WidgetMoved(int x, int y) {
  // Moves that the form caused itself, and places that come from a maximised or minimised state,
  // must not replace the form's normal place.
  if (FSyncingWidget || FWindowState != wsNormal) return;
  // A platform that reports the frame's place for the client place we gave (the offscreen one does, at
  // the first showing) has not moved the window.
  if (QWindow* handle = Widget()->windowHandle()) {
    QMargins m = handle->frameMargins();
    if (x == Left() - m.left() && y == Top() - m.top()) return;
  }
  // The widget is already where it should be. While the flag is on, UpdateWidgetBounds returns at
  // once and so skips UpdateWindowPlace too, which is why that is called separately below.
  FSyncingWidget = true;
  SetBounds(x, y, Width(), Height());
  FSyncingWidget = false;
  UpdateWindowPlace();
}

void TCustomForm::WidgetResized(int clientWidth, int clientHeight) {
  if (FSyncingWidget) return;
  // The size limits keep a window without a sizeable border at its size; the size it has on the screen
  // (maximised, say) is the one that counts.
  if (Widget()->windowState() & Qt::WindowMinimized) return;
  FSyncingWidget = true;
  // Turns the client size back into the outer size. With a frame 8 pixels wide, a client width of
  // 312 gives Width 320, from which ClientWidth takes 8 again.
  SetBounds(Left(), Top(), clientWidth + FrameWidth(), clientHeight + FrameHeight() + FMenuBarHeight);
  FSyncingWidget = false;
  UpdateWindowPlace();
}

void TCustomForm::WidgetStateChanged() {
  Qt::WindowStates s = Widget()->windowState();
  // Minimised is tested first because Qt can report a window as both minimised and maximised. The
  // field is written directly: SetWindowState would show the window again in answer to its own
  // report.
  FWindowState = (s & Qt::WindowMinimized) ? wsMinimized : (s & Qt::WindowMaximized) ? wsMaximized : wsNormal;
}

TFrameHints TCustomForm::FrameHints() const {
  const bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
  // A dialog or tool-window border has no minimise or maximise button.
  const bool buttons = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
  // The hints build on each other: no title means no system menu, and no system menu means no
  // minimise or maximise button, whatever FBorderIcons holds.
  TFrameHints h;
  h.Title = FBorderStyle != bsNone;
  h.SystemMenu = h.Title && (FBorderIcons & biSystemMenu);
  h.Minimize = h.SystemMenu && buttons && (FBorderIcons & biMinimize);
  h.Maximize = h.SystemMenu && buttons && (FBorderIcons & biMaximize);
  h.ResizeHandles = sizeable;
  // Can be true without ResizeHandles, and ApplySizeLimits tells its cases apart by that. bsSingle
  // with a maximise button gets the stepped size; bsDialog in the normal state has both false and
  // gets a fixed size.
  h.Resize = sizeable || h.Maximize || FWindowState == wsMaximized;
  // A modal window belongs to the window it was opened from and has no task-bar button of its own.
  h.SkipTaskbar = (FFormState & fsModal) != 0;
  return h;
}

void TCustomForm::ApplyWindowFlags() {
  if (!HasWidget()) return;
  QWidget* w = Widget();
  const TFrameHints hints = FrameHints();
  Qt::WindowFlags f = (FFormState & fsModal) ? Qt::Dialog : Qt::Window;
  if (!hints.Title) {
    f |= Qt::FramelessWindowHint;
  } else {
    // CustomizeWindowHint switches off Qt's default set of buttons, so the window gets just those
    // added here.
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (hints.SystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (hints.Minimize) f |= Qt::WindowMinimizeButtonHint;
    if (hints.Maximize) f |= Qt::WindowMaximizeButtonHint;
    if (hints.SystemMenu && (FBorderIcons & biHelp)) f |= Qt::WindowContextHelpButtonHint;
  }
  if (FFormStyle == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
  // Read before the flags are set, because Qt hides a window whose flags change. A visible window
  // is then shown again through VisibleChanged; with unchanged flags it is enough to send the
  // hints.
  const bool visible = w->isVisible();
  const bool changed = w->windowFlags() != f;
  if (changed) w->setWindowFlags(f);
  UpdateWidgetBounds();
  if (visible && changed)
    VisibleChanged();
  else if (visible)
    SetWindowManagerHints(w, hints);
}

void TCustomForm::SetBorderStyle(TBorderStyle style) {
  if (style == FBorderStyle) return;
  FBorderStyle = style;
  ApplyWindowFlags();
  if (HasWidget()) UpdateWidgetBounds();
  // The outer size stays and the frame changes, so the client area moves and grows or shrinks; the
  // platform window and the aligned children have to follow.
  UpdateWindowPlace();
  Realign();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  if (icons == FBorderIcons) return;
  FBorderIcons = icons;
  ApplyWindowFlags();
}

void TCustomForm::SetWindowState(TWindowState state) {
  if (state == FWindowState) return;
  FWindowState = state;
  if (!HasWidget()) return;
  // The limits depend on the state: a maximised form counts as resizable in FrameHints, even with
  // a border that otherwise fixes its size.
  ApplySizeLimits();
  if (Widget()->isVisible()) VisibleChanged();
}

void TCustomForm::SetPosition(TPosition position) { FPosition = position; }

void TCustomForm::SetFormStyle(TFormStyle style) {
  if (style == FFormStyle) return;
  FFormStyle = style;
  ApplyWindowFlags();
}

void TCustomForm::TextChanged() { Widget()->setWindowTitle(ToQString(Caption())); }

void TCustomForm::VisibleChanged() {
  QWidget* w = Widget();
  if (!Visible()) {
    w->hide();
    return;
  }
  w->winId();  // the native window, to take the hints before it is mapped
  SetWindowManagerHints(w, FrameHints());
  ApplySizeLimits();
  switch (FWindowState) {
    case wsMaximized: w->showMaximized(); break;
    case wsMinimized: w->showMinimized(); break;
    default: w->showNormal(); break;
  }
  if (FMenu) Handle();  // the menu bar lives in the window (made again after it was let go)
  UpdateWindowPlace();
}

void TCustomForm::SetVisible(bool visible) {
  if (visible) {
    // Both the form's flag and the widget are asked: a form marked visible whose widget is not on
    // the screen still goes through the showing below.
    if (Visible() && HasWidget() && Widget()->isVisible()) return;
    try {
      // OnShow runs before the form is placed and shown, so a size that the handler sets is used
      // for centring. An error in it is reported and the form is shown all the same.
      DoShow();
    } catch (...) {
      Application->HandleException(this);
    }
    ApplyPosition();
    Widget();
    TControl::SetVisible(true);
    // Covers the case in which the base call did not bring the window up, for instance because the
    // visible flag was already set.
    if (HasWidget() && !Widget()->isVisible()) VisibleChanged();
    FFormState |= fsVisible;
    // A window that is shown becomes the active one, with or without a window manager to do it.
    if (HasWidget() && Widget()->isVisible()) Widget()->activateWindow();
    // The first control is chosen at the first showing; later ones leave the active control as it
    // was.
    if (!FShownOnce) {
      FShownOnce = true;
      FocusFirstControl();
    }
  } else {
    if (!Visible()) return;
    // The reverse order of showing: OnHide runs when the form is already marked hidden.
    TControl::SetVisible(false);
    FFormState &= ~static_cast<unsigned>(fsVisible);
    try {
      DoHide();
    } catch (...) {
      Application->HandleException(this);
    }
  }
}

void TCustomForm::ApplyPosition() {
  switch (FPosition) {
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = Application ? Application->MainForm() : nullptr;
      if (FPosition == poOwnerFormCenter)
        if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) center = owner;
      // With neither an owner form nor a main form, the form is centred on itself: the size
      // difference is 0 and the place stays, apart from the raise of negative values to 0.
      if (center == nullptr) center = this;
      TPoint p = MainFormCenterPlace(center->BoundsRect(), Width(), Height());
      SetBounds(p.X, p.Y, Width(), Height());
      break;
    }
    case poScreenCenter:
    case poDesktopCenter: {
      QScreen* screen = QGuiApplication::primaryScreen();
      if (screen) {
        QRect g = screen->geometry();
        TPoint p = MainFormCenterPlace(FromQRect(g), Width(), Height());
        SetBounds(p.X, p.Y, Width(), Height());
      }
      break;
    }
    default:
      return;
  }
  // Centring happens once. Later showings find poDesigned and leave the form where the user or the
  // program put it.
  FPosition = poDesigned;
}

void TCustomForm::FocusFirstControl() {
  TWinControl* target = FActiveControl;
  // Passing nullptr starts the search at the beginning of the tab order, and only tab stops count.
  // With none, nothing gets the focus.
  if (target == nullptr || !target->CanFocus()) target = FindNextControl(nullptr, true, true);
  if (target) target->SetFocus();
}

bool TCustomForm::CanFocus() const { return Visible() && Enabled(); }

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  QWidget* w = Widget();
  w->raise();
  w->activateWindow();
  if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
}

bool TCustomForm::Active() const {
  // HasWidget comes first because Widget would create one, and a question about the state should
  // not do that.
  return HasWidget() && const_cast<TCustomForm*>(this)->Widget()->isActiveWindow();
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == nullptr) {
    FActiveControl = nullptr;
    return;
  }
  // The form itself is refused as well, since SetFocus passes the focus on to the active control
  // and would call itself without end.
  if (!ContainsControl(control) || control == this) throw EInvalidOperation("Invalid control for the window");
  FActiveControl = control;
  // On a hidden form the control is just remembered; FocusFirstControl gives it the focus at the
  // first showing.
  if (Visible() && control->CanFocus()) control->SetFocus();
}

void TCustomForm::Close() {
  // Tested before the main form, so a main form shown modally ends its dialog and not the program.
  // No branch destroys the form: ShowModal hides it after the loop, and an ordinary form is hidden
  // at once.
  if (FFormState & fsModal) {
    SetModalResult(mrCancel);
    return;
  }
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  Hide();
}

void TCustomForm::FrameClose() { Close(); }

bool TCustomForm::DialogKey(int key) {
  bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  bool escape = key == Qt::Key_Escape;
  if (!enter && !escape) return false;
  // A focused button takes Enter itself; here only the buttons that have the role.
  std::vector<TWinControl*> all;
  // Collects depth first, each control before its own children and siblings in tab order, so when
  // several buttons have the role, the first in that order is clicked.
  std::function<void(TWinControl*)> collect = [&](TWinControl* p) {
    for (TWinControl* c : p->GetTabOrderList()) {
      all.push_back(c);
      collect(c);
    }
  };
  collect(this);
  for (TWinControl* c : all) {
    auto* b = dynamic_cast<TButtonControl*>(c);
    if (b == nullptr || !b->CanFocus()) continue;
    if ((enter && b->Default()) || (escape && b->Cancel())) {
      b->Click();
      return true;
    }
  }
  return false;
}

void TCustomForm::SetModalResult(TModalResult result) {
  FModalResult = result;
  // A result of mrNone is stored but keeps the dialog open. Outside ShowModal there is no loop and
  // the value is just kept.
  if (FModalLoop && result != mrNone) FModalLoop->quit();
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || (FFormState & fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // Guarded pointers here and in the list below, because code that runs during the dialog may
  // destroy those windows.
  QPointer<QWidget> previous = QApplication::activeWindow();
  QWidget* w = Widget();
  // A dialog of the window it is opened from (the main window when none is active): the window manager
  // keeps it above that window.
  FFormState |= fsModal;
  // Needs fsModal set already: it makes the window a Qt dialog and leaves out the task-bar button.
  ApplyWindowFlags();
  QWidget* owner = previous;
  if (owner == nullptr || owner == w) {
    TCustomForm* main = Application->MainForm();
    owner = main && main != this && main->HasWidget() ? main->Widget() : nullptr;
  }
  if (owner && owner->windowHandle()) {
    // Forces the native window into being; windowHandle could be nullptr on the next line without
    // it.
    w->winId();
    w->windowHandle()->setTransientParent(owner->windowHandle());
  }
  w->setWindowModality(Qt::ApplicationModal);
  // The other windows take no input while this one is open.
  std::vector<QPointer<QWidget>> disabled;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != w && top->isVisible() && top->isEnabled() && dynamic_cast<TCustomForm*>(TControl::FromWidget(top))) {
      // Windows that were enabled are noted, and those alone are enabled again. If dialog B opens
      // from dialog A, the main window is already disabled by A, so closing B enables A and leaves
      // the main window blocked.
      top->setEnabled(false);
      disabled.emplace_back(top);
    }
  Application->FModalForms.push_back(this);
  // Cleared before Show, so a result from an earlier run cannot close the dialog, while one set in
  // OnShow counts: the loop below then does not start.
  FModalResult = mrNone;
  QEventLoop loop;
  FModalLoop = &loop;
  auto cleanup = [&] {
    FModalLoop = nullptr;
    auto& list = Application->FModalForms;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Cleared before ApplyWindowFlags, which then gives the form its ordinary window flags again.
    FFormState &= ~static_cast<unsigned>(fsModal);
    Hide();
    w->setWindowModality(Qt::NonModal);
    if (QWindow* handle = w->windowHandle()) handle->setTransientParent(nullptr);
    ApplyWindowFlags();
    for (auto& top : disabled)
      if (top) top->setEnabled(true);
    // Comes after the windows are enabled, as a disabled window could not take input on becoming
    // active.
    if (previous) previous->activateWindow();
  };
  try {
    Show();
    // The loop can be left with the result still mrNone, as when Terminate quits it. That is
    // answered with mrCancel if the program is ending; otherwise the event loop starts again.
    while (FModalResult == mrNone) {
      if (Application->Terminated()) {
        FModalResult = mrCancel;
        break;
      }
      loop.exec();
    }
  } catch (...) {
    cleanup();
    throw;
  }
  cleanup();
  return FModalResult;
}

void TCustomForm::LoadDefinition() {
  // Fields and methods are declared before the text is read, since the reader is handed both
  // tables. OnCreate comes last, so its handler finds the components made; it also runs when there
  // is no definition.
  DeclareFields(FFields);
  TMethodTable methods(this);
  DeclareMethods(methods);
  if (const char* definition = FormDefinition()) ReadComponentText(this, definition, FFields, methods);
  DoCreate();
}

void TCustomForm::DoCreate() {
  // An error in OnCreate is shown; the window is still made.
  if (OnCreate) try {
      OnCreate(this);
    } catch (...) {
      Application->HandleException(this);
    }
}

void TCustomForm::DoShow() { OnShow(this); }
void TCustomForm::DoHide() { OnHide(this); }

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // A component that goes away must leave no pointer behind in the field table, the active control
  // or the menu.
  if (operation == opRemove) {
    if (!HasState(csDestroying)) FFields.Reset(component);
    if (component == FActiveControl) FActiveControl = nullptr;
    if (component != nullptr && component == FMenu) {
      // The menu is being destroyed: only the reference goes.
      FMenu = nullptr;
      UpdateMenuBar();
    }
  }
}

// ---- TApplication ----

// Alt+F4 is the frame's close command of the window that has the key.
class TAppEventFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* object, QEvent* event) override {
    // The filter sees events before the target widget does. Menu keys have precedence over Alt+F4,
    // so a menu that takes the key keeps the window open.
    if (event->type() == QEvent::ContextMenu && object->isWidgetType()) return ContextMenu(object, event);
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && object->isWidgetType() &&
        MenuKey(object, event))
      return true;
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift may be held too, but Ctrl may not. The mask leaves the other modifiers out of the
    // comparison.
    if (key->key() != Qt::Key_F4 || (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) != Qt::AltModifier)
      return false;
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !widget->isWindow()) widget = widget ? widget->window() : nullptr;
    auto* form = widget ? dynamic_cast<TCustomForm*>(TControl::FromWidget(widget)) : nullptr;
    // The window must be the form's own and enabled, so Alt+F4 does nothing to a window that a
    // modal dialog has blocked.
    if (form == nullptr || form->FormWidget() != widget || !widget->isEnabled()) return false;
    DispatchEvent([&] { form->FrameClose(); });
    // Ends the event here; TFormWidget would otherwise handle the same key and close the form a
    // second time.
    return true;
  }

  // A right click opens the popup menu of the control (or of a parent).
  static bool ContextMenu(QObject* object, QEvent* event) {
    TControl* control = TControl::FromWidget(static_cast<QWidget*>(object));
    if (!control) return false;
    QPoint g = static_cast<QContextMenuEvent*>(event)->globalPos();
    bool taken = false;
    DispatchEvent([&] { taken = control->ContextPopup(Point(g.x(), g.y())); });
    return taken;
  }

  // The menu keys and the shortcuts of menu items, before the control with the focus sees them.
  static bool MenuKey(QObject* object, QEvent* event) {
    auto* widget = static_cast<QWidget*>(object);
    auto* form = dynamic_cast<TCustomForm*>(TControl::FromWidget(widget->window()));
    if (!form || !widget->window()->isEnabled()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat sends releases while the key is still down; the menu must see just the real one.
    if (key->isAutoRepeat() && event->type() == QEvent::KeyRelease) return false;
    bool taken = false;
    DispatchEvent([&] {
      taken = form->MenuKey(key->key(), static_cast<unsigned>(key->modifiers()), event->type() == QEvent::KeyPress);
    });
    return taken;
  }
};

namespace {

AnsiString ReadExeName() {
  char buffer[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  // readlink gives the length and writes no terminating zero, so the string is built from n. On
  // failure the name is empty, and so is the title derived from it.
  if (n <= 0) return AnsiString();
  return win::Utf8ToAnsi(std::string(buffer, static_cast<size_t>(n)));
}

}  // namespace

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  FExeName = ReadExeName();
  FTitle = ApplicationTitleFromExeName(FExeName);
}

TApplication::~TApplication() { DestroyComponents(); }

// The program's icon resource, when the executable embeds one (vcl_embed ... MAINICON).
extern const unsigned char MAINICON[] __attribute__((weak));
// A weak symbol that nobody defines has the address 0, so Initialize tests the addresses of both
// before it reads the icon.
extern const size_t MAINICON_size __attribute__((weak));

void TApplication::Initialize() {
  EnsureQtApplication();
  InstallAccessibility();
  if (MAINICON && &MAINICON_size) SetIconData(MAINICON, MAINICON_size);
  auto* app = static_cast<QApplication*>(QCoreApplication::instance());
  // Closing a form merely hides it, so Qt must not end the program when no window is left;
  // Terminate does that.
  app->setQuitOnLastWindowClosed(false);
  app->setApplicationName(ToQString(FTitle));
  // Initialize can be called by the program and again by Run; a second filter or connection would
  // handle each key and focus change twice.
  static bool connected = false;
  if (!connected) {
    connected = true;
    app->installEventFilter(new TAppEventFilter(app));
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget* old, QWidget* now) {
      auto* from = dynamic_cast<TWinControl*>(TControl::FromWidget(old));
      auto* to = dynamic_cast<TWinControl*>(TControl::FromWidget(now));
      // Focus that moves between two widgets of one control is no change for the program, so no
      // handler runs.
      if (from == to) return;
      DispatchEvent([&] {
        if (to)
          if (TCustomForm* form = to->GetParentForm())
            if (form != to) form->FActiveControl = to;
        if (from) from->OnExit(from);
        if (to) to->OnEnter(to);
      });
    });
  }
}

void TApplication::Run() {
  Initialize();
  FRunning = true;
  if (FMainForm) FMainForm->Show();
  // Showing the main form can already have ended the program, for example from OnShow; the message
  // loop is then not entered.
  if (!FTerminated) QApplication::exec();
  FRunning = false;
}

void TApplication::Terminate() {
  FTerminated = true;
  // Each modal loop is left first; its ShowModal sees FTerminated and returns mrCancel. The exit
  // below is queued, so the handler that called Terminate finishes before the main loop ends.
  for (TCustomForm* f : FModalForms)
    if (f->FModalLoop) f->FModalLoop->quit();
  if (QCoreApplication* app = QCoreApplication::instance())
    // exit, not quit: quit asks the windows to close first, and a form's window refuses.
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

void TApplication::SetTitle(const AnsiString& title) {
  FTitle = title;
  if (QCoreApplication* app = QCoreApplication::instance()) app->setApplicationName(ToQString(title));
}

void TApplication::SetIconData(const unsigned char* data, size_t size) {
  EnsureQtApplication();
  QPixmap pixmap;
  // Data that Qt cannot decode as an image raises EInvalidGraphic and leaves the window icon
  // unchanged.
  if (!pixmap.loadFromData(data, static_cast<uint>(size))) throw EInvalidGraphic("Icon image is not valid");
  QApplication::setWindowIcon(QIcon(pixmap));
}

void TApplication::ShowException(const Exception& e) {
  MessageBox(ErrorBoxText(e.Message()), FTitle, MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(TObject* sender) {
  try {
    // Rethrows the exception being handled to sort it by type, so this may be called only from
    // within a catch block; with no current exception the program would end here. OnException gets
    // just the library's Exception type, the others go straight to the box.
    throw;
  } catch (Exception& e) {
    if (OnException)
      OnException(sender, e);
    else
      ShowException(e);
  } catch (std::exception& e) {
    Exception wrapped(e.what());
    ShowException(wrapped);
  } catch (...) {
    ShowException(Exception("Unknown exception"));
  }
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) {
  return ShowMessageBox(text, caption, flags);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Keeps Close and ApplyPosition from using a main form that has been destroyed.
  if (operation == opRemove && component == FMainForm) FMainForm = nullptr;
}

// ---- the entry helper ----

int RunProgram(int argc, char** argv, const std::function<void()>& body) {
  static int s_argc = argc;
  // Owned here only when this function creates it; an application object that exists already is
  // left to its owner.
  std::unique_ptr<QApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(s_argc, argv);
  int code = 0;
  // For errors that escape the body itself; those in event handlers are caught by DispatchEvent
  // and do not change the exit code. The address passed in below is that of the exception object.
  auto startupBox = [&](const AnsiString& className, const void* address, const AnsiString& message) {
    ShowMessageBox(StartupErrorText(className, ExtractFileName(Application->ExeName()), address, message),
                   "Application Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    code = 1;
  };
  try {
    body();
  } catch (Exception& e) {
    startupBox(e.ClassName(), &e, e.Message());
  } catch (std::exception& e) {
    startupBox(TypeName(typeid(e)), &e, e.what());
  } catch (...) {
    startupBox("Exception", nullptr, "Unknown exception");
  }
  // Forms owned by the application must go while QApplication still lives, as Qt widgets cannot
  // outlast it; app is released on return, after this.
  Application->DestroyComponents();
  return code;
}

// ---- registration ----

void RegisterForms() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a repeated call returns at once. The base classes are registered first
  // because the form's entry names TWinControl as its parent.
  done = true;
  RegisterControls();
  RegisterClass<TCustomForm, TWinControl>("TCustomForm")
      .NoFactory()
      .Enum<TBorderStyle>("BorderStyle", &TCustomForm::SetBorderStyle,
                          {{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable},
                           {"bsDialog", bsDialog}, {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}})
      .Set<TBorderIcons>("BorderIcons", &TCustomForm::SetBorderIcons,
                         {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize},
                          {"biHelp", biHelp}})
      .Enum<TWindowState>("WindowState", &TCustomForm::SetWindowState,
                          {{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}})
      .Enum<TPosition>("Position", &TCustomForm::SetPosition,
                       {{"poDesigned", poDesigned}, {"poDefault", poDefault}, {"poDefaultPosOnly", poDefaultPosOnly},
                        {"poDefaultSizeOnly", poDefaultSizeOnly}, {"poScreenCenter", poScreenCenter},
                        {"poDesktopCenter", poDesktopCenter}, {"poMainFormCenter", poMainFormCenter},
                        {"poOwnerFormCenter", poOwnerFormCenter}})
      .Enum<TFormStyle>("FormStyle", &TCustomForm::SetFormStyle,
                        {{"fsNormal", fsNormal}, {"fsMDIChild", fsMDIChild}, {"fsMDIForm", fsMDIForm},
                         {"fsStayOnTop", fsStayOnTop}})
      .Bool("KeyPreview", &TCustomForm::SetKeyPreview)
      .Int("PixelsPerInch", &TCustomForm::SetPixelsPerInch)
      .Int("TextHeight", &TCustomForm::SetTextHeight)
      .Bool("OldCreateOrder", &TCustomForm::SetOldCreateOrder)
      .Ref<TWinControl>("ActiveControl", &TCustomForm::SetActiveControl)
      .Ref<TMainMenu>("Menu", &TCustomForm::SetMenu)
      .Event("OnCreate", &TCustomForm::OnCreate)
      .Event("OnDestroy", &TCustomForm::OnDestroy)
      .Event("OnShow", &TCustomForm::OnShow)
      .Event("OnHide", &TCustomForm::OnHide)
      .Event("OnActivate", &TCustomForm::OnActivate)
      .Event("OnDeactivate", &TCustomForm::OnDeactivate)
      .Ignore("Scaled")
      .Ignore("AutoScroll");
  // TForm adds no properties of its own; its entry names TCustomForm as the parent, so that class
  // must be registered before it.
  RegisterClass<TForm, TCustomForm>("TForm");
}
