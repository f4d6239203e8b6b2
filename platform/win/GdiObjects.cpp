// Pens, brushes, fonts, bitmaps and regions: their handles, stock objects, selection and read-back.
#include <cstring>
#include <unordered_set>

#include "win/GdiInternal.h"

namespace win {

namespace {

// Creates, checks, reads back and destroys the drawing objects, with one shared set of live
// addresses deciding which handles count. Creation goes through Make, which enters the address in
// the set before the object is filled in. Functions that receive a handle look it up through
// LiveObject or Live, so an unknown, deleted or wrong-kind handle gives a failure value instead of
// being dereferenced. DeleteObject takes the address out again, except for stock objects and
// objects that a device context still holds.
std::unordered_set<const void*>& Registry() {
  static std::unordered_set<const void*> live;
  return live;
}

template <class T>
T* Make() {
  // Registered at once, so from here on the object must be released through DeleteObject; a plain
  // delete would leave a dead address in the registry.
  T* o = new T;
  RegisterObject(o);
  return o;
}

HPEN__* NewPen(UINT style, int width, COLORREF color) {
  auto* p = Make<HPEN__>();
  p->log.lopnStyle = style;
  p->log.lopnWidth = POINT{width < 0 ? 0 : width, 0};
  // The mask keeps the three channel bytes and drops flags in the high byte: 0x010000FF is stored
  // as 0x000000FF, red.
  p->log.lopnColor = color & 0xFFFFFF;
  return p;
}

HBRUSH__* NewBrush(UINT style, COLORREF color, ULONG_PTR hatch) {
  auto* b = Make<HBRUSH__>();
  b->log.lbStyle = style;
  b->log.lbColor = color & 0xFFFFFF;
  b->log.lbHatch = hatch;
  return b;
}

LOGFONTA StockLogFont(int height, LONG weight, const char* face) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

template <class T>
T* Stock(T* o) {
  // The flag makes DeleteObject report success without freeing. The statics in GetStockObject rely
  // on this, since they hand out the same handles for the whole run.
  o->stock = true;
  return o;
}

}  // namespace

// The set holds GdiObject addresses, while lookups pass the handle as a void pointer. Both agree
// because each handle type derives from GdiObject alone, which puts the base at the start of the
// object.
void RegisterObject(GdiObject* object) { Registry().insert(object); }

GdiObject* LiveObject(const void* handle) {
  // The address is compared, not read through, so memory behind a freed handle is not touched
  // here.
  if (!handle || !Registry().count(handle)) return nullptr;
  return static_cast<GdiObject*>(const_cast<void*>(handle));
}

HGDIOBJ GetStockObject(int index) {
  // The stock objects are created together on the first call, whatever index is asked for, and
  // later calls return the same handles.
  static HBRUSH white = Stock(NewBrush(BS_SOLID, RGB(255, 255, 255), 0));
  static HBRUSH ltgray = Stock(NewBrush(BS_SOLID, RGB(192, 192, 192), 0));
  static HBRUSH gray = Stock(NewBrush(BS_SOLID, RGB(128, 128, 128), 0));
  static HBRUSH dkgray = Stock(NewBrush(BS_SOLID, RGB(64, 64, 64), 0));
  static HBRUSH black = Stock(NewBrush(BS_SOLID, RGB(0, 0, 0), 0));
  static HBRUSH null = Stock(NewBrush(BS_NULL, 0, 0));
  static HPEN whitePen = Stock(NewPen(PS_SOLID, 0, RGB(255, 255, 255)));
  static HPEN blackPen = Stock(NewPen(PS_SOLID, 0, RGB(0, 0, 0)));
  static HPEN nullPen = Stock(NewPen(PS_NULL, 0, 0));
  // Same colour as the white brush but an object of its own, so that the two handles can be told
  // apart by address.
  static HBRUSH dcBrush = Stock(NewBrush(BS_SOLID, RGB(255, 255, 255), 0));
  static HPEN dcPen = Stock(NewPen(PS_SOLID, 0, 0));
  static HFONT systemFont = [] {
    // The positive 16 is a cell height, which LogFontToQFont turns into (16 * 4 + 2) / 5 = 13
    // pixels. The -11 of the GUI font is a character height and gives 11 pixels.
    LOGFONTA lf = StockLogFont(16, FW_BOLD, "MS Sans Serif");
    HFONT f = CreateFontIndirectA(&lf);
    f->stock = true;
    return f;
  }();
  static HFONT guiFont = [] {
    LOGFONTA lf = StockLogFont(-11, FW_NORMAL, "MS Shell Dlg");
    HFONT f = CreateFontIndirectA(&lf);
    f->stock = true;
    return f;
  }();
  switch (index) {
    case WHITE_BRUSH: return white;
    case LTGRAY_BRUSH: return ltgray;
    case GRAY_BRUSH: return gray;
    case DKGRAY_BRUSH: return dkgray;
    case BLACK_BRUSH: return black;
    case NULL_BRUSH: return null;
    case WHITE_PEN: return whitePen;
    case BLACK_PEN: return blackPen;
    case NULL_PEN: return nullPen;
    case SYSTEM_FONT: return systemFont;
    case DEFAULT_GUI_FONT: return guiFont;
    case DC_BRUSH: return dcBrush;
    case DC_PEN: return dcPen;
    default: return nullptr;
  }
}

// The bitmap that a new memory device context holds: one white pixel.
HBITMAP StockBitmap() {
  static HBITMAP b = [] {
    auto* bm = Make<HBITMAP__>();
    bm->image = NewSurfaceImage(1, 1, 32);
    bm->image.fill(0xFFFFFFFF);
    // One bitmap is shared by all callers, so it has to survive a DeleteObject on it.
    bm->stock = true;
    return bm;
  }();
  return b;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  return NewPen(static_cast<UINT>(style), width, color);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.X, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) { return NewBrush(BS_SOLID, color, 0); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  return NewBrush(BS_HATCHED, color, static_cast<ULONG_PTR>(hatch));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* bm = Live<HBITMAP__>(bitmap, GdiKind::Bitmap);
  if (!bm || bm->image.isNull()) return nullptr;
  HBRUSH__* b = NewBrush(BS_PATTERN, 0, 0);
  // The brush has pixels of its own, unaffected by later drawing into the bitmap or by its
  // deletion. lbHatch stays 0, so GetObjectA does not give the bitmap handle back.
  b->pattern = bm->image.convertToFormat(QImage::Format_RGB32);
  return b;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: return NewBrush(BS_NULL, 0, 0);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    // For a pattern, lbHatch carries the bitmap handle, which CreatePatternBrush checks; for a
    // hatch the same field is the hatch index.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default: return nullptr;
  }
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  auto* f = Make<HFONT__>();
  f->log = *font;
  // A caller may fill the name array to its last byte; this guarantees that the stored name is
  // terminated.
  f->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  f->font = LogFontToQFont(f->log);
  // Render counts a pixel with any alpha as covered, so smoothed edges would come out as full
  // pixels and fatten the letters.
  f->font.setStyleStrategy(QFont::NoAntialias);
  return f;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || planes != 1) return nullptr;
  int b = static_cast<int>(bitsPerPixel);
  // NewSurfaceImage would turn any other depth into a 32-bit image without complaint, so it is
  // refused here.
  if (b != 32 && b != 24 && b != 16 && b != 15 && b != 8) return nullptr;
  auto* bm = Make<HBITMAP__>();
  bm->image = NewSurfaceImage(width, height, b);
  if (bm->image.isNull()) {
    // The object is already registered, hence DeleteObject and not a plain delete.
    DeleteObject(bm);
    return nullptr;
  }
  if (bits) {
    const int bytesPerPixel = b == 32 ? 4 : b == 24 ? 3 : b == 8 ? 1 : 2;
    const auto* src = static_cast<const uchar*>(bits);
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    // Copied row by row because image rows are padded to four bytes: 3 pixels at 24 bits take 9
    // source bytes but 12 in the image.
    for (int y = 0; y < height; ++y) std::memcpy(bm->image.scanLine(y), src + y * rowBytes, rowBytes);
  } else {
    bm->image.fill(0);
  }
  // Runs after the zero fill too, turning it into 0xFF000000, opaque black.
  if (b == 32) {
    // Bits given as 0x00RRGGBB: the surface keeps its high byte set.
    for (int y = 0; y < height; ++y) {
      auto* line = reinterpret_cast<uint32_t*>(bm->image.scanLine(y));
      for (int x = 0; x < width; ++x) line[x] |= 0xFF000000u;
    }
  }
  return bm;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return nullptr;
  // The bitmap takes the depth of the context and starts with zero bits, which is black at each
  // depth.
  HBITMAP bm = CreateBitmap(width, height, 1, static_cast<UINT>(DCBitsPerPixel(dc)), nullptr);
  return bm;
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  auto* bm = Make<HBITMAP__>();
  // Formats with a surface depth are copied as they are, alpha included, and the default branch
  // converts the rest. The copy is deep, so the bitmap does not share pixels with the caller's
  // image.
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
      bm->image = image.copy();
      break;
    case QImage::Format_Indexed8: {
      // Mapped to the platform palette, colour by colour.
      bm->image = NewSurfaceImage(image.width(), image.height(), 8);
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          // pixel() resolves the index through the image's own colour table before the nearest
          // palette colour is sought: (250, 0, 0) ends up as index 249, pure red.
          QRgb q = image.pixel(x, y);
          WriteRaw(bm->image, 8, x, y, EncodePixel(8, RGB(qRed(q), qGreen(q), qBlue(q))));
        }
      break;
    }
    default:
      bm->image = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                          : image.convertToFormat(QImage::Format_RGB32);
      break;
  }
  return bm;
}

QImage* BitmapImage(HBITMAP bitmap) {
  auto* bm = Live<HBITMAP__>(bitmap, GdiKind::Bitmap);
  return bm ? &bm->image : nullptr;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto* r = Make<HRGN__>();
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // An empty rectangle still yields a valid handle with an empty region, usable as the destination
  // of CombineRgn.
  if (right > left && bottom > top) r->region = QRegion(left, top, right - left, bottom - top);
  return r;
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->Left, rect->Top, rect->Right, rect->Bottom);
}

namespace {
int RegionType(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  auto* d = Live<HRGN__>(dest, GdiKind::Region);
  auto* ra = Live<HRGN__>(a, GdiKind::Region);
  auto* rb = Live<HRGN__>(b, GdiKind::Region);
  // RGN_COPY ignores b, so b may be null in that mode.
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  switch (mode) {
    // Each result is computed as a new region and then assigned, so dest may be the same handle as
    // a or b. An unknown mode leaves dest unchanged.
    case RGN_AND: d->region = ra->region.intersected(rb->region); break;
    case RGN_OR: d->region = ra->region.united(rb->region); break;
    case RGN_XOR: d->region = ra->region.xored(rb->region); break;
    case RGN_DIFF: d->region = ra->region.subtracted(rb->region); break;
    case RGN_COPY: d->region = ra->region; break;
    default: return ERROR;
  }
  return RegionType(d->region);
}

int GetRgnBox(HRGN region, RECT* box) {
  auto* r = Live<HRGN__>(region, GdiKind::Region);
  if (!r || !box) return ERROR;
  // The box is half-open: its right edge is x + width, one more than QRect::right(). A region made
  // from (10, 20, 30, 50) gives back those same numbers.
  QRect b = r->region.boundingRect();
  *box = r->region.isEmpty() ? RECT{} : RECT{b.x(), b.y(), b.x() + b.width(), b.y() + b.height()};
  return RegionType(r->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto* r = Live<HRGN__>(region, GdiKind::Region);
  return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = LiveObject(object);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  // A device context keeps the bare handle of a selected object, so freeing it now would leave
  // that handle dangling. It must be deselected first.
  if (o->selections > 0) return FALSE;
  // Unregistered before it is freed, so the set does not keep the address of a dead object.
  Registry().erase(o);
  delete o;
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) {
  if (LiveDC(static_cast<HDC>(object))) {
    return LiveDC(static_cast<HDC>(object))->kind == DCKind::Memory ? OBJ_MEMDC : OBJ_DC;
  }
  GdiObject* o = LiveObject(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
  }
  return 0;
}

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
  GdiObject* o = LiveObject(object);
  if (!o) return 0;
  auto give = [&](const void* data, int bytes) {
    // Without a buffer the full size is returned, so the caller can allocate. Otherwise the copy
    // is cut to size and the result is the number of bytes written, 0 for a size of zero or less.
    if (!buffer) return bytes;
    int n = std::min(size, bytes);
    if (n <= 0) return 0;
    std::memcpy(buffer, data, static_cast<size_t>(n));
    return n;
  };
  switch (o->kind) {
    case GdiKind::Pen: return give(&static_cast<HPEN__*>(o)->log, sizeof(LOGPEN));
    case GdiKind::Brush: return give(&static_cast<HBRUSH__*>(o)->log, sizeof(LOGBRUSH));
    case GdiKind::Font: return give(&static_cast<HFONT__*>(o)->log, sizeof(LOGFONTA));
    case GdiKind::Bitmap: {
      const QImage& img = static_cast<HBITMAP__*>(o)->image;
      BITMAP bm;
      bm.bmWidth = img.width();
      bm.bmHeight = img.height();
      // The real row length with padding: 3 pixels at 24 bits report 12.
      bm.bmWidthBytes = static_cast<LONG>(img.bytesPerLine());
      bm.bmBitsPixel = static_cast<WORD>(SurfaceBits(img));
      return give(&bm, sizeof(BITMAP));
    }
    case GdiKind::Region: return 0;
  }
  return 0;
}

}  // namespace win
