// Windows of this platform, their images and device contexts, and the screen device context.
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <unordered_set>

#include "win/GdiInternal.h"
#include "win/TestSeams.h"

// Keeps the platform's windows in one list and gives each top-level window an image that its
// children share, each at its own offset. A handle is the object's address, and the public
// functions look it up in the list before using it. Images are brought up to date when a top-level
// window is created or placed and again when its image is asked for, so a changed display format
// is picked up late but before use. Drawing is reported back by image address, which marks the
// window as drawn and runs the callbacks of its whole tree.
struct win::HWND__ {
  HWND parent = nullptr;
  QRect rect;    // top-level: screen; child: parent's client coordinates
  QRect client;  // in the window's own coordinates
  bool visible = false;
  LONG_PTR userData = 0;
  std::function<void()> onChanged;
  QImage image;  // top-level windows only: the whole window rectangle
  bool drawn = false;
};

namespace win {

HDC NewDC(DCKind kind, HWND hwnd);
void FreeDC(HDC__* dc);

namespace {

// In order of creation; the screen device context visits them in this order.
std::vector<HWND>& Windows() {
  // The list owns its windows: CreatePlatformWindow adds them, and DestroyWindow takes them out
  // and deletes them.
  static std::vector<HWND> windows;
  return windows;
}

HWND__* LiveWindow(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& w = Windows();
  // Only addresses are compared and the handle is not followed, so one whose window is gone gives
  // nullptr instead of a read of freed memory.
  return std::find(w.begin(), w.end(), hwnd) != w.end() ? hwnd : nullptr;
}

HWND__* TopLevelOf(HWND__* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

// The image of a top-level window in the display's current format and the window's size.
void UpdateImage(HWND__* w) {
  const int bits = seams::DisplayBitsPerPixel();
  // A new window still has an empty rectangle, so the size is raised to at least 1 x 1 to get a
  // real image.
  const QSize size(std::max(1, w->rect.width()), std::max(1, w->rect.height()));
  if (!w->image.isNull() && w->image.size() == size && SurfaceBits(w->image) == bits) return;
  QImage image = NewSurfaceImage(size.width(), size.height(), bits);
  const COLORREF face = SysColorValue(COLOR_BTNFACE);
  for (int y = 0; y < image.height(); ++y) FillRaw(image, bits, y, 0, image.width(), EncodePixel(bits, face));
  // The old picture is kept where old and new overlap, from the top-left corner. Going from 100 x
  // 50 to 80 x 70 copies 80 x 50 pixels, and rows 50 to 69 keep the button face colour. Pixels
  // pass through a COLORREF because the two formats may differ.
  if (!w->image.isNull()) {
    const int oldBits = SurfaceBits(w->image);
    const int cw = std::min(size.width(), w->image.width()), ch = std::min(size.height(), w->image.height());
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x)
        WriteRaw(image, bits, x, y, EncodePixel(bits, DecodePixel(oldBits, ReadRaw(w->image, oldBits, x, y))));
  }
  // The image is replaced inside the same member, so its address stays the same;
  // MarkWindowImageDrawn finds the window by that address.
  w->image = image;
}

// The window's rectangle in its top-level window's coordinates.
QRect RectInTopLevel(HWND__* w) {
  // The recursion ends at the top-level window, which starts at 0,0 wherever it is on the screen.
  // Each level adds the parent's client offset: a child at 10,10 in a client area at 4,30 lies at
  // 14,40.
  if (!w->parent) return QRect(QPoint(0, 0), w->rect.size());
  QRect parent = RectInTopLevel(w->parent);
  return w->rect.translated(parent.topLeft() + w->parent->client.topLeft());
}

QPoint ScreenOrigin(HWND__* w) {
  HWND__* top = TopLevelOf(w);
  return top->rect.topLeft() + RectInTopLevel(w).topLeft();
}

}  // namespace

HWND CreatePlatformWindow(HWND parent) {
  // A parent must already exist. The new window starts hidden, with empty rectangles until
  // SetWindowPlace is called.
  if (parent && !LiveWindow(parent)) return nullptr;
  auto* w = new HWND__;
  w->parent = parent;
  Windows().push_back(w);
  if (!parent) UpdateImage(w);
  return w;
}

BOOL DestroyWindow(HWND hwnd) {
  HWND__* w = LiveWindow(hwnd);
  if (!w) return FALSE;
  // Children first.
  std::vector<HWND> children;
  // The children are gathered first because each nested call erases from the list, which would
  // break a loop running over it.
  for (HWND c : Windows())
    if (c->parent == w) children.push_back(c);
  for (HWND c : children) DestroyWindow(c);
  auto& all = Windows();
  all.erase(std::remove(all.begin(), all.end(), hwnd), all.end());
  delete w;
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return LiveWindow(hwnd) ? TRUE : FALSE; }

HWND GetParent(HWND hwnd) {
  HWND__* w = LiveWindow(hwnd);
  return w ? w->parent : nullptr;
}

void SetWindowPlace(HWND hwnd, const RECT& windowRect, const RECT& clientRect) {
  HWND__* w = LiveWindow(hwnd);
  if (!w) return;
  // Reversed edges give a width or height of 0 instead of a negative one.
  w->rect = QRect(windowRect.Left, windowRect.Top, std::max(0, windowRect.Right - windowRect.Left),
                  std::max(0, windowRect.Bottom - windowRect.Top));
  w->client = QRect(clientRect.Left, clientRect.Top, std::max(0, clientRect.Right - clientRect.Left),
                    std::max(0, clientRect.Bottom - clientRect.Top));
  // Placing a child changes only its rectangles; the pixels in the top-level image stay as they
  // are.
  if (!w->parent) UpdateImage(w);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  HWND__* w = LiveWindow(hwnd);
  if (!w || !rect) return FALSE;
  QPoint o = ScreenOrigin(w);
  *rect = RECT{o.x(), o.y(), o.x() + w->rect.width(), o.y() + w->rect.height()};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  HWND__* w = LiveWindow(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.width(), w->client.height()};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  HWND__* w = LiveWindow(hwnd);
  if (!w || !point) return FALSE;
  QPoint o = ScreenOrigin(w) + w->client.topLeft();
  point->X += o.x();
  point->Y += o.y();
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  HWND__* w = LiveWindow(hwnd);
  if (!w || !point) return FALSE;
  QPoint o = ScreenOrigin(w) + w->client.topLeft();
  point->X -= o.x();
  point->Y -= o.y();
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  if ((from && !LiveWindow(from)) || (to && !LiveWindow(to))) return 0;
  // The mapping is a plain shift, so sending 0,0 through both conversions yields the offset for
  // all points. A null window means the screen.
  POINT offset{0, 0};
  if (from) ClientToScreen(from, &offset);
  if (to) ScreenToClient(to, &offset);
  for (UINT i = 0; points && i < count; ++i) {
    points[i].X += offset.X;
    points[i].Y += offset.Y;
  }
  // The shift is packed as two 16-bit halves, x low and y high. Client origins at 100,50 and 30,80
  // give 70 and -30. A shift of zero returns 0, just like a dead handle.
  return static_cast<int>((static_cast<unsigned>(offset.X) & 0xFFFF) | (static_cast<unsigned>(offset.Y) << 16));
}

BOOL ShowWindow(HWND hwnd, int command) {
  HWND__* w = LiveWindow(hwnd);
  if (!w) return FALSE;
  // The result is the earlier visibility, not success, so FALSE may also mean that the window was
  // hidden.
  BOOL was = w->visible ? TRUE : FALSE;
  w->visible = command != SW_HIDE;
  return was;
}

BOOL IsWindowVisible(HWND hwnd) {
  for (HWND__* w = LiveWindow(hwnd); w; w = w->parent)
    if (!w->visible) return FALSE;
  // The loop also falls through when the handle is dead, so it is checked again here before
  // answering TRUE.
  return hwnd && LiveWindow(hwnd) ? TRUE : FALSE;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  HWND__* w = LiveWindow(hwnd);
  if (!w || index != GWLP_USERDATA) return 0;
  LONG_PTR old = w->userData;
  w->userData = value;
  return old;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  HWND__* w = LiveWindow(hwnd);
  return w && index == GWLP_USERDATA ? w->userData : 0;
}

void SetWindowImageChanged(HWND hwnd, std::function<void()> onChanged) {
  if (HWND__* w = LiveWindow(hwnd)) w->onChanged = std::move(onChanged);
}

const QImage& WindowImage(HWND hwnd) {
  // Gives callers a null image to refer to when the handle is dead, as the function returns a
  // reference.
  static const QImage none;
  HWND__* top = TopLevelOf(LiveWindow(hwnd));
  if (!top) return none;
  UpdateImage(top);
  return top->image;
}

RECT WindowRectInImage(HWND hwnd) {
  HWND__* w = LiveWindow(hwnd);
  if (!w) return RECT{};
  QRect r = RectInTopLevel(w);
  return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

bool WindowImageDrawn(HWND hwnd) {
  HWND__* top = TopLevelOf(LiveWindow(hwnd));
  return top && top->drawn;
}

bool GetWindowPlace(HWND hwnd, WindowPlace& place) {
  HWND__* w = LiveWindow(hwnd);
  if (!w) return false;
  HWND__* top = TopLevelOf(w);
  UpdateImage(top);
  // The pointer leads into the top-level window itself and is valid only as long as that window
  // exists.
  place.image = &top->image;
  place.inImage = RectInTopLevel(w);
  // The client area is clipped to its own window's rectangle, not to those of its ancestors.
  place.clientInImage = w->client.translated(place.inImage.topLeft()).intersected(place.inImage);
  return true;
}

void ForEachTopLevel(const std::function<void(HWND, QImage&, const QRect&)>& visit) {
  // Hidden windows are visited too. The loop runs over the live list, so the visitor must not
  // create or destroy windows.
  for (HWND w : Windows()) {
    if (w->parent) continue;
    UpdateImage(w);
    visit(w, w->image, w->rect);
  }
}

void MarkWindowImageDrawn(QImage* image) {
  for (HWND w : Windows()) {
    // The image is recognised by its address, so the caller must pass the window's own image and
    // not a copy.
    if (w->parent || &w->image != image) continue;
    w->drawn = true;
    // Children hear of it too: whoever shows a part of the image.
    for (HWND c : Windows())
      if (TopLevelOf(c) == w && c->onChanged) c->onChanged();
  }
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) return NewDC(DCKind::Screen, nullptr);
  return LiveWindow(hwnd) ? NewDC(DCKind::Client, hwnd) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return NewDC(DCKind::Screen, nullptr);
  return LiveWindow(hwnd) ? NewDC(DCKind::Window, hwnd) : nullptr;
}

int ReleaseDC(HWND, HDC hdc) {
  HDC__* dc = LiveDC(hdc);
  // Memory device contexts are refused and stay alive; only those for the screen or a window are
  // freed here.
  if (!dc || dc->kind == DCKind::Memory) return 0;
  FreeDC(dc);
  return 1;
}

HWND WindowFromDC(HDC hdc) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || dc->kind == DCKind::Memory || dc->kind == DCKind::Screen) return nullptr;
  // A device context can outlive its window, so the stored handle is looked up again.
  return LiveWindow(dc->hwnd);
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN: {
      QSize size(1024, 768);
      // The screen can be asked only under a QGuiApplication. With a plain QCoreApplication, no
      // application or no screen, 1024 x 768 stands in.
      if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen())
        size = QGuiApplication::primaryScreen()->geometry().size();
      return index == SM_CXSCREEN || index == SM_CXFULLSCREEN ? size.width() : size.height();
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    // The class library's frame: a 4-pixel border and a 26-pixel caption.
    case SM_CYCAPTION: return 26;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MIDEASTENABLED: return seams::MiddleEastEnabled() ? 1 : 0;
    default: return 0;
  }
}

}  // namespace win
