// Pixels, lines, shapes and blits, drawn by hand span by span so that the pixel rules hold exactly.
#include <cmath>
#include <cstring>

#include "win/GdiInternal.h"

namespace win {

namespace {

// The truth table of a mix mode (R2_ code - 1) over pen P and destination D, bit (P << 1 | D).
uint32_t Mix2(int rop2, uint32_t p, uint32_t d) {
  const unsigned t = static_cast<unsigned>(rop2 - 1) & 0xF;
  uint32_t r = 0;
  for (unsigned i = 0; i < 4; ++i)
    if (t >> i & 1) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  return r & 0xFFFFFF;
}

// The truth table of a raster operation (bits 16-23) over pattern P, source S and destination D,
// bit (P << 2 | S << 1 | D).
uint32_t Rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  const unsigned t = (rop >> 16) & 0xFF;
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i)
    if (t >> i & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & 0xFFFFFF;
}

bool RopUsesDest(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 1) & 0x55) != (t & 0x55);
}
bool RopUsesSource(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 2) & 0x33) != (t & 0x33);
}
bool RopUsesPattern(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 4) & 0x0F) != (t & 0x0F);
}

// Calls write(image, bits, imageX, imageY, deviceX, y-range) for every clipped piece of every span.
template <class F>
void ForEachPiece(HDC__* dc, const std::vector<Span>& spans, F&& piece) {
  if (spans.empty()) return;
  const int ox = dc->s.viewportOrg.X, oy = dc->s.viewportOrg.Y;
  for (Target& t : DCTargets(dc)) {
    for (const Span& s : spans) {
      const int y = s.y + oy, x0 = s.x0 + ox, x1 = s.x1 + ox;
      for (const QRect& r : t.clip) {
        if (y < r.top() || y > r.bottom()) continue;
        const int a = std::max(x0, r.left()), b = std::min(x1, r.left() + r.width());
        if (a < b) piece(t, y, a, b);
      }
    }
  }
}

// The 8 x 8 hatch patterns, one byte a row, bit 7 the left column.
const uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// The brush colour at a device point; false where a hatch leaves the background (transparent mode).
bool BrushColorAt(const HDC__* dc, const HBRUSH__* b, int x, int y, COLORREF& c) {
  switch (b->log.lbStyle) {
    case BS_HATCHED: {
      const uint8_t row = kHatches[b->log.lbHatch % 6][y & 7];
      if (row >> (7 - (x & 7)) & 1) {
        c = b->log.lbColor;
        return true;
      }
      if (dc->s.bkMode == TRANSPARENT) return false;
      c = dc->s.bkColor;
      return true;
    }
    case BS_PATTERN: {
      const QImage& p = b->pattern;
      QRgb q = p.pixel(((x % p.width()) + p.width()) % p.width(), ((y % p.height()) + p.height()) % p.height());
      c = RGB(qRed(q), qGreen(q), qBlue(q));
      return true;
    }
    default:
      c = b->log.lbColor;
      return true;
  }
}

const HBRUSH__* SolidBrushOf(const HDC__* dc, HBRUSH brush, COLORREF& color) {
  auto* b = Live<HBRUSH__>(brush, GdiKind::Brush);
  if (!b) return nullptr;
  color = brush == GetStockObject(DC_BRUSH) ? dc->s.dcBrushColor : b->log.lbColor;
  return b;
}

// ---- pens ----

const HPEN__* PenOf(const HDC__* dc) { return Live<HPEN__>(dc->s.pen, GdiKind::Pen); }
bool NullPen(const HDC__* dc) {
  const HPEN__* p = PenOf(dc);
  return !p || p->log.lopnStyle == PS_NULL;
}
int PenWidth(const HDC__* dc) {
  const HPEN__* p = PenOf(dc);
  return p ? std::max(1, static_cast<int>(p->log.lopnWidth.X)) : 1;
}

// Dash patterns of 1-pixel pens (on, off, on, off ...), in pixels.
const std::vector<int>& DashPattern(UINT style) {
  static const std::vector<int> none, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return none;
  }
}

// Division rounding up, for any signs (divisor > 0).
long long CeilDiv(long long a, long long b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// The pixels of a 1-pixel line from (x0, y0) to (x1, y1): the start point, not the end point. One pixel
// for each step along the major axis, at the minor coordinate nearest the exact line; where the line
// passes halfway between two pixels the upper one is taken for a flat line and the left one for a steep
// line, whichever way the line runs (the diamond rule of the platform's cosmetic lines).
void LinePixels(int x0, int y0, int x1, int y1, std::vector<QPoint>& out) {
  const long long dx = x1 - x0, dy = y1 - y0;
  const long long major = std::max(std::llabs(dx), std::llabs(dy));
  if (major == 0) return;
  const bool flat = std::llabs(dx) >= std::llabs(dy);
  const long long minor = flat ? dy : dx;
  const int step = (flat ? dx : dy) > 0 ? 1 : -1;
  for (long long i = 0; i < major; ++i) {
    // The nearest integer to i * minor / major, halves rounded down: ceil((2 i minor - major) / 2 major).
    const int offset = static_cast<int>(CeilDiv(2 * i * minor - major, 2 * major));
    const int along = static_cast<int>(i) * step;
    out.emplace_back(flat ? x0 + along : x0 + offset, flat ? y0 + offset : y0 + along);
  }
}

std::vector<Span> PointSpans(const std::vector<QPoint>& points) {
  std::vector<Span> spans;
  spans.reserve(points.size());
  for (const QPoint& p : points) spans.push_back(Span{p.y(), p.x(), p.x() + 1});
  return spans;
}

// A wide line: the pixels whose centres lie within half the width of the segment (round ends).
std::vector<Span> WideLineSpans(int x0, int y0, int x1, int y1, int width) {
  std::vector<Span> spans;
  const double r = width / 2.0;
  const int top = static_cast<int>(std::floor(std::min(y0, y1) - r)), bottom = static_cast<int>(std::ceil(std::max(y0, y1) + r));
  const int left = static_cast<int>(std::floor(std::min(x0, x1) - r)), right = static_cast<int>(std::ceil(std::max(x0, x1) + r));
  const double vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
  for (int y = top; y <= bottom; ++y) {
    int start = INT32_MIN;
    for (int x = left; x <= right + 1; ++x) {
      bool in = false;
      if (x <= right) {
        double t = len2 > 0 ? ((x - x0) * vx + (y - y0) * vy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = x0 + t * vx - x, ey = y0 + t * vy - y;
        in = ex * ex + ey * ey < r * r;
      }
      if (in && start == INT32_MIN) start = x;
      if (!in && start != INT32_MIN) {
        spans.push_back(Span{y, start, x});
        start = INT32_MIN;
      }
    }
  }
  return spans;
}

// Draws the pen along a line; dashes of a 1-pixel pen continue from `phase`.
void PenLine(HDC__* dc, int x0, int y0, int x1, int y1, int& phase) {
  const HPEN__* pen = PenOf(dc);
  if (!pen || pen->log.lopnStyle == PS_NULL) return;
  const COLORREF color = PenColor(dc);
  const int width = PenWidth(dc);
  if (width > 1) {
    PaintSpans(dc, WideLineSpans(x0, y0, x1, y1, width), color, dc->s.rop2);
    return;
  }
  std::vector<QPoint> points;
  LinePixels(x0, y0, x1, y1, points);
  const std::vector<int>& dashes = DashPattern(pen->log.lopnStyle);
  if (dashes.empty()) {
    PaintSpans(dc, PointSpans(points), color, dc->s.rop2);
    return;
  }
  int period = 0;
  for (int d : dashes) period += d;
  std::vector<QPoint> on, off;
  for (const QPoint& p : points) {
    int at = phase++ % period, k = 0;
    while (at >= dashes[k]) at -= dashes[k++];
    (k % 2 == 0 ? on : off).push_back(p);
  }
  PaintSpans(dc, PointSpans(on), color, dc->s.rop2);
  if (dc->s.bkMode == OPAQUE) PaintSpans(dc, PointSpans(off), dc->s.bkColor, dc->s.rop2);
}

// ---- regions of shapes ----

// Whether the centre of pixel (x, y) lies in the ellipse inscribed in [l, r) x [t, b).
bool InEllipse(double l, double t, double r, double b, int x, int y) {
  const double a = (r - l) / 2, c = (b - t) / 2;
  if (a <= 0 || c <= 0) return false;
  const double u = (x + 0.5 - (l + r) / 2) / a, v = (y + 0.5 - (t + b) / 2) / c;
  return u * u + v * v <= 1.0;
}

// A shape as a membership test over its bounding box; the outline is the shape's pixels with a
// 4-neighbour outside it, the interior the rest.
template <class In>
void PaintShape(HDC__* dc, int l, int t, int r, int b, In&& in) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  const bool nullPen = NullPen(dc);
  if (nullPen) {
    // Without a pen the shape is one pixel smaller on the right and at the bottom.
    --r;
    --b;
  }
  if (r <= l || b <= t) return;
  const int penWidth = nullPen ? 0 : PenWidth(dc);
  auto inside = [&](int x, int y) { return x >= l && x < r && y >= t && y < b && in(l, t, r, b, x, y); };
  std::vector<Span> outline, interior;
  for (int y = t; y < b; ++y) {
    for (int x = l; x < r;) {
      if (!inside(x, y)) {
        ++x;
        continue;
      }
      auto isEdge = [&](int px) {
        if (penWidth == 0) return false;
        for (int d = 1; d <= penWidth; ++d)
          if (!inside(px - d, y) || !inside(px + d, y) || !inside(px, y - d) || !inside(px, y + d)) return true;
        return false;
      };
      const bool edge = isEdge(x);
      int e = x + 1;
      while (e < r && inside(e, y) && isEdge(e) == edge) ++e;
      (edge ? outline : interior).push_back(Span{y, x, e});
      x = e;
    }
  }
  if (auto* brush = Live<HBRUSH__>(dc->s.brush, GdiKind::Brush); brush && brush->log.lbStyle != BS_NULL)
    PaintBrushSpans(dc, interior, dc->s.brush, dc->s.rop2);
  if (!nullPen) PaintSpans(dc, outline, PenColor(dc), dc->s.rop2);
}

// ---- blits ----

// Reads source pixels of a device context.
struct SourceReader {
  HDC__* dc = nullptr;
  const QImage* image = nullptr;
  int bits = 0;
  QPoint offset;
  QRect reach;
  explicit SourceReader(HDC__* d) : dc(d) {
    if (Surface surface; DCSurface(d, surface)) {
      image = surface.image;
      offset = surface.offset;
      reach = surface.reach;
      bits = SurfaceBits(*image);
    }
  }
  // Device coordinates; CLR_INVALID outside.
  COLORREF At(int x, int y) const {
    if (dc->kind == DCKind::Screen) {
      bool clip = dc->s.hasClip;
      dc->s.hasClip = false;
      COLORREF c = DCReadPixel(dc, x, y);
      dc->s.hasClip = clip;
      return c;
    }
    if (!image || bits == 0 || !reach.contains(x, y)) return CLR_INVALID;
    return DecodePixel(bits, ReadRaw(*image, bits, x + offset.x(), y + offset.y()));
  }
};

// Source indexes for each destination index: [from, to) of the source that one destination pixel takes.
void MapAxis(int dest, int source, std::vector<std::pair<int, int>>& ranges) {
  ranges.resize(static_cast<size_t>(dest));
  for (int i = 0; i < dest; ++i) {
    int from = static_cast<int>(static_cast<long long>(i) * source / dest);
    int to = static_cast<int>(static_cast<long long>(i + 1) * source / dest);
    if (to <= from) to = from + 1;
    ranges[static_cast<size_t>(i)] = {from, to};
  }
}

COLORREF Combine(int mode, const std::vector<COLORREF>& pixels) {
  if (pixels.size() == 1) return pixels[0];
  switch (mode) {
    case BLACKONWHITE: {
      COLORREF c = 0xFFFFFF;
      for (COLORREF p : pixels) c &= p;
      return c;
    }
    case WHITEONBLACK: {
      COLORREF c = 0;
      for (COLORREF p : pixels) c |= p;
      return c;
    }
    case HALFTONE: {
      long r = 0, g = 0, b = 0;
      for (COLORREF p : pixels) {
        r += GetRValue(p);
        g += GetGValue(p);
        b += GetBValue(p);
      }
      const long n = static_cast<long>(pixels.size());
      return RGB(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n), static_cast<int>((b + n / 2) / n));
    }
    default:
      return pixels[0];
  }
}

// The raster operation over the destination rectangle; source(x, y) gives the source colour of a
// destination pixel (relative to the rectangle), or CLR_INVALID to leave the pixel.
template <class Source>
void Blit(HDC__* dc, int x, int y, int w, int h, DWORD rop, Source&& source) {
  const bool usesDest = RopUsesDest(rop), usesPattern = RopUsesPattern(rop);
  const HBRUSH__* brush = Live<HBRUSH__>(dc->s.brush, GdiKind::Brush);
  COLORREF solid = 0;
  if (usesPattern) SolidBrushOf(dc, dc->s.brush, solid);
  std::vector<Span> spans = RectSpans(x, y, x + w, y + h);
  const int ox = dc->s.viewportOrg.X, oy = dc->s.viewportOrg.Y;
  ForEachPiece(dc, spans, [&](Target& t, int dy, int a, int b) {
    for (int dx = a; dx < b; ++dx) {
      const COLORREF s = source(dx - ox - x, dy - oy - y);
      if (s == CLR_INVALID) continue;
      const int ix = dx + t.offset.x(), iy = dy + t.offset.y();
      uint32_t p = 0;
      if (usesPattern) {
        if (!brush || brush->log.lbStyle == BS_NULL) continue;
        COLORREF pc = solid;
        if (brush->log.lbStyle != BS_SOLID && !BrushColorAt(dc, brush, dx, dy, pc)) continue;
        p = pc;
      }
      const uint32_t d = usesDest ? DecodePixel(t.bits, ReadRaw(*t.image, t.bits, ix, iy)) : 0;
      WriteRaw(*t.image, t.bits, ix, iy, EncodePixel(t.bits, rop == SRCCOPY ? s : Rop3(rop, p, s, d)));
    }
  });
}

}  // namespace

std::vector<Span> RectSpans(int left, int top, int right, int bottom) {
  std::vector<Span> spans;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right == left) return spans;
  spans.reserve(static_cast<size_t>(bottom - top));
  for (int y = top; y < bottom; ++y) spans.push_back(Span{y, left, right});
  return spans;
}

COLORREF PenColor(const HDC__* dc) {
  if (dc->s.pen == GetStockObject(DC_PEN)) return dc->s.dcPenColor;
  const HPEN__* p = PenOf(dc);
  return p ? p->log.lopnColor : 0;
}

void PaintSpans(HDC__* dc, const std::vector<Span>& spans, COLORREF color, int rop2) {
  if (rop2 == R2_NOP) return;
  color &= 0xFFFFFF;
  if (rop2 == R2_COPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_NOTCOPYPEN) {
    const COLORREF c = rop2 == R2_COPYPEN ? color : Mix2(rop2, color, 0);
    int lastBits = -1;
    uint32_t raw = 0;
    ForEachPiece(dc, spans, [&](Target& t, int y, int a, int b) {
      if (t.bits != lastBits) {
        lastBits = t.bits;
        raw = EncodePixel(t.bits, c);
      }
      FillRaw(*t.image, t.bits, y + t.offset.y(), a + t.offset.x(), b + t.offset.x(), raw);
    });
    return;
  }
  ForEachPiece(dc, spans, [&](Target& t, int y, int a, int b) {
    const int iy = y + t.offset.y();
    for (int x = a; x < b; ++x) {
      const int ix = x + t.offset.x();
      const COLORREF d = DecodePixel(t.bits, ReadRaw(*t.image, t.bits, ix, iy));
      WriteRaw(*t.image, t.bits, ix, iy, EncodePixel(t.bits, Mix2(rop2, color, d)));
    }
  });
}

void PaintBrushSpans(HDC__* dc, const std::vector<Span>& spans, HBRUSH brush, int rop2) {
  COLORREF color = 0;
  const HBRUSH__* b = SolidBrushOf(dc, brush, color);
  if (!b || b->log.lbStyle == BS_NULL) return;
  if (b->log.lbStyle == BS_SOLID) {
    PaintSpans(dc, spans, color, rop2);
    return;
  }
  ForEachPiece(dc, spans, [&](Target& t, int y, int a, int c) {
    const int iy = y + t.offset.y();
    for (int x = a; x < c; ++x) {
      COLORREF pc;
      if (!BrushColorAt(dc, b, x, y, pc)) continue;
      const int ix = x + t.offset.x();
      const COLORREF d = DecodePixel(t.bits, ReadRaw(*t.image, t.bits, ix, iy));
      WriteRaw(*t.image, t.bits, ix, iy, EncodePixel(t.bits, rop2 == R2_COPYPEN ? pc : Mix2(rop2, pc, d)));
    }
  });
}

// ---- pixels ----

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return CLR_INVALID;
  const int dx = x + dc->s.viewportOrg.X, dy = y + dc->s.viewportOrg.Y;
  if (dc->kind == DCKind::Memory) {
    // One surface: no list of targets to build.
    QImage* image = BitmapImage(dc->s.bitmap);
    if (!image || !image->rect().contains(dx, dy) || (dc->s.hasClip && !dc->s.clip.contains(QPoint(dx, dy))))
      return CLR_INVALID;
    const int bits = SurfaceBits(*image);
    if (bits == 0) return CLR_INVALID;
    const uint32_t raw = EncodePixel(bits, color & 0xFFFFFF);
    WriteRaw(*image, bits, dx, dy, raw);
    return DecodePixel(bits, raw);
  }
  COLORREF set = CLR_INVALID;
  for (Target& t : DCTargets(dc)) {
    for (const QRect& r : t.clip) {
      if (!r.contains(dx, dy)) continue;
      const uint32_t raw = EncodePixel(t.bits, color & 0xFFFFFF);
      WriteRaw(*t.image, t.bits, dx + t.offset.x(), dy + t.offset.y(), raw);
      set = DecodePixel(t.bits, raw);
      break;
    }
  }
  return set;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  return SetPixel(hdc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return CLR_INVALID;
  return DCReadPixel(dc, x + dc->s.viewportOrg.X, y + dc->s.viewportOrg.Y);
}

// ---- lines ----

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->s.pos;
  dc->s.pos = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* position) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || !position) return FALSE;
  *position = dc->s.pos;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  int phase = 0;
  PenLine(dc, dc->s.pos.X, dc->s.pos.Y, x, y, phase);
  dc->s.pos = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || !points || count < 2) return FALSE;
  int phase = 0;
  for (int i = 1; i < count; ++i) PenLine(dc, points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y, phase);
  return TRUE;
}

// ---- shapes ----

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  const HPEN__* pen = PenOf(dc);
  if (pen && pen->log.lopnStyle != PS_NULL && pen->log.lopnStyle != PS_SOLID &&
      pen->log.lopnStyle != PS_INSIDEFRAME && PenWidth(dc) == 1) {
    // A dashed outline goes round the rectangle as lines.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 2 || bottom - top < 2) return TRUE;
    if (auto* brush = Live<HBRUSH__>(dc->s.brush, GdiKind::Brush); brush && brush->log.lbStyle != BS_NULL)
      PaintBrushSpans(dc, RectSpans(left + 1, top + 1, right - 1, bottom - 1), dc->s.brush, dc->s.rop2);
    int phase = 0;
    PenLine(dc, left, top, right - 1, top, phase);
    PenLine(dc, right - 1, top, right - 1, bottom - 1, phase);
    PenLine(dc, right - 1, bottom - 1, left, bottom - 1, phase);
    PenLine(dc, left, bottom - 1, left, top, phase);
    return TRUE;
  }
  int w = NullPen(dc) ? 0 : PenWidth(dc);
  if (w > 1 && pen->log.lopnStyle != PS_INSIDEFRAME) {
    // A wide pen is centred on the outline.
    left -= w / 2;
    top -= w / 2;
    right += (w - 1) / 2;
    bottom += (w - 1) / 2;
  }
  // The rectangle's outline and interior as spans directly (the shape test would give the same).
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (w == 0) {
    --right;
    --bottom;
  }
  if (right <= left || bottom <= top) return TRUE;
  std::vector<Span> outline, interior;
  for (int y = top; y < bottom; ++y) {
    if (y < top + w || y >= bottom - w) {
      outline.push_back(Span{y, left, right});
    } else if (right - left <= 2 * w) {
      outline.push_back(Span{y, left, right});
    } else {
      if (w > 0) {
        outline.push_back(Span{y, left, left + w});
        outline.push_back(Span{y, right - w, right});
      }
      interior.push_back(Span{y, left + w, right - w});
    }
  }
  if (auto* brush = Live<HBRUSH__>(dc->s.brush, GdiKind::Brush); brush && brush->log.lbStyle != BS_NULL)
    PaintBrushSpans(dc, interior, dc->s.brush, dc->s.rop2);
  if (w > 0) PaintSpans(dc, outline, PenColor(dc), dc->s.rop2);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  PaintShape(dc, left, top, right, bottom, [](int l, int t, int r, int b, int x, int y) {
    return InEllipse(l, t, r, b, x, y);
  });
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  PaintShape(dc, left, top, right, bottom, [width, height](int l, int t, int r, int b, int x, int y) {
    const int cw = std::min(std::abs(width), r - l), ch = std::min(std::abs(height), b - t);
    if (cw < 2 || ch < 2) return true;
    // Each corner is a quarter of the cw x ch ellipse set into it.
    const bool leftZone = x < l + cw / 2, rightZone = x >= r - cw / 2;
    const bool topZone = y < t + ch / 2, bottomZone = y >= b - ch / 2;
    if (leftZone && topZone) return InEllipse(l, t, l + cw, t + ch, x, y);
    if (rightZone && topZone) return InEllipse(r - cw, t, r, t + ch, x, y);
    if (leftZone && bottomZone) return InEllipse(l, b - ch, l + cw, b, x, y);
    if (rightZone && bottomZone) return InEllipse(r - cw, b - ch, r, b, x, y);
    return true;
  });
  return TRUE;
}

// ---- blits ----

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  if (rop == PATCOPY) {
    PaintBrushSpans(dc, RectSpans(x, y, x + width, y + height), dc->s.brush, R2_COPYPEN);
    return TRUE;
  }
  if (rop == BLACKNESS || rop == WHITENESS) {
    PaintSpans(dc, RectSpans(x, y, x + width, y + height), rop == WHITENESS ? RGB(255, 255, 255) : 0, R2_COPYPEN);
    return TRUE;
  }
  Blit(dc, x, y, width, height, rop, [](int, int) -> COLORREF { return 0; });
  return TRUE;
}

namespace {

// An unscaled source copy from an image that the destination does not draw into: row by row, the raw
// pixels between surfaces of the same depth (32 bits made opaque), decoded and encoded again between
// others. False (nothing done) when the source is the screen or one of the destination's images.
bool UnscaledCopy(HDC__* dc, int x, int y, int width, int height, const SourceReader& reader, int sox, int soy) {
  if (!reader.image || reader.bits == 0 || reader.dc->kind == DCKind::Screen) return false;
  for (const Target& t : DCTargets(dc))
    if (t.image == reader.image) return false;
  const int ox = dc->s.viewportOrg.X, oy = dc->s.viewportOrg.Y;
  const QRect& reach = reader.reach;
  ForEachPiece(dc, RectSpans(x, y, x + width, y + height), [&](Target& t, int dy, int a, int b) {
    // The source row and columns of the piece, cut by the source's reach.
    const int row = soy + dy - oy - y, shift = sox - ox - x;
    if (row < reach.top() || row > reach.bottom()) return;
    a = std::max(a, reach.left() - shift);
    b = std::min(b, reach.right() + 1 - shift);
    if (a >= b) return;
    const uchar* in = reader.image->constScanLine(row + reader.offset.y());
    uchar* out = t.image->scanLine(dy + t.offset.y());
    const int from = a + shift + reader.offset.x(), to = a + t.offset.x(), n = b - a;
    if (t.bits == reader.bits && (t.bits == 16 || t.bits == 15)) {
      std::memcpy(out + 2 * to, in + 2 * from, 2 * static_cast<size_t>(n));
    } else if (t.bits == reader.bits && t.bits == 32) {
      const uint32_t* s32 = reinterpret_cast<const uint32_t*>(in) + from;
      uint32_t* d32 = reinterpret_cast<uint32_t*>(out) + to;
      for (int i = 0; i < n; ++i) d32[i] = s32[i] | 0xFF000000u;
    } else {
      for (int i = 0; i < n; ++i)
        WriteRaw(*t.image, t.bits, to + i, dy + t.offset.y(),
                 EncodePixel(t.bits, DecodePixel(reader.bits, ReadRaw(*reader.image, reader.bits, from + i,
                                                                      row + reader.offset.y()))));
    }
  });
  return true;
}

// A negative extent counts back from its origin pixel: the same pixels with a positive extent.
void UnmirrorAxis(int& origin, int& extent) {
  if (extent >= 0) return;
  origin += extent + 1;
  extent = -extent;
}

BOOL StretchCopy(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                 int sourceHeight, DWORD rop, COLORREF key) {
  HDC__* dc = LiveDC(dest);
  if (!dc) return FALSE;
  HDC__* src = RopUsesSource(rop) ? LiveDC(source) : nullptr;
  if (RopUsesSource(rop) && !src) return FALSE;
  if (width == 0 || height == 0 || (src && (sourceWidth == 0 || sourceHeight == 0))) return TRUE;
  // Mirroring: a negative extent on one side only flips that axis.
  bool flipX = (width < 0) != (sourceWidth < 0), flipY = (height < 0) != (sourceHeight < 0);
  UnmirrorAxis(x, width);
  UnmirrorAxis(y, height);
  UnmirrorAxis(sx, sourceWidth);
  UnmirrorAxis(sy, sourceHeight);
  if (!src) {
    Blit(dc, x, y, width, height, rop, [](int, int) -> COLORREF { return 0; });
    return TRUE;
  }
  SourceReader reader(src);
  const int sox = sx + src->s.viewportOrg.X, soy = sy + src->s.viewportOrg.Y;
  if (rop == SRCCOPY && key == CLR_INVALID && !flipX && !flipY && width == sourceWidth && height == sourceHeight &&
      UnscaledCopy(dc, x, y, width, height, reader, sox, soy))
    return TRUE;
  // The source rectangle is read first, so a source that is the destination reads the old pixels.
  std::vector<COLORREF> pixels(static_cast<size_t>(sourceWidth) * sourceHeight);
  for (int j = 0; j < sourceHeight; ++j)
    for (int i = 0; i < sourceWidth; ++i) pixels[static_cast<size_t>(j) * sourceWidth + i] = reader.At(sox + i, soy + j);
  std::vector<std::pair<int, int>> cols, rows;
  MapAxis(width, sourceWidth, cols);
  MapAxis(height, sourceHeight, rows);
  const int mode = dc->s.stretchMode;
  std::vector<COLORREF> gather;
  auto pick = [&](int i, int j) -> COLORREF {
    const auto [c0, c1] = cols[static_cast<size_t>(flipX ? width - 1 - i : i)];
    const auto [r0, r1] = rows[static_cast<size_t>(flipY ? height - 1 - j : j)];
    if (c1 - c0 == 1 && r1 - r0 == 1) return pixels[static_cast<size_t>(r0) * sourceWidth + c0];
    gather.clear();
    for (int r = r0; r < r1; ++r)
      for (int c = c0; c < c1; ++c) {
        COLORREF p = pixels[static_cast<size_t>(r) * sourceWidth + c];
        if (p != CLR_INVALID) gather.push_back(p);
      }
    return gather.empty() ? CLR_INVALID : Combine(mode, gather);
  };
  if (key == CLR_INVALID) {
    Blit(dc, x, y, width, height, rop, pick);
  } else {
    Blit(dc, x, y, width, height, rop, [&](int i, int j) -> COLORREF {
      const COLORREF c = pick(i, j);
      return c == key ? CLR_INVALID : c;
    });
  }
  return TRUE;
}

}  // namespace

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                int sourceHeight, DWORD rop) {
  return StretchCopy(dest, x, y, width, height, source, sx, sy, sourceWidth, sourceHeight, rop, CLR_INVALID);
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                    int sourceHeight, UINT key) {
  if (!LiveDC(source)) return FALSE;
  return StretchCopy(dest, x, y, width, height, source, sx, sy, sourceWidth, sourceHeight, SRCCOPY, key & 0xFFFFFF);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

}  // namespace win
