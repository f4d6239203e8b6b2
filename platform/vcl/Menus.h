// Menus: the main menu of a form, popup menus and their items, over the platform's menus.
#pragma once
#include <cstdint>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "vcl/TypInfo.h"
#include "win/WinDef.h"

class TMenu;
class TMenuItem;

// A shortcut: the key's virtual-key code in the low byte, the modifiers in the high bits.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// "Ctrl+S", "Shift+Ctrl+F1", "Del"; the empty text for no shortcut or a key without a name.
AnsiString ShortCutToText(TShortCut shortCut);
// The reverse, case-blind; 0 for a text that names no key.
TShortCut TextToShortCut(const AnsiString& text);

// The states of an owner-drawn item (a set).
enum TOwnerDrawStateFlag : unsigned {
  odSelected = 1u << 0, odGrayed = 1u << 1, odDisabled = 1u << 2, odChecked = 1u << 3, odFocused = 1u << 4,
  odDefault = 1u << 5, odHotLight = 1u << 6, odInactive = 1u << 7, odNoAccel = 1u << 8,
  odNoFocusRect = 1u << 9, odReserved1 = 1u << 10, odReserved2 = 1u << 11, odComboBoxEdit = 1u << 12,
};
using TOwnerDrawState = unsigned;

using TMenuDrawItemEvent = TClosure<TObject*, TCanvas*, TRect, bool>;
using TMenuMeasureItemEvent = TClosure<TObject*, TCanvas*, int&, int&>;
using TAdvancedMenuDrawItemEvent = TClosure<TObject*, TCanvas*, TRect, TOwnerDrawState>;

VCL_EXCEPTION(EMenuError, Exception);

// The class library's message to a window whose main menu changed (its bar is laid out again).
constexpr unsigned CM_MENUCHANGED = 0xB031;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  // Frees the items under it and leaves its parent item.
  ~TMenuItem() override;

  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& caption);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut shortCut);
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the radio items of its level with the same GroupIndex.
  void SetChecked(bool checked);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool value);
  uint8_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t index);
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  // Always a bitmap: an item without a picture has an empty one.
  TBitmap* Bitmap() const;
  // Copies the picture; nullptr empties it.
  void SetBitmap(TBitmap* bitmap);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& hint) { FHint = hint; }
  // A separator: the caption is exactly "-".
  bool IsLine() const { return FCaption == "-"; }

  // ---- the items under this one ----
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int index) const;
  TMenuItem* operator[](int index) const { return Items(index); }
  TMenuItem* Parent() const { return FParent; }
  // Place among the parent's items; -1 without a parent.
  int MenuIndex() const;
  void SetMenuIndex(int index);
  int IndexOf(const TMenuItem* item) const;
  void Add(TMenuItem* item);
  // EMenuError "Menu inserted twice" for an item that has a parent, "Menu index out of range" for a
  // bad index.
  void Insert(int index, TMenuItem* item);
  // Takes the item out; it is not freed.
  void Delete(int index);
  // EMenuError "Sub-menu is not in menu" when the item is not one of these.
  void Remove(TMenuItem* item);
  // Frees every item under this one.
  void Clear();

  // The menu at the root of the chain of parents (nullptr for a free item).
  TMenu* GetParentMenu() const;
  // The menu for an item of a menu's Items, otherwise the parent item.
  TComponent* GetParentComponent() const;

  // The number by which the platform menu knows the item (unique in the program).
  unsigned Command() const { return FCommand; }
  // The item with that command among this one and those under it; nullptr when none.
  TMenuItem* FindCommand(unsigned command);
  // The visible, enabled item with that shortcut among those under this one.
  TMenuItem* FindShortCut(TShortCut shortCut);

  // Runs OnClick when the item is enabled.
  virtual void Click();

  // Owner drawing: the class library's own measure goes into width and height, then OnMeasureItem.
  virtual void MeasureItem(TCanvas* ACanvas, int& width, int& height);
  // Fires OnDrawItem with the canvas, the item rectangle and whether the item is selected.
  virtual void DrawItem(TCanvas* ACanvas, TRect ARect, bool selected);

  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;
  // Held, never fired.
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

 protected:
  // Something the platform menu shows changed: its menu rebuilds itself.
  void MenuChanged();

 private:
  friend class TMenu;
  void TurnSiblingsOff();

  AnsiString FCaption;
  TShortCut FShortCut = 0;
  bool FChecked = false;
  bool FRadioItem = false;
  uint8_t FGroupIndex = 0;
  bool FDefault = false;
  bool FEnabled = true;
  bool FVisible = true;
  mutable TBitmap* FBitmap = nullptr;
  int FImageIndex = -1;
  AnsiString FHint;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's Items
  unsigned FCommand;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  // The top-level items are the items of Items.
  TMenuItem* Items() const { return FItems; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* images);
  bool OwnerDraw() const { return FOwnerDraw; }
  // A change rebuilds the platform menu.
  void SetOwnerDraw(bool value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode mode) { FBiDiMode = mode; }
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool value) { FParentBiDiMode = value; }
  // Right to left only on a system with Middle-Eastern language support (SM_MIDEASTENABLED), which this
  // one has not.
  bool IsRightToLeft() const;

  // The item with that command, or nullptr.
  TMenuItem* FindCommand(unsigned command) const { return FItems->FindCommand(command); }
  // Clicks the item with that command; false when there is none.
  bool DispatchCommand(unsigned command);
  // Clicks the enabled, visible item with that shortcut; false when there is none.
  bool IsShortCut(TShortCut shortCut);

  // An item of this menu changed what the platform shows (its caption, state, items): the platform
  // menu is made anew.
  virtual void ItemChanged(TMenuItem* item);

  // The platform menu, made on first use.
  win::HMENU Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  // A window's WM_MEASUREITEM or WM_DRAWITEM for an owner-drawn menu item: the item measures itself
  // (on a canvas in the menu font) or fires its OnDrawItem (on a canvas over the device context it
  // came with). False when the message is about no menu item.
  static bool DispatchOwnerDraw(unsigned message, intptr_t lParam);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  virtual win::HMENU CreateMenuHandle() = 0;
  void DestroyHandle();

 private:
  void AppendItems(win::HMENU handle, TMenuItem* parent, bool topLevel);

  TMenuItem* FItems;
  win::HMENU FHandle = nullptr;
  std::vector<win::HBITMAP> FBitmaps;  // the pictures of the platform menu's items
  TCustomImageList* FImages = nullptr;
  bool FOwnerDraw = false;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
  ~TMainMenu() override;
  bool AutoMerge() const { return FAutoMerge; }
  void SetAutoMerge(bool value) { FAutoMerge = value; }
  // The window whose bar this menu is (the form sets it); told of every change (CM_MENUCHANGED).
  win::HWND WindowHandle() const { return FWindowHandle; }
  void SetWindowHandle(win::HWND hwnd);
  void ItemChanged(TMenuItem* item) override;

 protected:
  win::HMENU CreateMenuHandle() override;

 private:
  bool FAutoMerge = false;
  win::HWND FWindowHandle = nullptr;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* owner) : TMenu(owner) {}
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment alignment) { FAlignment = alignment; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool value) { FAutoPopup = value; }
  // The control whose right click opened the menu (set before Popup).
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* component) { FPopupComponent = component; }
  // Fires OnPopup, then shows the menu with its top-left corner at the screen point (x, y).
  virtual void Popup(int x, int y);

  TNotifyEvent OnPopup;

 protected:
  win::HMENU CreateMenuHandle() override;

 private:
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
  TComponent* FPopupComponent = nullptr;
};

VCL_REGISTER_UNIT(RegisterMenus)
