// Menu objects, their items, the menu bars of windows, and the messages to windows.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "win/MenuInternal.h"

namespace win {

namespace {

std::set<HMENU>& LiveMenus() {
  static std::set<HMENU> menus;
  return menus;
}

std::map<HWND, WNDPROC>& Procs() {
  static std::map<HWND, WNDPROC> procs;
  return procs;
}

std::map<HWND, menus::Bar>& Bars() {
  static std::map<HWND, menus::Bar> bars;
  return bars;
}

HMENU NewMenu(bool popup) {
  auto* menu = new HMENU__;
  menu->popup = popup;
  LiveMenus().insert(menu);
  return menu;
}

}  // namespace

// ---- messages ----

WNDPROC SetWindowProcA(HWND hwnd, WNDPROC proc) {
  auto& procs = Procs();
  WNDPROC old = procs.count(hwnd) ? procs[hwnd] : nullptr;
  if (proc)
    procs[hwnd] = proc;
  else
    procs.erase(hwnd);
  return old;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Procs().find(hwnd);
  if (it == Procs().end() || !IsWindow(hwnd)) return 0;
  return it->second(hwnd, message, wParam, lParam);
}

// ---- menus ----

namespace menus {

Menu* Live(HMENU menu) { return LiveMenus().count(menu) ? menu : nullptr; }

Item* ItemAt(Menu* menu, UINT item, bool byPosition, Menu** holder, int* position) {
  if (!menu) return nullptr;
  if (byPosition) {
    if (item >= menu->items.size()) return nullptr;
    if (holder) *holder = menu;
    if (position) *position = static_cast<int>(item);
    return &menu->items[item];
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    Item& it = menu->items[i];
    if (!it.sub && it.id == item) {
      if (holder) *holder = menu;
      if (position) *position = static_cast<int>(i);
      return &it;
    }
    if (Item* found = ItemAt(Live(it.sub), item, false, holder, position)) return found;
  }
  return nullptr;
}

Bar* BarOf(HWND hwnd) {
  auto it = Bars().find(hwnd);
  if (it == Bars().end() || !Live(it->second.menu) || !IsWindow(hwnd)) return nullptr;
  return &it->second;
}

RECT BarScreenRect(HWND hwnd, const Bar& bar) {
  RECT window;
  GetWindowRect(hwnd, &window);
  RECT r{window.Left + bar.place.X, window.Top + bar.place.Y, 0, 0};
  r.Right = r.Left + bar.width;
  r.Bottom = r.Top + bar.height;
  return r;
}

}  // namespace menus

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL IsMenu(HMENU menu) { return menus::Live(menu) ? TRUE : FALSE; }

BOOL DestroyMenu(HMENU menu) {
  if (!menus::Live(menu)) return FALSE;
  LiveMenus().erase(menu);
  for (auto& item : menu->items)
    if (item.sub) DestroyMenu(item.sub);
  delete menu;
  return TRUE;
}

BOOL InsertMenuItemA(HMENU handle, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  menus::Menu* menu = menus::Live(handle);
  if (!menu || !info) return FALSE;
  menus::Item it;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it.type = info->fType;
  if (info->fMask & MIIM_STATE) it.state = info->fState;
  if (info->fMask & MIIM_ID) it.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) it.sub = info->hSubMenu;
  if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
  if (info->fMask & MIIM_BITMAP) it.bitmap = info->hbmpItem;
  bool hasText = (info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && !(it.type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP)));
  if (hasText && info->dwTypeData) it.text = info->dwTypeData;
  size_t at = menu->items.size();
  if (byPosition) {
    at = std::min<size_t>(item, at);
  } else {
    menus::Menu* holder = nullptr;
    int position = 0;
    if (menus::ItemAt(menu, item, false, &holder, &position) && holder == menu) at = static_cast<size_t>(position);
  }
  menu->items.insert(menu->items.begin() + static_cast<long>(at), std::move(it));
  return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  MENUITEMINFOA info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
  info.fType = flags & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_MENUBREAK | MFT_MENUBARBREAK | MFT_RIGHTJUSTIFY |
                        MFT_BITMAP);
  info.fState = flags & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT | MFS_HILITE);
  if (flags & MF_POPUP) {
    info.fMask |= MIIM_SUBMENU;
    info.hSubMenu = reinterpret_cast<HMENU>(id);
  } else {
    info.wID = static_cast<UINT>(id);
  }
  if (flags & MF_OWNERDRAW) {
    info.dwItemData = reinterpret_cast<ULONG_PTR>(text);
  } else if (!(flags & MF_SEPARATOR) && text) {
    info.fMask |= MIIM_STRING;
    info.dwTypeData = const_cast<LPSTR>(text);
  }
  return InsertMenuItemA(menu, static_cast<UINT>(-1), TRUE, &info);
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
  menus::Item* it = menus::ItemAt(menus::Live(menu), item, byPosition);
  if (!it || !info) return FALSE;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type;
  if (info->fMask & MIIM_STATE) info->fState = it->state;
  if (info->fMask & MIIM_ID) info->wID = it->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
  if (info->fMask & MIIM_BITMAP) info->hbmpItem = it->bitmap;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (info->dwTypeData && info->cch > 0) {
      size_t n = std::min<size_t>(it->text.size(), info->cch - 1);
      std::memcpy(info->dwTypeData, it->text.data(), n);
      info->dwTypeData[n] = '\0';
    }
    info->cch = static_cast<UINT>(it->text.size());
  }
  return TRUE;
}

namespace {

BOOL TakeOut(HMENU handle, UINT item, UINT flags, bool destroy) {
  menus::Menu* holder = nullptr;
  int position = 0;
  menus::Item* it = menus::ItemAt(menus::Live(handle), item, (flags & MF_BYPOSITION) != 0, &holder, &position);
  if (!it) return FALSE;
  HMENU sub = it->sub;
  holder->items.erase(holder->items.begin() + position);
  if (destroy && sub) DestroyMenu(sub);
  return TRUE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return TakeOut(menu, item, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return TakeOut(menu, item, flags, false); }

int GetMenuItemCount(HMENU handle) {
  menus::Menu* menu = menus::Live(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  menus::Item* it = menus::ItemAt(menus::Live(menu), static_cast<UINT>(position), true);
  if (!it) return static_cast<UINT>(-1);
  return it->sub ? static_cast<UINT>(-1) : it->id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  menus::Item* it = menus::ItemAt(menus::Live(menu), static_cast<UINT>(position), true);
  return it ? it->sub : nullptr;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  menus::Item* it = menus::ItemAt(menus::Live(menu), item, (flags & MF_BYPOSITION) != 0);
  if (!it) return static_cast<UINT>(-1);
  UINT state = it->state | (it->type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_MENUBREAK | MFT_MENUBARBREAK));
  if (it->sub) state |= MF_POPUP | (static_cast<UINT>(it->sub->items.size()) << 8);
  return state;
}

// ---- the bar of a window ----

BOOL SetMenu(HWND hwnd, HMENU menu) {
  if (!IsWindow(hwnd)) return FALSE;
  if (menu && !menus::Live(menu)) return FALSE;
  if (!menu) {
    Bars().erase(hwnd);
    return TRUE;
  }
  menus::Bar& bar = Bars()[hwnd];
  bar.menu = menu;
  bar.selected = -1;
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  menus::Bar* bar = menus::BarOf(hwnd);
  return bar ? bar->menu : nullptr;
}

void SetMenuBarPlace(HWND hwnd, POINT topLeft) {
  if (menus::Bar* bar = menus::BarOf(hwnd)) bar->place = topLeft;
}

int GetMenuBarHeight(HWND hwnd, int width) {
  menus::Bar* bar = menus::BarOf(hwnd);
  if (!bar) return 0;
  bar->width = width;
  int height = menus::LayoutBar(*bar->menu, hwnd, width);
  // A measure handler may have taken the bar away.
  if (!(bar = menus::BarOf(hwnd))) return 0;
  bar->height = height;
  return height;
}

BOOL DrawMenuBar(HWND hwnd) {
  menus::Bar* bar = menus::BarOf(hwnd);
  if (!bar) return IsWindow(hwnd) ? TRUE : FALSE;
  for (auto& item : bar->menu->items) item.measured = false;
  int height = menus::LayoutBar(*bar->menu, hwnd, bar->width);
  if (!(bar = menus::BarOf(hwnd))) return TRUE;
  if (height != bar->height) {
    bar->height = height;
    SendMessageA(hwnd, WM_NCCALCSIZE, 0, 0);
    if (!(bar = menus::BarOf(hwnd))) return TRUE;
  }
  menus::PaintBar(hwnd, *bar);
  return TRUE;
}

BOOL RedrawMenuBar(HWND hwnd) {
  menus::Bar* bar = menus::BarOf(hwnd);
  if (!bar) return IsWindow(hwnd) ? TRUE : FALSE;
  menus::PaintBar(hwnd, *bar);
  return TRUE;
}

}  // namespace win
