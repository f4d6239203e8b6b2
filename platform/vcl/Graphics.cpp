/*
 * Turns colour numbers, font descriptions and picture bytes into the Qt values used for drawing. A
 * TColor goes through ColorToRGB, which resolves system colours from a fixed table, before
 * ToQColor splits it into channels; a face name goes through SubstituteFontFamily before ToQFont
 * builds the font. Streams and files are both reduced to one byte string that ends in
 * LoadFromBytes, and TBitmap keeps the decoded result in a single QImage that the size,
 * transparency and mask code reads. Changes to fonts, pens, brushes and bitmaps end in Changed,
 * called after the new state is stored. The Assign methods copy from an object of their own class
 * and leave other sources to TPersistent.
 */
#include "vcl/Graphics.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "vcl/SysUtils.h"
#include "win/CodePage.h"

// ---- colours ----

namespace {

// The classic scheme of the platform's system colours, as 0x00BBGGRR.
constexpr uint32_t kSysColors[31] = {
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

struct ColorIdent {
  const char* name;
  TColor color;
};
// Searched from the top by both IdentToColor and ColorToString, so order matters where two names
// share a value. clLtGray and clDkGray stand after clSilver and clGray: both names can be read,
// but the value is written back as clSilver or clGray.
constexpr ColorIdent kColorIdents[] = {
    {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
    {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
    {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
    {"clLtGray", clSilver}, {"clDkGray", clGray},
    {"clScrollBar", clScrollBar}, {"clBackground", clBackground}, {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption}, {"clMenu", clMenu}, {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame}, {"clMenuText", clMenuText}, {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText}, {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder}, {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText}, {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText}, {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight}, {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk}, {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption}, {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar}, {"clNone", clNone}, {"clDefault", clDefault},
};

}  // namespace

// An index outside 0 to 30 gives 0, which is black, instead of reading past the table.
uint32_t SysColor(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSysColors))) return 0;
  return kSysColors[index];
}

// A negative value (top bit set) marks a system colour whose table index is the low byte:
// 0x8000000F gives index 15, the button face, 0xC8D0D4. Other values pass through unchanged.
TColor ColorToRGB(TColor color) {
  if (color < 0) return static_cast<TColor>(SysColor(color & 0xFF));
  return color;
}

// Red is the lowest byte, the reverse of the usual RRGGBB order: 0xE1FFFF becomes red 255, green
// 255, blue 225. Bits above the low 24 are ignored.
QColor ToQColor(TColor color) {
  uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) { return RGBColor(color.red(), color.green(), color.blue()); }

// When the name is unknown, color keeps the caller's value, so the result must be checked first.
bool IdentToColor(std::string_view ident, TColor& color) {
  for (const ColorIdent& c : kColorIdents)
    if (SameText(c.name, ident)) {
      color = c.color;
      return true;
    }
  return false;
}

AnsiString ColorToString(TColor color) {
  for (const ColorIdent& c : kColorIdents)
    if (c.color == color) return c.name;
  // A colour without a name is written as eight hex digits, for example $00123456.
  return Format("$%.8X", static_cast<unsigned>(color));
}

// As with IdentToColor, charset is written only when the name is found.
bool IdentToCharset(std::string_view ident, int& charset) {
  static const std::pair<const char*, int> table[] = {
      {"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}, {"MAC_CHARSET", 77},
      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130},
      {"GB2312_CHARSET", 134}, {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},
      {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163}, {"HEBREW_CHARSET", 177},
      {"ARABIC_CHARSET", 178}, {"BALTIC_CHARSET", 186}, {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},
      {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255}};
  for (auto& [name, value] : table)
    if (SameText(name, ident)) {
      charset = value;
      return true;
    }
  return false;
}

// ---- fonts ----

std::string SubstituteFontFamily(const AnsiString& faceName) {
  // The table's Chinese names are compared as UTF-8, so the ANSI face name has to be converted
  // before the search. A face without an entry is returned in its UTF-8 form, ready for
  // QString::fromStdString.
  std::string utf8 = win::AnsiToUtf8(faceName);
  static const std::pair<const char*, const char*> table[] = {
      {"宋体", "WenQuanYi Zen Hei"},     {"新宋体", "WenQuanYi Zen Hei"}, {"黑体", "WenQuanYi Zen Hei"},
      {"SimSun", "WenQuanYi Zen Hei"},   {"NSimSun", "WenQuanYi Zen Hei"}, {"SimHei", "WenQuanYi Zen Hei"},
      {"MS Sans Serif", "DejaVu Sans"}, {"MS Shell Dlg", "DejaVu Sans"},  {"MS Shell Dlg 2", "DejaVu Sans"},
      {"Tahoma", "DejaVu Sans"},        {"Arial", "DejaVu Sans"},         {"Verdana", "DejaVu Sans"},
      {"Courier New", "DejaVu Sans Mono"}, {"Times New Roman", "DejaVu Serif"},
  };
  for (auto& [face, family] : table)
    if (SameText(face, utf8)) return family;
  return utf8;
}

TFont::TFont() = default;

void TFont::Changed() { OnChange(this); }

void TFont::SetName(const AnsiString& name) {
  // An empty name is ignored, so the font keeps its previous face.
  if (name.empty() || name == FName) return;
  FName = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == FHeight) return;
  FHeight = height;
  Changed();
}

int TFont::Size() const {
  // Size = -Height * 72 / PixelsPerInch, rounded as the platform's MulDiv does.
  long long n = -static_cast<long long>(FHeight) * 72;
  long long d = PixelsPerInch();
  // Half the divisor is added away from zero because integer division truncates. Height -13 at 96
  // pixels per inch: n = 936, (936 + 48) / 96 = 10. A positive height gives a negative size.
  long long q = (n >= 0 ? n + d / 2 : n - d / 2) / d;
  return static_cast<int>(q);
}

// The inverse of Size with the same rounding: size 10 at 96 pixels per inch gives (-960 - 36) / 72
// = -13, which Size reads back as 10. Storing through SetHeight means a size that rounds to the
// current height causes no notification.
void TFont::SetSize(int size) {
  long long n = -static_cast<long long>(size) * PixelsPerInch();
  long long q = (n >= 0 ? n + 36 : n - 36) / 72;
  SetHeight(static_cast<int>(q));
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == FCharset) return;
  FCharset = charset;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == FStyle) return;
  FStyle = style;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == FPitch) return;
  FPitch = pitch;
  Changed();
}

// Fields are copied directly, not through the setters, so a change of several attributes notifies
// once, when the font is complete. An equal source, the font itself included, notifies nobody.
void TFont::Assign(TPersistent* source) {
  if (auto* f = dynamic_cast<TFont*>(source)) {
    if (SameAs(*f)) return;
    FName = f->FName;
    FHeight = f->FHeight;
    FCharset = f->FCharset;
    FColor = f->FColor;
    FStyle = f->FStyle;
    FPitch = f->FPitch;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

bool TFont::SameAs(const TFont& o) const {
  return FName == o.FName && FHeight == o.FHeight && FCharset == o.FCharset && FColor == o.FColor &&
         FStyle == o.FStyle && FPitch == o.FPitch;
}

QFont TFont::ToQFont() const {
  QFont f(QString::fromStdString(SubstituteFontFamily(FName)));
  // A negative height is the character height (the em square); a positive one the cell height,
  // of which the character takes about four fifths.
  int pixels = FHeight < 0 ? -FHeight : (FHeight * 4 + 2) / 5;
  // Qt needs a pixel size above zero, so height 0 falls back to 13. Height -12 gives 12 pixels,
  // and height 16 gives (64 + 2) / 5 = 13.
  f.setPixelSize(pixels > 0 ? pixels : 13);
  f.setBold((FStyle & fsBold) != 0);
  f.setItalic((FStyle & fsItalic) != 0);
  f.setUnderline((FStyle & fsUnderline) != 0);
  f.setStrikeOut((FStyle & fsStrikeOut) != 0);
  if (FPitch == fpFixed) f.setFixedPitch(true);
  return f;
}

// ---- pens and brushes ----

void TPen::SetColor(TColor color) {
  if (color != FColor) {
    FColor = color;
    Changed();
  }
}
void TPen::SetWidth(int width) {
  if (width != FWidth) {
    FWidth = width;
    Changed();
  }
}
void TPen::SetStyle(TPenStyle style) {
  if (style != FStyle) {
    FStyle = style;
    Changed();
  }
}
void TPen::SetMode(TPenMode mode) {
  if (mode != FMode) {
    FMode = mode;
    Changed();
  }
}
// Unlike TFont::Assign, this notifies even when the source pen is equal.
void TPen::Assign(TPersistent* source) {
  if (auto* p = dynamic_cast<TPen*>(source)) {
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TBrush::SetColor(TColor color) {
  // Setting a colour also turns a clear brush solid, even if the colour is the one it already has.
  // To end with a clear brush, set bsClear after the colour.
  if (color != FColor || FStyle == bsClear) {
    FColor = color;
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
  }
}
void TBrush::SetStyle(TBrushStyle style) {
  if (style != FStyle) {
    FStyle = style;
    Changed();
  }
}
// Only the pointer is stored, without copying pixels, and the call notifies even for the same
// pointer. After Assign, both brushes refer to the same bitmap.
void TBrush::SetBitmap(TBitmap* bitmap) {
  FBitmap = bitmap;
  Changed();
}
void TBrush::Assign(TPersistent* source) {
  if (auto* b = dynamic_cast<TBrush*>(source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

// ---- canvas ----

TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {}

// The canvas owns the font, pen and brush made in its constructor, so pointers to them end with
// it.
TCanvas::~TCanvas() {
  delete FFont;
  delete FPen;
  delete FBrush;
}

// ---- pictures ----

void TGraphic::LoadFromStream(TStream& stream) {
  // Reading starts at the stream's current position, not its beginning; the string is then cut to
  // the number of bytes really read.
  std::string bytes(static_cast<size_t>(stream.Size() - stream.Position()), '\0');
  int64_t n = stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
  bytes.resize(static_cast<size_t>(n));
  LoadFromBytes(bytes);
}

void TGraphic::SetTransparent(bool transparent) {
  if (transparent == FTransparent) return;
  FTransparent = transparent;
  Changed();
}

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() { delete FCanvas; }

void TBitmap::SetWidth(int width) { SetSize(width, Height()); }
void TBitmap::SetHeight(int height) { SetSize(Width(), height); }

void TBitmap::SetSize(int width, int height) {
  if (width == Width() && height == Height()) return;
  // One dimension of zero or less is enough to drop the whole picture and leave a null image.
  if (width <= 0 || height <= 0) {
    FImage = QImage();
  } else {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!FImage.isNull()) {
      // The overlap keeps its pixels at the top left and the rest stays white: going from 10x10 to
      // 20x5 copies a 10x5 block.
      for (int y = 0; y < std::min(height, FImage.height()); ++y)
        for (int x = 0; x < std::min(width, FImage.width()); ++x) image.setPixel(x, y, FImage.pixel(x, y));
    }
    FImage = image;
  }
  Changed();
}

void TBitmap::LoadFromBytes(std::string_view bytes) {
  auto starts = [&](std::string_view b, std::string_view sig) { return b.substr(0, sig.size()) == sig; };
  const std::string_view png("\x89PNG", 4);
  std::string_view data = bytes;
  // Data with neither signature may carry a four-byte length in front. It is removed only if it
  // matches the remaining size exactly: 1004 bytes starting with the number 1000 lose their first
  // four, and anything else goes to the decoder whole.
  if (!starts(data, "BM") && !starts(data, png) && data.size() >= 4) {
    uint32_t len = 0;
    std::memcpy(&len, data.data(), 4);  // little-endian length in front of the file
    if (len == data.size() - 4) data.remove_prefix(4);
  }
  QImage image;
  if (data.empty() ||
      !image.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size())))
    throw EInvalidGraphic("Bitmap image is not valid");
  // Reached only after decoding succeeded, so bad data throws and leaves the old picture in place.
  // Storing just two 32-bit formats spares later code from palettes and other depths.
  FImage = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                   : image.convertToFormat(QImage::Format_RGB32);
  Changed();
}

void TBitmap::LoadFromFile(const AnsiString& fileName) {
  std::ifstream in(win::AnsiToUtf8(fileName), std::ios::binary);
  if (!in) throw EInvalidGraphic(Format("Cannot open file \"%s\"", fileName.c_str()));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LoadFromBytes(bytes);
}

// A fixed colour wins; otherwise the bottom-left pixel decides, so in that case the result follows
// the picture's content. Without a picture the answer is clDefault.
TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (FImage.isNull()) return clDefault;
  return FromQColor(FImage.pixelColor(0, FImage.height() - 1));
}

// Colour and mode are kept in step: clDefault means automatic, and any other colour means fixed.
void TBitmap::SetTransparentColor(TColor color) {
  FTransparentColor = color;
  FTransparentMode = color == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == FTransparentMode) return;
  FTransparentMode = mode;
  // Automatic mode forgets the fixed colour. Going back to fixed mode alone therefore still uses
  // the bottom-left pixel until a colour is set.
  if (mode == tmAuto) FTransparentColor = clDefault;
  Changed();
}

// Applies the same two-format rule as LoadFromBytes; a null image clears the picture.
void TBitmap::SetImage(const QImage& image) {
  FImage = image.isNull() ? QImage()
                          : (image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                                     : image.convertToFormat(QImage::Format_RGB32));
  Changed();
}

QImage TBitmap::MaskedImage() const {
  if (FImage.isNull()) return QImage();
  QImage out = FImage.convertToFormat(QImage::Format_ARGB32);
  // Alpha is masked off here and in the comparison, so only red, green and blue decide. Every
  // matching pixel becomes fully transparent, wherever it lies in the picture.
  QRgb key = ToQColor(TransparentColor()).rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    // Treating a row as QRgb values relies on the ARGB32 conversion above. scanLine detaches the
    // copy, so FImage is not altered.
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

// The canvas is made on first request and kept until the bitmap's destructor deletes it; callers
// must not delete it.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = new TCanvas;
  return FCanvas;
}

void TBitmap::Assign(TPersistent* source) {
  // A null source clears the picture but keeps the transparency settings.
  if (source == nullptr) {
    FImage = QImage();
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(source)) {
    // QImage shares its pixels until one side writes, so this copy is cheap and the bitmaps stay
    // independent.
    FImage = b->FImage;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    // SetTransparent calls Changed itself when the flag differs, so the image and colour must
    // already be in place. In that case Changed runs twice.
    SetTransparent(b->Transparent());
    Changed();
    return;
  }
  TPersistent::Assign(source);
}
