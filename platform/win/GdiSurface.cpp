// How each surface depth stores a colour, and the platform palette of 8-bit surfaces.
#include <cstring>

#include "win/GdiInternal.h"

namespace win {

namespace {

// The 20 static colours of the default palette: indexes 0-9 and 246-255; the rest stay black and are
// never chosen.
const QVector<QRgb>& BuildPalette() {
  // Built once on first use and shared by encoding, decoding and the colour table of new 8-bit
  // surfaces, so an index means the same colour in each of them.
  static const QVector<QRgb> palette = [] {
    // A full 256 entries, so DecodePixel can look up any byte.
    QVector<QRgb> p(256, qRgb(0, 0, 0));
    const QRgb low[10] = {qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 128, 0),
                          qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128), qRgb(192, 192, 192),
                          qRgb(192, 220, 192), qRgb(166, 202, 240)};
    const QRgb high[10] = {qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),
                           qRgb(0, 255, 0),     qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),
                           qRgb(0, 255, 255),   qRgb(255, 255, 255)};
    for (int i = 0; i < 10; ++i) {
      p[i] = low[i];
      p[246 + i] = high[i];
    }
    return p;
  }();
  return palette;
}

int NearestPaletteIndex(COLORREF c) {
  const QVector<QRgb>& p = BuildPalette();
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  int best = 0;
  long bestDistance = -1;
  auto consider = [&](int i) {
    long dr = qRed(p[i]) - r, dg = qGreen(p[i]) - g, db = qBlue(p[i]) - b;
    long d = dr * dr + dg * dg + db * db;
    // Strictly less keeps the earlier candidate on a tie: (64, 0, 0) lies 4096 from both black and
    // (128, 0, 0) and becomes index 0. A distance of -1 means no candidate yet.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  };
  for (int i = 0; i < 10; ++i) consider(i);
  // Skipping the black filler in between does not change the result, since index 0 is black too
  // and is tried first.
  for (int i = 246; i < 256; ++i) consider(i);
  return best;
}

// 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132; a plain shift would stop at 248, so white
// would come back as light grey.
inline int Widen5(int v) { return (v << 3) | (v >> 2); }
inline int Widen6(int v) { return (v << 2) | (v >> 4); }

}  // namespace

const QVector<QRgb>& PlatformPalette() { return BuildPalette(); }

int SurfaceBits(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return 32;
    case QImage::Format_RGB888:
      return 24;
    case QImage::Format_RGB16:
      return 16;
    case QImage::Format_RGB555:
      return 15;
    case QImage::Format_Indexed8:
      return 8;
    default:
      // 0 marks a format without a surface depth. The pixel functions treat an unlisted depth as
      // 32 bits, so 0 must not be passed on to them.
      return 0;
  }
}

int ImageBitsPerPixel(const QImage& image) { return SurfaceBits(image); }

QImage NewSurfaceImage(int width, int height, int bits) {
  QImage::Format format = QImage::Format_RGB32;
  switch (bits) {
    case 24: format = QImage::Format_RGB888; break;
    case 16: format = QImage::Format_RGB16; break;
    case 15: format = QImage::Format_RGB555; break;
    case 8: format = QImage::Format_Indexed8; break;
    default: break;
  }
  // The pixels start out undefined, so the caller must fill them. If memory runs out the image is
  // null, which CreateBitmap checks.
  QImage image(width, height, format);
  if (bits == 8) image.setColorTable(BuildPalette());
  return image;
}

uint32_t EncodePixel(int bits, COLORREF c) {
  uint32_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  switch (bits) {
    case 24: return (r << 16) | (g << 8) | b;
    // RGB(200, 100, 50) becomes 25 << 11 | 25 << 5 | 6 = 0xCB26. DecodePixel widens that to
    // RGB(206, 101, 49), so a colour read back need not equal the one drawn.
    case 16: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case 15: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case 8: return static_cast<uint32_t>(NearestPaletteIndex(c));
    // A COLORREF keeps red in its low byte, the surface in bits 16 to 23, so red and blue change
    // places: 0x0000FF is stored as 0xFFFF0000.
    default: return 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}

COLORREF DecodePixel(int bits, uint32_t v) {
  switch (bits) {
    case 24: return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    case 16: return RGB(Widen5((v >> 11) & 0x1F), Widen6((v >> 5) & 0x3F), Widen5(v & 0x1F));
    case 15: return RGB(Widen5((v >> 10) & 0x1F), Widen5((v >> 5) & 0x1F), Widen5(v & 0x1F));
    case 8: {
      QRgb q = BuildPalette()[static_cast<int>(v & 0xFF)];
      return RGB(qRed(q), qGreen(q), qBlue(q));
    }
    default: return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
}

uint32_t ReadRaw(const QImage& image, int bits, int x, int y) {
  // Neither x nor y is checked, so the caller must stay inside the image.
  const uchar* line = image.constScanLine(y);
  switch (bits) {
    case 24: {
      const uchar* p = line + 3 * x;
      return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    case 16:
    case 15: return reinterpret_cast<const uint16_t*>(line)[x];
    case 8: return line[x];
    default: return reinterpret_cast<const uint32_t*>(line)[x];
  }
}

namespace {

// A 24-bit pixel is stored as the bytes R, G, B.
inline void Store24(uchar* p, uint32_t v) {
  p[0] = static_cast<uchar>(v >> 16);
  p[1] = static_cast<uchar>(v >> 8);
  p[2] = static_cast<uchar>(v);
}

}  // namespace

void WriteRaw(QImage& image, int bits, int x, int y, uint32_t v) {
  // scanLine detaches the image: pixels shared with another QImage are copied first, and that
  // other image keeps its contents.
  uchar* line = image.scanLine(y);
  switch (bits) {
    case 24: Store24(line + 3 * x, v); break;
    case 16:
    case 15: reinterpret_cast<uint16_t*>(line)[x] = static_cast<uint16_t>(v); break;
    case 8: line[x] = static_cast<uchar>(v); break;
    default: reinterpret_cast<uint32_t*>(line)[x] = v; break;
  }
}

void FillRaw(QImage& image, int bits, int y, int x0, int x1, uint32_t v) {
  // A reversed span must stop here, since its negative length would become a huge unsigned size
  // for memset.
  if (x0 >= x1) return;
  uchar* line = image.scanLine(y);
  switch (bits) {
    case 24:
      for (int x = x0; x < x1; ++x) Store24(line + 3 * x, v);
      break;
    case 16:
    case 15: std::fill(reinterpret_cast<uint16_t*>(line) + x0, reinterpret_cast<uint16_t*>(line) + x1, uint16_t(v)); break;
    case 8: std::memset(line + x0, static_cast<int>(v & 0xFF), static_cast<size_t>(x1 - x0)); break;
    default: std::fill(reinterpret_cast<uint32_t*>(line) + x0, reinterpret_cast<uint32_t*>(line) + x1, v); break;
  }
}

}  // namespace win
