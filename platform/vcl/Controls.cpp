/*
 * Drives a tree of controls on top of Qt widgets. A control keeps its own bounds, font, colour,
 * text and flags; its widget is made on the first call of Widget(), and setters store a value
 * first and push it to the widget only if there is one. Qt input and paint events enter through
 * TVclWidget and reach the control's virtual methods inside DispatchEvent, which stops exceptions.
 * Changes of bounds, visibility or alignment go up to the parent's RequestAlign, which lays the
 * children out again, while fonts and colours go down to children that follow their parent. The
 * platform window behind Handle() is separate from the widget and is also made on demand.
 */
#include "vcl/Controls.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "vcl/Menus.h"
#include "vcl/SysUtils.h"
#include "win/CodePage.h"

namespace {
// Ties a widget back to its control: Widget() stores the control's address under this name,
// FromWidget reads it and the destructor clears it.
constexpr const char* kControlProperty = "vclControl";
// One handler for the whole program; while it is null, an exception caught by DispatchEvent is
// dropped silently.
TEventErrorHandler EventErrorHandler = nullptr;
}  // namespace

void SetEventErrorHandler(TEventErrorHandler handler) { EventErrorHandler = handler; }

void DispatchEvent(const std::function<void()>& code) {
  try {
    code();
  } catch (...) {
    // Nothing may leave through Qt; an error of the handler of errors itself is dropped.
    try {
      // Called inside the catch block, so the handler can get at the exception by rethrowing it,
      // although it receives no argument.
      if (EventErrorHandler) EventErrorHandler();
    } catch (...) {
    }
  }
}

// Both conversions go by width and height, not by the right and bottom edges, because
// QRect::right() is left + width - 1: a rectangle at 10 of width 5 ends at 14 there.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
TRect FromQRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

TShiftState ShiftStateOf(const QInputEvent* event) {
  TShiftState s = 0;
  Qt::KeyboardModifiers m = event->modifiers();
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  // A key event fails this cast and yields the modifiers only. buttons() is the state after the
  // event, so a press includes its own button and a release does not.
  if (auto* me = dynamic_cast<const QMouseEvent*>(event)) {
    Qt::MouseButtons b = me->buttons();
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
  }
  return s;
}

TMouseButton MouseButtonOf(int qtButton) {
  if (qtButton == Qt::RightButton) return mbRight;
  if (qtButton == Qt::MiddleButton) return mbMiddle;
  // Any button other than right and middle is reported as left. The click test in
  // mouseReleaseEvent compares Qt's own value, so a side button brings no Click.
  return mbLeft;
}

// ---- TVclWidget ----

TVclWidget::TVclWidget(TControl* control, QWidget* parent) : QWidget(parent), FControl(control) {}

void TVclWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DispatchEvent([&] { FControl->Paint(painter); });
}

void TVclWidget::mousePressEvent(QMouseEvent* e) {
  int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
  DispatchEvent([&] { FControl->MouseDown(MouseButtonOf(e->button()), ShiftStateOf(e), x, y); });
}

void TVclWidget::mouseReleaseEvent(QMouseEvent* e) {
  int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
  // Judged before MouseUp runs, since a handler may resize the control and so change the answer.
  bool inside = rect().contains(x, y);
  DispatchEvent([&] {
    FControl->MouseUp(MouseButtonOf(e->button()), ShiftStateOf(e), x, y);
    // Click follows MouseUp in the same guarded call, so an exception in MouseUp also prevents the
    // Click.
    if (inside && e->button() == Qt::LeftButton) FControl->Click();
  });
}

void TVclWidget::mouseMoveEvent(QMouseEvent* e) {
  int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
  DispatchEvent([&] { FControl->MouseMove(ShiftStateOf(e), x, y); });
}

void TVclWidget::mouseDoubleClickEvent(QMouseEvent*) {
  DispatchEvent([&] { FControl->DblClick(); });
}

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(new TFont) {
  // Lets a change made directly on the font object reach the widget and the children through
  // FontOnChange.
  FFont->OnChange = TNotifyEvent(this, &TControl::FontOnChange);
}

TControl::~TControl() {
  // Marks the control as being destroyed before it leaves its parent, so that RemoveChild does not
  // hide or reparent a widget that is deleted just below.
  Destroying();
  if (FParent) FParent->RemoveChild(this);
  if (!FWidget.isNull()) {
    // An invalid QVariant removes the property, so FromWidget cannot return this half-destroyed
    // control while the widget is torn down.
    FWidget->setProperty(kControlProperty, QVariant());
    delete FWidget.data();
  }
  delete FFont;
}

QWidget* TControl::Widget() {
  if (FWidget.isNull()) {
    QWidget* w = CreateWidget();
    // Must be set before the steps below: UpdateWidgetBounds, FontChanged and others call Widget()
    // themselves and would otherwise create a second widget without end.
    FWidget = w;
    w->setProperty(kControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    // Asking the parent for its widget creates the whole chain of ancestors' widgets first.
    if (FParent) w->setParent(FParent->Widget());
    UpdateWidgetBounds();
    FontChanged();
    ColorChanged();
    EnabledChanged();
    // Skipped without a parent, because a parentless widget made visible would open as a window of
    // its own.
    if (FParent) w->setVisible(FVisible);
    InitWidget(w);
    TextChanged();
  }
  return FWidget.data();
}

QWidget* TControl::CreateWidget() { return new TVclWidget(this); }

// Climbs from the given widget, so an inner widget of a composite control also leads to its
// control. Returns nullptr when no ancestor carries the property.
TControl* TControl::FromWidget(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant v = w->property(kControlProperty);
    if (v.isValid()) return reinterpret_cast<TControl*>(v.value<quintptr>());
  }
  return nullptr;
}

bool TControl::Loading() const { return HasState(csLoading); }

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // FParent is written by RemoveChild and AddChild, not here; with a null parent the control
  // simply stays detached.
  if (FParent) FParent->RemoveChild(this);
  if (parent) parent->AddChild(this);
}

// Negative sizes become 0. An unchanged rectangle returns early without realigning the parent; a
// pure move realigns it but does not call Resize.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  bool sized = width != FWidth || height != FHeight;
  if (!sized && left == FLeft && top == FTop) return;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  if (HasWidget()) UpdateWidgetBounds();
  // The parent may place this control again from within this call. Such a nested SetBounds finds
  // the parent already aligning, so its own request is ignored.
  if (FParent) FParent->RequestAlign(this);
  if (sized) Resize();
}

void TControl::UpdateWidgetBounds() {
  QWidget* w = Widget();
  // Left and Top count from the parent's client area, while Qt counts from the parent widget's
  // corner. With a client origin of 2, a Left of 10 becomes x = 12.
  TPoint origin = FParent ? FParent->ClientOrigin() : TPoint{};
  w->setGeometry(FLeft + origin.X, FTop + origin.Y, FWidth, FHeight);
}

// Keeps the difference between outer and client size: at width 100 with client width 96, asking
// for 200 sets the width to 204.
void TControl::SetClientWidth(int w) { SetWidth(FWidth - ClientWidth() + w); }
void TControl::SetClientHeight(int h) { SetHeight(FHeight - ClientHeight() + h); }

void TControl::SetAlign(TAlign align) {
  if (align == FAlign) return;
  FAlign = align;
  if (FParent) FParent->RequestAlign(this);
}

void TControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  if (HasWidget()) VisibleChanged();
  if (FParent) FParent->RequestAlign(this);
}

void TControl::VisibleChanged() {
  // Without a parent only FVisible is kept; AddChild applies it to the widget later.
  if (FParent) Widget()->setVisible(FVisible);
}

// True only if this control and all its ancestors are visible and the topmost one is a form.
bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->FParent) {
    if (!c->FVisible) return false;
    if (!c->FParent) return c->AsForm() != nullptr;
  }
  return false;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  if (HasWidget()) EnabledChanged();
}

void TControl::EnabledChanged() { Widget()->setEnabled(FEnabled); }

void TControl::FontOnChange(TObject*) {
  // A change made on the control itself ends its following of the parent font; one copied by
  // SetFontFromParent leaves ParentFont as it was.
  if (!FFontFromParent) FParentFont = false;
  if (HasWidget()) FontChanged();
  if (auto* wc = dynamic_cast<TWinControl*>(this))
    for (TControl* c : wc->FControls) c->ParentFontChanged();
}

void TControl::FontChanged() {
  QWidget* w = Widget();
  w->setFont(FFont->ToQFont());
  QPalette pal = w->palette();
  // A QFont carries no colour, so the font's colour is put into the palette's text roles.
  QColor c = ToQColor(FFont->Color());
  pal.setColor(QPalette::WindowText, c);
  pal.setColor(QPalette::Text, c);
  pal.setColor(QPalette::ButtonText, c);
  w->setPalette(pal);
  w->update();
}

void TControl::SetFontFromParent() {
  if (!FParent) return;
  // Tells FontOnChange that the change comes from the parent. It has to be reset on an exception
  // too, or later changes by the control's own code would be taken for inherited ones.
  FFontFromParent = true;
  try {
    FFont->Assign(FParent->Font());
  } catch (...) {
    FFontFromParent = false;
    throw;
  }
  FFontFromParent = false;
}

void TControl::SetParentFont(bool value) {
  FParentFont = value;
  if (value) SetFontFromParent();
}

void TControl::ParentFontChanged() {
  if (FParentFont) SetFontFromParent();
}

void TControl::SetColor(TColor color) {
  // Cleared even when the colour is the same, so setting a colour explicitly always detaches the
  // control from its parent's colour.
  FParentColor = false;
  if (color == FColor) return;
  FColor = color;
  if (HasWidget()) ColorChanged();
  if (auto* wc = dynamic_cast<TWinControl*>(this))
    for (TControl* c : wc->FControls) c->ParentColorChanged();
}

void TControl::SetParentColor(bool value) {
  FParentColor = value;
  if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  // SetColor clears FParentColor, so the flag is set again afterwards; without that the control
  // would follow the parent only once.
  SetColor(FParent->Color());
  FParentColor = true;
}

void TControl::ColorChanged() {
  QWidget* w = Widget();
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ToQColor(FColor));
  pal.setColor(QPalette::Button, ToQColor(FColor));
  w->setPalette(pal);
  w->update();
}

void TControl::SetText(const AnsiString& text) {
  if (text == FText) return;
  FText = text;
  if (HasWidget()) TextChanged();
}

void TControl::TextChanged() {
  if (HasWidget()) FWidget->update();
}

void TControl::SetHint(const AnsiString& hint) { FHint = hint; }

void TControl::SetName(const AnsiString& name) {
  // The old name is needed after the rename: the caption follows only while it still equals the
  // name. Button1 with caption Button1 renamed to OkButton shows OkButton, but a caption of Go
  // stays.
  AnsiString old = Name();
  TComponent::SetName(name);
  if (FSetCaption && !HasState(csLoading) && FText == old) SetText(name);
}

void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }
void TControl::Resize() {
  if (!HasState(csLoading)) OnResize(this);
}
void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) { OnMouseDown(this, b, s, x, y); }
void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) { OnMouseUp(this, b, s, x, y); }
void TControl::MouseMove(TShiftState s, int x, int y) { OnMouseMove(this, s, x, y); }

void TControl::Invalidate() {
  if (HasWidget()) FWidget->update();
}

void TControl::Repaint() {
  // Paints at once, whereas Invalidate only queues a paint for the event loop.
  if (HasWidget()) FWidget->repaint();
}

TCustomForm* TControl::GetParentForm() const { return TopControl()->AsForm(); }

TControl* TControl::TopControl() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return const_cast<TControl*>(c);
}

void TControl::BringToFront() {
  if (FParent) {
    // The end of FControls stands for the front, matching raise() on the widget. The order also
    // decides ties between controls of the same alignment in AlignGroup.
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    FParent->RequestAlign(this);
  }
  Widget()->raise();
}

void TControl::SendToBack() {
  if (FParent) {
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The start of the list is the back, matching lower().
    list.insert(list.begin(), this);
    FParent->RequestAlign(this);
  }
  Widget()->lower();
}

TPoint TControl::ClientToScreen(TPoint p) const {
  // Widget() may have to create the widget, which a const method cannot do directly.
  auto* self = const_cast<TControl*>(this);
  TPoint o;
  if (auto* wc = dynamic_cast<const TWinControl*>(this)) o = wc->ClientOrigin();
  QPoint g = self->Widget()->mapToGlobal(QPoint(p.X + o.X, p.Y + o.Y));
  return Point(g.x(), g.y());
}

TPoint TControl::ScreenToClient(TPoint p) const {
  auto* self = const_cast<TControl*>(this);
  TPoint o;
  if (auto* wc = dynamic_cast<const TWinControl*>(this)) o = wc->ClientOrigin();
  QPoint l = self->Widget()->mapFromGlobal(QPoint(p.X, p.Y));
  // Reverses ClientToScreen: the widget position is mapped first, then the client origin is taken
  // off.
  return Point(l.x() - o.X, l.y() - o.Y);
}

void TControl::Loaded() { TComponent::Loaded(); }

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The menu may be freed before the control. SetPopupMenu asks for this notice, and without it
  // FPopupMenu would dangle.
  if (operation == opRemove && component != nullptr && component == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (FPopupMenu == menu) return;
  if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
  FPopupMenu = menu;
  if (FPopupMenu) FreeNotification(FPopupMenu);
}

// Looks from this control upwards for a menu with AutoPopup on; a menu with it off is passed over
// and the search goes on. The popup component is the control that holds the menu, not necessarily
// the one clicked. False means no menu was opened.
bool TControl::ContextPopup(TPoint screen) {
  for (TControl* c = this; c; c = c->Parent()) {
    TPopupMenu* menu = c->FPopupMenu;
    if (menu && menu->AutoPopup()) {
      menu->SetPopupComponent(c);
      menu->Popup(screen.X, screen.Y);
      return true;
    }
  }
  return false;
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // With csDestroying set, RequestAlign returns at once, so no layout runs while the children go.
  Destroying();
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    delete c;  // leaves FControls through RemoveChild
    // Makes sure the list shrinks on each pass, even if the child did not remove itself.
    if (!FControls.empty() && FControls.back() == c) FControls.pop_back();
  }
  DestroyHandle();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Child windows go first, as they were created under this one; DestroyWnd then runs while
  // FHandle is still valid.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  DestroyWnd();
  win::DestroyWindow(FHandle);
  FHandle = nullptr;
}

void TWinControl::SetParent(TWinControl* parent) {
  // The platform window was created under the old parent's window, so it is dropped here and the
  // next Handle() call creates one under the new parent.
  if (parent != Parent()) DestroyHandle();
  TControl::SetParent(parent);
}

win::HWND TWinControl::Handle() {
  if (!FHandle) {
    // Recurses to the root, so the ancestors' windows exist first. FHandle must be set before
    // UpdateWindowPlace, which does nothing without it.
    FHandle = win::CreatePlatformWindow(Parent() ? Parent()->Handle() : nullptr);
    UpdateWindowPlace();
    CreateWnd();
  }
  return FHandle;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  UpdateWindowPlace();
}

TRect TWinControl::WindowClientRect() const {
  // FInsets holds the thickness of each side, not a rectangle. The maximum keeps the result from
  // turning inside out: width 10 with insets of 8 and 8 gives left 8 and right 8, an empty area.
  return Rect(FInsets.Left, FInsets.Top, std::max(FInsets.Left, Width() - FInsets.Right),
              std::max(FInsets.Top, Height() - FInsets.Bottom));
}

void TWinControl::UpdateWindowPlace() {
  if (!FHandle) return;
  win::SetWindowPlace(FHandle, BoundsRect(), WindowClientRect());
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw EListError(Format("List index out of bounds (%d)", index));
  return FControls[static_cast<size_t>(index)];
}

void TWinControl::InsertControl(TControl* control) { control->SetParent(this); }

void TWinControl::RemoveControl(TControl* control) {
  if (control && control->FParent == this) control->SetParent(nullptr);
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->FParent)
    if (c == this) return true;
  return false;
}

// Expects a control that is in no parent's list, which SetParent ensures. FParent is set before
// Widget(), so a widget made here is placed under the parent from the start.
void TWinControl::AddChild(TControl* control) {
  FControls.push_back(control);
  control->FParent = this;
  if (auto* wc = dynamic_cast<TWinControl*>(control)) FTabList.push_back(wc);
  QWidget* w = control->Widget();
  w->setParent(Widget());
  control->UpdateWidgetBounds();
  // Comes after setParent, because Qt hides a widget when it is reparented.
  w->setVisible(control->FVisible);
  if (control->FParentFont) control->SetFontFromParent();
  if (control->FParentColor) control->ParentColorChanged();
  RequestAlign(control);
}

void TWinControl::RemoveChild(TControl* control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), control), FTabList.end());
  control->FParent = nullptr;
  // A living control keeps its widget, hidden and detached, so that Qt does not delete it along
  // with the old parent's widget.
  if (!control->HasState(csDestroying) && control->HasWidget()) {
    control->FWidget->hide();
    control->FWidget->setParent(nullptr);
  }
  // Only an aligned control frees space that its former siblings can take up.
  if (!HasState(csDestroying) && control->FAlign != alNone) RequestAlign(nullptr);
}

int TWinControl::ClientWidth() const { return std::max(0, Width() - FInsets.Left - FInsets.Right); }
int TWinControl::ClientHeight() const { return std::max(0, Height() - FInsets.Top - FInsets.Bottom); }

void TWinControl::SetNonClientInsets(const TRect& insets) {
  if (insets == FInsets) return;
  FInsets = insets;
  UpdateWindowPlace();
  // The client origin may have moved, so the child widgets have to move although their Left and
  // Top are unchanged.
  for (TControl* c : FControls)
    if (c->HasWidget()) c->UpdateWidgetBounds();
  Realign();
}

void TWinControl::InitWidget(QWidget*) { UpdateFocusPolicy(); }

void TWinControl::UpdateWidgetBounds() { TControl::UpdateWidgetBounds(); }

void TWinControl::FontChanged() { TControl::FontChanged(); }

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  // Makes Qt fill the widget with the palette's Window colour; otherwise a plain child widget
  // would let its parent's background show through.
  Widget()->setAutoFillBackground(true);
}

void TWinControl::Resize() {
  // Children are laid out before OnResize fires, so a handler sees their new places unless
  // alignment is disabled.
  Realign();
  TControl::Resize();
}

// A control that is no tab stop (a panel, say) takes no focus from a click either: the focus stays
// where it is.
void TWinControl::UpdateFocusPolicy() {
  Widget()->setFocusPolicy(FTabStop ? Qt::StrongFocus : Qt::NoFocus);
}

void TWinControl::SetTabStop(bool value) {
  if (value == FTabStop) return;
  FTabStop = value;
  if (HasWidget()) UpdateFocusPolicy();
}

void TWinControl::DisableAlign() { ++FAlignLevel; }

// Calls nest with DisableAlign, and surplus calls are ignored. However many requests came in
// between, one Realign follows when the count reaches 0.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FAlignPending) {
    FAlignPending = false;
    Realign();
  }
}

void TWinControl::Realign() { RequestAlign(nullptr); }

void TWinControl::RequestAlign(TControl* control) {
  // AlignControls moves children, and their SetBounds calls come back here; FAligning cuts that
  // recursion.
  if (FAligning || HasState(csDestroying)) return;
  if (FAlignLevel > 0) {
    FAlignPending = true;
    return;
  }
  FAligning = true;
  try {
    TRect rect = ClientRect();
    AdjustClientRect(rect);
    AlignControls(control, rect);
  } catch (...) {
    // Left set, the flag would block every later alignment of this control.
    FAligning = false;
    throw;
  }
  FAligning = false;
}

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::AlignControls(TControl* control, TRect& rect) {
  // The order matters because each group takes its share off rect. In 200 x 100, a top bar of
  // height 20 and a left panel of width 50 leave alClient the area from (50, 20) to (200, 100).
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) AlignGroup(a, control, rect);
}

namespace {

// True when c1 goes before c2 among the controls of one alignment.
bool AlignsBefore(const TControl* c1, const TControl* c2, TAlign align) {
  switch (align) {
    case alTop: return c1->Top() < c2->Top();
    // Bottom and right compare the far edges, so the control nearest the edge is placed first.
    // Equal positions count as not before, which leaves them in list order.
    case alBottom: return c1->Top() + c1->Height() > c2->Top() + c2->Height();
    case alLeft: return c1->Left() < c2->Left();
    case alRight: return c1->Left() + c1->Width() > c2->Left() + c2->Width();
    default: return false;
  }
}

}  // namespace

// Builds a sorted list by insertion, then hands out space along one edge. The control that caused
// the request goes in first and others go ahead of it only if strictly nearer the edge, so it wins
// a tie: of two alTop controls at Top 0, the one just changed ends up above.
void TWinControl::AlignGroup(TAlign align, TControl* control, TRect& rect) {
  std::vector<TControl*> list;
  if (control && control->FAlign == align && control->FVisible && control->FParent == this) list.push_back(control);
  for (TControl* c : FControls) {
    if (c == control || c->FAlign != align || !c->FVisible) continue;
    auto pos = std::find_if(list.begin(), list.end(), [&](TControl* other) { return AlignsBefore(c, other, align); });
    list.insert(pos, c);
  }
  for (TControl* c : list) {
    int w = rect.Width(), h = rect.Height();
    switch (align) {
      case alTop:
        c->SetBounds(rect.Left, rect.Top, w, c->FHeight);
        rect.Top += c->FHeight;
        break;
      case alBottom:
        c->SetBounds(rect.Left, rect.Bottom - c->FHeight, w, c->FHeight);
        rect.Bottom -= c->FHeight;
        break;
      case alLeft:
        c->SetBounds(rect.Left, rect.Top, c->FWidth, h);
        rect.Left += c->FWidth;
        break;
      case alRight:
        c->SetBounds(rect.Right - c->FWidth, rect.Top, c->FWidth, h);
        rect.Right -= c->FWidth;
        break;
      case alClient:
        // rect is not reduced, so several alClient controls all get the same area.
        c->SetBounds(rect.Left, rect.Top, w, h);
        break;
      default:
        break;
    }
  }
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  // While reading, the siblings may not all exist yet, so the number is only kept; the parent's
  // FixupTabList applies it in Loaded.
  if (HasState(csReading)) {
    FTabOrder = order;
    return;
  }
  TWinControl* p = Parent();
  if (!p) {
    FTabOrder = order;
    return;
  }
  auto& list = p->FTabList;
  int current = TabOrder();
  if (current < 0) return;
  int count = static_cast<int>(list.size());
  if (order < 0) order = 0;
  if (order >= count) order = count - 1;
  if (order == current) return;
  list.erase(list.begin() + current);
  // The list is one shorter after the erase, so order is the final index: moving A to 2 in A, B, C
  // leaves B, C and then gives B, C, A.
  list.insert(list.begin() + order, this);
}

// Puts controls at their stored tab orders and fills the gaps with the rest in their old order.
// With A = 2, B = 0 and C = 0, B and A get their places and C, finding 0 taken, fills the gap: B,
// C, A. Numbers that are negative or too large are treated like duplicates.
void TWinControl::FixupTabList() {
  std::vector<TWinControl*> placed(FTabList.size(), nullptr);
  std::vector<TWinControl*> rest;
  for (TWinControl* c : FTabList) {
    int j = c->FTabOrder;
    if (j >= 0 && j < static_cast<int>(placed.size()) && placed[static_cast<size_t>(j)] == nullptr)
      placed[static_cast<size_t>(j)] = c;
    else
      rest.push_back(c);
    // Uses the number up, so a second pass without new values keeps the current order.
    c->FTabOrder = -1;
  }
  std::vector<TWinControl*> list;
  size_t r = 0;
  for (TWinControl* c : placed) {
    if (c)
      list.push_back(c);
    else if (r < rest.size())
      list.push_back(rest[r++]);
  }
  while (r < rest.size()) list.push_back(rest[r++]);
  FTabList = list;
}

std::vector<TWinControl*> TWinControl::GetTabOrderList() const { return FTabList; }

bool TWinControl::CanFocus() const {
  const TControl* c = this;
  for (; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
    if (!c->Parent()) break;
  }
  // The chain has to end at a form; a control in a detached tree cannot take the focus.
  return c && c->AsForm() != nullptr;
}

bool TWinControl::Focused() const { return HasWidget() && const_cast<TWinControl*>(this)->Widget()->hasFocus(); }

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // The topmost control hears of the change before Qt moves the focus.
  TopControl()->ControlFocusing(this);
  Widget()->setFocus(Qt::OtherFocusReason);
}

namespace {
void CollectTabOrder(const TWinControl* parent, std::vector<TWinControl*>& out) {
  for (TWinControl* c : parent->GetTabOrderList()) {
    // A container comes before its own children, and both before its next sibling.
    out.push_back(c);
    CollectTabOrder(c, out);
  }
}
}  // namespace

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
  std::vector<TWinControl*> all;
  CollectTabOrder(this, all);
  if (all.empty()) return nullptr;
  int n = static_cast<int>(all.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (all[static_cast<size_t>(i)] == current) start = i;
  // If current is not in the list, the search starts just outside it, so the first candidate is
  // the first control going forward or the last going backward.
  if (start < 0) start = forward ? -1 : n;
  // The n-th step comes back to current, so it is returned when it is the only control that
  // qualifies.
  for (int k = 1; k <= n; ++k) {
    int i = forward ? start + k : start - k;
    // Wraps at both ends; the added n is needed because % keeps the sign: going back from 0 among
    // 3 gives -1, then 2.
    i = ((i % n) + n) % n;
    TWinControl* c = all[static_cast<size_t>(i)];
    if (c == current && k < n) continue;
    if (c->CanFocus() && (!checkTabStop || c->TabStop())) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, forward, checkTabStop)) next->SetFocus();
}

void TWinControl::Loaded() {
  // The stored tab orders can be resolved now that the children have been read.
  FixupTabList();
  TControl::Loaded();
  Realign();
}

// ---- TCustomControl ----

TCustomControl::~TCustomControl() { delete FCanvas; }

TCanvas* TCustomControl::Canvas() {
  // Made on first use and owned by the control, which deletes it in its destructor.
  if (!FCanvas) {
    auto* canvas = new TControlCanvas;
    canvas->SetControl(this);
    FCanvas = canvas;
  }
  return FCanvas;
}

// ---- TControlCanvas ----

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TWinControl* control) {
  if (control == FControl) return;
  // The device context belongs to the old control's window, so it is released before the control
  // changes; CreateHandle fetches a new one.
  FreeHandle();
  FControl = control;
}

void TControlCanvas::FreeHandle() {
  if (!FDC) return;
  // Detaches the canvas before the context is released, so it does not keep a released handle.
  // FWindow holds the window the context came from, which ReleaseDC needs.
  SetHandle(nullptr);
  win::ReleaseDC(FWindow, FDC);
  FDC = nullptr;
  FWindow = nullptr;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  // Creates the platform window if the control has none yet.
  FWindow = FControl->Handle();
  FDC = win::GetDC(FWindow);
  SetHandle(FDC);
}

// ---- registration ----

void RegisterBaseClasses();

void RegisterControls() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a repeated or nested call returns at once.
  done = true;
  RegisterBaseClasses();
  RegisterClass<TControl, TComponent>("TControl")
      .NoFactory()
      .Int("Left", &TControl::SetLeft)
      .Int("Top", &TControl::SetTop)
      .Int("Width", &TControl::SetWidth)
      .Int("Height", &TControl::SetHeight)
      .Int("ClientWidth", &TControl::SetClientWidth)
      .Int("ClientHeight", &TControl::SetClientHeight)
      .Enum<TAlign>("Align", &TControl::SetAlign,
                    {{"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom}, {"alLeft", alLeft},
                     {"alRight", alRight}, {"alClient", alClient}, {"alCustom", alCustom}})
      .Set<TAnchors>("Anchors", &TControl::SetAnchors,
                     {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}})
      .Bool("Visible", &TControl::SetVisible)
      .Bool("Enabled", &TControl::SetEnabled)
      .Str("Caption", &TControl::SetCaption)
      .Str("Text", &TControl::SetText)
      .Str("Hint", &TControl::SetHint)
      .Bool("ShowHint", &TControl::SetShowHint)
      .Bool("ParentShowHint", &TControl::SetParentShowHint)
      .Color("Color", &TControl::SetColor)
      .Bool("ParentColor", &TControl::SetParentColor)
      .Object("Font", &TControl::Font)
      .Bool("ParentFont", &TControl::SetParentFont)
      .Custom("Cursor", [](TControl* c, const TDfmValue& v, TReader&) {
        // A value of any other kind is passed over and the cursor stays as it is.
        if (v.Kind == TDfmValue::vkInteger) c->SetCursor(static_cast<int>(v.Int));
      })
      .Event("OnClick", &TControl::OnClick)
      .Event("OnDblClick", &TControl::OnDblClick)
      .Event("OnResize", &TControl::OnResize)
      .Event("OnMouseDown", &TControl::OnMouseDown)
      .Event("OnMouseUp", &TControl::OnMouseUp)
      .Event("OnMouseMove", &TControl::OnMouseMove)
      .Ref<TPopupMenu>("PopupMenu", &TControl::SetPopupMenu)
      .Ignore("Ctl3D")
      .Ignore("ParentCtl3D")
      .Ignore("DragCursor")
      .Ignore("DragKind")
      .Ignore("DragMode")
      .Ignore("HelpContext")
      .Ignore("HelpKeyword")
      .Ignore("HelpType")
      .Ignore("BiDiMode")
      .Ignore("ParentBiDiMode");
  RegisterClass<TWinControl, TControl>("TWinControl")
      .NoFactory()
      .Int("TabOrder", &TWinControl::SetTabOrder)
      .Bool("TabStop", &TWinControl::SetTabStop)
      .Event("OnEnter", &TWinControl::OnEnter)
      .Event("OnExit", &TWinControl::OnExit)
      .Event("OnKeyDown", &TWinControl::OnKeyDown)
      .Event("OnKeyUp", &TWinControl::OnKeyUp)
      .Event("OnKeyPress", &TWinControl::OnKeyPress)
      .Ignore("ImeMode")
      .Ignore("ImeName")
      .Ignore("DockSite")
      .Ignore("UseDockManager")
      .Children([](TWinControl* parent, TComponent* child) {
        // Only a child that is a control gets this parent; other components are left out of the
        // control tree.
        if (auto* c = dynamic_cast<TControl*>(child)) parent->InsertControl(c);
      });
  RegisterClass<TCustomControl, TWinControl>("TCustomControl").NoFactory();
  RegisterClass<TGraphicControl, TControl>("TGraphicControl").NoFactory();
}

// Text crosses to Qt as UTF-16 through the code page conversion, not as UTF-8. On the way back,
// characters that the code page lacks cannot be kept.
QString ToQString(const AnsiString& text) { return QString::fromStdU16String(win::AnsiToWide(text)); }
AnsiString FromQString(const QString& text) { return win::WideToAnsi(text.toStdU16String()); }
