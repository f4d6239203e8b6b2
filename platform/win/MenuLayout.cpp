// Measuring menu items and laying out popup levels and menu bars.
#include <algorithm>

#include "win/CodePage.h"
#include "win/MenuInternal.h"

namespace win::menus {

namespace {

// Gaps of the classic look, in pixels.
constexpr int ShortCutGap = 24;      // between the caption and the shortcut text
constexpr int TextPadding = 6;       // added to the text's height
constexpr int SeparatorHeight = 9;   // a separator of a popup level
constexpr int BarItemPadding = 8;    // on each side of a bar item's text

// The text without its mnemonic marks, as drawn.
SIZE TextSize(HDC dc, const std::string& text) {
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return SIZE{r.Right - r.Left, r.Bottom - r.Top};
}

void MeasureText(HDC dc, Item& item, bool inBar) {
  if (item.Separator()) {
    item.width = 0;
    item.height = inBar ? 0 : SeparatorHeight;
    return;
  }
  auto [caption, shortcut] = SplitText(item.text);
  SelectObject(dc, MenuFont((item.state & MFS_DEFAULT) != 0));
  SIZE text = TextSize(dc, caption.empty() ? std::string(" ") : caption);
  if (inBar) {
    // As high as its line: only owner-drawn items make a line higher.
    item.width = text.cx + 2 * BarItemPadding;
    item.height = 0;
    return;
  }
  SIZE picture = BitmapSize(item.bitmap);
  int check = std::max(CheckColumn, static_cast<int>(picture.cx) + 4);
  item.width = check + text.cx + ArrowColumn;
  if (!shortcut.empty()) item.width += ShortCutGap + TextSize(dc, shortcut).cx;
  item.height = std::max(text.cy + TextPadding, static_cast<LONG>(picture.cy + 4));
}

}  // namespace

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || GetObjectA(bitmap, sizeof info, &info) == 0) return SIZE{};
  return SIZE{info.bmWidth, info.bmHeight};
}

ItemText SplitText(const std::string& text) {
  size_t tab = text.find('\t');
  if (tab == std::string::npos) return ItemText{text, std::string()};
  return ItemText{text.substr(0, tab), text.substr(tab + 1)};
}

HFONT MenuFont(bool bold) {
  static HFONT fonts[2] = {nullptr, nullptr};
  HFONT& font = fonts[bold ? 1 : 0];
  if (!font) {
    NONCLIENTMETRICSA metrics;
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0);
    if (bold) metrics.lfMenuFont.lfWeight = FW_BOLD;
    font = CreateFontIndirectA(&metrics.lfMenuFont);
  }
  return font;
}

char Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<unsigned char>(text[i]))) {  // its second byte is never a mark
      ++i;
      continue;
    }
    if (text[i] != '&') continue;
    char next = text[i + 1];
    if (next == '&') {
      ++i;
      continue;
    }
    return (next >= 'a' && next <= 'z') ? static_cast<char>(next - 32) : next;
  }
  return 0;
}

bool MeasureItems(Menu& menu, HWND owner, bool inBar) {
  struct MemoryDC {
    HDC dc = nullptr;
    ~MemoryDC() {
      if (dc) DeleteDC(dc);
    }
  } memory;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    if (menu.items[i].measured) continue;
    menu.items[i].measured = true;
    if (menu.items[i].OwnerDraw()) {
      MEASUREITEMSTRUCT measure;
      measure.CtlType = ODT_MENU;
      measure.itemID = menu.items[i].id;
      measure.itemData = menu.items[i].data;
      HMENU handle = &menu;
      SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
      if (!Live(handle) || i >= menu.items.size()) return false;
      menu.items[i].width = static_cast<int>(measure.itemWidth);
      menu.items[i].height = static_cast<int>(measure.itemHeight);
      continue;
    }
    if (!memory.dc) memory.dc = CreateCompatibleDC(nullptr);
    MeasureText(memory.dc, menu.items[i], inBar);
  }
  return true;
}

void LayoutPopup(Menu& menu, HWND owner) {
  if (!MeasureItems(menu, owner, false)) return;
  int width = 0, y = 0;
  for (Item& item : menu.items) width = std::max(width, item.width);
  // Items stacked without gaps, each as wide as the widest.
  for (Item& item : menu.items) {
    item.rect = RECT{0, y, width, y + item.height};
    y += item.height;
  }
  menu.width = width;
  menu.height = y;
}

int LayoutBar(Menu& menu, HWND owner, int width) {
  if (!MeasureItems(menu, owner, true)) return GetSystemMetrics(SM_CYMENU);
  int lineHeight = GetSystemMetrics(SM_CYMENU);
  // Lines of items: a new line when the next item does not fit; each line as high as its highest item.
  std::vector<std::pair<size_t, size_t>> lines;  // [first, last)
  int x = 0;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const Item& item = menu.items[i];
    bool breakBefore = (item.type & (MFT_MENUBREAK | MFT_MENUBARBREAK)) != 0;
    if (lines.empty() || ((x + item.width > width || breakBefore) && x > 0)) {
      lines.push_back({i, i});
      x = 0;
    }
    lines.back().second = i + 1;
    x += item.width;
  }
  int y = 0;
  for (auto [first, last] : lines) {
    int h = lineHeight;
    for (size_t i = first; i < last; ++i) h = std::max(h, menu.items[i].height);
    x = 0;
    for (size_t i = first; i < last; ++i) {
      Item& item = menu.items[i];
      item.rect = RECT{x, y, x + item.width, y + h};
      x += item.width;
    }
    y += h;
  }
  if (lines.empty()) y = lineHeight;
  menu.width = width;
  menu.height = y;
  return y;
}

}  // namespace win::menus
