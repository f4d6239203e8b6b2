// Windows (forms), the application object and the program's entry helper.
#pragma once
#include <functional>
#include <string_view>

#include "vcl/Controls.h"
#include "vcl/TypInfo.h"
#include "win/WinDef.h"
#include "vcl/WindowManager.h"

class QEventLoop;
class TFormWidget;
class TMainMenu;

enum TFormBorderStyle { fbsNone = bsNone, fbsSingle = bsSingle, fbsSizeable = bsSizeable };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TFormStateFlag : unsigned { fsCreating = 1, fsVisible = 2, fsShowing = 4, fsModal = 8, fsActivated = 16 };

// The frame around a window's client area: Width = ClientWidth + 2 * border, Height = ClientHeight +
// caption + 2 * border (every border style but bsNone). The real frame of a window manager does not
// count: the outer size is always the class library's.
constexpr int FrameBorderWidth = 4;
constexpr int FrameCaptionHeight = 26;

// Where a window with poMainFormCenter goes: left = mainLeft + (mainWidth - width) div 2 (truncating
// toward zero), likewise top; a negative place becomes 0.
TPoint MainFormCenterPlace(const TRect& mainBounds, int width, int height);

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  // Outer size; the client area is smaller by the frame metrics.
  int ClientWidth() const override;
  int ClientHeight() const override;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons icons);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState state);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition position);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle style);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int value) { FPixelsPerInch = value; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int value) { FTextHeight = value; }
  // The main menu (not owned); its bar stands in the frame above the client area, which it makes
  // lower by its height.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* menu);
  int MenuBarHeight() const { return FMenuBarHeight; }
  // Clicks the item of the main menu, or of a popup menu of the focused control or its parents, that
  // has the shortcut; false when there is none.
  bool IsShortCut(uint16_t shortCut);

  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool value) { FOldCreateOrder = value; }

  // Showing: OnShow runs first, then the position rule places the window, then it becomes visible
  // in its window state; at the first showing the focus goes to the first control in tab order.
  void SetVisible(bool visible) override;
  // Closing: a modal window gets ModalResult mrCancel; the main window ends the application;
  // any other window is hidden. Closing by the frame (close button, Alt+F4) comes here too.
  void Close();
  // Shows the window modally: the other windows take no input, a nested loop runs until
  // ModalResult is not mrNone; then the window is hidden, the others take input again and the
  // window that was active before is activated. Returns the modal result.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult result);
  unsigned FormState() const { return FFormState; }
  bool Active() const;

  // The control that has (or had last) the focus in this window.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* control);
  void SetFocus() override;
  bool CanFocus() const override;
  TAccessibleRole AccessibleRole() const override { return (FFormState & fsModal) ? arDialog : arWindow; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // The form's window (its Qt top-level widget).
  QWidget* FormWidget() { return Widget(); }

 protected:
  QWidget* CreateWidget() override;
  void InitWidget(QWidget* widget) override;
  void UpdateWidgetBounds() override;
  // Inside the frame: the border on every side, the caption and the menu bar above.
  TRect WindowClientRect() const override;
  // The top-left corner of the menu bar in the window: inside the border, below the caption.
  TPoint MenuBarPlace() const;
  void TextChanged() override;
  void VisibleChanged() override;
  void Notification(TComponent* component, TOperation operation) override;
  virtual void DoCreate();
  virtual void DoShow();
  virtual void DoHide();
  // The window frame's close command.
  virtual void FrameClose();
  // Enter and Esc that no control took: the Default / Cancel button clicks. True when taken.
  virtual bool DialogKey(int qtKey);

  // Form classes of the program give their stored definition and their tables.
  virtual const char* FormDefinition() const { return nullptr; }
  virtual void DeclareFields(TFieldTable&) {}
  virtual void DeclareMethods(TMethodTable&) {}
  // Reads FormDefinition() (when there is one) into the form, then runs OnCreate (an error in
  // OnCreate is shown by the default handler; the form is still made).
  void LoadDefinition();

 private:
  friend class TApplication;
  friend class TFormWidget;
  friend class TWinControl;
  friend class TAppEventFilter;
  void ApplyWindowFlags();
  // ---- the menu bar (FormsMenu.cpp) ----
  friend win::LRESULT FormWindowProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
  win::LRESULT WndProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  // Lays out the bar for the client width, sets the insets, the widget's size and the window's place.
  void UpdateMenuBar();
  // The window stands where its client area shows on the screen, its frame around it; the bar is
  // painted again into its new image.
  void UpdateWindowPlace() override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void PaintMenuBar(QWidget* widget);
  // A press on the bar (widget coordinates); true when it was on the bar.
  bool MenuBarMouseDown(int x, int y, int globalX, int globalY);
  // The menu keys (F10, Alt, Alt with a mnemonic) and the items' shortcuts; true when taken.
  bool MenuKey(int qtKey, unsigned qtModifiers, bool press);
  // What the frame offers the user, from the border style and the border icons.
  TFrameHints FrameHints() const;
  void ApplySizeLimits();
  void ApplyPosition();
  void FocusFirstControl();
  void WidgetMoved(int x, int y);
  void WidgetResized(int clientWidth, int clientHeight);
  void WidgetStateChanged();
  int FrameWidth() const;
  int FrameHeight() const;

  TBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  TWindowState FWindowState = wsNormal;
  TPosition FPosition = poDesigned;
  TFormStyle FFormStyle = fsNormal;
  bool FKeyPreview = false;
  int FPixelsPerInch = 96;
  int FTextHeight = 13;
  bool FOldCreateOrder = false;
  TModalResult FModalResult = mrNone;
  unsigned FFormState = 0;
  bool FShownOnce = false;
  TWinControl* FActiveControl = nullptr;
  TMainMenu* FMenu = nullptr;
  int FMenuBarHeight = 0;
  bool FUpdatingMenuBar = false;
  bool FAltAlone = false;
  QEventLoop* FModalLoop = nullptr;
  TFieldTable FFields;
  bool FSyncingWidget = false;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// Message box flags and results.
enum : unsigned {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = 0x40, MB_TASKMODAL = 0x2000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a message box (a Qt message box window, nested loop). With the environment variable
// VCL_MESSAGEBOX_LOG=<file> set, the box is not shown: "caption\x1Ftext\x1E" (UTF-8) is appended to
// the file and the box is answered at once with its first button (OK).
int ShowMessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags);

// The application title from an executable's path: the file name without its folder, cut before its
// first ".", the first character unchanged and every later one in lower case.
AnsiString ApplicationTitleFromExeName(std::string_view exeName);
// The text of the error box for a message: a "." appended when it is not empty and its last
// character sorts after ".".
AnsiString ErrorBoxText(std::string_view message);
// The text of the start-up error box.
AnsiString StartupErrorText(const AnsiString& className, const AnsiString& module, const void* address,
                            const AnsiString& message);

using TExceptionEvent = TClosure<TObject*, Exception&>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // Makes the Qt application when there is none yet.
  void Initialize();
  // Makes a form of class T with the application as owner: the reference is set at once, then the
  // stored definition is read and OnCreate runs; the first form made becomes MainForm. On an error
  // the reference is set back to nullptr, the form destroyed and the error passed on.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    try {
      form->LoadDefinition();
    } catch (...) {
      reference = nullptr;
      delete form;
      throw;
    }
    if (FMainForm == nullptr) FMainForm = form;
  }
  // Shows the main form and runs the message loop until Terminate.
  void Run();
  // Posts the quit message: the loop (and any modal loop) ends when it takes it.
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Runs the events that are waiting, then returns.
  void ProcessMessages();

  TCustomForm* MainForm() const { return FMainForm; }
  const AnsiString& Title() const { return FTitle; }
  void SetTitle(const AnsiString& title);
  // The executable's full path (GBK).
  const AnsiString& ExeName() const { return FExeName; }
  // For tests that stand the program in another folder: the path and the title made from it.
  void SetExeName(const AnsiString& path) {
    FExeName = path;
    FTitle = ApplicationTitleFromExeName(path);
  }
  // The program icon from the bytes of an .ico, .png or .bmp file.
  void SetIconData(const unsigned char* data, size_t size);

  // The default handler: runs OnException, or shows the error box.
  TExceptionEvent OnException;
  void ShowException(const Exception& e);
  // Call inside a catch block: hands the current exception to the default handler.
  void HandleException(TObject* sender);
  int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags);

  // The forms that are modal now, innermost last.
  int ModalLevel() const { return static_cast<int>(FModalForms.size()); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TCustomForm;
  TCustomForm* FMainForm = nullptr;
  AnsiString FTitle;
  AnsiString FExeName;
  bool FTerminated = false;
  bool FRunning = false;
  std::vector<TCustomForm*> FModalForms;
};

extern TApplication* Application;

// The entry helper: makes the Qt application, runs body (Initialize, CreateForm, Run), then destroys
// the forms. Returns 0 after a normal end; when an exception escapes body, shows the start-up box
// "Application Error" and returns 1.
int RunProgram(int argc, char** argv, const std::function<void()>& body);

VCL_REGISTER_UNIT(RegisterForms)
