// Controls: place, size and alignment by the class library's own rules; each control owns a Qt widget.
#pragma once
#include <functional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "vcl/TypInfo.h"

class QInputEvent;
class QPainter;
class QRect;
class TWinControl;
class TCustomForm;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
using TCursor = int;
constexpr TCursor crDefault = 0;

// What assistive technology is told a control is. A control whose widget is one of Qt's own (tree view,
// memo, edit, push button) keeps what Qt tells; one that the class library paints names its role.
enum TAccessibleRole { arDefault, arWindow, arDialog, arPushButton, arToolBar, arStatusBar, arPanel };

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                                  ssDouble = 64 };
using TShiftState = unsigned;
using TMouseEvent = TClosure<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TClosure<TObject*, TShiftState, int, int>;
using TKeyEvent = TClosure<TObject*, unsigned short&, TShiftState>;
using TKeyPressEvent = TClosure<TObject*, char&>;

// Runs code called from a Qt event (a click, a key, a paint). An exception that escapes it goes to the
// application's default handler (the error box) and the message loop goes on. Every place that runs a
// user's handler from a Qt event goes through this.
void DispatchEvent(const std::function<void()>& code);
// The default handler that DispatchEvent calls inside its catch block; the application installs it.
// Without one the exception is dropped.
using TEventErrorHandler = void (*)();
void SetEventErrorHandler(TEventErrorHandler handler);

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // ---- parent and place ----
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // Place relative to the parent's client area, outer size. Aligned siblings are realigned.
  virtual void SetBounds(int left, int top, int width, int height);
  // Inside size: (0, 0, ClientWidth, ClientHeight).
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  void SetClientWidth(int w);
  void SetClientHeight(int h);
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors anchors) { FAnchors = anchors; }

  // ---- state ----
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and every parent up to the window visible too.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool enabled);

  // ---- look ----
  TFont* Font() const { return FFont; }
  void SetFont(TFont* font) { FFont->Assign(font); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  // Caption and Text are one text of the control.
  const AnsiString& Caption() const { return FText; }
  void SetCaption(const AnsiString& caption) { SetText(caption); }
  virtual AnsiString Text() const { return FText; }
  virtual void SetText(const AnsiString& text);
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& hint);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value) { FShowHint = value; }
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value) { FParentShowHint = value; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor cursor) { FCursor = cursor; }
  // The menu that a right click opens (not owned).
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu);
  // A right click at a screen point: the popup menu of this control, or of the nearest parent that
  // has one with AutoPopup, opens there. False when there is none.
  bool ContextPopup(TPoint screen);

  // ---- events (public members) ----
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  // Runs OnClick (also for a hidden or disabled control).
  virtual void Click();
  // Assistive technology reads the role, the caption without its surrounding blanks and the widget's
  // states; a push button's press action clicks it.
  virtual TAccessibleRole AccessibleRole() const { return arDefault; }
  // Texts that the control paints in parts of its own (a status bar's panels), read as labels: their
  // number, and each one's text and place in the client area.
  virtual int AccessiblePartCount() const { return 0; }
  virtual AnsiString AccessiblePartText(int) const { return AnsiString(); }
  virtual TRect AccessiblePartRect(int) const { return Rect(0, 0, 0, 0); }

  // The Qt widget; created on first use by CreateWidget, then given the control's state.
  QWidget* Widget();
  bool HasWidget() const { return !FWidget.isNull(); }
  // The control that owns a widget (or the nearest widget above it that belongs to one).
  static TControl* FromWidget(QWidget* widget);
  // Redraws.
  virtual void Invalidate();
  void Repaint();
  void Update() { Repaint(); }
  // The window that holds the control (nullptr when there is none).
  TCustomForm* GetParentForm() const;
  // The top control of the parents (the control itself when it has no parent). A control asks its
  // window through this control's own type: a form answers the questions below, any other control
  // gives the defaults.
  TControl* TopControl() const;
  // The form that this control is (nullptr when it is none).
  virtual TCustomForm* AsForm() const { return nullptr; }
  // Whether the user can size the window by its border.
  virtual bool SizeableByBorder() const { return false; }
  // A windowed control inside takes the focus.
  virtual void ControlFocusing(TWinControl*) {}
  // A button inside with a modal result was clicked.
  virtual void ModalButtonClicked(TModalResult) {}
  void BringToFront();
  void SendToBack();

  // The place of a point of the client area on the screen and back.
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  void SetName(const AnsiString& name) override;
  void Loaded() override;

 protected:
  // Makes the widget. The default is a plain widget that paints through Paint().
  virtual QWidget* CreateWidget();
  // Called right after the widget is made and the base state applied.
  virtual void InitWidget(QWidget*) {}
  // Writes the control's place and size to the widget.
  virtual void UpdateWidgetBounds();
  // Reactions to changes, run only while the widget exists, and each once right after it is made;
  // the base versions apply font, colour, text, enabled and visible to the widget.
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void TextChanged();
  virtual void EnabledChanged();
  virtual void VisibleChanged();
  // After the bounds changed (the widget has them already).
  virtual void Resize();
  // The parent's font or colour changed; followed when ParentFont / ParentColor is on.
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  // Paints the plain widget. Painter state is Qt's; coordinates are the control's.
  virtual void Paint(QPainter&) {}
  // Mouse input on the plain widget (also useful to forward from other widgets).
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void DblClick();
  // A control that takes the Name as its caption while the caption equals the name (panels, buttons).
  void SetCaptionFromName(bool on) { FSetCaption = on; }
  // True while the definition is being read into the control's window.
  bool Loading() const;
  void Notification(TComponent* component, TOperation operation) override;

  friend class TWinControl;
  friend class TVclWidget;

 private:
  void SetFontFromParent();
  void FontOnChange(TObject*);

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = akLeft | akTop;
  bool FVisible = true;
  bool FEnabled = true;
  TFont* FFont;
  bool FParentFont = true;
  bool FFontFromParent = false;
  TColor FColor = clWindow;
  bool FParentColor = false;
  AnsiString FText;
  AnsiString FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  bool FSetCaption = false;
  bool FCreatingWidget = false;
  QPointer<QWidget> FWidget;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  // Destroys the child controls first (they leave their owner's list), then its own widget.
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const;
  // A stored child arrives (the loader calls this): by default it becomes a child of this control; a
  // container that places its children elsewhere (a pane) overrides it.
  virtual void InsertControl(TControl* control);
  // The control stops being a child.
  void RemoveControl(TControl* control);
  bool ContainsControl(const TControl* control) const;

  // The part of the widget around the client area (a frame drawn outside the client area). Children
  // are placed at (Left + left inset, Top + top inset) in the widget.
  TRect NonClientInsets() const { return FInsets; }
  int ClientWidth() const override;
  int ClientHeight() const override;
  // The top-left of the client area inside the widget.
  TPoint ClientOrigin() const { return Point(FInsets.Left, FInsets.Top); }

  // ---- the platform window ----
  // The control's window of the platform layer, made on first use (the parent's first): its window
  // and client device contexts draw into the image that its top-level window keeps.
  win::HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Destroys the platform window, the children's first; the next Handle() makes a new one.
  void DestroyHandle();
  void SetBounds(int left, int top, int width, int height) override;
  // A control that moves to another parent lets its window go (it is made again under the new one).
  void SetParent(TWinControl* parent) override;

  // ---- alignment ----
  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  // Places the aligned children again.
  void Realign();

  // ---- focus and tab order ----
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  // Visible and enabled, with every parent up to a visible, enabled window.
  virtual bool CanFocus() const;
  bool Focused() const;
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window" when CanFocus is false.
  virtual void SetFocus();
  // The child controls in tab order.
  std::vector<TWinControl*> GetTabOrderList() const;
  // The next (or previous) control after current in tab order among all the descendants that can
  // take the focus; with checkTabStop only tab stops.
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;
  void SelectNext(TWinControl* current, bool forward, bool checkTabStop);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  void Loaded() override;

 protected:
  // The aligned children are placed in the rect that AdjustClientRect gives (the client rect by
  // default) by the usual rules: alTop, alBottom, alLeft, alRight, then alClient, each group in
  // order of place; then AlignControls of a subclass may do more.
  virtual void AdjustClientRect(TRect& rect);
  virtual void AlignControls(TControl* control, TRect& rect);
  void SetNonClientInsets(const TRect& insets);
  // The client area inside the window rectangle (0, 0 is the window's top-left corner).
  virtual TRect WindowClientRect() const;
  // Gives the platform window the control's place.
  virtual void UpdateWindowPlace();
  // Called once the platform window has been made and placed, and right before it is destroyed.
  virtual void CreateWnd() {}
  virtual void DestroyWnd() {}
  void InitWidget(QWidget* widget) override;
  void UpdateWidgetBounds() override;
  void FontChanged() override;
  void ColorChanged() override;
  void Resize() override;
  // Asks for the focus policy of the widget: tab stops take the focus from Tab and clicks.
  virtual void UpdateFocusPolicy();
  // Realigns because control changed (nullptr: the container itself).
  void RequestAlign(TControl* control);

  friend class TControl;

 private:
  void AlignGroup(TAlign align, TControl* control, TRect& rect);
  void FixupTabList();
  void AddChild(TControl* control);
  void RemoveChild(TControl* control);

  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  int FTabOrder = -1;  // requested while loading
  bool FTabStop = false;
  int FAlignLevel = 0;
  bool FAlignPending = false;
  bool FAligning = false;
  TRect FInsets;
  win::HWND FHandle = nullptr;
};

// A canvas on a windowed control's client area: the client device context of the control's window,
// taken on demand and released by FreeHandle (or when the control changes).
class TControlCanvas : public TCanvas {
 public:
  ~TControlCanvas() override;
  TWinControl* Control() const { return FControl; }
  void SetControl(TWinControl* control);
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TWinControl* FControl = nullptr;
  win::HDC FDC = nullptr;
  win::HWND FWindow = nullptr;
};

// A windowed control that paints itself (panels and the like).
class TCustomControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  ~TCustomControl() override;
  TCanvas* Canvas();

 private:
  TCanvas* FCanvas = nullptr;
};

// A control without children that paints itself.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

// GBK text to Qt and back (a character GBK cannot hold becomes "?").
QString ToQString(const AnsiString& text);
AnsiString FromQString(const QString& text);

// Rect helpers between the class library and Qt.
QRect ToQRect(const TRect& r);
TRect FromQRect(const QRect& r);

// The plain widget of a control: paints and takes the mouse through the control's virtual methods.
class TVclWidget : public QWidget {
 public:
  TVclWidget(TControl* control, QWidget* parent = nullptr);
  TControl* Control() const { return FControl; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TControl* FControl;
};

// Shift state and button of a Qt mouse event.
TShiftState ShiftStateOf(const QInputEvent* event);
TMouseButton MouseButtonOf(int qtButton);

VCL_REGISTER_UNIT(RegisterControls)
