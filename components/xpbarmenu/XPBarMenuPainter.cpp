// The item painter: one owner-drawn menu item, whole, in one pass.
#include <cmath>
#include <memory>

#include "xpbarmenu/XPBarMenu.h"
#include "win/Windows.h"

using namespace win;

// Does nothing while inactive. The OnDrawItem handler runs after the item is complete, so whatever
// it draws lies on top.
void TXPBarMenu::HandleDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected) {
  const TRect ItemRect = ARect;
  if (!FActive) return;
  PaintMenuItem(As<TMenuItem>(Sender), ACanvas, ItemRect, Selected);
  if (OnDrawItem) OnDrawItem(Sender, ACanvas, ARect, Selected);
}

// Paints back to front: side bar, background, selection, check mark, image, text, window frame.
// The working colours come first because the later steps and their helpers read them. The
// rectangles are settled before the background, and moving a step can cover what another has
// drawn.
void TXPBarMenu::PaintMenuItem(TMenuItem* Sender, TCanvas* ACanvas, TRect ARect, bool Selected) {
  TRect R = ARect;  // item rectangle
  TRect I;          // icon rectangle
  TRect C;          // check rectangle
  TRect T;          // text rectangle
  auto W = [](const TRect& X) { return X.Right - X.Left; };
  auto H = [](const TRect& X) { return X.Bottom - X.Top; };

  // 1. Working colours.
  ComputeWorkingColors(ACanvas);

  // 2. Flags.
  TMenu* Menu = Sender->GetParentMenu();
  const bool IsSeparator = Sender->Caption() == "-";
  const bool IsTopLevel = IsTopLevelItem(Sender);
  const bool IsRightToLeft = Menu->IsRightToLeft();

  // 3. Side bar.
  if (!IsTopLevel && HasSideBar()) {
    // The bar spans the whole level and is repainted with each item, so the heights of all visible
    // siblings are summed. The sum must follow the rules of HandleMeasureItem, fixed height and
    // 4-pixel separators included: three items of 23 and one separator give 73.
    int Total = 0;
    TMenuItem* Level = Sender->Parent();
    for (int i = 0; i < Level->Count(); ++i) {
      TMenuItem* Item = Level->Items(i);
      if (!Item->Visible()) continue;
      if (FItemHeight != 0)
        Total += FItemHeight;
      else if (Item->Caption() == "-")
        Total += 4;
      else
        Total += MeasureSiblingHeight(Item, ACanvas);
    }
    // Shrinking and then shifting moves only the left edge: 0 to 150 with a bar of 20 becomes 20
    // to 150.
    R.Right -= FBarWidth;
    OffsetRect(&R, FBarWidth, 0);
    TRect BarRect = Rect(1, 1, FBarWidth, Total);
    if (OnMeasureBar) OnMeasureBar(Sender, ACanvas, R, BarRect);
    PaintSideBar(Sender, ACanvas, BarRect);
  }

  // 4. Font.
  ACanvas->Font()->Assign(Font());
  // Has to follow the Assign, which replaces the whole font, charset included.
  if (IsRightToLeft) ACanvas->Font()->SetCharset(ARABIC_CHARSET);

  // 5. One pixel taller; the text.
  R.Bottom += 1;
  T = R;
  const AnsiString Text = " " + Sender->Caption();

  // 6. Image bitmap.
  std::unique_ptr<TBitmap> P(new TBitmap);
  // Until step 16 this holds only the item's own bitmap, so the layout steps in between see a
  // width of 0 when the picture comes from the image list alone.
  if (Sender->Bitmap()->Width() > 0) P->Assign(Sender->Bitmap());
  const bool HasImageList = Menu->Images() != nullptr && Sender->ImageIndex() != -1;

  // 7. Icon rectangle.
  if (!IsRightToLeft)
    I = Rect(R.Left, R.Top, R.Left + FIconWidth, R.Bottom);
  else
    I = Rect(R.Right - FIconWidth, R.Top, R.Right, R.Bottom);

  // 8. Check rectangle.
  if (HasImageList) {
    C = Rect(I.Left + 1, I.Top + 2, I.Right - 3, I.Bottom - 2);
  } else {
    C.Left = I.Left + (W(I) - 10) / 2;
    C.Top = I.Top + (H(I) - 10) / 2;
    C.Right = C.Left + 10;
    C.Bottom = C.Top + 10;
  }

  // 9. Text rectangle.
  const int BitmapWidth = P->Width();
  if (!IsRightToLeft) {
    // With a 24-pixel column, a 32-pixel bitmap pushes the text to 36, while a 16-pixel one leaves
    // it at 24.
    T = Rect(BitmapWidth > FIconWidth ? R.Left + BitmapWidth + 4 : R.Left + FIconWidth, R.Top, R.Right, R.Bottom);
  } else {
    T = Rect(R.Left, R.Top, BitmapWidth > FIconWidth ? R.Right - BitmapWidth - 4 : R.Right - FIconWidth, R.Bottom);
  }

  // 10. Top-level item.
  if (IsTopLevel) {
    if (!HasImageList)
      T = R;
    else if (!IsRightToLeft)
      T.Left -= 5;
    else
      T.Right += 5;
  }

  // 11. Vertical place of the image.
  if (IsTopLevel) {
    T.Left += P->Width();
    // Only the top of the icon rectangle moves from here on. The check rectangle was taken from it
    // earlier and keeps its place.
    I.Top = T.Top + (H(T) - P->Height()) / 4;
    if (H(T) < 20) I.Top -= 3;
  } else if (HasImageList) {
    const int ListHeight = Menu->Images()->Height();
    // PaintItemImage adds 4 to this top. A list height of 16 in a row of 24 gives 4 - 4 = 0 here,
    // so the image starts at 4 and is centred.
    I.Top = T.Top + (H(T) - ListHeight / 2) / 4;
    if (ListHeight < H(T))
      I.Top -= 4;
    else
      I.Top -= ListHeight / 2;
  } else {
    I.Top = T.Top + (H(T) - FIconWidth / 2) / 4;
    if (FIconWidth <= H(T)) I.Top -= 3;
  }
  if (!IsTopLevel && !IsWin2000OrLater() && (HasImageList || BitmapWidth < 20)) I.Top -= 3;

  // 12. Background.
  if (IsTopLevel) {
    ACanvas->Brush()->SetColor(WorkMenuBarColor);
    ACanvas->Pen()->SetColor(WorkMenuBarColor);
    ACanvas->FillRect(R);
  } else if (IsHighColor && FGradient) {
    PaintGradientBackground(ACanvas, Rect(R.Left, R.Top, R.Right + 2, R.Bottom), IsRightToLeft);
  } else {
    // A disabled item under the selection is not filled again; what the canvas already shows
    // stays.
    const bool Fill = Sender->Enabled() || !Selected;
    ACanvas->Brush()->SetColor(WorkBackColor);
    if (Fill) ACanvas->FillRect(R);
    ACanvas->Brush()->SetColor(WorkIconColor);
    if (Fill) ACanvas->FillRect(Rect(I.Left, I.Top - 2, I.Right, I.Bottom + 2));
  }

  // 13. Font colour.
  ACanvas->Font()->SetColor(Sender->Enabled() ? Font()->Color() : FDisabledColor);

  // 14. Selection.
  if (Selected && FDrawSelect) {
    ACanvas->Brush()->SetStyle(bsSolid);
    if (IsTopLevel) {
      PaintMenuBarItem(ACanvas, R, IsRightToLeft);
    } else if (Sender->Enabled()) {
      if (FFrame3D) {
        DrawEdge(ACanvas->Handle(), &R, BDR_SUNKENOUTER, BF_RECT);
      } else {
        R.Top += 1;
        R.Bottom -= 1;
        if (FFlatMenu) R.Right -= 1;
        ACanvas->Brush()->SetColor(WorkSelectColor);
        ACanvas->FillRect(R);
        ACanvas->Pen()->SetColor(WorkSelectBorderColor);
        ACanvas->Brush()->SetStyle(bsClear);
        ACanvas->RoundRect(R.Left, R.Top, R.Right, R.Bottom, 0, 0);
        // Undoes the inset, since the separator step still reads this rectangle.
        R.Top -= 1;
        R.Bottom += 1;
        if (FFlatMenu) R.Right += 1;
      }
    }
  }

  // 15. Check mark.
  PaintCheckMark(Sender, Selected, HasImageList, ACanvas, C);

  // 16. Image from the image list.
  if (HasImageList) {
    TCustomImageList* Images = Menu->Images();
    P->SetWidth(Images->Width());
    P->SetHeight(Images->Height());
    // The transparent draw leaves the pixels outside the picture untouched, so they must already
    // hold the icon colour; this also covers the item's own bitmap, if one was assigned.
    P->Canvas()->Brush()->SetColor(WorkIconColor);
    P->Canvas()->FillRect(Rect(0, 0, P->Width(), P->Height()));
    ImageList_DrawEx(Images->Handle(), Sender->ImageIndex(), P->Canvas()->Handle(), 0, 0, 0, 0, clNone, clNone,
                     ILD_TRANSPARENT);
  }

  // 17. Image.
  PaintItemImage(ACanvas, P.get(), I, Selected, Sender->Enabled(), Sender->Checked(), IsTopLevel, IsRightToLeft);

  // 18. Caption or separator line.
  if (!IsSeparator) {
    UINT Format;
    if (!IsRightToLeft) {
      T.Left += 5;
      Format = 0;
    } else {
      T.Right -= 5;
      Format = DT_RIGHT | DT_RTLREADING;
    }
    PaintItemText(Text, ShortCutToText(Sender->ShortCut()), ACanvas, T, Selected, Sender->Enabled(),
                  Sender->Default(), IsTopLevel, IsRightToLeft, Format);
  } else {
    int x1 = T.Left;
    const int x2 = IsRightToLeft ? T.Right - 7 : T.Right;
    ACanvas->Pen()->SetColor(WorkSeparatorColor);
    // Over a gradient the line starts at the item's edge and crosses the icon column too.
    if (FGradient) x1 = R.Left;
    // A 4-pixel separator is 5 high after step 5; 2.5 rounds to the even 2, which puts the line on
    // the third row.
    const int y = T.Top + static_cast<int>(std::nearbyint(H(T) / 2.0));
    ACanvas->MoveTo(x1, y);
    ACanvas->LineTo(x2, y);
  }

  // 19. Free the image bitmap.
  P.reset();

  // 20. Flat frame of the popup window.
  if (!(ComponentState() & csDesigning) && FFlatMenu && !IsTopLevel) {
    // The frame belongs to the popup's window, found through the canvas. A canvas without a window
    // yields null, on which PaintMenuWindowFrame returns at once.
    const HWND w = WindowFromDC(ACanvas->Handle());
    if (w != FOwnerForm->Handle()) PaintMenuWindowFrame(w, IsRightToLeft);
  }

  // 21. Attach items added since the last walk.
  AttachMenuFamily(Sender);
}
