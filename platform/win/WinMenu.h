// Menus: menu bars in a window's frame and popup menu windows, owner-drawn items, window messages.
#pragma once
#include "win/WinDef.h"
#include "win/WinUser.h"

namespace win {

using UINT_PTR = uintptr_t;

// ---- messages to a window ----

// The procedure that takes the messages of a window; a window without one ignores them (0).
using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Sets the window's procedure; returns the one it had.
WNDPROC SetWindowProcA(HWND hwnd, WNDPROC proc);
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// What a window does with a message its procedure does not take: the frame's menu bar (a press on it,
// the menu key) is handled here.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

enum : UINT {
  WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_INITMENUPOPUP = 0x0117, WM_MENUSELECT = 0x011F,
  WM_NCCALCSIZE = 0x0083, WM_NCLBUTTONDOWN = 0x00A1, WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212,
};
// WM_NCLBUTTONDOWN: wParam the hit-test code, lParam the screen point (x low, y high, 16 bits each).
enum : WPARAM { HTMENU = 5 };
// WM_SYSCOMMAND SC_KEYMENU: lParam 0 (F10, Alt) selects the bar's first item; a character opens the
// top-level item whose mnemonic it is.
enum : WPARAM { SC_KEYMENU = 0xF100 };

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int low, int high) {
  return static_cast<LPARAM>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}

// ---- menus ----

enum : UINT {
  MF_STRING = 0x0000, MF_ENABLED = 0x0000, MF_UNCHECKED = 0x0000, MF_BYCOMMAND = 0x0000,
  MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_BITMAP = 0x0004, MF_CHECKED = 0x0008, MF_POPUP = 0x0010,
  MF_MENUBARBREAK = 0x0020, MF_MENUBREAK = 0x0040, MF_HILITE = 0x0080, MF_OWNERDRAW = 0x0100,
  MF_BYPOSITION = 0x0400, MF_SEPARATOR = 0x0800, MF_DEFAULT = 0x1000, MF_RIGHTJUSTIFY = 0x4000,
};
enum : UINT {
  MFT_STRING = 0x0000, MFT_BITMAP = 0x0004, MFT_MENUBARBREAK = 0x0020, MFT_MENUBREAK = 0x0040,
  MFT_OWNERDRAW = 0x0100, MFT_RADIOCHECK = 0x0200, MFT_SEPARATOR = 0x0800, MFT_RIGHTORDER = 0x2000,
  MFT_RIGHTJUSTIFY = 0x4000,
};
enum : UINT {
  MFS_ENABLED = 0x0000, MFS_UNCHECKED = 0x0000, MFS_GRAYED = 0x0003, MFS_DISABLED = 0x0003,
  MFS_CHECKED = 0x0008, MFS_HILITE = 0x0080, MFS_DEFAULT = 0x1000,
};
enum : UINT {
  MIIM_STATE = 0x0001, MIIM_ID = 0x0002, MIIM_SUBMENU = 0x0004, MIIM_CHECKMARKS = 0x0008, MIIM_TYPE = 0x0010,
  MIIM_DATA = 0x0020, MIIM_STRING = 0x0040, MIIM_BITMAP = 0x0080, MIIM_FTYPE = 0x0100,
};

struct MENUITEMINFOA {
  UINT cbSize = sizeof(MENUITEMINFOA);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  HBITMAP hbmpChecked = nullptr;
  HBITMAP hbmpUnchecked = nullptr;
  ULONG_PTR dwItemData = 0;
  LPSTR dwTypeData = nullptr;  // the text (ANSI), "\t" before the shortcut text
  UINT cch = 0;
  HBITMAP hbmpItem = nullptr;  // a picture in the check column (not owned)
};

// A menu bar and a popup menu (a drop-down level or a shortcut menu); empty.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the menus of its popup items.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// flags: MF_STRING, MF_SEPARATOR, MF_OWNERDRAW, MF_POPUP (id is then the submenu), MF_CHECKED,
// MF_GRAYED, MF_DISABLED, MF_DEFAULT; text: the item's text (MF_STRING) or its item data (MF_OWNERDRAW).
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
// The fields named by info->fMask; dwTypeData/cch as the system: a buffer of cch bytes.
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// The window's menu bar. SetMenu makes the menu the bar of the window (nullptr removes it).
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Measures the bar's owner-drawn items again, lays the bar out and paints it into the window's frame;
// when its height changed, the window hears it first (WM_NCCALCSIZE).
BOOL DrawMenuBar(HWND hwnd);
// Paints the bar as it is laid out (after the window moved or changed its size).
BOOL RedrawMenuBar(HWND hwnd);
// The height the window's menu bar takes in a window whose frame leaves it width pixels: one line of
// items, more when they do not fit; 0 without a menu. Measures owner-drawn items first.
int GetMenuBarHeight(HWND hwnd, int width);
// Where the bar stands in the window (window coordinates; set by the window's owner, default below a
// 4-pixel border and a 26-pixel caption).
void SetMenuBarPlace(HWND hwnd, POINT topLeft);
// An item's rectangle on the screen: of the bar (hwnd given) or of a popup level being shown.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect);

enum : UINT {
  TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_LEFTALIGN = 0x0000, TPM_CENTERALIGN = 0x0004,
  TPM_RIGHTALIGN = 0x0008, TPM_TOPALIGN = 0x0000, TPM_VCENTERALIGN = 0x0010, TPM_BOTTOMALIGN = 0x0020,
  TPM_NONOTIFY = 0x0080, TPM_RETURNCMD = 0x0100,
};
// Shows the popup menu at the screen point and tracks it until an item is chosen or the menu is closed.
// Owner-drawn items are measured and drawn through messages to owner. With TPM_RETURNCMD the chosen
// item's id is returned (0 for none); otherwise WM_COMMAND goes to owner and the result is TRUE.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// Closes the menus being tracked.
BOOL EndMenu();

// The popup windows of the menus being tracked, innermost last (for tests and the screen).
int GetMenuWindowCount();
HWND GetMenuWindow(int index);
HMENU GetMenuOfWindow(HWND popup);

}  // namespace win
