// Inside the drawing layer: the objects behind the handles, device contexts and their surfaces.
#pragma once
#include <QFont>
#include <QImage>
#include <QRegion>
#include <functional>
#include <vector>

#include "win/WinGdi.h"
#include "win/WinUser.h"

namespace win {

enum class GdiKind { Pen, Brush, Font, Bitmap, Region };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiKind kind;
  bool stock = false;
  int selections = 0;  // device contexts that hold it
};

}  // namespace win

struct win::HPEN__ : win::GdiObject {
  HPEN__() : GdiObject(GdiKind::Pen) {}
  LOGPEN log;
};
struct win::HBRUSH__ : win::GdiObject {
  HBRUSH__() : GdiObject(GdiKind::Brush) {}
  LOGBRUSH log;
  QImage pattern;  // BS_PATTERN: the pattern's pixels
};
struct win::HFONT__ : win::GdiObject {
  HFONT__() : GdiObject(GdiKind::Font) {}
  LOGFONTA log;
  QFont font;  // realised, without antialiasing
};
struct win::HBITMAP__ : win::GdiObject {
  HBITMAP__() : GdiObject(GdiKind::Bitmap) {}
  QImage image;
};
struct win::HRGN__ : win::GdiObject {
  HRGN__() : GdiObject(GdiKind::Region) {}
  QRegion region;
};

namespace win {

// A live object of the given kind behind a handle, or nullptr.
GdiObject* LiveObject(const void* handle);
template <class T>
T* Live(const void* handle, GdiKind kind) {
  GdiObject* o = LiveObject(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
void RegisterObject(GdiObject* object);

// ---- surfaces: how a colour is stored at each depth ----
// 32 bits: 0xFFRRGGBB; 24: bytes R, G, B; 16: RGB565; 15: RGB555; 8: an index of the platform palette.
// A channel is reduced by dropping its low bits and widened again by repeating its high bits below
// it (5 bits v: v << 3 | v >> 2; 6 bits: v << 2 | v >> 4), so black and white stay black and white.
// At 8 bits the stored colour is the nearest colour of the palette (the 20 static colours of the
// platform's default palette, by squared distance, the lower index on a tie).
int SurfaceBits(const QImage& image);
uint32_t EncodePixel(int bits, COLORREF color);
COLORREF DecodePixel(int bits, uint32_t value);
uint32_t ReadRaw(const QImage& image, int bits, int x, int y);
void WriteRaw(QImage& image, int bits, int x, int y, uint32_t value);
// Fills [x0, x1) of row y with a raw value.
void FillRaw(QImage& image, int bits, int y, int x0, int x1, uint32_t value);
const QVector<QRgb>& PlatformPalette();

// ---- device contexts ----
enum class DCKind { Memory, Window, Client, Screen };

struct DCState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  COLORREF dcPenColor = 0;
  COLORREF dcBrushColor = 0xFFFFFF;
  POINT pos;
  POINT viewportOrg;
  bool hasClip = false;
  QRegion clip;  // device coordinates
};

}  // namespace win

struct win::HDC__ {
  DCKind kind = DCKind::Memory;
  HWND hwnd = nullptr;
  DCState s;
  std::vector<DCState> saved;
};

namespace win {

// One image that a device context draws into: device point p lands at image point p + offset, and
// only inside clip (device coordinates: the reach of the surface, cut by the clipping region).
struct Target {
  QImage* image = nullptr;
  int bits = 32;
  QPoint offset;
  std::vector<QRect> clip;
};

HDC__* LiveDC(HDC hdc);
// The one image a memory, window or client device context draws into: device point p lands at image
// point p + offset, inside reach (device coordinates). False for the screen (one image per top-level
// window) and for a context whose bitmap or window is gone.
struct Surface {
  QImage* image = nullptr;
  QPoint offset;
  QRect reach;
};
bool DCSurface(const HDC__* dc, Surface& surface);
// The reach of the device context without its clipping region, in device coordinates.
QRect DCBounds(const HDC__* dc);
// The images a device context draws into, with the clipping applied; marks the windows drawn.
std::vector<Target> DCTargets(HDC__* dc);
// The colour at a device point (CLR_INVALID outside the surface or the clipping region).
COLORREF DCReadPixel(HDC__* dc, int x, int y);
int DCBitsPerPixel(const HDC__* dc);

// ---- windows (for device contexts) ----
struct WindowPlace {
  QImage* image = nullptr;  // the top-level window's image
  QRect inImage;            // the window's rectangle in that image
  QRect clientInImage;      // its client area in that image
};
bool GetWindowPlace(HWND hwnd, WindowPlace& place);
// Every top-level window: its image and its rectangle on the screen.
void ForEachTopLevel(const std::function<void(HWND, QImage&, const QRect& screenRect)>& visit);
void MarkWindowImageDrawn(QImage* image);

// ---- spans: the pixels a shape covers, row by row, in logical coordinates ----
struct Span {
  int y, x0, x1;  // [x0, x1)
};
// The rows of a rectangle (either corner first); none for an empty one.
std::vector<Span> RectSpans(int left, int top, int right, int bottom);
// Writes spans through the targets: raw value with the mix mode (R2_ codes), or a brush pattern.
void PaintSpans(HDC__* dc, const std::vector<Span>& spans, COLORREF color, int rop2);
void PaintBrushSpans(HDC__* dc, const std::vector<Span>& spans, HBRUSH brush, int rop2);
// The colour a pen or brush draws with (DC_PEN / DC_BRUSH take the device context's colours).
COLORREF PenColor(const HDC__* dc);

// ---- system colours ----
COLORREF SysColorValue(int index);

// ---- fonts ----
HFONT__* SelectedFont(HDC__* dc);

}  // namespace win
