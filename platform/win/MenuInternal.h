// The menu objects behind HMENU and the parts of the menu code that share them: layout, painting and
// tracking.
#pragma once
#include <string>
#include <vector>

#include "win/WinMenu.h"

namespace win {

struct HMENU__ {
  struct Item {
    UINT type = MFT_STRING;  // MFT_*
    UINT state = 0;          // MFS_*
    UINT id = 0;
    HMENU sub = nullptr;
    ULONG_PTR data = 0;
    std::string text;
    HBITMAP bitmap = nullptr;
    // Measured once, when the level is first shown.
    bool measured = false;
    int width = 0, height = 0;
    // Laid out: in the popup's client area, or in the bar (bar coordinates).
    RECT rect;
    bool Separator() const { return (type & MFT_SEPARATOR) != 0; }
    bool OwnerDraw() const { return (type & MFT_OWNERDRAW) != 0; }
    bool Disabled() const { return (state & MFS_GRAYED) != 0; }
  };
  bool popup = false;
  std::vector<Item> items;
  // Laid out size: of the popup's client area, or of the bar.
  int width = 0, height = 0;
};

}  // namespace win

namespace win::menus {

// A window's device context, given back when it goes (also when a message handler raises an error).
struct WindowDC {
  WindowDC(HWND window, bool whole) : hwnd(window), dc(whole ? GetWindowDC(window) : GetDC(window)) {}
  ~WindowDC() { ReleaseDC(hwnd, dc); }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HWND hwnd;
  HDC dc;
};

using Menu = HMENU__;
using Item = HMENU__::Item;

// The live menu of a handle, nullptr for anything else.
Menu* Live(HMENU menu);
// The item at a position or with a command (searched through the submenus), nullptr when none.
Item* ItemAt(Menu* menu, UINT item, bool byPosition, Menu** holder = nullptr, int* position = nullptr);

// ---- bars ----
struct Bar {
  HMENU menu = nullptr;
  POINT place{4, 30};  // top-left of the bar in the window
  int width = 0;       // laid out for this width
  int height = 0;
  int selected = -1;   // the item shown selected
};
// The bar of a window (nullptr without a menu).
Bar* BarOf(HWND hwnd);
// The bar's rectangle on the screen.
RECT BarScreenRect(HWND hwnd, const Bar& bar);

// ---- measuring and layout ----
// Columns of a popup item in the classic look, in pixels: the check mark or picture at the left, the
// submenu arrow at the right.
constexpr int CheckColumn = 20;
constexpr int ArrowColumn = 16;
// An item's text: the caption, and the shortcut text after a tab.
struct ItemText {
  std::string caption, shortcut;
};
ItemText SplitText(const std::string& text);
// The size of a bitmap (0 x 0 for none).
SIZE BitmapSize(HBITMAP bitmap);
// Measures the items not measured yet: owner-drawn ones through WM_MEASUREITEM to owner, the others
// from their text in the menu font. False when a handler destroyed the menu meanwhile (the layouts then
// stop and leave it).
bool MeasureItems(Menu& menu, HWND owner, bool inBar);
void LayoutPopup(Menu& menu, HWND owner);
// Returns the bar's height.
int LayoutBar(Menu& menu, HWND owner, int width);
// The menu font (bold for a default item); kept for the program's life.
HFONT MenuFont(bool bold);
// The character after the "&" of a text, in upper case (0 when none).
char Mnemonic(const std::string& text);

// ---- painting ----
// The classic raised frame of a popup window, and its client area in the menu colour.
void PaintPopupWindow(HWND popup);
// One item of a popup level or of the bar: owner-drawn through WM_DRAWITEM to owner, others by the
// platform. action: ODA_DRAWENTIRE or ODA_SELECT.
void DrawPopupItem(Menu& menu, int index, HWND owner, HWND popup, bool selected, UINT action);
void DrawBarItem(HWND hwnd, Bar& bar, int index, bool selected, UINT action);
// The whole bar: background, then every item.
void PaintBar(HWND hwnd, Bar& bar);

}  // namespace win::menus
