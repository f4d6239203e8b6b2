// Standard controls: edit field, memo, button.
#pragma once
#include <QPushButton>

#include "vcl/Controls.h"

class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value) { FMaxLength = value; }
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  void Clear() { SetText(AnsiString()); }
  // A text set by code runs OnChange too (not while the definition is being read).
  void SetText(const AnsiString& text) override;
  // Runs OnChange.
  virtual void Change();

  TNotifyEvent OnChange;

 protected:
  virtual void ApplyReadOnly() {}
  // The text as the user changed it in the widget.
  void TextEditedInWidget(const AnsiString& text);
  void ColorChanged() override;
  bool FReadOnly = false;
  int FMaxLength = 0;
  bool FModified = false;
  TBorderStyle FBorderStyle = bsSingle;
  bool FSettingWidgetText = false;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* owner);

 protected:
  QWidget* CreateWidget() override;
  void TextChanged() override;
  void ApplyReadOnly() override;
  QLineEdit* LineEdit();
};

class TMemo;

// The lines of a memo: each line a part of the memo's text between CR LF breaks; changing a line
// changes that text in place.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TMemo* memo) : FMemo(memo) {}
  int Count() const override;
  AnsiString Get(int index) const override;
  void Put(int index, const AnsiString& s) override;
  void Insert(int index, const AnsiString& s) override;
  void Delete(int index) override;
  void Clear() override;
  AnsiString Text() const override;
  void SetText(const AnsiString& text) override;

 private:
  TMemo* FMemo;
};

class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;
  // The memo's text exactly as set: GBK bytes, line breaks as they are.
  TStrings* Lines() const { return FLines; }
  void SetLines(TStrings* lines) { FLines->Assign(lines); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value) { FAlignment = value; }
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }

 protected:
  QWidget* CreateWidget() override;
  void TextChanged() override;
  void ApplyReadOnly() override;
  QPlainTextEdit* TextEdit();

 private:
  void ApplyWrap();
  TMemoStrings* FLines;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  TAlignment FAlignment = taLeftJustify;
  bool FWantReturns = true;
  bool FWantTabs = false;
};

// A push button. Enter and the space bar click it while it has the focus; Default makes Enter click it
// anywhere in its window, Cancel makes Esc click it; a ModalResult other than mrNone is given to the
// window when it is clicked.
class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(TComponent* owner);
  bool Default() const { return FDefault; }
  void SetDefault(bool value) { FDefault = value; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  void Click() override;

 protected:
  QWidget* CreateWidget() override;
  void TextChanged() override;

 private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

class TButton : public TButtonControl {
 public:
  using TButtonControl::TButtonControl;
};

// The widget of a button control: a click, or Enter while it has the focus, clicks the control.
class TButtonWidget : public QPushButton {
 public:
  explicit TButtonWidget(TButtonControl* button);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TButtonControl* FButton;
};

VCL_REGISTER_UNIT(RegisterStdCtrls)
