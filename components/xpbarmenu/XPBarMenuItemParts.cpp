// The parts of one menu item: the highlight of a selected menu-bar item, the check mark, the caption
// with its shortcut text, and the image.
#include <initializer_list>

#include "xpbarmenu/XPBarMenu.h"
#include "win/Windows.h"

using namespace win;

namespace {

// A polyline: a move to its first point, then a line to each further point in turn; the pen stays at
// the last point.
void MoveAndLineTo(TCanvas* ACanvas, std::initializer_list<TPoint> Points) {
  // The list must hold at least one point, since the first is read before the loop tests for the
  // end.
  ACanvas->MoveTo(Points.begin()->X, Points.begin()->Y);
  for (const TPoint* P = Points.begin() + 1; P != Points.end(); ++P) ACanvas->LineTo(P->X, P->Y);
}

}  // namespace

// Fills the whole rectangle, then draws only the left, top and right sides, so the box stays open
// at the bottom. The shadow strip beside the box is painted over that fill.
void TXPBarMenu::PaintMenuBarItem(TCanvas* ACanvas, TRect ARect, bool RightToLeft) {
  const int L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
  const TColor m = WorkMenuBarColor;
  auto Dk = [&](int Amount) { return DarkenColor(ACanvas, m, Amount); };

  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(WorkIconColor);
  ACanvas->FillRect(ARect);
  ACanvas->Pen()->SetColor(WorkBorderColor);

  // Right-to-left menus take the plain variant even in high colour.
  if (IsHighColor && !RightToLeft) {
    // Shaded variant: the box's right side 8 pixels in, a soft shadow beside it.
    MoveAndLineTo(ACanvas, {Point(L, B - 1), Point(L, T), Point(R - 8, T), Point(R - 8, B)});

    struct ShadowFill { int Amount; TRect Fill; };
    // Each later fill is narrower and starts no higher, so painting in this order leaves the
    // darkest tone next to the box. With R = 100, a row below T + 6 ends up with amount 100 in
    // columns 93 and 94, 60 in 95 and 96, 30 in 97 and 10 in 98 and 99.
    const ShadowFill Fills[] = {
        {10, Rect(R - 7, T, R, B)},
        {30, Rect(R - 7, T + 3, R - 2, B)},
        {60, Rect(R - 7, T + 5, R - 3, B)},
        {100, Rect(R - 7, T + 6, R - 5, B)},
    };
    for (const ShadowFill& Shadow : Fills) {
      const TColor Color = Dk(Shadow.Amount);
      ACanvas->Brush()->SetStyle(bsSolid);
      ACanvas->Brush()->SetColor(Color);
      ACanvas->Pen()->SetColor(Color);
      ACanvas->FillRect(Shadow.Fill);
    }

    // The bar's own colour, drawn over the fills, takes away the shadow's upper right corner; the
    // darker lines that follow grade what remains.
    ACanvas->Pen()->SetColor(m);
    MoveAndLineTo(ACanvas, {Point(R - 5, T + 1), Point(R - 1, T + 1), Point(R - 1, T + 6)});
    ACanvas->Pen()->SetColor(m);
    MoveAndLineTo(ACanvas, {Point(R - 3, T + 2), Point(R - 2, T + 2), Point(R - 2, T + 3), Point(R - 3, T + 3)});
    ACanvas->Pen()->SetColor(Dk(10));
    MoveAndLineTo(ACanvas, {Point(R - 6, T + 3), Point(R - 3, T + 3), Point(R - 3, T + 6), Point(R - 4, T + 6),
                       Point(R - 4, T + 3)});
    ACanvas->Pen()->SetColor(Dk(30));
    MoveAndLineTo(ACanvas, {Point(R - 5, T + 5), Point(R - 4, T + 5), Point(R - 4, T + 9)});
    ACanvas->Pen()->SetColor(Dk(40));
    MoveAndLineTo(ACanvas, {Point(R - 6, T + 5), Point(R - 6, T + 7)});
  } else {
    // Plain variant: the box's right side 3 pixels in, a 2-pixel shadow below its top two rows.
    ACanvas->Pen()->SetColor(WorkBorderColor);
    ACanvas->Brush()->SetColor(WorkShadowColor);
    MoveAndLineTo(ACanvas, {Point(L, B - 1), Point(L, T), Point(R - 3, T), Point(R - 3, B)});
    ACanvas->Pen()->SetColor(ACanvas->Brush()->Color());
    ACanvas->FillRect(Rect(R - 2, T + 2, R, B));
  }
}

// CheckRect has two shapes, chosen by PaintMenuItem: nearly the whole icon column with an image
// list, otherwise a 10 by 10 square.
void TXPBarMenu::PaintCheckMark(TMenuItem* Sender, bool Selected, bool HasImageList, TCanvas* ACanvas,
                                TRect CheckRect) {
  const int L = CheckRect.Left, T = CheckRect.Top, R = CheckRect.Right, B = CheckRect.Bottom;
  if (!Sender->Checked()) return;
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(Selected ? WorkCheckAreaSelectColor : WorkCheckAreaColor);
  if (Sender->RadioItem()) {
    ACanvas->Pen()->SetColor(WorkSelectBorderColor);
    if (HasImageList)
      ACanvas->RoundRect(L, T, R, B, 6, 6);
    else
      ACanvas->Ellipse(L, T, R, B);
  } else if (HasImageList) {
    // The frame behind the item's image, which is drawn over it afterwards.
    ACanvas->Pen()->SetColor(WorkSelectBorderColor);
    ACanvas->Rectangle(L, T, R, B);
  } else {
    ACanvas->Pen()->SetColor(WorkCheckFrameColor);
    ACanvas->Rectangle(L, T, R, B);
    // The tick: the short leg, then the long one.
    ACanvas->Pen()->SetColor(clBlack);
    // In a square from 0, 0 to 10, 10 the short leg's first stroke runs from 1, 5 to 4, 8 and the
    // long leg's from 4, 7 to 12, -1, so the tick reaches past the box's upper right corner.
    ACanvas->MoveTo(L + 1, T + 5);
    ACanvas->LineTo(L + 4, B - 2);
    ACanvas->MoveTo(L + 2, T + 5);
    ACanvas->LineTo(L + 4, B - 3);
    ACanvas->MoveTo(L + 2, T + 4);
    ACanvas->LineTo(L + 5, B - 3);
    ACanvas->MoveTo(L + 4, B - 3);
    ACanvas->LineTo(R + 2, T - 1);
    ACanvas->MoveTo(L + 4, B - 2);
    ACanvas->LineTo(R - 2, T + 3);
  }
}

void TXPBarMenu::PaintItemText(AnsiString Text, AnsiString ShortCutText, TCanvas* ACanvas,
                               TRect TextRect, bool Selected, bool Enabled, bool Default, bool TopLevel,
                               bool RightToLeft, UINT Format) {
  ACanvas->Font()->Assign(Font());

  TColor TextColor;
  // The order of the tests decides: a selected top-level item takes the menu bar text colour even
  // when disabled, while in a popup disabled wins over selected.
  if (TopLevel && Selected)
    TextColor = MenuBarTextColor(ACanvas, WorkIconColor);
  else if (!Enabled)
    TextColor = WorkDisabledColor;
  else if (Selected)
    TextColor = WorkSelectFontColor;
  else
    TextColor = Font()->Color();
  ACanvas->Font()->SetColor(TextColor);

  const int L = TextRect.Left, R = TextRect.Right, B = TextRect.Bottom;
  // Centred by the height of "W", so caption and shortcut share one top edge whatever letters they
  // hold: a height of 20 and text of 13 give an offset of 3.
  const int T0 = TextRect.Top + (B - TextRect.Top - ACanvas->TextHeight("W")) / 2;

  SetBkMode(ACanvas->Handle(), TRANSPARENT);

  auto DrawIn = [&](const AnsiString& S, TRect Place, UINT PlaceFormat) {
    DrawTextExA(ACanvas->Handle(), S.c_str(), static_cast<int>(S.size()), &Place, PlaceFormat, nullptr);
  };

  if (Default && Enabled) {
    // Engraved: four passes, each a darker tone of what already lies under the pass's corner.
    ACanvas->Font()->SetStyle(Font()->Style() | fsBold);
    struct Pass { TRect Place; int Amount; };
    const Pass Passes[] = {
        {Rect(L + 1, T0, R, B), 30},
        {Rect(L + 1, T0 + 2, R + 1, B), 30},
        {Rect(L, T0 + 1, R, B), 40},
        {Rect(L + 1, T0 + 1, R + 1, B), 60},
    };
    for (const Pass& P : Passes) {
      // Read inside the loop, before the pass draws, so each tone builds on the canvas as the
      // earlier passes left it.
      const TColor Under = ACanvas->Pixels(P.Place.Left, P.Place.Top);
      ACanvas->Font()->SetColor(DarkenColor(ACanvas, Under, P.Amount));
      DrawIn(Text, P.Place, Format);
    }
    // Only the colour is restored; bold stays on for the final caption and the shortcut text.
    ACanvas->Font()->SetColor(TextColor);
  }

  DrawIn(Text, Rect(L, T0, R, B), Format);

  // A negative amount brightens: black text gives 40, 42, 40 before the device's nearest colour is
  // taken.
  ACanvas->Font()->SetColor(IsHighColor ? DarkenColor(ACanvas, TextColor, -40) : TextColor);
  if (RightToLeft)
    DrawIn(ShortCutText + " ", Rect(L + 10, T0, R, B), DT_LEFT);
  else
    DrawIn(ShortCutText + " ", Rect(L, T0, R - 10, B), DT_RIGHT);
}

// Recolours Image in place, so the caller must pass a bitmap it can spare; PaintMenuItem passes
// its own temporary one.
void TXPBarMenu::PaintItemImage(TCanvas* ACanvas, TBitmap* Image, TRect IconRect, bool Selected, bool Enabled,
                                bool Checked, bool TopLevel, bool RightToLeft) {
  const int w = Image->Width();
  int y = IconRect.Top + 4;
  int x;
  // A 16-pixel image in a 24-pixel column starts 3 pixels in; one wider than the column keeps 2
  // pixels from the outer edge instead.
  if (w <= FIconWidth)
    x = IconRect.Left + (FIconWidth - w) / 2 - 1;
  else if (RightToLeft)
    x = IconRect.Right - w - 2;
  else
    x = IconRect.Left + 2;

  // The image lifts one pixel up and left. Its shadow, at x + 2 and y + 2, then falls one pixel
  // right of and below the resting place.
  if (Selected && Enabled && !Checked && !TopLevel) {
    --x;
    --y;
  }

  // Fading, graying and the shadow exclude one another through their conditions, and a checked,
  // enabled image gets none of them.
  if (!Selected && Enabled && !Checked && IsWin2000OrLater() && IsHighColor) FadeBitmap(Image, 30);
  if (!Enabled && IsWin2000OrLater()) GrayOutBitmap(Image, 70);
  if (Selected && Enabled && !Checked)
    PaintImageShadow(Image, ACanvas, x + 2, y + 2, DarkenColor(ACanvas, WorkSelectColor, 50));

  Image->SetTransparent(true);
  ACanvas->Draw(x, y, Image);
}
