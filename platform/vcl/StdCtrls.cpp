/*
 * Puts edit boxes, memos and buttons on Qt widgets and keeps text in step both ways. Text set by
 * the program goes through SetText and is shown by TextChanged; text typed by the user comes back
 * through TextEditedInWidget. The flag FSettingWidgetText marks an update under way, so that one
 * direction does not set off the other. TMemoStrings stores no lines: it cuts them out of the
 * memo's text on each call and writes the whole text back.
 */
#include "vcl/StdCtrls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// CR LF in the class library's text, LF in Qt's.
QString ToQtLines(const AnsiString& text) {
  QString q = ToQString(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return q;
}

AnsiString FromQtLines(const QString& text) {
  QString q = text;
  // Qt's paragraph separator becomes LF first, so the next step turns both kinds of break into CR
  // LF.
  q.replace(QChar(0x2029), QChar('\n'));
  q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return FromQString(q);
}

// Lone CR or LF become CR LF.
AnsiString AdjustLineBreaks(const AnsiString& s) {
  AnsiString out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r') {
      out += "\r\n";
      // Passes over the LF of a pair, which stays one break: "a\r\nb\nc" gives "a\r\nb\r\nc".
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Start offsets of the lines of a text (lines end at CR LF); there is always at least one line.
std::vector<size_t> LineStarts(const AnsiString& text) {
  // "ab\r\ncd\r\n" gives 0, 4 and 8, the last for the empty line at the end. The bound i + 1 <
  // size also holds for an empty text, where size - 1 would wrap round.
  std::vector<size_t> starts{0};
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') starts.push_back(i + 2);
  return starts;
}

size_t LineLength(const AnsiString& text, const std::vector<size_t>& starts, size_t line) {
  size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();
  return end - starts[line];
}

class TLineEditWidget : public QLineEdit {
 public:
  explicit TLineEditWidget(TCustomEdit* edit) : FEdit(edit) {}
  TCustomEdit* FEdit;
};

class TMemoWidget : public QPlainTextEdit {
 public:
  explicit TMemoWidget(TMemo* memo) : FMemo(memo) {}
  TMemo* FMemo;
};

}  // namespace

TButtonWidget::TButtonWidget(TButtonControl* button) : FButton(button) {
  connect(this, &QPushButton::clicked, this, [this] { DispatchEvent([this] { FButton->Click(); }); });
}

void TButtonWidget::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    // Enter clicks the button that has the focus.
    DispatchEvent([this] { FButton->Click(); });
    // The base class does not see this press, so it clicks once.
    return;
  }
  QPushButton::keyPressEvent(e);
}

// ---- TCustomEdit ----

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

void TCustomEdit::SetReadOnly(bool value) {
  FReadOnly = value;
  if (HasWidget()) ApplyReadOnly();
}

void TCustomEdit::SetBorderStyle(TBorderStyle style) { FBorderStyle = style; }

void TCustomEdit::Change() { OnChange(this); }

void TCustomEdit::SetText(const AnsiString& text) {
  // Equal text ends here without an OnChange. Text set while a form is loading is stored but does
  // not fire it either.
  if (text == Text()) return;
  TWinControl::SetText(text);
  if (!HasState(csLoading)) Change();
}

// The widget shows this text already; with the flag up, TextChanged does not set it again in the
// middle of typing.
void TCustomEdit::TextEditedInWidget(const AnsiString& text) {
  FSettingWidgetText = true;
  try {
    TWinControl::SetText(text);
  } catch (...) {
    // Left up after a failure, the flag would keep later texts from reaching the widget.
    FSettingWidgetText = false;
    throw;
  }
  // Lowered before Change, so that a text set by an OnChange handler does reach the widget.
  FSettingWidgetText = false;
  FModified = true;
  Change();
}

void TCustomEdit::ColorChanged() {
  TWinControl::ColorChanged();
  QWidget* w = Widget();
  QPalette pal = w->palette();
  // Base is the palette role Qt paints behind the text of entry widgets.
  pal.setColor(QPalette::Base, ToQColor(Color()));
  w->setPalette(pal);
}

// ---- TEdit ----

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) { SetCaptionFromName(true); }

QWidget* TEdit::CreateWidget() {
  auto* w = new TLineEditWidget(this);
  // Qt sends textEdited for the user's edits but not for setText, so no check of the flag is
  // needed here.
  QObject::connect(w, &QLineEdit::textEdited, w, [this](const QString& t) {
    DispatchEvent([&] { TextEditedInWidget(FromQString(t)); });
  });
  return w;
}

QLineEdit* TEdit::LineEdit() { return static_cast<QLineEdit*>(Widget()); }

void TEdit::TextChanged() {
  if (FSettingWidgetText) return;
  QLineEdit* w = LineEdit();
  QString q = ToQString(Text());
  // setText moves the cursor to the end and clears the undo history, so it is spared when nothing
  // differs.
  if (w->text() != q) w->setText(q);
}

void TEdit::ApplyReadOnly() { LineEdit()->setReadOnly(FReadOnly); }

// ---- TMemoStrings ----

int TMemoStrings::Count() const {
  const AnsiString text = FMemo->Text();
  std::vector<size_t> starts = LineStarts(text);
  int count = static_cast<int>(starts.size());
  // An empty last line does not count: "ab\r\ncd\r\n" has 3 starts but 2 lines, and the empty text
  // has 1 start but 0 lines.
  if (LineLength(text, starts, starts.size() - 1) == 0) --count;
  return count;
}

AnsiString TMemoStrings::Get(int index) const {
  const AnsiString text = FMemo->Text();
  std::vector<size_t> starts = LineStarts(text);
  if (index < 0 || index >= static_cast<int>(starts.size())) return AnsiString();
  size_t i = static_cast<size_t>(index);
  return text.substr(starts[i], LineLength(text, starts, i));
}

void TMemoStrings::Put(int index, const AnsiString& s) {
  AnsiString text = FMemo->Text();
  std::vector<size_t> starts = LineStarts(text);
  // The empty last line can be written although Count leaves it out: Put(2, "ef") on
  // "ab\r\ncd\r\n" appends "ef". An index beyond that changes nothing.
  if (index < 0 || index >= static_cast<int>(starts.size())) return;
  size_t i = static_cast<size_t>(index);
  text.replace(starts[i], LineLength(text, starts, i), s);
  FMemo->SetText(text);
}

void TMemoStrings::Insert(int index, const AnsiString& s) {
  if (index < 0) return;
  AnsiString text = FMemo->Text();
  std::vector<size_t> starts = LineStarts(text);
  size_t i = static_cast<size_t>(index);
  // Also takes the empty last line: Insert(1, "x") on "ab\r\n" gives "ab\r\nx\r\n".
  if (i < starts.size()) {
    text.insert(starts[i], s + "\r\n");
  } else {
    // There is at least one start, so i is 1 or more here. Only the place right after the last
    // line passes: Insert(1, "cd") on "ab" gives "ab\r\ncd".
    if (i - 1 >= starts.size()) return;
    size_t len = LineLength(text, starts, i - 1);
    if (len == 0) return;
    text.insert(starts[i - 1] + len, "\r\n" + s);
  }
  FMemo->SetText(text);
}

void TMemoStrings::Delete(int index) {
  AnsiString text = FMemo->Text();
  std::vector<size_t> starts = LineStarts(text);
  if (index < 0 || index >= static_cast<int>(starts.size())) return;
  size_t i = static_cast<size_t>(index);
  // A line goes together with its break. The last one has none, so Delete(1) on "ab\r\ncd" leaves
  // "ab\r\n", which counts as one line.
  size_t end = i + 1 < starts.size() ? starts[i + 1] : starts[i] + LineLength(text, starts, i);
  text.erase(starts[i], end - starts[i]);
  FMemo->SetText(text);
}

void TMemoStrings::Clear() { FMemo->SetText(AnsiString()); }

AnsiString TMemoStrings::Text() const { return FMemo->Text(); }

// LineStarts knows only CR LF, so lone CRs and LFs are made into pairs first.
void TMemoStrings::SetText(const AnsiString& text) { FMemo->SetText(AdjustLineBreaks(text)); }

// ---- TMemo ----

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), FLines(new TMemoStrings(this)) {
  SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() { delete FLines; }

QWidget* TMemo::CreateWidget() {
  auto* w = new TMemoWidget(this);
  // Unlike textEdited, textChanged also comes when the program sets the text; the flag raised in
  // TextChanged keeps that from being taken for typing.
  QObject::connect(w, &QPlainTextEdit::textChanged, w, [this, w] {
    if (FSettingWidgetText) return;
    DispatchEvent([&] { TextEditedInWidget(FromQtLines(w->toPlainText())); });
  });
  return w;
}

QPlainTextEdit* TMemo::TextEdit() { return static_cast<QPlainTextEdit*>(Widget()); }

void TMemo::TextChanged() {
  if (FSettingWidgetText) return;
  QPlainTextEdit* w = TextEdit();
  FSettingWidgetText = true;
  w->setPlainText(ToQtLines(Text()));
  FSettingWidgetText = false;
  ApplyWrap();
}

void TMemo::ApplyReadOnly() { TextEdit()->setReadOnly(FReadOnly); }

// Applies the wrap, scroll bar and Tab settings together, so the setters share it. A bar is shown
// or hidden by the setting alone, however long the text is.
void TMemo::ApplyWrap() {
  QPlainTextEdit* w = TextEdit();
  w->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  w->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
  w->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  w->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  w->setTabChangesFocus(!FWantTabs);
}

void TMemo::SetWordWrap(bool value) {
  FWordWrap = value;
  if (HasWidget()) ApplyWrap();
}

void TMemo::SetScrollBars(TScrollStyle value) {
  FScrollBars = value;
  if (HasWidget()) ApplyWrap();
}

// ---- buttons ----

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetCaptionFromName(true);
  SetColor(clBtnFace);
  SetBounds(0, 0, 75, 25);
}

QWidget* TButtonControl::CreateWidget() { return new TButtonWidget(this); }

void TButtonControl::TextChanged() {
  // A derived class can make another kind of widget, which is then left alone.
  if (auto* b = dynamic_cast<QPushButton*>(Widget())) b->setText(ToQString(Caption()));
}

void TButtonControl::Click() {
  if (FModalResult != mrNone) TopControl()->ModalButtonClicked(FModalResult);
  TWinControl::Click();
}

// ---- registration ----

void RegisterStdCtrls() {
  static bool done = false;
  if (done) return;
  // Set first, so a nested call ends at once. Below, base classes are registered before the
  // classes that name them.
  done = true;
  RegisterControls();
  RegisterClass<TCustomEdit, TWinControl>("TCustomEdit")
      .NoFactory()
      .Bool("ReadOnly", &TCustomEdit::SetReadOnly)
      .Int("MaxLength", &TCustomEdit::SetMaxLength)
      .Enum<TBorderStyle>("BorderStyle", &TCustomEdit::SetBorderStyle, {{"bsNone", bsNone}, {"bsSingle", bsSingle}})
      .Event("OnChange", &TCustomEdit::OnChange)
      .Ignore("AutoSelect")
      .Ignore("AutoSize")
      .Ignore("CharCase")
      .Ignore("HideSelection")
      .Ignore("OEMConvert")
      .Ignore("PasswordChar");
  RegisterClass<TEdit, TCustomEdit>("TEdit");
  RegisterClass<TMemo, TCustomEdit>("TMemo")
      .Strings("Lines", &TMemo::Lines)
      .Bool("WordWrap", &TMemo::SetWordWrap)
      .Enum<TScrollStyle>("ScrollBars", &TMemo::SetScrollBars,
                          {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical},
                           {"ssBoth", ssBoth}})
      .Enum<TAlignment>("Alignment", &TMemo::SetAlignment,
                        {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}})
      .Bool("WantReturns", &TMemo::SetWantReturns)
      .Bool("WantTabs", &TMemo::SetWantTabs);
  RegisterClass<TButtonControl, TWinControl>("TButtonControl")
      .NoFactory()
      .Bool("Default", &TButtonControl::SetDefault)
      .Bool("Cancel", &TButtonControl::SetCancel)
      .Int("ModalResult", &TButtonControl::SetModalResult);
  RegisterClass<TButton, TButtonControl>("TButton");
}
