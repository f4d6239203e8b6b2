// Colours, fonts, pens, brushes, pictures and the canvas.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QImage>

#include "vcl/Classes.h"
#include "win/Windows.h"

// ---- colours ----

// 0x00BBGGRR for a plain colour; 0xFF000000 | index for a system colour (index: the platform's
// COLOR_xxx number).
using TColor = int32_t;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index)); }
constexpr TColor RGBColor(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }

// System colour indexes: the platform's.
using win::COLOR_SCROLLBAR, win::COLOR_BACKGROUND, win::COLOR_ACTIVECAPTION, win::COLOR_INACTIVECAPTION,
    win::COLOR_MENU, win::COLOR_WINDOW, win::COLOR_WINDOWFRAME, win::COLOR_MENUTEXT, win::COLOR_WINDOWTEXT,
    win::COLOR_CAPTIONTEXT, win::COLOR_ACTIVEBORDER, win::COLOR_INACTIVEBORDER, win::COLOR_APPWORKSPACE,
    win::COLOR_HIGHLIGHT, win::COLOR_HIGHLIGHTTEXT, win::COLOR_BTNFACE, win::COLOR_BTNSHADOW,
    win::COLOR_GRAYTEXT, win::COLOR_BTNTEXT, win::COLOR_INACTIVECAPTIONTEXT, win::COLOR_BTNHIGHLIGHT,
    win::COLOR_3DDKSHADOW, win::COLOR_3DLIGHT, win::COLOR_INFOTEXT, win::COLOR_INFOBK, win::COLOR_HOTLIGHT,
    win::COLOR_GRADIENTACTIVECAPTION, win::COLOR_GRADIENTINACTIVECAPTION, win::COLOR_MENUHILIGHT,
    win::COLOR_MENUBAR;

constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION);
constexpr TColor clMenu = SystemColor(COLOR_MENU);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SystemColor(COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = SystemColor(COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = SystemColor(COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = SystemColor(COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = SystemColor(COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = SystemColor(COLOR_MENUBAR);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The current RGB value (0x00BBGGRR) of a system colour index (the platform's GetSysColor).
uint32_t SysColor(int index);
// A system colour (0xFF in the high byte) replaced by its current value; any other value unchanged.
TColor ColorToRGB(TColor color);
// The colour as the platform takes it: ColorToRGB, high byte cleared.
win::COLORREF ColorToColorRef(TColor color);
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// Colour identifiers of the form files ("clBtnFace") and back.
bool IdentToColor(std::string_view ident, TColor& color);
AnsiString ColorToString(TColor color);

// ---- fonts ----

using TFontCharset = uint8_t;
using win::ANSI_CHARSET, win::DEFAULT_CHARSET, win::SYMBOL_CHARSET, win::SHIFTJIS_CHARSET, win::GB2312_CHARSET,
    win::CHINESEBIG5_CHARSET, win::ARABIC_CHARSET, win::OEM_CHARSET;
bool IdentToCharset(std::string_view ident, int& charset);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // set of TFontStyle
enum TFontPitch { fpDefault, fpVariable, fpFixed };

// The installed family that stands for a face name of the window definitions ("宋体" in GBK,
// "MS Sans Serif", "Tahoma"); an unknown face is passed on as it is.
std::string SubstituteFontFamily(const AnsiString& faceName);

class TFont : public TPersistent {
 public:
  TFont();
  ~TFont() override;
  TNotifyEvent OnChange;

  const AnsiString& Name() const { return FName; }
  void SetName(const AnsiString& name);
  // Negative: character height in pixels; positive: cell height.
  int Height() const { return FHeight; }
  void SetHeight(int height);
  // Points at PixelsPerInch (96): Size = -Height * 72 / 96.
  int Size() const;
  void SetSize(int size);
  int PixelsPerInch() const { return 96; }
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset charset);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch pitch);

  // The platform font made from the settings (made on first use, owned by the font). Assigning a
  // handle takes its LOGFONT: name, height, style, character set, pitch, and its escapement and
  // orientation, which stay until the name, height, style, character set or pitch change.
  win::HFONT Handle() const;
  void SetHandle(win::HFONT handle);
  // The settings as the platform's LOGFONT.
  win::LOGFONTA LogFont() const;

  // Copies name, size, style, character set, pitch, colour and the turn of the handle.
  void Assign(TPersistent* source) override;
  bool SameAs(const TFont& other) const;
  // The Qt font with the face substitution applied; pixel size from Height.
  QFont ToQFont() const;

 protected:
  virtual void Changed();

 private:
  void FontDataChanged();
  AnsiString FName = "MS Sans Serif";
  int FHeight = -11;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  TFontPitch FPitch = fpDefault;
  int FEscapement = 0;
  int FOrientation = 0;
  mutable win::HFONT FHandle = nullptr;
};

// ---- pens and brushes (for the canvas) ----

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                   bsDiagCross };

class TPen : public TPersistent {
 public:
  ~TPen() override;
  TNotifyEvent OnChange;
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  int Width() const { return FWidth; }
  void SetWidth(int width);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle style);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode mode);
  // The platform pen made from the settings (made on first use, owned by the pen).
  win::HPEN Handle() const;
  void Assign(TPersistent* source) override;

 private:
  void Changed();
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
  mutable win::HPEN FHandle = nullptr;
};

class TBitmap;

class TBrush : public TPersistent {
 public:
  ~TBrush() override;
  TNotifyEvent OnChange;
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle style);
  // A pattern bitmap, not owned.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* bitmap);
  // The platform brush made from the settings (made on first use, owned by the brush).
  win::HBRUSH Handle() const;
  void Assign(TPersistent* source) override;

 private:
  void Changed();
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
  mutable win::HBRUSH FHandle = nullptr;
};

// ---- canvas ----

// The platform's point, size and rectangle.
using TPoint = win::POINT;
using TSize = win::SIZE;
using TRect = win::RECT;
inline TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
inline TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}
inline TPoint Point(int x, int y) { return TPoint{x, y}; }

// Raster operations of CopyRect and Draw.
using TCopyMode = int32_t;
constexpr TCopyMode cmBlackness = win::BLACKNESS, cmDstInvert = win::DSTINVERT, cmMergeCopy = win::MERGECOPY,
                    cmMergePaint = win::MERGEPAINT, cmNotSrcCopy = win::NOTSRCCOPY,
                    cmNotSrcErase = win::NOTSRCERASE, cmPatCopy = win::PATCOPY, cmPatInvert = win::PATINVERT,
                    cmPatPaint = win::PATPAINT, cmSrcAnd = win::SRCAND, cmSrcCopy = win::SRCCOPY,
                    cmSrcErase = win::SRCERASE, cmSrcInvert = win::SRCINVERT, cmSrcPaint = win::SRCPAINT,
                    cmWhiteness = win::WHITENESS;

class TGraphic;

// A surface to draw on with the current Font, Pen and Brush, through a device context of the platform
// layer. A plain canvas draws on a device context handed to it (SetHandle) and does not own it; the
// canvases of bitmaps and controls make their own on demand (CreateHandle). Before a drawing call the
// canvas selects its font, pen and brush into the device context; when it lets the device context go
// it selects the objects that were there before back.
class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  TFont* Font() const { return FFont; }
  void SetFont(TFont* font) { FFont->Assign(font); }
  TPen* Pen() const { return FPen; }
  void SetPen(TPen* pen) { FPen->Assign(pen); }
  TBrush* Brush() const { return FBrush; }
  void SetBrush(TBrush* brush) { FBrush->Assign(brush); }
  // The current position of the pen; setting it moves the pen (MoveTo).
  TPoint PenPos();
  void SetPenPos(TPoint p);
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode mode) { FCopyMode = mode; }

  // The device context; made on demand by a canvas that makes its own.
  win::HDC Handle();
  // Hands the canvas a device context that it does not own (nullptr lets it go).
  void SetHandle(win::HDC handle);
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Lets the device context go (the canvas selects its objects again at the next draw).
  void Refresh();

  TColor Pixels(int x, int y);
  void SetPixels(int x, int y, TColor color);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(const TPoint* points, int count);
  void Polyline(std::initializer_list<TPoint> points) { Polyline(points.begin(), static_cast<int>(points.size())); }
  // With the brush alone.
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  // Outlined with the pen, filled with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  // Corner ellipse x3 wide and y3 high.
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  // (x, y) is the top-left of the text; the brush fills the text's cells unless it is bsClear.
  void TextOut(int x, int y, const AnsiString& text);
  void TextRect(const TRect& rect, int x, int y, const AnsiString& text);
  TSize TextExtent(const AnsiString& text);
  int TextWidth(const AnsiString& text) { return TextExtent(text).cx; }
  int TextHeight(const AnsiString& text) { return TextExtent(text).cy; }
  // A graphic at (x, y), unscaled; a bitmap with Transparent set leaves out its transparent colour.
  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& rect, TGraphic* graphic);
  // A rectangle of another canvas onto a rectangle of this one, in CopyMode, stretched as needed.
  void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);

 protected:
  // Makes the device context of a canvas that owns one (SetHandle with it); the plain canvas has none.
  virtual void CreateHandle() {}
  // The device context as it is, nothing selected.
  win::HDC RawHandle() const { return FHandle; }
  // Selects font, pen and brush into the device context (made first when there is none).
  void RequireState();
  virtual void Changing();
  virtual void Changed();

 private:
  void ObjectChanged(TObject*);
  void DeselectHandles();

  TFont* FFont;
  TPen* FPen;
  TBrush* FBrush;
  TPoint FPenPos;
  TCopyMode FCopyMode = cmSrcCopy;
  win::HDC FHandle = nullptr;
  // What the device context held before the canvas selected its own objects.
  win::HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
  bool FFontValid = false, FPenValid = false, FBrushValid = false;
};

// ---- pictures ----

class TGraphic : public TPersistent {
 public:
  TNotifyEvent OnChange;
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Loads a picture file's bytes; raises EInvalidGraphic when they are no picture.
  virtual void LoadFromBytes(std::string_view bytes) = 0;
  void LoadFromStream(TStream& stream);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool transparent);

 protected:
  friend class TCanvas;
  // Draws the picture onto the canvas, scaled to rect.
  virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;
  virtual void Changed() { OnChange(this); }

 private:
  bool FTransparent = false;
};

VCL_EXCEPTION(EInvalidGraphic, Exception);

enum TTransparentMode { tmAuto, tmFixed };
// pfDevice: the display's bits per pixel when the bitmap is made.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;

  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // A new size keeps the pixels that stay inside; new pixels are white.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);
  // The bits per pixel of the picture; a change converts the pixels.
  TPixelFormat PixelFormat() const;
  void SetPixelFormat(TPixelFormat format);
  // BMP or PNG file bytes. Form files store a bitmap's data either as the bare file or with a 4-byte
  // little-endian length in front; both are taken.
  void LoadFromBytes(std::string_view bytes) override;
  void LoadFromFile(const AnsiString& fileName);

  // tmAuto: the bottom-left pixel's colour; tmFixed: the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode mode);

  // The platform bitmap that holds the pixels (nullptr while the bitmap is empty).
  win::HBITMAP Handle() const { return FHandle; }
  // The pixels (a null image while empty).
  const QImage& Image() const;
  void SetImage(const QImage& image);
  // The picture with its transparent colour made fully transparent.
  QImage MaskedImage() const;
  // Canvas over the bitmap, with a memory device context that holds the bitmap.
  TCanvas* Canvas();

  void Assign(TPersistent* source) override;

 protected:
  void Draw(TCanvas* canvas, const TRect& rect) override;

 private:
  // The bitmap takes a new handle holding a copy of the image (nullptr: empty).
  void SetHandleImage(const QImage& image);
  void FreeCanvasContext();
  int FWidth = 0;
  int FHeight = 0;
  win::HBITMAP FHandle = nullptr;
  TPixelFormat FPixelFormat = pfDevice;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  TCanvas* FCanvas = nullptr;
};
