// Colours, fonts, pens, brushes, pictures and the canvas.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QImage>

#include "vcl/Classes.h"

// ---- colours ----

// 0x00BBGGRR for a plain colour; 0x80000000 | index for a system colour (index: the platform's
// COLOR_xxx number).
using TColor = int32_t;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr TColor RGBColor(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }

// System colour indexes.
enum : int {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
};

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

// The current RGB value (0x00BBGGRR) of a system colour index.
uint32_t SysColor(int index);
// A system colour replaced by its current value; any other value unchanged.
TColor ColorToRGB(TColor color);
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// Colour identifiers of the form files ("clBtnFace") and back.
bool IdentToColor(std::string_view ident, TColor& color);
AnsiString ColorToString(TColor color);

// ---- fonts ----

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset OEM_CHARSET = 255;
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

  void Assign(TPersistent* source) override;
  bool SameAs(const TFont& other) const;
  // The Qt font with the face substitution applied; pixel size from Height.
  QFont ToQFont() const;

 protected:
  virtual void Changed();

 private:
  AnsiString FName = "MS Sans Serif";
  int FHeight = -11;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  TFontPitch FPitch = fpDefault;
  int FUpdating = 0;
};

// ---- pens and brushes (for the canvas) ----

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                   bsDiagCross };

class TPen : public TPersistent {
 public:
  TNotifyEvent OnChange;
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  int Width() const { return FWidth; }
  void SetWidth(int width);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle style);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode mode);
  void Assign(TPersistent* source) override;

 private:
  void Changed() { OnChange(this); }
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TBitmap;

class TBrush : public TPersistent {
 public:
  TNotifyEvent OnChange;
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle style);
  // A pattern bitmap, not owned.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* bitmap);
  void Assign(TPersistent* source) override;

 private:
  void Changed() { OnChange(this); }
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

// ---- canvas ----

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};
inline TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
inline TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}
inline TPoint Point(int x, int y) { return TPoint{x, y}; }

// A surface to draw on with the current Font, Pen and Brush. The drawing itself goes through a
// device context of the platform layer (platform/win), which a subclass attaches: a canvas over a
// bitmap, over a control, or over a menu item. Until that layer exists this holds the state only.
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
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint p) { FPenPos = p; }

  // The device context (an HDC of the platform layer); nullptr while none is attached.
  void* Handle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }

 protected:
  // Attaches or detaches the device context; subclasses create it on demand.
  void SetHandle(void* handle) { FHandle = handle; }
  virtual void CreateHandle() {}

 private:
  TFont* FFont;
  TPen* FPen;
  TBrush* FBrush;
  TPoint FPenPos;
  void* FHandle = nullptr;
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
  virtual void Changed() { OnChange(this); }

 private:
  bool FTransparent = false;
};

VCL_EXCEPTION(EInvalidGraphic, Exception);

enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;

  bool Empty() const override { return FImage.isNull(); }
  int Width() const override { return FImage.isNull() ? 0 : FImage.width(); }
  int Height() const override { return FImage.isNull() ? 0 : FImage.height(); }
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);
  // BMP or PNG file bytes. Form files store a bitmap's data either as the bare file or with a 4-byte
  // little-endian length in front; both are taken.
  void LoadFromBytes(std::string_view bytes) override;
  void LoadFromFile(const AnsiString& fileName);

  // tmAuto: the bottom-left pixel's colour; tmFixed: the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode mode);

  // The pixels (RGB32 or ARGB32).
  const QImage& Image() const { return FImage; }
  void SetImage(const QImage& image);
  // The picture with its transparent colour made fully transparent.
  QImage MaskedImage() const;
  // Canvas over the bitmap (drawing once the device-context layer exists).
  TCanvas* Canvas();

  void Assign(TPersistent* source) override;

 private:
  QImage FImage;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  TCanvas* FCanvas = nullptr;
};
