/*
 * Keeps a tree of TMenuItem objects that the program edits, and a platform menu made from it on
 * first use. A change to an item climbs through MenuChanged to the menu at the root, whose
 * ItemChanged makes an existing platform menu anew. A choice in a popup menu comes back as a
 * command number, which DispatchCommand turns into a click; key presses come in through
 * IsShortCut. Owner-draw messages carry an item's address, which is looked up in a shared set of
 * live items before use. A main menu also hands its new platform menu to its window.
 */
#include "vcl/Menus.h"

#include <algorithm>
#include <set>

#include "vcl/SysUtils.h"
#include "win/Windows.h"
#include "win/WinMenu.h"

using namespace win;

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

// The order here is the order in the text: Shift, Ctrl, Alt.
constexpr struct {
  TShortCut Flag;
  const char* Name;
} Modifiers[] = {{scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}};

// Digits and letters have their ASCII codes as virtual-key codes. 0x70 to 0x87 are F1 to F24: 0x74
// gives 0x74 - 0x70 + 1 = 5, so "F5". A code without a name gives the empty text, which both
// converters below take as no key.
AnsiString KeyText(uint16_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return AnsiString(1, static_cast<char>(key));
  if (key >= 0x70 && key <= 0x87) return "F" + IntToStr(key - 0x70 + 1);
  for (const KeyName& k : KeyNames)
    if (k.Key == key) return k.Name;
  return AnsiString();
}

// The items that exist: an owner-draw message names its item by address.
std::set<const TMenuItem*>& LiveItems() {
  // Made on the first call, so an item built during static initialisation finds the set ready.
  static std::set<const TMenuItem*> items;
  return items;
}

unsigned NextCommand() {
  // Command numbers fit the 16 bits of a command message; 0 is no command.
  static unsigned next = 0;
  // Runs from 1 to 65535 and then starts again: 65535 % 65535 + 1 = 1, so 0 never comes out.
  next = next % 0xFFFF + 1;
  return next;
}

}  // namespace

AnsiString ShortCutToText(TShortCut shortCut) {
  // For 0x6053 the low byte is 0x53, "S", and the bits 0x2000 and 0x4000 make it "Shift+Ctrl+S".
  // Modifiers without a key, such as 0x4000, give no text.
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
  // The passes go on until one finds nothing, so the modifiers may come in any order.
  // "ctrl+shift+s" loses "ctrl+" in the first pass and "shift+" in the second, which leaves "s".
  for (bool found = true; found;) {
    found = false;
    for (auto& m : Modifiers) {
      size_t n = std::char_traits<char>::length(m.Name);
      // The text must be longer than the modifier, so something is left to name the key. "Ctrl+"
      // alone stays whole, matches no key name and gives 0.
      if (rest.size() > n && SameText(rest.substr(0, n), m.Name)) {
        flags |= m.Flag;
        rest.remove_prefix(n);
        found = true;
      }
    }
  }
  // The names come from KeyText, so both directions share one table. "s" matches 0x53, and with
  // the flags 0x6000 the result is 0x6053.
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
  LiveItems().insert(this);
  if (owner) owner->InsertComponent(this);
}

TMenuItem::~TMenuItem() {
  // Comes first so that MenuChanged is quiet for this item: freeing the children below then causes
  // no rebuild for each of them. Leaving the parent afterwards rebuilds the menu once, unless the
  // parent is being destroyed too.
  Destroying();
  if (Owner()) Owner()->RemoveComponent(this);
  Clear();
  if (FParent) FParent->Remove(this);
  delete FBitmap;
  LiveItems().erase(this);
}

void TMenuItem::SetCaption(const AnsiString& caption) {
  // An equal value ends here, because MenuChanged can cost a rebuild of the whole platform menu.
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

// Keeps one checked radio item per group and level. It writes FChecked directly, so the caller's
// single MenuChanged covers the whole group. An item without a parent has no level yet; Insert
// makes up for that when it joins one.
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
  // Must follow the loop, which clears the flag of this item along with its siblings.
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
  // Made on the first request, even a const one, hence the mutable field. The item owns the bitmap
  // and frees it in its destructor.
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
  // The parent holds at least this item, so count - 1 is not below 0. Places past an end move to
  // that end: among three items, 7 becomes 2.
  index = std::clamp(index, 0, count - 1);
  if (index == MenuIndex()) return;
  // Insert refuses an item that has a parent, so it is taken out first. The index then counts
  // places without it: moving A to 2 in A, B, C leaves B, C and gives B, C, A.
  parent->Delete(MenuIndex());
  parent->Insert(index, this);
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// The checks come before the first change, so a refused item leaves both sides as they were. An
// index equal to Count appends, and null is ignored. The new parent frees the item in Clear or its
// destructor.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (item->FParent) throw EMenuError("Menu inserted twice");
  if (index < 0 || index > Count()) throw EMenuError("Menu index out of range");
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
  // A checked radio item that joins wins over the one checked so far in its group. This needs
  // FParent, set just above.
  if (item->FChecked && item->FRadioItem) item->TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::Delete(int index) {
  // Raises EMenuError for a bad index before anything changes.
  TMenuItem* item = Items(index);
  FItems.erase(FItems.begin() + index);
  item->FParent = nullptr;
  // The notice starts from this item, since the one taken out has no way up to the menu any more.
  if (!HasState(csDestroying)) MenuChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
  int index = IndexOf(item);
  if (index < 0) throw EMenuError("Sub-menu is not in menu");
  Delete(index);
}

// Each child's destructor takes it out of FItems through Remove, which is what ends the loop.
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

// Searches depth first, this item before those under it, so a menu's root item can be the answer
// too.
TMenuItem* TMenuItem::FindCommand(unsigned command) {
  if (FCommand == command) return this;
  for (TMenuItem* item : FItems)
    if (TMenuItem* found = item->FindCommand(command)) return found;
  return nullptr;
}

// A hidden or disabled item is passed over with everything under it, so the shortcuts of a
// disabled submenu do not work. Zero is turned away first, as it would match an item without a
// shortcut.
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
  // The class library's own measure: a separator's height; else the caption (its "&" marks left out),
  // the shortcut text, and the picture or the check column.
  constexpr int SeparatorHeight = 8, CheckWidth = 16, Gap = 4, ShortCutGap = 16, TextPadding = 6;
  TMenu* menu = GetParentMenu();
  // Only the items on a main menu's bar are top level here; the first level of a popup menu is
  // measured with check column and shortcut.
  bool topLevel = menu && dynamic_cast<TMainMenu*>(menu) && FParent == menu->Items();
  if (IsLine()) {
    width = 0;
    height = SeparatorHeight;
  } else {
    RECT text{0, 0, 0, 0};
    DrawTextA(ACanvas->Handle(), FCaption.c_str(), static_cast<int>(FCaption.size()), &text,
              DT_SINGLELINE | DT_CALCRECT);
    // The height of "W" is the least, so an empty caption still gets a full line.
    int textHeight = std::max<int>(text.Bottom - text.Top, ACanvas->TextHeight("W"));
    int imageWidth = 0, imageHeight = 0;
    if (menu && menu->Images() && FImageIndex >= 0) {
      imageWidth = menu->Images()->Width();
      imageHeight = menu->Images()->Height();
    } else if (Bitmap()->Width() > 0) {
      imageWidth = Bitmap()->Width();
      imageHeight = Bitmap()->Height();
    }
    // Below the top level, a caption 40 wide and 13 high without a picture, with a shortcut text
    // 30 wide, takes 40 + 16 + 2 * 4 + 16 + 30 = 110 by max(13 + 6, 0 + 4) = 19. A picture of 16 x
    // 16 leaves the width and makes the height 16 + 4 = 20.
    width = text.Right - text.Left;
    if (topLevel) {
      if (imageWidth > 0) width += imageWidth + Gap;
    } else {
      width += std::max(CheckWidth, imageWidth) + 2 * Gap;
      if (FShortCut != 0) width += ShortCutGap + ACanvas->TextWidth(ShortCutToText(FShortCut));
    }
    height = std::max(textHeight + TextPadding, imageHeight + Gap);
  }
  // Comes last, so that the sizes a handler sets are the ones that stand.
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
  // Must come first: ItemChanged then returns at once while the items and the image list go. A
  // rebuild from here would call CreateMenuHandle, which is pure virtual in this class.
  Destroying();
  DestroyHandle();
  // The items go with the menu (the root item is owned by the menu and freed with its components).
  FItems->Clear();
  SetImages(nullptr);
}

// The list is not owned. The free notification lets Notification drop the pointer if the list is
// freed before the menu.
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
  // The root item has a command number too but is never shown, so it does not count. A disabled
  // item counts as found and gives true, though its Click does nothing.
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

// Rebuilds everything, whichever item changed. Before the first call of Handle there is nothing to
// rebuild, so filling a new menu costs no platform work here.
void TMenu::ItemChanged(TMenuItem*) {
  if (HasState(csDestroying) || !FHandle) return;
  DestroyHandle();
  Handle();
}

HMENU TMenu::Handle() {
  if (!FHandle) {
    FHandle = CreateMenuHandle();
    AppendItems(FHandle, FItems, true);
  }
  return FHandle;
}

// The menu goes before the pictures its items refer to. A second call finds nothing left to do.
void TMenu::DestroyHandle() {
  if (FHandle) DestroyMenu(FHandle);
  FHandle = nullptr;
  for (HBITMAP b : FBitmaps) DeleteObject(b);
  FBitmaps.clear();
}

// Fills one level and calls itself for each submenu. Hidden items are left out, so a position in
// the platform menu can differ from MenuIndex; the command number and the address stored below
// identify the item instead.
void TMenu::AppendItems(HMENU handle, TMenuItem* parent, bool topLevel) {
  for (TMenuItem* item : parent->FItems) {
    if (!item->Visible()) continue;
    MENUITEMINFOA info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    info.wID = item->Command();
    info.dwItemData = reinterpret_cast<ULONG_PTR>(item);
    if (item->IsLine()) info.fType |= MFT_SEPARATOR;
    if (FOwnerDraw) info.fType |= MFT_OWNERDRAW;
    if (item->RadioItem()) info.fType |= MFT_RADIOCHECK;
    if (item->Checked()) info.fState |= MFS_CHECKED;
    if (!item->Enabled()) info.fState |= MFS_GRAYED;
    if (item->Default()) info.fState |= MFS_DEFAULT;
    AnsiString text = item->Caption();
    if (!FOwnerDraw && !item->IsLine()) {
      if (item->ShortCut() != 0 && !topLevel) text += "\t" + ShortCutToText(item->ShortCut());
      info.fMask |= MIIM_STRING;
      // Points into text, which has to live until InsertMenuItemA at the end of this pass.
      info.dwTypeData = text.data();
      // The picture that the platform shows in the check column.
      QImage picture;
      // The image list goes before the item's own bitmap. An index past the end of the list gives
      // a null image and so no picture.
      if (FImages && item->ImageIndex() >= 0)
        picture = FImages->Image(item->ImageIndex());
      else if (item->Bitmap()->Width() > 0)
        picture = item->Bitmap()->MaskedImage();
      if (!picture.isNull() && !topLevel) {
        info.fMask |= MIIM_BITMAP;
        info.hbmpItem = CreateBitmapFromImage(picture);
        FBitmaps.push_back(info.hbmpItem);
      }
    }
    if (item->Count() > 0) {
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = CreatePopupMenu();
      AppendItems(info.hSubMenu, item, false);
    }
    // TRUE makes the second argument a position, and -1 appends, which keeps the order of FItems.
    InsertMenuItemA(handle, static_cast<UINT>(-1), TRUE, &info);
  }
}

namespace {

// The canvas of an owner-drawn item: over the device context of the request, in the system's menu font;
// it gives the device context back as it found it.
class TItemCanvas : public TCanvas {
 public:
  explicit TItemCanvas(HDC dc) {
    SetHandle(dc);
    NONCLIENTMETRICSA metrics;
    // The platform tells the structure's layout by its size, so this is set before the call. If
    // the call fails, the canvas keeps the font it has.
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0)) {
      // The font takes the handle over.
      Font()->SetHandle(CreateFontIndirectA(&metrics.lfMenuFont));
    }
    Font()->SetColor(clMenuText);
  }
  ~TItemCanvas() override { SetHandle(nullptr); }
};

}  // namespace

bool TMenu::DispatchOwnerDraw(unsigned message, intptr_t lParam) {
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    auto* item = reinterpret_cast<TMenuItem*>(measure->itemData);
    // Other controls send these messages too, with data of their own, so the type is checked. The
    // set compares addresses only: an item already freed is turned down without being read.
    if (measure->CtlType != ODT_MENU || !LiveItems().count(item)) return false;
    // A measure request brings no device context, so a memory one serves for this call. Declared
    // before the canvas, it is deleted after the canvas has let go of it.
    struct MemoryDC {
      HDC dc = CreateCompatibleDC(nullptr);
      ~MemoryDC() { DeleteDC(dc); }
    } dc;
    TItemCanvas canvas(dc.dc);
    int width = static_cast<int>(measure->itemWidth), height = static_cast<int>(measure->itemHeight);
    item->MeasureItem(&canvas, width, height);
    // The fields are unsigned: without the lower bound, a handler's -1 would become 4294967295.
    measure->itemWidth = static_cast<UINT>(std::max(width, 0));
    measure->itemHeight = static_cast<UINT>(std::max(height, 0));
    return true;
  }
  if (message == WM_DRAWITEM) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    auto* item = reinterpret_cast<TMenuItem*>(draw->itemData);
    if (draw->CtlType != ODT_MENU || !LiveItems().count(item)) return false;
    TItemCanvas canvas(draw->hDC);
    item->DrawItem(&canvas, draw->rcItem, (draw->itemState & ODS_SELECTED) != 0);
    return true;
  }
  return false;
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FImages) {
    // Dropped before the rebuild, which would otherwise ask the list for pictures while it is
    // being freed.
    FImages = nullptr;
    if (!HasState(csDestroying)) ItemChanged(nullptr);
  }
}

// ---- TMainMenu ----

TMainMenu::~TMainMenu() {
  Destroying();
  // The window has to let go of the menu here, before the base destructor destroys it.
  // HandleAllocated is asked first because Handle would build a menu just to compare it. A window
  // that shows another menu is left alone.
  if (FWindowHandle && HandleAllocated() && GetMenu(FWindowHandle) == Handle()) win::SetMenu(FWindowHandle, nullptr);
}

HMENU TMainMenu::CreateMenuHandle() { return CreateMenu(); }

void TMainMenu::SetWindowHandle(HWND hwnd) { FWindowHandle = hwnd; }

void TMainMenu::ItemChanged(TMenuItem* item) {
  TMenu::ItemChanged(item);
  if (HasState(csDestroying) || !FWindowHandle) return;
  // The rebuild gave the menu a new handle, so the window must get it before it is told to lay out
  // its bar. If there was no platform menu yet, Handle makes it now.
  win::SetMenu(FWindowHandle, Handle());
  SendMessageA(FWindowHandle, CM_MENUCHANGED, 0, 0);
}

// ---- TPopupMenu ----

namespace {

// The window that owns the popup menus while they are shown: it takes their owner-draw messages.
LRESULT PopupListProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  // TRUE tells the platform that the message was handled; all others get FALSE.
  return TMenu::DispatchOwnerDraw(message, lParam) ? TRUE : FALSE;
}

// One window, made for the first popup and then kept, serves every popup menu.
HWND PopupList() {
  static HWND window = nullptr;
  if (!window) {
    window = CreatePlatformWindow(nullptr);
    SetWindowProcA(window, PopupListProc);
  }
  return window;
}

}  // namespace

HMENU TPopupMenu::CreateMenuHandle() { return CreatePopupMenu(); }

void TPopupMenu::Popup(int x, int y) {
  // Runs before Handle is asked, so what the handler adds, hides or checks is in the menu shown.
  OnPopup(this);
  UINT align = FAlignment == paRight ? TPM_RIGHTALIGN : FAlignment == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN;
  // With TPM_RETURNCMD the call returns the chosen command instead of sending it to the window. 0
  // means no choice, and NextCommand gives no item that number.
  UINT command = static_cast<UINT>(TrackPopupMenu(Handle(), align | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0,
                                                  PopupList(), nullptr));
  if (command) DispatchCommand(command);
}

// ---- the form loader ----

void RegisterBaseClasses();

void RegisterMenus() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a nested call ends at once too.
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
  // TMenu is abstract and so has no factory; it is registered ahead of the two menu classes that
  // name it as their base.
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
