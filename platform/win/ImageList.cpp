// Image lists: pictures with all-or-nothing masks, drawn into device contexts.
#include <unordered_set>

#include "win/CommCtrl.h"
#include "win/GdiInternal.h"

// Keeps handle-based lists of equally sized pictures whose pixels are either fully opaque or fully
// transparent. Creation enters a list in a shared set of live handles, and the other entry points
// look their handle up there before touching it. Both bitmap adders reduce their mask to alpha and
// pass the strip on to be normalised and cut into cells. Drawing relies on that normal form and
// sends runs of one colour to the device context.
struct win::HIMAGELIST__ {
  int width = 16, height = 16;
  COLORREF background = CLR_NONE;
  std::vector<QImage> images;  // premultiplied ARGB, alpha 0 or 255
};

namespace win {

namespace {

std::unordered_set<const void*>& Lists() {
  static std::unordered_set<const void*> live;
  return live;
}

// Only the pointer's value is looked up, so a destroyed or foreign handle is rejected without
// being dereferenced.
HIMAGELIST__* LiveList(HIMAGELIST list) { return list && Lists().count(list) ? list : nullptr; }

// Premultiplied ARGB with an all-or-nothing mask.
QImage Masked(const QImage& source) {
  QImage img = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    // Alpha 127 becomes a fully zero pixel and alpha 128 becomes 255. With only those two values,
    // premultiplying leaves the colours unchanged, so drawing can use them directly.
    for (int x = 0; x < img.width(); ++x) row[x] = qAlpha(row[x]) < 128 ? 0u : (row[x] | 0xFF000000u);
  }
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The class library's clNone is passed as it stands.
bool IsNone(COLORREF c) { return c == CLR_NONE || c == 0x1FFFFFFF; }

}  // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT, int, int) {
  if (width <= 0 || height <= 0) return nullptr;
  auto* list = new HIMAGELIST__;
  list->width = width;
  list->height = height;
  Lists().insert(list);
  return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  HIMAGELIST__* l = LiveList(list);
  if (!l) return FALSE;
  // The handle leaves the set before the memory is freed, so later calls with it fail the lookup.
  Lists().erase(l);
  delete l;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  HIMAGELIST__* l = LiveList(list);
  return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
  HIMAGELIST__* l = LiveList(list);
  if (!l || !width || !height) return FALSE;
  *width = l->width;
  *height = l->height;
  return TRUE;
}

// The strip must be exactly one cell high and a whole number of cells wide, otherwise nothing is
// added and -1 is returned. With 16-pixel cells, a 48-pixel strip added to a list of two pictures
// gives indexes 2, 3 and 4, and returns 2.
int ImageList_AddImage(HIMAGELIST list, const QImage& strip) {
  HIMAGELIST__* l = LiveList(list);
  if (!l || strip.isNull() || strip.height() != l->height || strip.width() % l->width != 0) return -1;
  const QImage masked = Masked(strip);
  const int first = static_cast<int>(l->images.size());
  for (int x = 0; x < masked.width(); x += l->width) l->images.push_back(masked.copy(x, 0, l->width, l->height));
  return first;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  QImage* img = BitmapImage(image);
  if (!img) return -1;
  QImage strip = img->convertToFormat(QImage::Format_ARGB32);
  // A non-black mask pixel makes the picture pixel transparent; elsewhere, also beyond the mask's
  // edges, the picture keeps its own alpha. Without a mask the whole strip is forced opaque.
  if (QImage* m = BitmapImage(mask)) {
    for (int y = 0; y < strip.height() && y < m->height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
      for (int x = 0; x < strip.width() && x < m->width(); ++x)
        if ((m->pixel(x, y) & 0xFFFFFF) != 0) row[x] = 0;
    }
  } else {
    for (int y = 0; y < strip.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
      for (int x = 0; x < strip.width(); ++x) row[x] |= 0xFF000000u;
    }
  }
  return ImageList_AddImage(list, strip);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  QImage* img = BitmapImage(image);
  if (!img) return -1;
  QImage strip = img->convertToFormat(QImage::Format_ARGB32);
  // COLORREF holds red in the low byte and QRgb holds it in the third, so the channels are
  // repacked: 0x0000FF becomes 0xFF0000. Alpha is cut off because the comparison ignores it.
  const QRgb key = qRgb(GetRValue(maskColor), GetGValue(maskColor), GetBValue(maskColor)) & 0xFFFFFF;
  for (int y = 0; y < strip.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x) row[x] = (row[x] & 0xFFFFFF) == key ? 0u : (row[x] | 0xFF000000u);
  }
  return ImageList_AddImage(list, strip);
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  HIMAGELIST__* l = LiveList(list);
  if (!l) return FALSE;
  if (index == -1) {
    l->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  // Later pictures move down by one, so indexes a caller kept above this one change meaning.
  l->images.erase(l->images.begin() + index);
  return TRUE;
}

QImage ImageList_GetImage(HIMAGELIST list, int index) {
  HIMAGELIST__* l = LiveList(list);
  if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return QImage();
  return l->images[static_cast<size_t>(index)];
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  HIMAGELIST__* l = LiveList(list);
  if (!l) return CLR_NONE;
  COLORREF old = l->background;
  l->background = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  HIMAGELIST__* l = LiveList(list);
  return l ? l->background : CLR_NONE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int width, int height,
                      COLORREF background, COLORREF, UINT style) {
  HIMAGELIST__* l = LiveList(list);
  HDC__* dc = LiveDC(hdc);
  if (!l || !dc || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  const QImage& image = l->images[static_cast<size_t>(index)];
  // A requested size can only crop: zero or less means the full cell, and larger values are cut to
  // it, so the scan stays inside the picture.
  const int w = width > 0 ? std::min(width, l->width) : l->width;
  const int h = height > 0 ? std::min(height, l->height) : l->height;
  // ILD_NORMAL fills the masked part with the background (CLR_DEFAULT: the list's own); a background
  // of none, or ILD_TRANSPARENT, leaves it.
  COLORREF fill = background == CLR_DEFAULT ? l->background : background;
  const bool fillMasked = !(style & ILD_TRANSPARENT) && !IsNone(fill) && !(style & ILD_MASK);
  // Each colour of the picture goes out as spans of one colour.
  for (int row = 0; row < h; ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    for (int col = 0; col < w;) {
      const QRgb px = line[col];
      const bool opaque = qAlpha(px) != 0;
      int end = col + 1;
      while (end < w && line[end] == px) ++end;
      // The end is exclusive: equal pixels in columns 0 to 4 give x to x + 5, and the next run
      // starts at column 5.
      std::vector<Span> span{Span{y + row, x + col, x + end}};
      // The mask style takes precedence over the colours: opaque pixels are painted black and
      // transparent ones white.
      if (style & ILD_MASK) {
        PaintSpans(dc, span, opaque ? RGB(0, 0, 0) : RGB(255, 255, 255), R2_COPYPEN);
      } else if (opaque) {
        PaintSpans(dc, span, RGB(qRed(px), qGreen(px), qBlue(px)), R2_COPYPEN);
      } else if (fillMasked) {
        PaintSpans(dc, span, fill & 0xFFFFFF, R2_COPYPEN);
      }
      col = end;
    }
  }
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style) {
  // Zero sizes select the whole cell, and CLR_DEFAULT resolves to the list's own background.
  return ImageList_DrawEx(list, index, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

}  // namespace win
