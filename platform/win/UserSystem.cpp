// System colours, system parameters, rectangles, brush fills and 3-D edges.
#include <cstring>
#include <iterator>

#include "win/GdiInternal.h"
#include "win/TestSeams.h"

namespace win {

namespace {

// The classic scheme, as 0x00BBGGRR.
constexpr COLORREF kSysColors[31] = {
    0xC8D0D4,  // scroll bar
    0xA56E3A,  // background
    0x6A240A,  // active caption
    0x808080,  // inactive caption
    0xC8D0D4,  // menu
    0xFFFFFF,  // window
    0x000000,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0xFFFFFF,  // caption text
    0xC8D0D4,  // active border
    0xC8D0D4,  // inactive border
    0x808080,  // application work space
    0x6A240A,  // highlight
    0xFFFFFF,  // highlight text
    0xC8D0D4,  // button face
    0x808080,  // button shadow
    0x808080,  // grey text
    0x000000,  // button text
    0xC8D0D4,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x404040,  // 3-D dark shadow
    0xC8D0D4,  // 3-D light
    0x000000,  // info text
    0xE1FFFF,  // info background
    0xB5B5B5,  // (unused)
    0x800000,  // hot light
    0xF0CAA6,  // gradient of the active caption
    0xC0C0C0,  // gradient of the inactive caption
    0x6A240A,  // menu highlight
    0xC8D0D4,  // menu bar
};

// The fonts of a Simplified Chinese system: "宋体" (GBK bytes), 12 pixels.
LOGFONTA SystemFont(LONG weight) {
  LOGFONTA lf;
  // Fields not set here keep their zero defaults from LOGFONTA. The negative height asks for a
  // character height of 12 pixels, where a positive one would mean the cell height.
  lf.lfHeight = -12;
  lf.lfWeight = weight;
  lf.lfCharSet = GB2312_CHARSET;
  std::strcpy(lf.lfFaceName, "\xCB\xCE\xCC\xE5");
  return lf;
}

}  // namespace

// An index outside 0..30 gives 0, which is also the value of real entries such as index 8, so the
// result cannot tell a caller that the index was bad.
COLORREF SysColorValue(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSysColors))) return 0;
  return kSysColors[index];
}

DWORD GetSysColor(int index) { return SysColorValue(index); }

// Each brush is created on the first request for its index and kept in the static table, so later
// calls for that index return the same handle.
HBRUSH GetSysColorBrush(int index) {
  static HBRUSH brushes[std::size(kSysColors)] = {};
  if (index < 0 || index >= static_cast<int>(std::size(kSysColors))) return nullptr;
  if (!brushes[index]) {
    brushes[index] = CreateSolidBrush(kSysColors[index]);
    // The table keeps handing out this handle, so the brush is marked as stock before the first
    // caller sees it.
    LiveObject(brushes[index])->stock = true;
  }
  return brushes[index];
}

// Only the action and the data pointer matter; the two unnamed parameters are ignored. An action
// without a case of its own returns FALSE and leaves the data untouched.
BOOL SystemParametersInfoA(UINT action, UINT, void* param, UINT) {
  switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSA*>(param);
      // The caller must fill in cbSize before the call. A structure of any other size is refused
      // before a single field is written.
      if (!m || m->cbSize != sizeof(NONCLIENTMETRICSA) || !seams::NonClientMetricsAvailable()) return FALSE;
      m->iBorderWidth = 1;
      m->iScrollWidth = 16;
      m->iScrollHeight = 16;
      m->iCaptionWidth = 18;
      m->iCaptionHeight = 18;
      m->lfCaptionFont = SystemFont(FW_BOLD);
      m->iSmCaptionWidth = 12;
      m->iSmCaptionHeight = 15;
      m->lfSmCaptionFont = SystemFont(FW_NORMAL);
      m->iMenuWidth = 18;
      m->iMenuHeight = 18;
      m->lfMenuFont = SystemFont(FW_NORMAL);
      // A face name from the seam replaces only the menu font's face; its height, weight and
      // character set stay. With nullptr the system face remains.
      if (const char* face = seams::MenuFontFace()) {
        std::strncpy(m->lfMenuFont.lfFaceName, face, LF_FACESIZE - 1);
        // strncpy writes no terminator when the name has 31 bytes or more, so the last byte is set
        // by hand. A 40-byte name is cut to 31.
        m->lfMenuFont.lfFaceName[LF_FACESIZE - 1] = '\0';
      }
      m->lfStatusFont = SystemFont(FW_NORMAL);
      m->lfMessageFont = SystemFont(FW_NORMAL);
      return TRUE;
    }
    case SPI_GETWORKAREA: {
      auto* r = static_cast<RECT*>(param);
      // The work area is the whole screen, with no strip taken off for a task bar.
      if (!r) return FALSE;
      *r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- rectangles ----

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  // The edges are stored as given, without sorting: left 10 and right 4 stay that way, and
  // IsRectEmpty then calls the rectangle empty.
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(RECT* dest, const RECT* source) {
  if (!dest || !source) return FALSE;
  *dest = *source;
  return TRUE;
}
BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->Left += dx;
  r->Right += dx;
  r->Top += dy;
  r->Bottom += dy;
  return TRUE;
}
BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  // Both sides move, so the width changes by twice dx. A negative value shrinks and can turn the
  // rectangle inside out: 0..10 with dx = -6 becomes 6..4, which counts as empty.
  r->Left -= dx;
  r->Right += dx;
  r->Top -= dy;
  r->Bottom += dy;
  return TRUE;
}
// A null pointer counts as empty, and so does a rectangle whose right or bottom edge only equals
// the opposite one, as those edges are exclusive.
BOOL IsRectEmpty(const RECT* r) { return !r || r->Right <= r->Left || r->Bottom <= r->Top ? TRUE : FALSE; }
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // The result is built in a local, so dest may be the same rectangle as a or b. 0..10 and 5..20
  // give 5..10, while 0..5 and 5..9 only touch, give 5..5 and count as empty; dest is then zeroed.
  RECT r{std::max(a->Left, b->Left), std::max(a->Top, b->Top), std::min(a->Right, b->Right),
         std::min(a->Bottom, b->Bottom)};
  if (IsRectEmpty(&r)) {
    *dest = RECT{};
    return FALSE;
  }
  *dest = r;
  return TRUE;
}
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // An empty rectangle adds nothing to the union. Without these cases, joining a zeroed rectangle
  // with one at 50..60 would stretch the result back to 0.
  if (IsRectEmpty(a)) {
    *dest = IsRectEmpty(b) ? RECT{} : *b;
  } else if (IsRectEmpty(b)) {
    *dest = *a;
  } else {
    *dest = RECT{std::min(a->Left, b->Left), std::min(a->Top, b->Top), std::max(a->Right, b->Right),
                 std::max(a->Bottom, b->Bottom)};
  }
  return IsRectEmpty(dest) ? FALSE : TRUE;
}
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.X >= r->Left && p.X < r->Right && p.Y >= r->Top && p.Y < r->Bottom ? TRUE : FALSE;
}
// Two null pointers are not equal here; both rectangles must exist.
BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b ? TRUE : FALSE; }

// ---- brush fills ----

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  HDC__* dc = LiveDC(hdc);
  // A system colour index + 1 stands for its brush.
  auto index = reinterpret_cast<intptr_t>(brush);
  // This must come before the brush check, since a small number is no pointer to a brush. Values 1
  // to 31 are taken as indexes: 16 becomes index 15, the button face.
  if (index > 0 && index <= static_cast<intptr_t>(std::size(kSysColors))) brush = GetSysColorBrush(static_cast<int>(index - 1));
  if (!dc || !rect || !Live<HBRUSH__>(brush, GdiKind::Brush)) return 0;
  PaintBrushSpans(dc, RectSpans(rect->Left, rect->Top, rect->Right, rect->Bottom), brush, R2_COPYPEN);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  HDC__* dc = LiveDC(hdc);
  // Only brush handles are accepted; the index + 1 form that FillRect understands is not
  // translated here.
  if (!dc || !rect || !Live<HBRUSH__>(brush, GdiKind::Brush)) return 0;
  const RECT& r = *rect;
  if (r.Right <= r.Left || r.Bottom <= r.Top) return 1;
  std::vector<Span> spans;
  for (int y = r.Top; y < r.Bottom; ++y) {
    // The first and last rows are full spans, the rows between only their two end pixels. For
    // 0,0,4,3 rows 0 and 2 give 0..4, and row 1 gives 0..1 and 3..4.
    if (y == r.Top || y == r.Bottom - 1) {
      spans.push_back(Span{y, r.Left, r.Right});
    } else {
      spans.push_back(Span{y, r.Left, r.Left + 1});
      // In a rectangle one pixel wide the left and right columns are the same, so the second span
      // is left out and each pixel is listed once.
      if (r.Right - 1 > r.Left) spans.push_back(Span{y, r.Right - 1, r.Right});
    }
  }
  PaintBrushSpans(dc, spans, brush, R2_COPYPEN);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || !rect) return FALSE;
  // R2_NOT works on the destination alone, so the colour argument 0 has no effect.
  PaintSpans(dc, RectSpans(rect->Left, rect->Top, rect->Right, rect->Bottom), 0, R2_NOT);
  return TRUE;
}

// ---- 3-D edges ----

namespace {

// One 1-pixel ring of an edge: the top and left sides in one colour, then the bottom and right sides,
// full length, in the other (so the top-right and bottom-left corners take the second colour).
void EdgeRing(HDC__* dc, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  std::vector<Span> first, second;
  if (flags & BF_TOP) first.push_back(Span{r.Top, r.Left, r.Right});
  // The top-left pixel is in both the row and the column when both flags are set; they share a
  // colour, so copying it twice changes nothing.
  if (flags & BF_LEFT)
    for (int y = r.Top; y < r.Bottom; ++y) first.push_back(Span{y, r.Left, r.Left + 1});
  if (flags & BF_BOTTOM) second.push_back(Span{r.Bottom - 1, r.Left, r.Right});
  if (flags & BF_RIGHT)
    for (int y = r.Top; y < r.Bottom; ++y) second.push_back(Span{y, r.Right - 1, r.Right});
  PaintSpans(dc, first, topLeft, R2_COPYPEN);
  PaintSpans(dc, second, bottomRight, R2_COPYPEN);
}

// Only sides that were drawn move inwards. With BF_TOP alone, 0,0,10,10 becomes 0,1,10,10, so the
// next ring still reaches the undrawn sides.
void ShrinkBySides(RECT& r, UINT flags) {
  if (flags & BF_LEFT) ++r.Left;
  if (flags & BF_TOP) ++r.Top;
  if (flags & BF_RIGHT) --r.Right;
  if (flags & BF_BOTTOM) --r.Bottom;
}

}  // namespace

// Works on a copy of the rectangle: draw the outer ring, shrink, draw the inner ring, shrink, then
// fill what is left. With both rings and all four sides, 0,0,10,10 goes to 1,1,9,9 and then
// 2,2,8,8.
BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || !rect) return FALSE;
  RECT r = *rect;
  const bool mono = (flags & BF_MONO) != 0, flat = (flags & BF_FLAT) != 0;
  // Outer ring, then inner ring, each from the edge bits of its own.
  const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  // BF_MONO wins over BF_FLAT, and both win over the raised and sunken colours. If a ring has both
  // its raised and sunken bits, raised is taken. BF_SOFT exchanges the top-left colours of the
  // outer and inner rings and leaves the bottom-right ones alone.
  auto ringColors = [&](bool isOuter, UINT bits, COLORREF& tl, COLORREF& br) {
    if (mono) {
      tl = br = SysColorValue(isOuter ? COLOR_WINDOWFRAME : COLOR_WINDOW);
    } else if (flat) {
      tl = br = SysColorValue(isOuter ? COLOR_BTNSHADOW : COLOR_BTNFACE);
    } else if (isOuter) {
      if (bits & BDR_RAISEDOUTER) {
        tl = SysColorValue((flags & BF_SOFT) ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT);
        br = SysColorValue(COLOR_3DDKSHADOW);
      } else {
        tl = SysColorValue((flags & BF_SOFT) ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
        br = SysColorValue(COLOR_BTNHIGHLIGHT);
      }
    } else {
      if (bits & BDR_RAISEDINNER) {
        tl = SysColorValue((flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT);
        br = SysColorValue(COLOR_BTNSHADOW);
      } else {
        tl = SysColorValue((flags & BF_SOFT) ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW);
        br = SysColorValue(COLOR_3DLIGHT);
      }
    }
  };
  if (outer) {
    COLORREF tl, br;
    ringColors(true, outer, tl, br);
    EdgeRing(dc, r, flags, tl, br);
    ShrinkBySides(r, flags);
  }
  if (inner) {
    COLORREF tl, br;
    ringColors(false, inner, tl, br);
    EdgeRing(dc, r, flags, tl, br);
    ShrinkBySides(r, flags);
  }
  // The rings can use up a small rectangle: 3 x 3 with both rings ends as 2,2,1,1, and nothing is
  // left to fill.
  if ((flags & BF_MIDDLE) && r.Right > r.Left && r.Bottom > r.Top) {
    PaintSpans(dc, RectSpans(r.Left, r.Top, r.Right, r.Bottom),
               SysColorValue(mono ? COLOR_WINDOW : COLOR_BTNFACE), R2_COPYPEN);
  }
  // The caller's rectangle changes only on request, and then receives the interior inside the
  // drawn sides, whether or not it was filled.
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

}  // namespace win
