// The component: construction, settings and the attachment of the owner form's menu items.
#include "xpbarmenu/XPBarMenu.h"

#include "vcl/ComCtrls.h"
#include "win/Windows.h"

using namespace win;

// ---- construction and destruction ----

TXPBarMenu::TXPBarMenu(TComponent* AOwner) : TComponent(AOwner) {
  FFont = std::make_unique<TFont>();
  LoadSystemMenuFont(FFont.get());
  FOwnerForm = As<TForm>(AOwner);

  FColor = clMenu;
  FIconBackColor = clMenu;
  FMenuBarColor = clMenu;
  FSelectColor = clHighlight;
  FSelectBorderColor = clActiveBorder;
  FSelectFontColor = clHighlightText;
  FDisabledColor = clGray;
  FSeparatorColor = clGray;
  FCheckedColor = clHighlight;
  FIconWidth = 24;
  FDrawSelect = true;
  FUseSystemColors = true;
  FFlatMenu = true;
  FActive = true;
  FAutoDetect = true;
  FGradient = true;
  FFrame3D = false;
  FBarStretch = true;
  FItemHeight = 0;
  FBarWidth = 22;
  FBarColorStart = clBlue;
  FBarColorEnd = clBlack;
  FBarColorStep = 100;

  if (FOwnerForm != nullptr) FBarCaption = FOwnerForm->Caption();

  FBarFont = std::make_unique<TFont>();
  FBarFont->Assign(FFont.get());
  FBarFont->SetColor(clWhite);

  FBarBitmap = std::make_unique<TBitmap>();
  FBarStyle = TBarStyle::bsText;

  AttachFormMenus(FOwnerForm, true);
}

TXPBarMenu::~TXPBarMenu() {
  // While the owner form itself goes down its menus go with it: there is nothing left to detach.
  if (!HasState(csDestroying)) AttachFormMenus(FOwnerForm, false);
  FFont.reset();
  FBarFont.reset();
  FBarBitmap.reset();
}

// ---- attaching ----

void TXPBarMenu::AttachFormMenus(TForm* Form, bool Attaching) {
  // A component without an owner form has no menus to walk.
  if (Form == nullptr) return;
  const int ComponentCount = Form->ComponentCount();
  for (int I = 0; I < ComponentCount; ++I) {
    TComponent* Component = Form->Components(I);
    TMenu* Menu = dynamic_cast<TMainMenu*>(Component);
    if (Menu == nullptr) Menu = dynamic_cast<TPopupMenu*>(Component);
    if (Menu == nullptr) continue;
    const int ItemCount = Menu->Items()->Count();
    for (int J = 0; J < ItemCount; ++J) {
      Menu->SetOwnerDraw(Attaching);
      AttachItemTree(Menu->Items()->Items(J), Attaching);
    }
  }
}

void TXPBarMenu::AttachItemTree(TMenuItem* Item, bool Attaching) {
  AttachItem(Item, Attaching);
  const int Count = Item->Count();
  for (int I = 0; I < Count; ++I) AttachItemTree(Item->Items(I), Attaching);
}

// The component's handlers are recognised by their routine alone, whatever object they are bound to.
static bool IsOwnDrawHandler(const TMenuDrawItemEvent& Event) {
  return Event.SameRoutine(TMenuDrawItemEvent(static_cast<TXPBarMenu*>(nullptr), &TXPBarMenu::HandleDrawItem));
}
static bool IsOwnMeasureHandler(const TMenuMeasureItemEvent& Event) {
  return Event.SameRoutine(TMenuMeasureItemEvent(static_cast<TXPBarMenu*>(nullptr), &TXPBarMenu::HandleMeasureItem));
}

void TXPBarMenu::AttachItem(TMenuItem* Item, bool Attaching) {
  if (Attaching) {
    if (!Item->OnDrawItem || FOverrideOwnerDraw) Item->OnDrawItem = TMenuDrawItemEvent(this, &TXPBarMenu::HandleDrawItem);
    if (!Item->OnMeasureItem || FOverrideOwnerDraw)
      Item->OnMeasureItem = TMenuMeasureItemEvent(this, &TXPBarMenu::HandleMeasureItem);
  } else {
    if (IsOwnDrawHandler(Item->OnDrawItem)) Item->OnDrawItem = nullptr;
    if (IsOwnMeasureHandler(Item->OnMeasureItem)) Item->OnMeasureItem = nullptr;
  }
}

void TXPBarMenu::AttachMenuFamily(TMenuItem* Item) {
  AttachItemIfNew(Item);
  TMenuItem* Level = Item->Parent();
  if (Level == nullptr) return;
  const int Count = Level->Count();
  for (int I = 0; I < Count; ++I) AttachNewItemTree(Level->Items(I));
}

// The item, then everything below it, depth first.
void TXPBarMenu::AttachNewItemTree(TMenuItem* Item) {
  AttachItemIfNew(Item);
  const int Count = Item->Count();
  for (int I = 0; I < Count; ++I) AttachNewItemTree(Item->Items(I));
}

void TXPBarMenu::AttachItemIfNew(TMenuItem* Item) {
  if (IsOwnDrawHandler(Item->OnDrawItem)) return;
  AttachItem(Item, true);
}

// ---- settings ----

void TXPBarMenu::SetActive(bool value) {
  FActive = value;
  AttachFormMenus(FOwnerForm, false);
  if (value) AttachFormMenus(FOwnerForm, true);
  RepaintMenuBar();
}

void TXPBarMenu::RepaintMenuBar() {
  // Reading the form's window handle creates the window when it does not exist yet.
  if (FOwnerForm != nullptr) DrawMenuBar(FOwnerForm->Handle());
}

void TXPBarMenu::SetOverrideOwnerDraw(bool value) {
  FOverrideOwnerDraw = value;
  if (FActive) SetActive(true);
}

void TXPBarMenu::SetFont(TFont* value) {
  FFont->Assign(value);
  RepaintMenuBar();
}

void TXPBarMenu::SetMenuBarColor(TColor value) {
  FMenuBarColor = value;
  RepaintMenuBar();
}

void TXPBarMenu::SetUseSystemColors(bool value) {
  FUseSystemColors = value;
  RepaintMenuBar();
}

void TXPBarMenu::SetBarFont(TFont* value) { FBarFont->Assign(value); }

void TXPBarMenu::SetBarBitmap(TBitmap* value) { FBarBitmap->Assign(value); }

void TXPBarMenu::SetBarColorStep(int value) {
  FBarColorStep = value;
  if (FBarColorStep <= 0) FBarColorStep = 1;
  if (FBarColorStep > 255) FBarColorStep = 255;
}

// ---- notices ----

void TXPBarMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (FAutoDetect && Operation == opInsert &&
      (dynamic_cast<TMenuItem*>(AComponent) != nullptr || dynamic_cast<TToolButton*>(AComponent) != nullptr))
    SetActive(true);
}

// ---- the system menu font and the side bar test ----

void LoadSystemMenuFont(TFont* Font) {
  auto SystemFont = std::make_unique<TFont>();
  NONCLIENTMETRICSA Metrics;
  Metrics.cbSize = 340;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &Metrics, 0)) {
    SystemFont->SetHandle(CreateFontIndirectA(&Metrics.lfMenuFont));
    SystemFont->SetColor(clMenuText);
    if (SystemFont->Name() == "MS Sans Serif") SystemFont->SetName("Tahoma");
  }
  Font->Assign(SystemFont.get());
}

bool TXPBarMenu::HasSideBar() {
  return (FBarStyle == TBarStyle::bsText && !FBarCaption.empty()) ||
         (FBarStyle == TBarStyle::bsBitmap && !FBarBitmap->Empty());
}

// ---- loading from a window definition ----

void RegisterXPBarMenu() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TXPBarMenu, TComponent>("TXPBarMenu")
      .Bool("BarStretch", &TXPBarMenu::SetBarStretch)
      .Bool("Frame3D", &TXPBarMenu::SetFrame3D)
      .Int("BarWidth", &TXPBarMenu::SetBarWidth)
      .Str("BarCaption", &TXPBarMenu::SetBarCaption)
      // The owned picture and fonts take their stored settings in place; their setters do not run.
      .Object("BarBitmap", &TXPBarMenu::BarBitmap)
      .Color("BarColorStart", &TXPBarMenu::SetBarColorStart)
      .Color("BarColorEnd", &TXPBarMenu::SetBarColorEnd)
      .Int("BarColorStep", &TXPBarMenu::SetBarColorStep)
      .Enum<TBarStyle>("BarStyle", &TXPBarMenu::SetBarStyle,
                       {{"bsText", TBarStyle::bsText}, {"bsBitmap", TBarStyle::bsBitmap}, {"bsNone", TBarStyle::bsNone}})
      .Object("BarFont", &TXPBarMenu::BarFont)
      .Int("ItemHeight", &TXPBarMenu::SetItemHeight)
      .Event("OnDrawItem", &TXPBarMenu::OnDrawItem)
      .Event("OnMeasureItem", &TXPBarMenu::OnMeasureItem)
      .Event("OnDrawBar", &TXPBarMenu::OnDrawBar)
      .Event("OnMeasureBar", &TXPBarMenu::OnMeasureBar)
      .Object("Font", &TXPBarMenu::Font)
      .Color("Color", &TXPBarMenu::SetColor)
      .Color("IconBackColor", &TXPBarMenu::SetIconBackColor)
      .Color("MenuBarColor", &TXPBarMenu::SetMenuBarColor)
      .Color("SelectColor", &TXPBarMenu::SetSelectColor)
      .Color("SelectBorderColor", &TXPBarMenu::SetSelectBorderColor)
      .Color("SelectFontColor", &TXPBarMenu::SetSelectFontColor)
      .Color("DisabledColor", &TXPBarMenu::SetDisabledColor)
      .Color("SeparatorColor", &TXPBarMenu::SetSeparatorColor)
      .Color("CheckedColor", &TXPBarMenu::SetCheckedColor)
      .Int("IconWidth", &TXPBarMenu::SetIconWidth)
      .Bool("DrawSelect", &TXPBarMenu::SetDrawSelect)
      .Bool("UseSystemColors", &TXPBarMenu::SetUseSystemColors)
      .Bool("OverrideOwnerDraw", &TXPBarMenu::SetOverrideOwnerDraw)
      .Bool("Gradient", &TXPBarMenu::SetGradient)
      .Bool("FlatMenu", &TXPBarMenu::SetFlatMenu)
      .Bool("AutoDetect", &TXPBarMenu::SetAutoDetect)
      .Bool("Active", &TXPBarMenu::SetActive)
      // The place of a non-visual component on the design surface.
      .Ignore("Left")
      .Ignore("Top");
}
