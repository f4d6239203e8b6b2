// Device contexts: their objects, modes, clipping, capabilities and the images they draw into.
#include <unordered_set>

#include "win/GdiInternal.h"
#include "win/TestSeams.h"

namespace win {

// Tracks the live device contexts and each one's drawing state, and turns that state into the
// images and clip rectangles that drawing code writes to. Calls that take a handle look it up with
// LiveDC first, so an unknown handle ends in a failure value. Each object held by a current or
// saved state counts one selection, and selecting, saving, restoring and freeing must keep those
// counts balanced. Clip regions are kept in device coordinates, while rectangles passed in are
// logical and shifted by the viewport origin. DCSurface finds the image behind a context, and
// DCTargets adds the clipping to it.
HBITMAP StockBitmap();

namespace {

// A local static is built at the first call, so the set is ready whatever order the program's
// globals are initialised in.
std::unordered_set<const void*>& DCRegistry() {
  static std::unordered_set<const void*> live;
  return live;
}

void Hold(HGDIOBJ o) {
  if (GdiObject* g = LiveObject(o)) ++g->selections;
}
void Release(HGDIOBJ o) {
  if (GdiObject* g = LiveObject(o)) --g->selections;
}

void ReleaseState(DCState& s) {
  Release(s.pen);
  Release(s.brush);
  Release(s.font);
  Release(s.bitmap);
}

// Copying a DCState copies handles but not their counts, so each copy that is kept needs this
// call. A pen that is current and also in two saved states counts three selections.
void HoldState(DCState& s) {
  Hold(s.pen);
  Hold(s.brush);
  Hold(s.font);
  Hold(s.bitmap);
}

// Overwrites the state without releasing what it held, so it suits only a context that has no
// objects yet. The kind must be set before the call, because only memory contexts start with the
// stock bitmap.
void InitState(HDC__* dc) {
  dc->s = DCState();
  dc->s.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->s.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->s.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  if (dc->kind == DCKind::Memory) dc->s.bitmap = StockBitmap();
  HoldState(dc->s);
}

// Corners may come in either order, and the right and bottom edges are exclusive. With an origin
// of 3, left 10 and right 4 are swapped and give a device x of 7 and a width of 6.
QRect LogicalToDevice(const HDC__* dc, int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return QRect(left + dc->s.viewportOrg.X, top + dc->s.viewportOrg.Y, right - left, bottom - top);
}

// The region drawn through: the clipping region cut to the surface, or the whole surface.
QRegion VisibleRegion(const HDC__* dc) {
  const QRect bounds = DCBounds(dc);
  return dc->s.hasClip ? dc->s.clip.intersected(bounds) : QRegion(bounds);
}

int RegionType(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Describes what remains visible, not the stored region: a clip lying wholly off the surface
// reports NULLREGION although it is still set.
int ClipType(const HDC__* dc) { return RegionType(VisibleRegion(dc)); }

// The clipping region to change: the one set, or the whole surface.
QRegion ClipBase(const HDC__* dc) { return dc->s.hasClip ? dc->s.clip : QRegion(DCBounds(dc)); }

}  // namespace

// Only the pointer's value is looked up, so a handle already freed is rejected without reading its
// memory.
HDC__* LiveDC(HDC hdc) { return hdc && DCRegistry().count(hdc) ? hdc : nullptr; }

// Device contexts of windows and of the screen are made by the window side.
HDC NewDC(DCKind kind, HWND hwnd) {
  auto* dc = new HDC__;
  dc->kind = kind;
  dc->hwnd = hwnd;
  InitState(dc);
  DCRegistry().insert(dc);
  return dc;
}

// Saved states hold selections of their own. Without releasing them too, their objects would stay
// counted as selected after the context is gone.
void FreeDC(HDC__* dc) {
  ReleaseState(dc->s);
  for (DCState& s : dc->saved) ReleaseState(s);
  DCRegistry().erase(dc);
  delete dc;
}

HDC CreateCompatibleDC(HDC hdc) {
  // Null is accepted. A given context is only checked for being live; nothing is copied from it,
  // and the new one starts on the stock bitmap.
  if (hdc && !LiveDC(hdc)) return nullptr;
  return NewDC(DCKind::Memory, nullptr);
}

BOOL DeleteDC(HDC hdc) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  FreeDC(dc);
  return TRUE;
}

int DCBitsPerPixel(const HDC__* dc) {
  if (dc->kind == DCKind::Memory) {
    QImage* img = BitmapImage(dc->s.bitmap);
    // Until a real bitmap is selected, a memory context reports the display's depth, not that of
    // the stock bitmap.
    if (dc->s.bitmap == StockBitmap() || !img) return seams::DisplayBitsPerPixel();
    return SurfaceBits(*img);
  }
  return seams::DisplayBitsPerPixel();
}

int GetDeviceCaps(HDC hdc, int index) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return 0;
  switch (index) {
    case BITSPIXEL: return DCBitsPerPixel(dc);
    case PLANES: return 1;
    // The colour count applies only to 8-bit surfaces; other depths answer -1. An index not listed
    // here gives 0, the same as a bad handle.
    case NUMCOLORS: return DCBitsPerPixel(dc) == 8 ? 20 : -1;
    case SIZEPALETTE: return DCBitsPerPixel(dc) == 8 ? 256 : 0;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    default: return 0;
  }
}

// The surface's offset is added to a device point to reach the image, and its reach is in device
// coordinates. If a client area starts at (8, 30) in the window's image, device point (5, 5) is
// image pixel (13, 35). The screen returns false because it is spread over several window images,
// which callers must walk themselves.
bool DCSurface(const HDC__* dc, Surface& surface) {
  switch (dc->kind) {
    case DCKind::Memory: {
      QImage* img = BitmapImage(dc->s.bitmap);
      if (!img) return false;
      surface = Surface{img, QPoint(0, 0), img->rect()};
      return true;
    }
    case DCKind::Window:
    case DCKind::Client: {
      WindowPlace place;
      if (!GetWindowPlace(dc->hwnd, place)) return false;
      const QRect& r = dc->kind == DCKind::Window ? place.inImage : place.clientInImage;
      surface = Surface{place.image, r.topLeft(), QRect(0, 0, r.width(), r.height())};
      return true;
    }
    case DCKind::Screen: break;
  }
  return false;
}

QRect DCBounds(const HDC__* dc) {
  if (dc->kind == DCKind::Screen)
    return QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  Surface surface;
  return DCSurface(dc, surface) ? surface.reach : QRect();
}

std::vector<Target> DCTargets(HDC__* dc) {
  std::vector<Target> targets;
  auto add = [&](QImage* image, QPoint offset, const QRect& reach) {
    if (!image || image->isNull()) return;
    Target t;
    t.image = image;
    t.bits = SurfaceBits(*image);
    // An image whose depth comes back as 0 is left out, as its pixels could not be encoded.
    if (t.bits == 0) return;
    t.offset = offset;
    // The reach inside the image, in device coordinates.
    QRect inImage = reach.intersected(image->rect().translated(-offset));
    // Cutting the clip to the image here lets the drawing loops write each rectangle without
    // testing image bounds again.
    QRegion clip = dc->s.hasClip ? dc->s.clip.intersected(inImage) : QRegion(inImage);
    for (const QRect& r : clip) t.clip.push_back(r);
    if (!t.clip.empty()) targets.push_back(t);
  };
  if (dc->kind == DCKind::Screen) {
    ForEachTopLevel([&](HWND, QImage& image, const QRect& screenRect) {
      // The negated corner turns screen points into image points: for a window at (100, 50),
      // screen point (110, 60) becomes (10, 10).
      add(&image, -screenRect.topLeft(), screenRect);
      // The mark is set even when the clip leaves nothing to draw, so merely listing targets
      // counts as drawing. Code that only reads should go through DCReadPixel, which sets no mark.
      MarkWindowImageDrawn(&image);
    });
  } else if (Surface surface; DCSurface(dc, surface)) {
    add(surface.image, surface.offset, surface.reach);
    if (dc->kind != DCKind::Memory) MarkWindowImageDrawn(surface.image);
  }
  return targets;
}

// Takes device coordinates, so callers add the viewport origin first. CLR_INVALID means the point
// is clipped out, off the surface or in an image of unknown depth.
COLORREF DCReadPixel(HDC__* dc, int x, int y) {
  QPoint p(x, y);
  if (dc->s.hasClip && !dc->s.clip.contains(p)) return CLR_INVALID;
  COLORREF result = CLR_INVALID;
  auto read = [&](QImage* image, QPoint offset, const QRect& reach) {
    if (!image || !reach.contains(p)) return;
    QPoint q = p + offset;
    if (!image->rect().contains(q)) return;
    int bits = SurfaceBits(*image);
    if (bits == 0) return;
    result = DecodePixel(bits, ReadRaw(*image, bits, q.x(), q.y()));
  };
  if (dc->kind == DCKind::Screen) {
    // The last window visited that holds the point (the one made last).
    ForEachTopLevel([&](HWND, QImage& image, const QRect& screenRect) {
      read(&image, -screenRect.topLeft(), screenRect);
    });
  } else if (Surface surface; DCSurface(dc, surface)) {
    read(surface.image, surface.offset, surface.reach);
  }
  return result;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  HDC__* dc = LiveDC(hdc);
  GdiObject* o = LiveObject(object);
  if (!dc || !o) return nullptr;
  // The slots have different handle types, so the lambda takes the slot's type for its cast.
  // Selecting the object already there adds and removes one selection, leaving its count
  // unchanged.
  auto swap = [&](auto& slot) -> HGDIOBJ {
    using H = std::remove_reference_t<decltype(slot)>;
    HGDIOBJ old = slot;
    Hold(object);
    Release(old);
    slot = static_cast<H>(object);
    return old;
  };
  switch (o->kind) {
    case GdiKind::Pen: return swap(dc->s.pen);
    case GdiKind::Brush: return swap(dc->s.brush);
    case GdiKind::Font: return swap(dc->s.font);
    case GdiKind::Bitmap:
      if (dc->kind != DCKind::Memory) return nullptr;
      // This must come before the count test below, which would refuse a bitmap because this very
      // context holds it.
      if (object == dc->s.bitmap) return object;
      // A bitmap is held by one device context at a time.
      if (o->selections > 0 && object != StockBitmap()) return nullptr;
      return swap(dc->s.bitmap);
    case GdiKind::Region:
      // A region is copied into the clip rather than held, so the result is the region type cast
      // to a handle, not a previous object.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(object))));
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->s.pen;
    case OBJ_BRUSH: return dc->s.brush;
    case OBJ_FONT: return dc->s.font;
    case OBJ_BITMAP: return dc->s.bitmap;
    default: return nullptr;
  }
}

int SaveDC(HDC hdc) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  HoldState(dc->saved.back());
  // The new depth doubles as the 1-based number that RestoreDC accepts for this state.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  int n = static_cast<int>(dc->saved.size());
  // Negative values count back from the newest state. With three saved, -1 gives index 2, 1 gives
  // index 0, and 0 gives -1, which is refused.
  int index = savedDC < 0 ? n + savedDC : savedDC - 1;
  if (index < 0 || index >= n) return FALSE;
  ReleaseState(dc->s);
  dc->s = dc->saved[index];
  // The state taken holds its objects already; the states above it let theirs go.
  for (int i = index + 1; i < n; ++i) ReleaseState(dc->saved[i]);
  // Drops the restored state along with those above it, so the same number can't be restored twice
  // without saving again.
  dc->saved.resize(index);
  return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->s.viewportOrg;
  // The clip region stays where it is on the surface, since it is stored in device coordinates;
  // only later logical coordinates shift.
  dc->s.viewportOrg = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || !origin) return FALSE;
  *origin = dc->s.viewportOrg;
  return TRUE;
}

namespace {

// Sets one field of the device context's state when the value is valid; returns the old value, or
// `failed` for a bad handle or value.
template <class T>
T SetField(HDC hdc, T DCState::*field, T value, bool valid, T failed) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || !valid) return failed;
  T old = dc->s.*field;
  dc->s.*field = value;
  return old;
}

template <class T>
T GetField(HDC hdc, T DCState::*field, T failed) {
  HDC__* dc = LiveDC(hdc);
  return dc ? dc->s.*field : failed;
}

}  // namespace

// Clearing the top byte keeps a stored colour from ever equalling CLR_INVALID, so the returned old
// value can't be mistaken for a failure.
COLORREF SetDCPenColor(HDC hdc, COLORREF c) { return SetField(hdc, &DCState::dcPenColor, c & 0xFFFFFF, true, CLR_INVALID); }
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) { return SetField(hdc, &DCState::dcBrushColor, c & 0xFFFFFF, true, CLR_INVALID); }
COLORREF SetTextColor(HDC hdc, COLORREF c) { return SetField(hdc, &DCState::textColor, c & 0xFFFFFF, true, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return GetField(hdc, &DCState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF c) { return SetField(hdc, &DCState::bkColor, c & 0xFFFFFF, true, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return GetField(hdc, &DCState::bkColor, CLR_INVALID); }
// Zero is a valid alignment, so failure needs all bits set instead.
UINT SetTextAlign(HDC hdc, UINT a) { return SetField(hdc, &DCState::textAlign, a, true, 0xFFFFFFFFu); }
UINT GetTextAlign(HDC hdc) { return GetField(hdc, &DCState::textAlign, 0xFFFFFFFFu); }
int SetBkMode(HDC hdc, int m) { return SetField(hdc, &DCState::bkMode, m, m == TRANSPARENT || m == OPAQUE, 0); }
int GetBkMode(HDC hdc) { return GetField(hdc, &DCState::bkMode, 0); }
// The range check matters to drawing, which uses the mode less one as a four-bit truth table.
int SetROP2(HDC hdc, int m) { return SetField(hdc, &DCState::rop2, m, m >= R2_BLACK && m <= R2_WHITE, 0); }
int GetROP2(HDC hdc) { return GetField(hdc, &DCState::rop2, 0); }
int SetStretchBltMode(HDC hdc, int m) {
  return SetField(hdc, &DCState::stretchMode, m, m >= BLACKONWHITE && m <= HALFTONE, 0);
}
int GetStretchBltMode(HDC hdc) { return GetField(hdc, &DCState::stretchMode, 0); }

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return CLR_INVALID;
  int bits = DCBitsPerPixel(dc);
  // Encoding to the surface's depth and decoding again yields the colour that a pixel written
  // there would read back as.
  return DecodePixel(bits, EncodePixel(bits, color & 0xFFFFFF));
}

// ---- clipping ----

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return ERROR;
  // With no clip set, the whole surface is the starting point. The result is then a fixed region:
  // selecting a larger bitmap later does not widen it.
  dc->s.clip = ClipBase(dc).subtracted(LogicalToDevice(dc, left, top, right, bottom));
  dc->s.hasClip = true;
  return ClipType(dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return ERROR;
  dc->s.clip = ClipBase(dc).intersected(LogicalToDevice(dc, left, top, right, bottom));
  dc->s.hasClip = true;
  return ClipType(dc);
}

int SelectClipRgn(HDC hdc, HRGN region) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return ERROR;
  if (!region) {
    dc->s.hasClip = false;
    dc->s.clip = QRegion();
    return SIMPLEREGION;
  }
  auto* r = Live<HRGN__>(region, GdiKind::Region);
  if (!r) return ERROR;
  // The region is copied, so changing or deleting the caller's object afterwards leaves the clip
  // as it is.
  dc->s.clip = r->region;
  dc->s.hasClip = true;
  return ClipType(dc);
}

int GetClipBox(HDC hdc, RECT* box) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || !box) return ERROR;
  const QRegion r = VisibleRegion(dc);
  // Moves the box back to logical coordinates: a 100 x 50 surface with origin (10, 5) and no clip
  // gives (-10, -5) to (90, 45).
  QRect b = r.boundingRect().translated(-dc->s.viewportOrg.X, -dc->s.viewportOrg.Y);
  *box = r.isEmpty() ? RECT{} : RECT{b.x(), b.y(), b.x() + b.width(), b.y() + b.height()};
  return RegionType(r);
}

// Hands back the stored clip in device coordinates, not cut to the surface as in GetClipBox. A
// result of 0 means no clip is set and leaves the caller's region untouched.
int GetClipRgn(HDC hdc, HRGN region) {
  HDC__* dc = LiveDC(hdc);
  auto* r = Live<HRGN__>(region, GdiKind::Region);
  if (!dc || !r) return -1;
  if (!dc->s.hasClip) return 0;
  r->region = dc->s.clip;
  return 1;
}

}  // namespace win
