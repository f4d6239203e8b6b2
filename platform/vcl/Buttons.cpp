/*
 * Draws a button with a picture beside its caption and makes its properties known to the form
 * loader. The style paints only the empty frame; glyph and caption are placed by arithmetic at
 * each paint, from the button's current fields. The setters therefore just store a value, limited
 * where needed, and invalidate the button. A change of the glyph bitmap comes in through its
 * OnChange handler, which may also work out the number of pictures.
 */
#include "vcl/Buttons.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace {

// The button of a TBitBtn: the frame by the style, glyph and caption laid out by the class library.
class TBitBtnWidget : public TButtonWidget {
 public:
  explicit TBitBtnWidget(TBitBtn* button) : TButtonWidget(button), FButton(button) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are removed so that the style draws the bare frame; otherwise the caption
    // would appear twice.
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButton, &option, &p, this);
    DispatchEvent([&] { PaintContent(p, option); });
  }

 private:
  void PaintContent(QPainter& p, const QStyleOptionButton& option) {
    TBitmap* glyph = FButton->Glyph();
    QImage image;
    if (!glyph->Empty()) {
      QImage masked = glyph->MaskedImage();
      int n = std::max(1, FButton->NumGlyphs());
      int gw = masked.width() / n;
      // Picks the picture for the state, disabled before pressed, and falls back to the first when
      // the glyph has too few. With two pictures in a 32 pixel wide glyph, a disabled button
      // copies the 16 pixels from x = 16, while a pressed one still shows the first.
      int pick = (!isEnabled() && n > 1) ? 1 : (isDown() && n > 2) ? 2 : 0;
      image = masked.copy(pick * gw, 0, gw, masked.height());
    }
    QString text = ToQString(FButton->Caption());
    QFontMetrics fm(font());
    int textWidth = text.isEmpty() ? 0 : fm.horizontalAdvance(QString(text).remove(QChar('&')));
    int textHeight = fm.height();
    int gw = image.width(), gh = image.height();
    // The gap counts only between two visible parts, so a lone glyph or caption is centred
    // exactly.
    int spacing = (gw > 0 && textWidth > 0) ? FButton->Spacing() : 0;
    int shift = isDown() ? 1 : 0;
    int w = width(), h = height();
    QPoint glyphAt, textAt;
    bool horizontal = FButton->Layout() == blGlyphLeft || FButton->Layout() == blGlyphRight;
    if (horizontal) {
      // Example: width 75, glyph 16, spacing 4 and text 35 give a total of 55 and a margin of 10.
      // With the glyph on the left it starts at 10 and the text at 30; on the right the glyph
      // starts at 49 and the text at 10.
      int total = gw + spacing + textWidth;
      int margin = FButton->Margin() < 0 ? (w - total) / 2 : FButton->Margin();
      int gx = FButton->Layout() == blGlyphLeft ? margin : w - margin - gw;
      int tx = FButton->Layout() == blGlyphLeft ? margin + gw + spacing : w - margin - gw - spacing - textWidth;
      glyphAt = QPoint(gx, (h - gh) / 2);
      textAt = QPoint(tx, (h - textHeight) / 2);
    } else {
      int total = gh + spacing + textHeight;
      int margin = FButton->Margin() < 0 ? (h - total) / 2 : FButton->Margin();
      int gy = FButton->Layout() == blGlyphTop ? margin : h - margin - gh;
      int ty = FButton->Layout() == blGlyphTop ? margin + gh + spacing : h - margin - gh - spacing - textHeight;
      glyphAt = QPoint((w - gw) / 2, gy);
      textAt = QPoint((w - textWidth) / 2, ty);
    }
    glyphAt += QPoint(shift, shift);
    textAt += QPoint(shift, shift);
    if (!image.isNull()) p.drawImage(glyphAt, image);
    if (!text.isEmpty()) {
      p.setFont(font());
      p.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
      p.drawText(QRect(textAt, QSize(textWidth + 1, textHeight)), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                 text);
    }
  }

  TBitBtn* FButton;
};

}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), FGlyph(new TBitmap) {
  // The handler stays in place because SetGlyph copies into this bitmap and does not replace the
  // object.
  FGlyph->OnChange = TNotifyEvent(this, &TBitBtn::GlyphChanged);
}

TBitBtn::~TBitBtn() { delete FGlyph; }

QWidget* TBitBtn::CreateWidget() { return new TBitBtnWidget(this); }

void TBitBtn::GlyphChanged(TObject*) {
  // A glyph of several pictures side by side, each as wide as high, counts them.
  int w = FGlyph->Width(), h = FGlyph->Height();
  // A 64 by 16 glyph sets the count to 4. A single square picture, or a strip of more than four,
  // leaves the count as it was. Testing the height first avoids a division by zero.
  if (h > 0 && w > h && w % h == 0 && w / h <= 4) FNumGlyphs = w / h;
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout value) {
  FLayout = value;
  Invalidate();
}

void TBitBtn::SetMargin(int value) {
  // Values below -1 become -1, which centres glyph and caption together.
  FMargin = value < -1 ? -1 : value;
  Invalidate();
}

void TBitBtn::SetSpacing(int value) {
  FSpacing = value;
  Invalidate();
}

void TBitBtn::SetNumGlyphs(int value) {
  FNumGlyphs = value < 1 ? 1 : value > 4 ? 4 : value;
  Invalidate();
}

void RegisterButtons() {
  static bool done = false;
  if (done) return;
  // Set before the call below, so a repeated or nested call returns at once. The standard controls
  // come first because TBitBtn is registered as a descendant of TButton.
  done = true;
  RegisterStdCtrls();
  RegisterClass<TBitBtn, TButton>("TBitBtn")
      .Object("Glyph", &TBitBtn::Glyph)
      .Enum<TButtonLayout>("Layout", &TBitBtn::SetLayout,
                           {{"blGlyphLeft", blGlyphLeft}, {"blGlyphRight", blGlyphRight}, {"blGlyphTop", blGlyphTop},
                            {"blGlyphBottom", blGlyphBottom}})
      .Int("Margin", &TBitBtn::SetMargin)
      .Int("Spacing", &TBitBtn::SetSpacing)
      .Int("NumGlyphs", &TBitBtn::SetNumGlyphs)
      .Enum<TBitBtnKind>("Kind", &TBitBtn::SetKind,
                         {{"bkCustom", bkCustom}, {"bkOK", bkOK}, {"bkCancel", bkCancel}, {"bkHelp", bkHelp},
                          {"bkYes", bkYes}, {"bkNo", bkNo}, {"bkClose", bkClose}, {"bkAbort", bkAbort},
                          {"bkRetry", bkRetry}, {"bkIgnore", bkIgnore}, {"bkAll", bkAll}})
      .Ignore("Style");
}
