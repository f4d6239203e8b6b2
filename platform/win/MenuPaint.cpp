// Painting menus: popup frames, the bar, owner-drawn items through WM_DRAWITEM, the others in the
// classic look.
#include <algorithm>

#include <QImage>

#include "win/MenuInternal.h"

namespace win::menus {

namespace {

UINT ItemState(const Item& item, bool selected) {
  UINT state = selected ? static_cast<UINT>(ODS_SELECTED) : 0u;
  if (item.Disabled()) state |= ODS_GRAYED | ODS_DISABLED;
  if (item.state & MFS_CHECKED) state |= ODS_CHECKED;
  if (item.state & MFS_DEFAULT) state |= ODS_DEFAULT;
  return state;
}

void SendDrawItem(HWND owner, HMENU menu, const Item& item, HDC dc, bool selected, UINT action) {
  DRAWITEMSTRUCT draw;
  draw.CtlType = ODT_MENU;
  draw.itemID = item.id;
  draw.itemAction = action;
  draw.itemState = ItemState(item, selected);
  draw.hwndItem = reinterpret_cast<HWND>(menu);
  draw.hDC = dc;
  draw.rcItem = item.rect;
  draw.itemData = item.data;
  SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}

void Fill(HDC dc, RECT r, int colorIndex) { FillRect(dc, &r, GetSysColorBrush(colorIndex)); }

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// A solid pen of a system colour, selected for the drawing of one mark; the device context gets its
// own pen back, and only this pen is deleted (the context's pen may belong to an item handler).
class MarkPen {
 public:
  MarkPen(HDC dc, int colorIndex)
      : FDC(dc), FPen(CreatePen(PS_SOLID, 1, GetSysColor(colorIndex))), FOld(SelectObject(dc, FPen)) {}
  ~MarkPen() {
    SelectObject(FDC, FOld);
    DeleteObject(FPen);
  }
  MarkPen(const MarkPen&) = delete;
  MarkPen& operator=(const MarkPen&) = delete;

 private:
  HDC FDC;
  HPEN FPen;
  HGDIOBJ FOld;
};

// The submenu arrow: a small triangle pointing right, at the right end of the item.
void DrawArrow(HDC dc, const RECT& r, int colorIndex) {
  MarkPen pen(dc, colorIndex);
  int x = r.Right - ArrowColumn / 2 - 2;
  int cy = (r.Top + r.Bottom) / 2;
  for (int i = 0; i < 4; ++i) Line(dc, x + i, cy - 3 + i, x + i, cy + 4 - i);
}

// A tick of two strokes, centred at (cx, cy).
void DrawTick(HDC dc, int cx, int cy, int colorIndex) {
  MarkPen pen(dc, colorIndex);
  for (int d = 0; d < 3; ++d) {
    Line(dc, cx - 3, cy - 1 + d, cx - 1, cy + 1 + d);
    Line(dc, cx - 1, cy + 1 + d, cx + 4, cy - 4 + d);
  }
}

void DrawRadio(HDC dc, int cx, int cy, int colorIndex) {
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(colorIndex));
  {
    MarkPen pen(dc, colorIndex);
    Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
  }
  SelectObject(dc, oldBrush);
}

// A picture centred at (cx, cy); its fully transparent pixels are left out.
void DrawPicture(HDC dc, HBITMAP bitmap, int cx, int cy) {
  const QImage* image = BitmapImage(bitmap);
  if (!image || image->isNull()) return;
  QImage argb = image->convertToFormat(QImage::Format_ARGB32);
  int left = cx - argb.width() / 2, top = cy - argb.height() / 2;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      QRgb p = argb.pixel(x, y);
      if (qAlpha(p) != 0) SetPixelV(dc, left + x, top + y, RGB(qRed(p), qGreen(p), qBlue(p)));
    }
}

void DrawText(HDC dc, const std::string& text, RECT r, UINT format, bool disabled, bool selected, int textColor) {
  format |= DT_SINGLELINE | DT_VCENTER;
  if (disabled && !selected) {
    // Embossed: a light copy one pixel down and right under the grey text.
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &shifted, format);
  }
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : textColor));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void DrawClassicPopupItem(HDC dc, const Item& item, bool selected) {
  const RECT& r = item.rect;
  bool highlight = selected && !item.Separator();
  Fill(dc, r, highlight ? COLOR_HIGHLIGHT : COLOR_MENU);
  if (item.Separator()) {
    int y = (r.Top + r.Bottom) / 2 - 1;
    RECT line{r.Left + 1, y, r.Right - 1, y + 2};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  int textColor = highlight ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  int markColor = item.Disabled() ? COLOR_GRAYTEXT : textColor;
  int cx = r.Left + CheckColumn / 2, cy = (r.Top + r.Bottom) / 2;
  if (item.state & MFS_CHECKED) {
    if (item.type & MFT_RADIOCHECK)
      DrawRadio(dc, cx, cy, markColor);
    else
      DrawTick(dc, cx, cy, markColor);
  } else if (item.bitmap) {
    DrawPicture(dc, item.bitmap, cx, cy);
  }
  auto [caption, shortcut] = SplitText(item.text);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont((item.state & MFS_DEFAULT) != 0));
  int pictureWidth = item.bitmap ? static_cast<int>(BitmapSize(item.bitmap).cx) + 4 : 0;
  RECT text{r.Left + std::max(CheckColumn, pictureWidth), r.Top, r.Right - ArrowColumn, r.Bottom};
  DrawText(dc, caption, text, DT_LEFT, item.Disabled(), highlight, textColor);
  if (!shortcut.empty()) DrawText(dc, shortcut, text, DT_RIGHT, item.Disabled(), highlight, textColor);
  SelectObject(dc, oldFont);
  if (item.sub) DrawArrow(dc, r, markColor);
}

void DrawClassicBarItem(HDC dc, const Item& item, bool selected) {
  RECT r = item.rect;
  Fill(dc, r, COLOR_MENU);
  if (item.Separator()) return;
  if (selected) {
    RECT edge = r;
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    OffsetRect(&r, 1, 1);
  }
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont((item.state & MFS_DEFAULT) != 0));
  DrawText(dc, item.text, r, DT_CENTER, item.Disabled(), false, COLOR_MENUTEXT);
  SelectObject(dc, oldFont);
}

// The window device context with its origin at the bar's top-left corner.
struct BarDC : WindowDC {
  BarDC(HWND hwnd, const Bar& bar) : WindowDC(hwnd, true) { SetViewportOrgEx(dc, bar.place.X, bar.place.Y, nullptr); }
};

}  // namespace

void PaintPopupWindow(HWND popup) {
  WindowDC w(popup, true);
  HDC dc = w.dc;
  RECT window;
  GetWindowRect(popup, &window);
  RECT r{0, 0, window.Right - window.Left, window.Bottom - window.Top};
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_MENU));
  InflateRect(&r, -1, -1);
  Fill(dc, r, COLOR_MENU);
}

void DrawPopupItem(Menu& menu, int index, HWND owner, HWND popup, bool selected, UINT action) {
  Item& item = menu.items[static_cast<size_t>(index)];
  WindowDC w(popup, false);
  HDC dc = w.dc;
  if (item.OwnerDraw()) {
    const bool opens = item.sub != nullptr;
    const RECT rect = item.rect;
    SendDrawItem(owner, &menu, item, dc, selected, action);
    // After an owner-drawn item that opens a submenu the platform adds the arrow.
    if (opens) DrawArrow(dc, rect, selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  } else {
    DrawClassicPopupItem(dc, item, selected);
  }
}

void DrawBarItem(HWND hwnd, Bar& bar, int index, bool selected, UINT action) {
  Menu* menu = Live(bar.menu);
  if (!menu || index < 0 || index >= static_cast<int>(menu->items.size())) return;
  Item& item = menu->items[static_cast<size_t>(index)];
  BarDC w(hwnd, bar);
  if (item.OwnerDraw())
    SendDrawItem(hwnd, menu, item, w.dc, selected, action);
  else
    DrawClassicBarItem(w.dc, item, selected);
}

void PaintBar(HWND hwnd, Bar& bar) {
  Menu* menu = Live(bar.menu);
  if (!menu || bar.width <= 0) return;
  {
    BarDC w(hwnd, bar);
    Fill(w.dc, RECT{0, 0, bar.width, bar.height}, COLOR_MENU);
  }
  // A handler may make the menu anew while its items are drawn: it is looked up for each item.
  for (int i = 0;; ++i) {
    Bar* now = BarOf(hwnd);
    if (!now || !(menu = Live(now->menu)) || i >= static_cast<int>(menu->items.size())) break;
    DrawBarItem(hwnd, *now, i, i == now->selected, ODA_DRAWENTIRE);
  }
}

}  // namespace win::menus
