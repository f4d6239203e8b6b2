#include "vcl/Menus.h"

#include <algorithm>

#include "vcl/SysUtils.h"

// ---- shortcut texts ----

namespace {

struct KeyName {
  uint16_t Key;
  const char* Name;
};

// Keys with a name of their own (virtual-key codes).
constexpr KeyName KeyNames[] = {
    {0x08, "BkSp"}, {0x09, "Tab"},  {0x0D, "Enter"}, {0x1B, "Esc"},  {0x20, "Space"},
    {0x21, "PgUp"}, {0x22, "PgDn"}, {0x23, "End"},   {0x24, "Home"}, {0x25, "Left"},
    {0x26, "Up"},   {0x27, "Right"}, {0x28, "Down"}, {0x2D, "Ins"},  {0x2E, "Del"},
};

constexpr struct {
  TShortCut Flag;
  const char* Name;
} Modifiers[] = {{scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}};

AnsiString KeyText(uint16_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return AnsiString(1, static_cast<char>(key));
  if (key >= 0x70 && key <= 0x87) return "F" + IntToStr(key - 0x70 + 1);
  for (const KeyName& k : KeyNames)
    if (k.Key == key) return k.Name;
  return AnsiString();
}

unsigned NextCommand() {
  // Command numbers fit the 16 bits of a command message; 0 is no command.
  static unsigned next = 0;
  next = next % 0xFFFF + 1;
  return next;
}

}  // namespace

AnsiString ShortCutToText(TShortCut shortCut) {
  AnsiString key = KeyText(static_cast<uint16_t>(shortCut & 0xFF));
  if (key.empty()) return AnsiString();
  AnsiString text;
  for (auto& m : Modifiers)
    if (shortCut & m.Flag) text += m.Name;
  return text + key;
}

TShortCut TextToShortCut(const AnsiString& text) {
  std::string_view rest(text);
  TShortCut flags = 0;
  for (bool found = true; found;) {
    found = false;
    for (auto& m : Modifiers) {
      size_t n = std::char_traits<char>::length(m.Name);
      if (rest.size() > n && SameText(rest.substr(0, n), m.Name)) {
        flags |= m.Flag;
        rest.remove_prefix(n);
        found = true;
      }
    }
  }
  for (uint16_t key = 1; key < 0x100; ++key) {
    AnsiString name = KeyText(key);
    if (!name.empty() && SameText(name, rest)) return static_cast<TShortCut>(flags | key);
  }
  return 0;
}

// ---- TMenuItem ----

// The owner's notices name the component as a menu item: it joins and leaves its owner from here, where
// it is one already, not from the base class.
TMenuItem::TMenuItem(TComponent* owner) : TComponent(nullptr), FCommand(NextCommand()) {
  if (owner) owner->InsertComponent(this);
}

TMenuItem::~TMenuItem() {
  Destroying();
  if (Owner()) Owner()->RemoveComponent(this);
  Clear();
  if (FParent) FParent->Remove(this);
  delete FBitmap;
}

void TMenuItem::SetCaption(const AnsiString& caption) {
  if (FCaption == caption) return;
  FCaption = caption;
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
  if (FShortCut == shortCut) return;
  FShortCut = shortCut;
  MenuChanged();
}

void TMenuItem::SetChecked(bool checked) {
  if (FChecked == checked) return;
  FChecked = checked;
  if (checked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* sibling : FParent->FItems)
    if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex) sibling->FChecked = false;
}

void TMenuItem::SetRadioItem(bool value) {
  if (FRadioItem == value) return;
  FRadioItem = value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetGroupIndex(uint8_t index) {
  if (FGroupIndex == index) return;
  FGroupIndex = index;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetDefault(bool value) {
  if (FDefault == value) return;
  // One default item per level.
  if (value && FParent)
    for (TMenuItem* sibling : FParent->FItems) sibling->FDefault = false;
  FDefault = value;
  MenuChanged();
}

void TMenuItem::SetEnabled(bool enabled) {
  if (FEnabled == enabled) return;
  FEnabled = enabled;
  MenuChanged();
}

void TMenuItem::SetVisible(bool visible) {
  if (FVisible == visible) return;
  FVisible = visible;
  MenuChanged();
}

TBitmap* TMenuItem::Bitmap() const {
  if (!FBitmap) FBitmap = new TBitmap;
  return FBitmap;
}

void TMenuItem::SetBitmap(TBitmap* bitmap) {
  if (bitmap)
    Bitmap()->Assign(bitmap);
  else
    Bitmap()->SetSize(0, 0);
  MenuChanged();
}

void TMenuItem::SetImageIndex(int index) {
  if (FImageIndex == index) return;
  FImageIndex = index;
  MenuChanged();
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EMenuError("Menu index out of range");
  return FItems[static_cast<size_t>(index)];
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int index) {
  if (!FParent) return;
  TMenuItem* parent = FParent;
  int count = parent->Count();
  index = std::clamp(index, 0, count - 1);
  if (index == MenuIndex()) return;
  parent->Delete(MenuIndex());
  parent->Insert(index, this);
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (item->FParent) throw EMenuError("Menu inserted twice");
  if (index < 0 || index > Count()) throw EMenuError("Menu index out of range");
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
  if (item->FChecked && item->FRadioItem) item->TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::Delete(int index) {
  TMenuItem* item = Items(index);
  FItems.erase(FItems.begin() + index);
  item->FParent = nullptr;
  if (!HasState(csDestroying)) MenuChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
  int index = IndexOf(item);
  if (index < 0) throw EMenuError("Sub-menu is not in menu");
  Delete(index);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  return item->FMenu;
}

TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

TMenuItem* TMenuItem::FindCommand(unsigned command) {
  if (FCommand == command) return this;
  for (TMenuItem* item : FItems)
    if (TMenuItem* found = item->FindCommand(command)) return found;
  return nullptr;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
  if (shortCut == 0) return nullptr;
  for (TMenuItem* item : FItems) {
    if (!item->FVisible || !item->FEnabled) continue;
    if (item->FShortCut == shortCut) return item;
    if (TMenuItem* found = item->FindShortCut(shortCut)) return found;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (FEnabled) OnClick(this);
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& width, int& height) {
  OnMeasureItem(this, ACanvas, width, height);
}

void TMenuItem::DrawItem(TCanvas* ACanvas, TRect ARect, bool selected) {
  OnDrawItem(this, ACanvas, ARect, selected);
}

void TMenuItem::MenuChanged() {
  if (HasState(csDestroying)) return;
  if (TMenu* menu = GetParentMenu()) menu->ItemChanged(this);
}

// ---- TMenu ----

TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(this)) { FItems->FMenu = this; }

TMenu::~TMenu() {
  Destroying();
  // The items go with the menu (the root item is owned by the menu and freed with its components).
  FItems->Clear();
  SetImages(nullptr);
}

void TMenu::SetImages(TCustomImageList* images) {
  if (FImages == images) return;
  if (FImages) RemoveFreeNotification(FImages);
  FImages = images;
  if (FImages) FreeNotification(FImages);
  ItemChanged(nullptr);
}

void TMenu::SetOwnerDraw(bool value) {
  if (FOwnerDraw == value) return;
  FOwnerDraw = value;
  ItemChanged(nullptr);
}

bool TMenu::IsRightToLeft() const {
  return win::GetSystemMetrics(win::SM_MIDEASTENABLED) != 0 && FBiDiMode != bdLeftToRight;
}

bool TMenu::DispatchCommand(unsigned command) {
  TMenuItem* item = FindCommand(command);
  if (!item || item == FItems) return false;
  item->Click();
  return true;
}

bool TMenu::IsShortCut(TShortCut shortCut) {
  TMenuItem* item = FItems->FindShortCut(shortCut);
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::ItemChanged(TMenuItem*) {}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FImages) {
    FImages = nullptr;
    if (!HasState(csDestroying)) ItemChanged(nullptr);
  }
}

// ---- TPopupMenu ----

void TPopupMenu::Popup(int, int) { OnPopup(this); }

// ---- the form loader ----

void RegisterBaseClasses();

void RegisterMenus() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterBaseClasses();
  RegisterClass<TMenuItem, TComponent>("TMenuItem")
      .Str("Caption", &TMenuItem::SetCaption)
      // The stored shortcut is its number.
      .Int("ShortCut", [](TMenuItem* item, int v) { item->SetShortCut(static_cast<TShortCut>(v)); })
      .Bool("Checked", &TMenuItem::SetChecked)
      .Bool("RadioItem", &TMenuItem::SetRadioItem)
      .Int("GroupIndex", [](TMenuItem* item, int v) { item->SetGroupIndex(static_cast<uint8_t>(v)); })
      .Bool("Default", &TMenuItem::SetDefault)
      .Bool("Enabled", &TMenuItem::SetEnabled)
      .Bool("Visible", &TMenuItem::SetVisible)
      .Object("Bitmap", [](TMenuItem* item) { return item->Bitmap(); })
      .Int("ImageIndex", &TMenuItem::SetImageIndex)
      .Str("Hint", &TMenuItem::SetHint)
      .Event("OnClick", &TMenuItem::OnClick)
      .Event("OnDrawItem", &TMenuItem::OnDrawItem)
      .Event("OnMeasureItem", &TMenuItem::OnMeasureItem)
      .Event("OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem)
      .Children([](TMenuItem* parent, TComponent* child) { parent->Add(As<TMenuItem>(child)); });
  RegisterClass<TMenu, TComponent>("TMenu")
      .NoFactory()
      .Ref<TCustomImageList>("Images", &TMenu::SetImages)
      .Bool("OwnerDraw", &TMenu::SetOwnerDraw)
      .Enum<TBiDiMode>("BiDiMode", &TMenu::SetBiDiMode,
                       {{"bdLeftToRight", bdLeftToRight},
                        {"bdRightToLeft", bdRightToLeft},
                        {"bdRightToLeftNoAlign", bdRightToLeftNoAlign},
                        {"bdRightToLeftReadingOnly", bdRightToLeftReadingOnly}})
      .Bool("ParentBiDiMode", &TMenu::SetParentBiDiMode)
      .Ignore("AutoHotkeys")
      .Ignore("AutoLineReduction")
      // The place of a non-visual component on the design surface.
      .Ignore("Left")
      .Ignore("Top")
      .Children([](TMenu* menu, TComponent* child) { menu->Items()->Add(As<TMenuItem>(child)); });
  RegisterClass<TMainMenu, TMenu>("TMainMenu").Bool("AutoMerge", &TMainMenu::SetAutoMerge);
  RegisterClass<TPopupMenu, TMenu>("TPopupMenu")
      .Enum<TPopupAlignment>("Alignment", &TPopupMenu::SetAlignment,
                             {{"paLeft", paLeft}, {"paRight", paRight}, {"paCenter", paCenter}})
      .Bool("AutoPopup", &TPopupMenu::SetAutoPopup)
      .Event("OnPopup", &TPopupMenu::OnPopup);
}
