// Working colours, the colour functions and the pixel effects on item images.
#include <algorithm>
#include <cmath>
#include <limits>

#include "xpbarmenu/XPBarMenu.h"
#include "win/Windows.h"

using namespace win;

// LightenColor computes in 80-bit extended precision, rounding to nearest, ties to even.
static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the 80-bit extended format");
#ifdef __FAST_MATH__
#error "the colour functions need exact floating point: build without -ffast-math"
#endif

// ---- working colours ----

void TXPBarMenu::ComputeWorkingColors(TCanvas* ACanvas) {
  IsHighColor = GetDeviceCaps(ACanvas->Handle(), BITSPIXEL) >= 16;

  WorkBackColor = FColor;
  WorkIconColor = FIconBackColor;
  WorkSelectColor = FSelectColor;
  WorkSelectBorderColor = FSelectBorderColor;
  WorkSelectFontColor = FSelectFontColor;
  WorkCheckAreaColor = IsHighColor ? LightenColor(ACanvas, FSelectColor, 75) : clWhite;
  WorkCheckAreaSelectColor = IsHighColor ? LightenColor(ACanvas, FSelectColor, 50) : clSilver;
  WorkCheckFrameColor = FCheckedColor;
  WorkMenuBarColor = FMenuBarColor;
  WorkDisabledColor = FDisabledColor;
  WorkSeparatorColor = FSeparatorColor;
  WorkBorderColor = IsHighColor ? DarkenColor(ACanvas, clBtnFace, 90) : clBtnShadow;
  WorkShadowColor = IsHighColor ? DarkenColor(ACanvas, clBtnFace, 76) : clBtnShadow;

  if (!FUseSystemColors) return;

  LoadSystemMenuFont(FFont.get());
  WorkSelectFontColor = FFont->Color();
  // The border and the shadow keep their values: they depend on the mode alone.
  if (IsHighColor) {
    WorkBackColor = LightenColor(ACanvas, clBtnFace, 86);
    WorkIconColor = LightenColor(ACanvas, clBtnFace, 16);
    WorkSelectColor = LightenColor(ACanvas, clHighlight, 68);
    WorkSelectBorderColor = clHighlight;
    WorkCheckAreaColor = LightenColor(ACanvas, clHighlight, 75);
    WorkCheckAreaSelectColor = LightenColor(ACanvas, clHighlight, 50);
    WorkCheckFrameColor = clHighlight;
    WorkMenuBarColor = clMenu;
    WorkDisabledColor = LightenColor(ACanvas, clBtnShadow, 10);
    WorkSeparatorColor = LightenColor(ACanvas, clBtnShadow, 25);
  } else {
    WorkBackColor = clWhite;
    WorkIconColor = clBtnFace;
    WorkSelectColor = clWhite;
    WorkSelectBorderColor = clHighlight;
    WorkCheckAreaColor = clWhite;
    WorkCheckAreaSelectColor = clWhite;
    WorkCheckFrameColor = clHighlight;
    WorkMenuBarColor = clBtnFace;
    WorkDisabledColor = clBtnShadow;
    WorkSeparatorColor = clBtnShadow;
  }
}

// ---- colour functions ----

// Three channels of 0 to 255 composed and mapped to the nearest colour that the canvas's device shows.
static TColor NearestColor(TCanvas* ACanvas, int Red, int Green, int Blue) {
  return static_cast<TColor>(GetNearestColor(ACanvas->Handle(), RGB(Red, Green, Blue)));
}

TColor DarkenColor(TCanvas* ACanvas, TColor Color, int Amount) {
  const TColor Rgb = ColorToRGB(Color);
  // Green is darkened two less than red and blue.
  const int Red = std::clamp(GetRValue(Rgb) - Amount, 0, 255);
  const int Green = std::clamp(GetGValue(Rgb) - Amount + 2, 0, 255);
  const int Blue = std::clamp(GetBValue(Rgb) - Amount, 0, 255);
  return NearestColor(ACanvas, Red, Green, Blue);
}

TColor LightenColor(TCanvas* ACanvas, TColor Color, int Percent) {
  if (Percent > 100) Percent = 100;
  // No caller passes a negative percentage; one counts as 0.
  if (Percent < 0) Percent = 0;
  const TColor Rgb = ColorToRGB(Color);
  const long double Q = static_cast<long double>(Percent) / 100;
  // Each channel moves toward 255; the product is rounded to nearest, a half to the even neighbour.
  auto Lighten = [Q](int C) { return C + static_cast<int>(std::nearbyintl(static_cast<long double>(255 - C) * Q)); };
  return NearestColor(ACanvas, Lighten(GetRValue(Rgb)), Lighten(GetGValue(Rgb)), Lighten(GetBValue(Rgb)));
}

TColor GrayTone(TCanvas* ACanvas, TColor Color, int Amount) {
  if (Amount > 100) Amount = 100;
  const TColor Rgb = ColorToRGB(Color);
  int V = (GetRValue(Rgb) + GetGValue(Rgb) + GetBValue(Rgb)) / 3 + Amount;
  if (V > 240) V = 240;
  // No caller passes a negative amount; a tone below black stays black.
  if (V < 0) V = 0;
  return NearestColor(ACanvas, V, V, V);
}

TColor TXPBarMenu::MenuBarTextColor(TCanvas* ACanvas, TColor BackColor) {
  const TColor Rgb = ColorToRGB(BackColor);
  if ((GetRValue(Rgb) + GetBValue(Rgb)) / 2 > 150 || GetGValue(Rgb) > 200) return FFont->Color();
  return LightenColor(ACanvas, Rgb, 90);
}

// ---- pixel effects ----

// Gives every pixel of the bitmap, row by row, the new colour of its own colour. A pixel whose colour
// equals the previous pixel's takes the remembered new colour without computing it again.
template <class F>
static void RecolorPixels(TBitmap* Bitmap, F NewColor) {
  if (Bitmap->Width() == 0 || Bitmap->Height() == 0) return;
  TCanvas* Canvas = Bitmap->Canvas();
  HDC DC = Canvas->Handle();
  bool Remembered = false;
  COLORREF LastColor = 0;
  COLORREF LastNewColor = 0;
  for (int Y = 0; Y < Bitmap->Height(); ++Y)
    for (int X = 0; X < Bitmap->Width(); ++X) {
      const COLORREF Pixel = GetPixel(DC, X, Y);
      if (!Remembered || Pixel != LastColor) {
        LastColor = Pixel;
        LastNewColor = static_cast<COLORREF>(NewColor(Canvas, static_cast<TColor>(Pixel)));
        Remembered = true;
      }
      SetPixel(DC, X, Y, LastNewColor);
    }
}

void FadeBitmap(TBitmap* Bitmap, int Percent) {
  if (Percent > 100) Percent = 100;
  RecolorPixels(Bitmap, [Percent](TCanvas* Canvas, TColor Color) { return LightenColor(Canvas, Color, Percent); });
}

void GrayOutBitmap(TBitmap* Bitmap, int Amount) {
  RecolorPixels(Bitmap, [Amount](TCanvas* Canvas, TColor Color) { return GrayTone(Canvas, Color, Amount); });
}

void PaintImageShadow(TBitmap* Bitmap, TCanvas* ACanvas, int X, int Y, TColor Color) {
  if (Bitmap->Width() == 0 || Bitmap->Height() == 0) return;
  HDC DC = Bitmap->Canvas()->Handle();
  const COLORREF Key = GetPixel(DC, 0, Bitmap->Height() - 1);
  for (int R = 0; R < Bitmap->Height(); ++R)
    for (int C = 0; C < Bitmap->Width(); ++C)
      if (GetPixel(DC, C, R) != Key) ACanvas->SetPixels(X + C, Y + R, Color);
}

// ---- platform version ----

bool TXPBarMenu::IsWin2000OrLater() { return (GetVersion() & 0xFF) >= 5; }
