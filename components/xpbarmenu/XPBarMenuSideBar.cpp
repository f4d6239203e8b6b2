// The side bar along a popup menu level: the caption bar (colour bands with the caption turned to read
// upward) or the bitmap bar, unless the user's OnDrawBar says otherwise.
#include <cmath>
#include <memory>

#include "xpbarmenu/XPBarMenu.h"
#include "win/Windows.h"

using namespace win;

void TXPBarMenu::PaintSideBar(TMenuItem* Sender, TCanvas* ACanvas, TRect ARect) {
  bool CanDraw = HasSideBar();
  if (OnDrawBar) OnDrawBar(Sender, ACanvas, ARect, CanDraw);
  if (!CanDraw) return;
  if (FBarStyle == TBarStyle::bsText)
    PaintCaptionBar(ACanvas, ARect);
  else
    PaintBitmapBar(ACanvas, ARect);
}

void TXPBarMenu::PaintCaptionBar(TCanvas* ACanvas, TRect ARect) {
  const int W = ARect.Right - ARect.Left;
  const int H = ARect.Bottom - ARect.Top;
  std::unique_ptr<TBitmap> Bar(new TBitmap);
  Bar->SetHeight(H);
  Bar->SetWidth(W);

  const TColor EndColor = ColorToRGB(FBarColorEnd);
  const TColor StartColor = ColorToRGB(FBarColorStart);
  const int EndR = GetRValue(EndColor), EndG = GetGValue(EndColor), EndB = GetBValue(EndColor);
  const int StartR = GetRValue(StartColor), StartG = GetGValue(StartColor), StartB = GetBValue(StartColor);
  const int StepR = (EndR - StartR) / FBarColorStep;
  const int StepG = (EndG - StartG) / FBarColorStep;
  const int StepB = (EndB - StartB) / FBarColorStep;

  const double BandHeight = static_cast<double>(H) / FBarColorStep;
  double y = 0;
  // Band i lies i channel steps short of the end colour: the top band nears the start colour, the
  // bottom band the end colour; every channel stays between the two.
  for (int i = FBarColorStep; i >= 1; --i) {
    Bar->Canvas()->Brush()->SetColor(RGB(EndR - i * StepR, EndG - i * StepG, EndB - i * StepB));
    // Rounded to nearest, a half to the even integer.
    Bar->Canvas()->FillRect(Rect(0, static_cast<int>(std::nearbyint(y)), W,
                                 static_cast<int>(std::nearbyint(y + BandHeight))));
    y += BandHeight;
  }

  Bar->Canvas()->Brush()->SetStyle(bsClear);
  Bar->Canvas()->Font()->Assign(BarFont());

  std::unique_ptr<TFont> Turned(new TFont);
  Turned->Assign(Bar->Canvas()->Font());
  LOGFONTA LogFont;
  GetObjectA(Turned->Handle(), sizeof(LogFont), &LogFont);
  LogFont.lfEscapement = 900;
  Turned->SetHandle(CreateFontIndirectA(&LogFont));
  Bar->Canvas()->Font()->Assign(Turned.get());
  Turned.reset();

  Bar->Canvas()->TextOut(ARect.Left + 2, ARect.Bottom - 5, FBarCaption);
  ACanvas->CopyRect(ARect, Bar->Canvas(), Rect(0, 0, W, H));
}

void TXPBarMenu::PaintBitmapBar(TCanvas* ACanvas, TRect ARect) {
  const int x = ARect.Left;
  int y = ARect.Top;
  const int W = ARect.Right - ARect.Left;
  const int H = ARect.Bottom - ARect.Top;
  if (FBarStretch) {
    StretchBlt(ACanvas->Handle(), x, y - 2, W, H, BarBitmap()->Canvas()->Handle(), 0, 0,
               BarBitmap()->Width(), BarBitmap()->Height(), SRCCOPY);
  } else {
    int SourceRow;
    if (H > BarBitmap()->Height()) {
      y += H - BarBitmap()->Height();
      SourceRow = 0;
    } else {
      SourceRow = BarBitmap()->Height() - H;
    }
    BitBlt(ACanvas->Handle(), x, y - 2, W, H, BarBitmap()->Canvas()->Handle(), 0, SourceRow, SRCCOPY);
  }
}
