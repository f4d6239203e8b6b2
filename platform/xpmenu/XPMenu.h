// The menu skinning component of the main window: it holds its stored settings and draws nothing.
#pragma once
#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "vcl/TypInfo.h"

// Keeps the settings of a menu skin as plain values: a setter stores what it is given, with no
// range check, no repaint and no effect on other properties. The font is the exception, being an
// object that the constructor creates, the destructor deletes and SetFont copies into. The initial
// values of the members apply to whatever a form definition leaves out, so changing one changes
// the forms that rely on it.
class TXPMenu : public TComponent {
 public:
  explicit TXPMenu(TComponent* owner);
  ~TXPMenu() override;

  int DimLevel() const { return FDimLevel; }
  void SetDimLevel(int v) { FDimLevel = v; }
  int GrayLevel() const { return FGrayLevel; }
  void SetGrayLevel(int v) { FGrayLevel = v; }
  TFont* Font() const { return FFont; }
  // Copies the settings and keeps the same object, so pointers from Font() stay valid and the
  // caller keeps its own font.
  void SetFont(TFont* font) { FFont->Assign(font); }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  bool DrawMenuBar() const { return FDrawMenuBar; }
  void SetDrawMenuBar(bool v) { FDrawMenuBar = v; }
  TColor IconBackColor() const { return FIconBackColor; }
  void SetIconBackColor(TColor v) { FIconBackColor = v; }
  TColor MenuBarColor() const { return FMenuBarColor; }
  void SetMenuBarColor(TColor v) { FMenuBarColor = v; }
  TColor SelectColor() const { return FSelectColor; }
  void SetSelectColor(TColor v) { FSelectColor = v; }
  TColor SelectBorderColor() const { return FSelectBorderColor; }
  void SetSelectBorderColor(TColor v) { FSelectBorderColor = v; }
  TColor SelectFontColor() const { return FSelectFontColor; }
  void SetSelectFontColor(TColor v) { FSelectFontColor = v; }
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor v) { FDisabledColor = v; }
  TColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TColor v) { FSeparatorColor = v; }
  TColor CheckedColor() const { return FCheckedColor; }
  void SetCheckedColor(TColor v) { FCheckedColor = v; }
  int IconWidth() const { return FIconWidth; }
  void SetIconWidth(int v) { FIconWidth = v; }
  bool DrawSelect() const { return FDrawSelect; }
  void SetDrawSelect(bool v) { FDrawSelect = v; }
  bool UseSystemColors() const { return FUseSystemColors; }
  // Leaves the stored colours untouched; the flag and the colours are held side by side.
  void SetUseSystemColors(bool v) { FUseSystemColors = v; }
  bool UseDimColor() const { return FUseDimColor; }
  void SetUseDimColor(bool v) { FUseDimColor = v; }
  bool OverrideOwnerDraw() const { return FOverrideOwnerDraw; }
  void SetOverrideOwnerDraw(bool v) { FOverrideOwnerDraw = v; }
  bool Gradient() const { return FGradient; }
  void SetGradient(bool v) { FGradient = v; }
  bool FlatMenu() const { return FFlatMenu; }
  void SetFlatMenu(bool v) { FFlatMenu = v; }
  bool AutoDetect() const { return FAutoDetect; }
  void SetAutoDetect(bool v) { FAutoDetect = v; }
  // Held only: the component skins nothing, active or not.
  bool Active() const { return FActive; }
  void SetActive(bool v) { FActive = v; }

 private:
  int FDimLevel = 30;
  int FGrayLevel = 10;
  TFont* FFont;
  // The colour defaults are system colours, stored unresolved; they need ColorToRGB before use as
  // RGB values.
  TColor FColor = clBtnFace;
  bool FDrawMenuBar = false;
  TColor FIconBackColor = clBtnFace;
  TColor FMenuBarColor = clBtnFace;
  TColor FSelectColor = clHighlight;
  TColor FSelectBorderColor = clHighlight;
  TColor FSelectFontColor = clMenuText;
  TColor FDisabledColor = clInactiveCaption;
  TColor FSeparatorColor = clBtnFace;
  TColor FCheckedColor = clHighlight;
  int FIconWidth = 24;
  bool FDrawSelect = true;
  bool FUseSystemColors = true;
  bool FUseDimColor = false;
  bool FOverrideOwnerDraw = false;
  bool FGradient = false;
  bool FFlatMenu = false;
  bool FAutoDetect = false;
  bool FActive = false;
};
// Standing in a header, this is expanded in each source file that includes it; the flag in
// RegisterXPMenu takes care of repeated calls.
VCL_REGISTER_UNIT(RegisterXPMenu)
