// Measuring an item: room for the icon column, a taller line, the pad behind the shortcut and the side bar.
#include <cmath>
#include <memory>

#include "vcl/SysUtils.h"
#include "xpbarmenu/XPBarMenu.h"
#include "win/Windows.h"

using namespace win;

// Width and Height arrive with the proposed size. Width only grows here; Height also grows, except
// that a separator is set to 4 and a nonzero FItemHeight replaces it when there is a side bar.
// OnMeasureItem runs last and so sees the finished values.
void TXPBarMenu::HandleMeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) {
  if (!FActive) return;
  TMenuItem* Item = As<TMenuItem>(Sender);

  AnsiString MeasuredText = Item->IsLine() ? AnsiString() : Item->Caption();

  const AnsiString ShortCutText = ShortCutToText(Item->ShortCut());
  // The three letters are measured but not drawn; they reserve the gap between caption and
  // shortcut.
  if (!Trim(ShortCutText).empty()) MeasuredText += ShortCutText + "WWW";

  ACanvas->Font()->Assign(FFont.get());

  int TextWidth = ACanvas->TextWidth(MeasuredText);
  if (MeasuredText.find('&') != AnsiString::npos) TextWidth -= ACanvas->TextWidth("&");

  const TSize ImageSize = ItemImageSize(Item);
  const int ItemWidth = TextWidth + ImageSize.cx + 10;
  if (ItemWidth > Width) Width = ItemWidth;

  if (Item->IsLine()) {
    Height = 4;
  } else {
    // A text height of 14 adds 10, since 10.5 goes to the even neighbour, and gives 24.
    const int TextHeight = ACanvas->TextHeight(MeasuredText);
    // Rounded to nearest, a half to the even integer.
    int ItemHeight = TextHeight + static_cast<int>(std::nearbyint(0.75 * TextHeight));
    if (ItemHeight < ImageSize.cy + 4) ItemHeight = ImageSize.cy + 4;
    if (ItemHeight > Height) Height = ItemHeight;
  }

  if (HasSideBar()) {
    // PaintMenuItem moves popup items right by FBarWidth, so the width must include the bar.
    if (!IsTopLevelItem(Item)) Width += FBarWidth + 2;
    if (FItemHeight != 0) Height = FItemHeight;
  }

  if (OnMeasureItem) OnMeasureItem(Sender, ACanvas, Width, Height);
}

TSize TXPBarMenu::ItemImageSize(TMenuItem* Item) {
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetWidth(0);
  Bitmap->SetHeight(0);

  TMainMenu* FormMenu = FOwnerForm != nullptr ? FOwnerForm->Menu() : nullptr;
  TComponent* ParentComponent = Item->GetParentComponent();
  const bool NameMatch = FormMenu != nullptr && ParentComponent != nullptr && ParentComponent->Name() == FormMenu->Name();

  TMenu* Menu = Item->GetParentMenu();
  const bool HasListImage = Menu != nullptr && Menu->Images() != nullptr && Item->ImageIndex() != -1;

  // The image list gives a picture, of its own size, only for a valid index.
  if (HasListImage)
    Menu->Images()->GetBitmap(Item->ImageIndex(), Bitmap.get());
  else if (Item->Bitmap()->Width() > 0)
    Bitmap->Assign(Item->Bitmap());

  TSize ImageSize{Bitmap->Width(), Bitmap->Height()};
  // Without a list image, an item outside the form's main menu level reserves at least the icon
  // column; a list image counts with its own width, even a narrower one.
  if (!NameMatch && !HasListImage && ImageSize.cx < FIconWidth) ImageSize.cx = FIconWidth;
  return ImageSize;
}

// Starting from zero returns the computed height itself. The call also runs OnMeasureItem and
// changes the canvas font.
int TXPBarMenu::MeasureSiblingHeight(TMenuItem* Item, TCanvas* ACanvas) {
  int Width = 0;
  int Height = 0;
  HandleMeasureItem(Item, ACanvas, Width, Height);
  return Height;
}

// Tests the direct children of a main menu by identity; an item of a popup menu gives false at the
// cast.
bool TXPBarMenu::IsTopLevelItem(TMenuItem* Item) {
  auto* Menu = dynamic_cast<TMainMenu*>(Item->GetParentMenu());
  if (Menu == nullptr) return false;
  for (int I = 0; I < Menu->Items()->Count(); ++I)
    if (Menu->Items()->Items(I) == Item) return true;
  return false;
}
