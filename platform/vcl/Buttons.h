// Bitmap button.
#pragma once
#include "vcl/Graphics.h"
#include "vcl/StdCtrls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

// A button with a picture (Glyph) beside its caption. The glyph's transparent colour (its bottom-left
// pixel) is not drawn. With NumGlyphs > 1 the glyph holds that many pictures side by side (up, disabled,
// down, ...).
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* owner);
  ~TBitBtn() override;
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* glyph) { FGlyph->Assign(glyph); }
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout value);
  // -1: glyph and caption centred together; otherwise pixels from the edge.
  int Margin() const { return FMargin; }
  void SetMargin(int value);
  // Pixels between glyph and caption.
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int value);
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind value) { FKind = value; }

 protected:
  QWidget* CreateWidget() override;

 private:
  void GlyphChanged(TObject*);
  TBitmap* FGlyph;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  int FNumGlyphs = 1;
  TBitBtnKind FKind = bkCustom;
};

VCL_REGISTER_UNIT(RegisterButtons)
