/*
 * Turns colour, font, pen, brush and bitmap properties into platform drawing objects and draws
 * with them through a canvas. A font, pen or brush makes its handle on first request and drops it
 * when a property changes, telling the canvas that holds it through OnChange before the old handle
 * is deleted. The canvas selects the three into its device context just before it draws, remembers
 * what was selected earlier, and puts that back before the context or an object goes away. A
 * bitmap owns a platform bitmap handle and an optional canvas over it; the canvas's memory context
 * has to let the bitmap go before the handle is replaced, read through another context or deleted.
 */
#include "vcl/Graphics.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "vcl/SysUtils.h"
#include "win/CodePage.h"
#include "win/TestSeams.h"

// ---- colours ----

namespace {

struct ColorIdent {
  const char* name;
  TColor color;
};
// Order matters for values listed under two names: ColorToString returns the first match, so
// clSilver comes back as "clSilver" although "clLtGray" reads as the same colour. New aliases
// belong after the name that should be written.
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

uint32_t SysColor(int index) { return win::GetSysColor(index); }

// The low byte of a system colour is its index: 0xFF00000F asks for system colour 15. An RGB value
// such as 0x00FF8000 has 0 in the high byte and comes back unchanged.
TColor ColorToRGB(TColor color) {
  // A system colour is the one with 0xFF in the high byte; any other value is an RGB value.
  if ((static_cast<uint32_t>(color) >> 24) == 0xFF) return static_cast<TColor>(SysColor(color & 0xFF));
  return color;
}

// The mask drops whatever is left in the high byte, as the platform calls take three colour bytes
// only.
win::COLORREF ColorToColorRef(TColor color) { return static_cast<win::COLORREF>(ColorToRGB(color)) & 0xFFFFFF; }

// Red sits in the lowest byte, so 0x00FF8000 gives red 0, green 128, blue 255. System colours are
// resolved first.
QColor ToQColor(TColor color) {
  uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) { return RGBColor(color.red(), color.green(), color.blue()); }

// The comparison goes through SameText, and color is left untouched when the name is not in the
// table, so a caller can preset a fallback.
bool IdentToColor(std::string_view ident, TColor& color) {
  for (const ColorIdent& c : kColorIdents)
    if (SameText(c.name, ident)) {
      color = c.color;
      return true;
    }
  return false;
}

// A colour with no name is written as a dollar sign and eight hex digits: 0x00123456 becomes
// "$00123456".
AnsiString ColorToString(TColor color) {
  for (const ColorIdent& c : kColorIdents)
    if (c.color == color) return c.name;
  return Format("$%.8X", static_cast<unsigned>(color));
}

// Works as IdentToColor does: charset is written only when the name is found.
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

std::string SubstituteFontFamily(const AnsiString& faceName) { return win::SubstituteFontFamily(faceName); }

TFont::TFont() = default;

TFont::~TFont() {
  if (FHandle) win::DeleteObject(FHandle);
}

// Tells the listener only and keeps the handle, which is enough for a new colour because a LOGFONT
// holds none. Changes to the font data go through FontDataChanged instead.
void TFont::Changed() { OnChange(this); }

// The LOGFONT changes: the handle is made again, after the canvases holding it heard of the change.
void TFont::FontDataChanged() {
  // FHandle is cleared before the notice, so a listener that asks for Handle() gets a font made
  // from the new data. The old handle must outlive the notice, because the canvas still has it
  // selected until ObjectChanged puts the earlier font back. Clearing the two angles means that a
  // rotated font taken over by SetHandle turns level with the next change of name, height,
  // charset, style or pitch.
  win::HFONT old = FHandle;
  FHandle = nullptr;
  FEscapement = 0;
  FOrientation = 0;
  Changed();
  if (old) win::DeleteObject(old);
}

void TFont::SetName(const AnsiString& name) {
  // An empty name is ignored, so the font keeps the face it has.
  if (name.empty() || name == FName) return;
  FName = name;
  FontDataChanged();
}

void TFont::SetHeight(int height) {
  if (height == FHeight) return;
  FHeight = height;
  FontDataChanged();
}

int TFont::Size() const {
  // Size = -Height * 72 / PixelsPerInch, rounded as the platform's MulDiv does.
  return win::MulDiv(-FHeight, 72, PixelsPerInch());
}

// The negative sign asks for character height rather than cell height. At 96 pixels per inch size
// 10 gives -13 (13.33 rounded), and Size() turns -13 back into 10 (9.75 rounded).
void TFont::SetSize(int size) { SetHeight(win::MulDiv(-size, PixelsPerInch(), 72)); }

void TFont::SetCharset(TFontCharset charset) {
  if (charset == FCharset) return;
  FCharset = charset;
  FontDataChanged();
}

void TFont::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == FStyle) return;
  FStyle = style;
  FontDataChanged();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == FPitch) return;
  FPitch = pitch;
  FontDataChanged();
}

// Builds the platform description from the fields; both Handle and ToQFont use it, so the drawn
// font and the Qt font come from the same data.
win::LOGFONTA TFont::LogFont() const {
  win::LOGFONTA lf;
  lf.lfHeight = FHeight;
  lf.lfEscapement = FEscapement;
  lf.lfOrientation = FOrientation;
  lf.lfWeight = (FStyle & fsBold) ? win::FW_BOLD : win::FW_NORMAL;
  lf.lfItalic = (FStyle & fsItalic) ? 1 : 0;
  lf.lfUnderline = (FStyle & fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = (FStyle & fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = FCharset;
  lf.lfQuality = win::DEFAULT_QUALITY;
  lf.lfPitchAndFamily = FPitch == fpFixed ? win::FIXED_PITCH : FPitch == fpVariable ? win::VARIABLE_PITCH : win::DEFAULT_PITCH;
  // A face name longer than LF_FACESIZE - 1 bytes is cut, which leaves room for the closing zero.
  const size_t n = std::min(FName.size(), static_cast<size_t>(win::LF_FACESIZE - 1));
  std::memcpy(lf.lfFaceName, FName.data(), n);
  lf.lfFaceName[n] = '\0';
  return lf;
}

// Made on first use and kept until the font data changes. The font owns the result: callers must
// not delete it, nor keep it across a property change.
win::HFONT TFont::Handle() const {
  if (!FHandle) {
    win::LOGFONTA lf = LogFont();
    FHandle = win::CreateFontIndirectA(&lf);
  }
  return FHandle;
}

// Reads the properties back out of an existing platform font. A null handle, or one that does not
// yield a full LOGFONT, is ignored and stays with the caller; an accepted one belongs to this font
// from then on. The colour is not affected.
void TFont::SetHandle(win::HFONT handle) {
  win::LOGFONTA lf;
  if (!handle || win::GetObjectA(handle, sizeof(lf), &lf) != sizeof(lf)) return;
  // Guarantees an end to the name before it is read as a C string.
  lf.lfFaceName[win::LF_FACESIZE - 1] = '\0';
  win::HFONT old = FHandle;
  FName = lf.lfFaceName;
  FHeight = lf.lfHeight;
  FCharset = lf.lfCharSet;
  // Weights from FW_SEMIBOLD up count as bold. The exact weight is not kept: once the handle is
  // made again, LogFont writes FW_BOLD or FW_NORMAL.
  FStyle = (lf.lfWeight >= win::FW_SEMIBOLD ? unsigned{fsBold} : 0u) | (lf.lfItalic ? unsigned{fsItalic} : 0u) |
           (lf.lfUnderline ? unsigned{fsUnderline} : 0u) | (lf.lfStrikeOut ? unsigned{fsStrikeOut} : 0u);
  // The low two bits hold the pitch; the bits above them hold the font family, which is not kept.
  const int pitch = lf.lfPitchAndFamily & 0x3;
  FPitch = pitch == win::FIXED_PITCH ? fpFixed : pitch == win::VARIABLE_PITCH ? fpVariable : fpDefault;
  FEscapement = lf.lfEscapement;
  FOrientation = lf.lfOrientation;
  // The font takes the handle over.
  FHandle = handle;
  Changed();
  // Passing the font its own current handle must not delete it, hence the comparison.
  if (old && old != handle) win::DeleteObject(old);
}

void TFont::Assign(TPersistent* source) {
  if (auto* f = dynamic_cast<TFont*>(source)) {
    if (SameAs(*f)) return;
    // Worked out before the fields are copied, since afterwards both sides would be equal. It
    // leaves out the colour, so a font that differs in colour alone keeps its handle.
    const bool dataChanged = !(FName == f->FName && FHeight == f->FHeight && FCharset == f->FCharset &&
                               FStyle == f->FStyle && FPitch == f->FPitch && FEscapement == f->FEscapement &&
                               FOrientation == f->FOrientation);
    FName = f->FName;
    FHeight = f->FHeight;
    FCharset = f->FCharset;
    FColor = f->FColor;
    FStyle = f->FStyle;
    FPitch = f->FPitch;
    if (dataChanged) {
      // FontDataChanged cannot be used here, because it would reset the angles that have to be
      // taken from the source.
      win::HFONT old = FHandle;
      FHandle = nullptr;
      FEscapement = f->FEscapement;
      FOrientation = f->FOrientation;
      Changed();
      if (old) win::DeleteObject(old);
    } else {
      // The notice is still needed: it makes the canvas select the font again, and RequireState
      // sets the text colour at that point.
      Changed();
    }
    return;
  }
  TPersistent::Assign(source);
}

bool TFont::SameAs(const TFont& o) const {
  return FName == o.FName && FHeight == o.FHeight && FCharset == o.FCharset && FColor == o.FColor &&
         FStyle == o.FStyle && FPitch == o.FPitch && FEscapement == o.FEscapement && FOrientation == o.FOrientation;
}

QFont TFont::ToQFont() const { return win::LogFontToQFont(LogFont()); }

// ---- pens and brushes ----

TPen::~TPen() {
  if (FHandle) win::DeleteObject(FHandle);
}

// Same order as for fonts: clear the handle, let the canvas deselect it, then delete it. A change
// of mode comes through here too, because the canvas sets the mix mode only when it selects the
// pen anew.
void TPen::Changed() {
  win::HPEN old = FHandle;
  FHandle = nullptr;
  OnChange(this);
  if (old) win::DeleteObject(old);
}

win::HPEN TPen::Handle() const {
  if (!FHandle) {
    // Indexed by FStyle, so the entries must stay in the order of TPenStyle.
    static const int styles[] = {win::PS_SOLID, win::PS_DASH,   win::PS_DOT,        win::PS_DASHDOT,
                                 win::PS_DASHDOTDOT, win::PS_NULL, win::PS_INSIDEFRAME};
    FHandle = win::CreatePen(styles[FStyle], FWidth, ColorToColorRef(FColor));
  }
  return FHandle;
}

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
// Unlike the setters, this notifies even if nothing differs.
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

TBrush::~TBrush() {
  if (FHandle) win::DeleteObject(FHandle);
}

void TBrush::Changed() {
  win::HBRUSH old = FHandle;
  FHandle = nullptr;
  OnChange(this);
  if (old) win::DeleteObject(old);
}

// Made on demand and owned by the brush. A bitmap that is not empty takes precedence over colour
// and style.
win::HBRUSH TBrush::Handle() const {
  if (!FHandle) {
    win::LOGBRUSH lb;
    lb.lbColor = ColorToColorRef(FColor);
    switch (FStyle) {
      case bsSolid: lb.lbStyle = win::BS_SOLID; break;
      case bsClear: lb.lbStyle = win::BS_NULL; break;
      default:
        lb.lbStyle = win::BS_HATCHED;
        // The hatch number is the distance from bsHorizontal, so the hatched styles must follow it
        // in the platform's hatch order.
        lb.lbHatch = static_cast<win::ULONG_PTR>(FStyle - bsHorizontal);
        break;
    }
    if (FBitmap && !FBitmap->Empty()) {
      FHandle = win::CreatePatternBrush(FBitmap->Handle());
    } else {
      FHandle = win::CreateBrushIndirect(&lb);
    }
  }
  return FHandle;
}

void TBrush::SetColor(TColor color) {
  // Setting a colour on a clear brush makes it solid, even when the colour is the one it already
  // has; otherwise the new colour would not show.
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
void TBrush::SetBitmap(TBitmap* bitmap) {
  // Only the pointer is kept and the destructor does not delete the bitmap, so it has to live as
  // long as brushes refer to it. There is no check for the same pointer: setting it again drops
  // the handle, which makes the pattern anew after the bitmap's pixels have changed.
  FBitmap = bitmap;
  Changed();
}
void TBrush::Assign(TPersistent* source) {
  if (auto* b = dynamic_cast<TBrush*>(source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    // Both brushes now point to the same bitmap; the picture is not copied.
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

// ---- canvas ----

TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {
  // All three objects report to one handler, which tells them apart by sender.
  FFont->OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
  FPen->OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
  FBrush->OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
}

TCanvas::~TCanvas() {
  // Has to come first: deleting the font, pen and brush deletes their handles without a notice, so
  // they must already be out of the context.
  SetHandle(nullptr);
  delete FFont;
  delete FPen;
  delete FBrush;
}

void TCanvas::Changing() { OnChanging(this); }
void TCanvas::Changed() { OnChange(this); }

// A changed font, pen or brush leaves the device context at once (its handle is about to go) and is
// selected again at the next draw.
void TCanvas::ObjectChanged(TObject* sender) {
  // Without a context nothing is selected. The valid flag says that the object is in the context
  // and that the FOld field holds what was there before it; an object whose flag is off needs no
  // work.
  if (!FHandle) return;
  if (sender == FFont && FFontValid) {
    win::SelectObject(FHandle, FOldFont);
    FOldFont = nullptr;
    FFontValid = false;
  } else if (sender == FPen && FPenValid) {
    win::SelectObject(FHandle, FOldPen);
    FOldPen = nullptr;
    FPenValid = false;
  } else if (sender == FBrush && FBrushValid) {
    win::SelectObject(FHandle, FOldBrush);
    FOldBrush = nullptr;
    FBrushValid = false;
  }
}

// Puts back what the context held before the canvas used it, and clears the flags so that
// RequireState selects everything again. Pen position and mix mode are not restored.
void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  if (FFontValid) win::SelectObject(FHandle, FOldFont);
  if (FPenValid) win::SelectObject(FHandle, FOldPen);
  if (FBrushValid) win::SelectObject(FHandle, FOldBrush);
  FOldFont = FOldPen = FOldBrush = nullptr;
  FFontValid = FPenValid = FBrushValid = false;
}

// The canvas does not delete the context it leaves; that is up to whoever made it. The old context
// is tidied before FHandle changes, because DeselectHandles works on FHandle.
void TCanvas::SetHandle(win::HDC handle) {
  if (handle == FHandle) return;
  DeselectHandles();
  FHandle = handle;
}

// Makes the next draw select the objects and set colours and modes again, for use after other code
// has altered the context.
void TCanvas::Refresh() { DeselectHandles(); }

// The context is returned with the current font, pen and brush already selected, made first if
// need be.
win::HDC TCanvas::Handle() {
  RequireState();
  return FHandle;
}

// Each drawing method calls this before it touches the context. CreateHandle is the hook through
// which a derived canvas supplies a context on demand; if there is still none afterwards, drawing
// is refused with an exception. Only objects whose flag is off are selected, so repeated draws
// with unchanged objects cost little.
void TCanvas::RequireState() {
  if (!FHandle) CreateHandle();
  if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
  if (!FFontValid) {
    FOldFont = win::SelectObject(FHandle, FFont->Handle());
    win::SetTextColor(FHandle, ColorToColorRef(FFont->Color()));
    FFontValid = true;
  }
  if (!FPenValid) {
    FOldPen = win::SelectObject(FHandle, FPen->Handle());
    // The pen modes in the order of the platform's mix modes they stand for.
    static const int mix[] = {win::R2_BLACK,       win::R2_WHITE,       win::R2_NOP,        win::R2_NOT,
                              win::R2_COPYPEN,     win::R2_NOTCOPYPEN,  win::R2_MERGEPENNOT, win::R2_MASKPENNOT,
                              win::R2_MERGENOTPEN, win::R2_MASKNOTPEN,  win::R2_MERGEPEN,   win::R2_NOTMERGEPEN,
                              win::R2_MASKPEN,     win::R2_NOTMASKPEN,  win::R2_XORPEN,     win::R2_NOTXORPEN};
    // Indexed by the pen mode, so the table must keep the order of TPenMode.
    win::SetROP2(FHandle, mix[FPen->Mode()]);
    FPenValid = true;
  }
  if (!FBrushValid) {
    FOldBrush = win::SelectObject(FHandle, FBrush->Handle());
    // A solid brush fills text cells and hatch gaps in its colour; any other leaves them.
    win::SetBkColor(FHandle, ColorToColorRef(FBrush->Color()));
    win::SetBkMode(FHandle, FBrush->Style() == bsSolid ? win::OPAQUE : win::TRANSPARENT);
    FBrushValid = true;
  }
}

TPoint TCanvas::PenPos() {
  RequireState();
  win::POINT p;
  win::GetCurrentPositionEx(FHandle, &p);
  return p;
}

void TCanvas::SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }

// Gives -1 where the platform has no pixel to report, such as outside the clipping region. Test
// for it before converting: ColorToRGB would take -1 for system colour 255.
TColor TCanvas::Pixels(int x, int y) {
  RequireState();
  win::COLORREF c = win::GetPixel(FHandle, x, y);
  return c == win::CLR_INVALID ? static_cast<TColor>(-1) : static_cast<TColor>(c);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  // The drawing methods share this order: Changing, RequireState, draw, Changed. As the state is
  // checked after the first notice, a handler may change the pen or drop the context and the draw
  // still uses the current ones.
  Changing();
  RequireState();
  win::SetPixel(FHandle, x, y, ColorToColorRef(color));
  Changed();
}

void TCanvas::MoveTo(int x, int y) {
  RequireState();
  win::MoveToEx(FHandle, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  Changing();
  RequireState();
  win::LineTo(FHandle, x, y);
  Changed();
}

void TCanvas::Polyline(const TPoint* points, int count) {
  Changing();
  RequireState();
  win::Polyline(FHandle, points, count);
  Changed();
}

void TCanvas::FillRect(const TRect& rect) {
  Changing();
  RequireState();
  win::FillRect(FHandle, &rect, FBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
  Changing();
  RequireState();
  win::FrameRect(FHandle, &rect, FBrush->Handle());
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Changing();
  RequireState();
  win::Rectangle(FHandle, x1, y1, x2, y2);
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Changing();
  RequireState();
  win::Ellipse(FHandle, x1, y1, x2, y2);
  Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  Changing();
  RequireState();
  win::RoundRect(FHandle, x1, y1, x2, y2, x3, y3);
  Changed();
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
  Changing();
  RequireState();
  win::TextOutA(FHandle, x, y, text.data(), static_cast<int>(text.size()));
  // The pen moves to the end of the text.
  win::MoveToEx(FHandle, x + TextWidth(text), y, nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const AnsiString& text) {
  Changing();
  RequireState();
  // Text is cut at the rectangle. Except with a clear brush, the rectangle is first filled with
  // the background colour, which RequireState took from the brush.
  win::UINT options = win::ETO_CLIPPED | (FBrush->Style() != bsClear ? win::UINT{win::ETO_OPAQUE} : 0u);
  win::ExtTextOutA(FHandle, x, y, options, &rect, text.data(), static_cast<win::UINT>(text.size()), nullptr);
  Changed();
}

TSize TCanvas::TextExtent(const AnsiString& text) {
  RequireState();
  TSize size;
  win::GetTextExtentPoint32A(FHandle, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  // Nothing to draw means no notices either, so the target does not count as changed.
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequireState();
  graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequireState();
  // The graphic scales itself to the rectangle; Draw above passes its natural size instead.
  graphic->Draw(this, rect);
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
  Changing();
  RequireState();
  // Asking the source canvas for its handle also creates its context if it has none yet.
  win::HDC from = canvas->Handle();
  win::StretchBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), from, source.Left, source.Top,
                  source.Width(), source.Height(), static_cast<win::DWORD>(FCopyMode));
  Changed();
}

// ---- pictures ----

void TGraphic::LoadFromStream(TStream& stream) {
  // Takes everything from the current position to the end, so data after the picture would be
  // handed to LoadFromBytes as well. A short read shrinks the buffer to what arrived.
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

namespace {

// The canvas of a bitmap: a memory device context holding the bitmap, made on demand and let go
// whenever the bitmap's handle changes.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }
  // The handle is saved first because SetHandle(nullptr) forgets it. That call takes font, pen and
  // brush out while the context still exists, then the bitmap is taken out, and only then is the
  // context deleted. The next draw makes a new one, so the pen position does not survive.
  void FreeContext() {
    if (!HandleAllocated()) return;
    win::HDC dc = RawHandle();
    SetHandle(nullptr);
    if (FOldBitmap) win::SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    win::DeleteDC(dc);
  }

 protected:
  void CreateHandle() override {
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    // A bitmap without a handle leaves the new context as it is, and FOldBitmap stays null so that
    // FreeContext has nothing to put back.
    if (FBitmap->Handle()) FOldBitmap = win::SelectObject(dc, FBitmap->Handle());
    SetHandle(dc);
  }

 private:
  TBitmap* FBitmap;
  win::HGDIOBJ FOldBitmap = nullptr;
};

// Surfaces have at least 8 bits per pixel, so the 1 and 4 bit formats are stored in 8 while
// PixelFormat still reports the format that was set. Formats not listed use the depth of the
// display.
int BitsOfFormat(TPixelFormat format) {
  switch (format) {
    case pf1bit:
    case pf4bit:
    case pf8bit: return 8;
    case pf15bit: return 15;
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit:
    case pfCustom: return 32;
    default: return win::seams::DisplayBitsPerPixel();
  }
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas goes first: its destructor takes the bitmap out of the memory context, and a bitmap
  // still selected there cannot be deleted.
  delete FCanvas;
  if (FHandle) win::DeleteObject(FHandle);
}

void TBitmap::FreeCanvasContext() {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas)->FreeContext();
}

// Replaces the handle and nothing else; callers set size and format and send Changed themselves.
// The old handle is deleted before image is read, so image must not be a reference to this
// bitmap's own Image(). A null image leaves no handle.
void TBitmap::SetHandleImage(const QImage& image) {
  FreeCanvasContext();
  if (FHandle) win::DeleteObject(FHandle);
  FHandle = image.isNull() ? nullptr : win::CreateBitmapFromImage(image);
}

const QImage& TBitmap::Image() const {
  static const QImage none;
  QImage* image = win::BitmapImage(FHandle);
  return image ? *image : none;
}

void TBitmap::SetWidth(int width) { SetSize(width, FHeight); }
void TBitmap::SetHeight(int height) { SetSize(FWidth, height); }

// Negative sizes count as 0. If one side is 0 there is no picture but the other side is
// remembered: from 0 x 0, SetWidth(10) makes no image and SetHeight(5) then makes one of 10 x 5.
void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == FWidth && height == FHeight) return;
  FWidth = width;
  FHeight = height;
  if (width == 0 || height == 0) {
    SetHandleImage(QImage());
  } else {
    QImage image = win::NewSurfaceImage(width, height, BitsOfFormat(FPixelFormat));
    const QImage& old = Image();
    QImage* target = &image;
    {
      // New pixels are white; the old ones that stay inside are kept.
      win::HBITMAP fresh = win::CreateBitmapFromImage(image);
      win::HDC to = win::CreateCompatibleDC(nullptr);
      win::HGDIOBJ prior = win::SelectObject(to, fresh);
      win::PatBlt(to, 0, 0, width, height, win::WHITENESS);
      if (!old.isNull()) {
        win::HDC from = win::CreateCompatibleDC(nullptr);
        // A bitmap can be selected into one context at a time, so the canvas has to give it up
        // before it is read here.
        FreeCanvasContext();
        win::HGDIOBJ priorFrom = win::SelectObject(from, FHandle);
        // Copies the area common to both sizes: from 4 x 4 to 6 x 2 it is 4 x 2, and the two new
        // columns stay white.
        win::BitBlt(to, 0, 0, std::min(width, old.width()), std::min(height, old.height()), from, 0, 0, win::SRCCOPY);
        win::SelectObject(from, priorFrom);
        win::DeleteDC(from);
      }
      win::SelectObject(to, prior);
      win::DeleteDC(to);
      *target = *win::BitmapImage(fresh);
      // The pixels were copied into image just before, and SetHandleImage makes the lasting handle
      // from that; this one served only to draw on.
      win::DeleteObject(fresh);
    }
    SetHandleImage(image);
  }
  Changed();
}

TPixelFormat TBitmap::PixelFormat() const { return FPixelFormat; }

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == FPixelFormat) return;
  FPixelFormat = format;
  // Without pixels the format is just recorded, for SetSize to use later, and no notice is sent.
  if (Empty()) return;
  // The pixels go over to the new depth, each stored as the new depth stores it.
  QImage image = win::NewSurfaceImage(FWidth, FHeight, BitsOfFormat(format));
  win::HBITMAP fresh = win::CreateBitmapFromImage(image);
  win::HDC to = win::CreateCompatibleDC(nullptr), from = win::CreateCompatibleDC(nullptr);
  // As in SetSize, the canvas must release the bitmap before another context can select it.
  FreeCanvasContext();
  win::HGDIOBJ priorTo = win::SelectObject(to, fresh), priorFrom = win::SelectObject(from, FHandle);
  win::BitBlt(to, 0, 0, FWidth, FHeight, from, 0, 0, win::SRCCOPY);
  win::SelectObject(to, priorTo);
  win::SelectObject(from, priorFrom);
  win::DeleteDC(to);
  win::DeleteDC(from);
  SetHandleImage(*win::BitmapImage(fresh));
  win::DeleteObject(fresh);
  Changed();
}

void TBitmap::LoadFromBytes(std::string_view bytes) {
  auto starts = [&](std::string_view b, std::string_view sig) { return b.substr(0, sig.size()) == sig; };
  const std::string_view png("\x89PNG", 4);
  std::string_view data = bytes;
  // The signature is tested first so that a plain BMP or PNG never loses bytes. Otherwise four
  // bytes are dropped only if they state exactly the length of the rest: 104 bytes starting with
  // the number 100 are read as a 100-byte picture.
  if (!starts(data, "BM") && !starts(data, png) && data.size() >= 4) {
    uint32_t len = 0;
    std::memcpy(&len, data.data(), 4);  // little-endian length in front of the file
    if (len == data.size() - 4) data.remove_prefix(4);
  }
  QImage image;
  if (data.empty() ||
      !image.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size())))
    throw EInvalidGraphic("Bitmap image is not valid");
  // Reached only after decoding succeeded, so a failed load leaves the present picture as it was.
  SetImage(image);
}

void TBitmap::LoadFromFile(const AnsiString& fileName) {
  // A file that cannot be opened raises the same exception type as one that cannot be decoded, so
  // callers need to catch only one.
  std::ifstream in(win::AnsiToUtf8(fileName), std::ios::binary);
  if (!in) throw EInvalidGraphic(Format("Cannot open file \"%s\"", fileName.c_str()));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LoadFromBytes(bytes);
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  // The bottom-left pixel: row 15 in a picture 16 high. It is read at each call, so drawing over
  // that corner changes the transparent colour.
  return FromQColor(Image().pixelColor(0, FHeight - 1));
}

void TBitmap::SetTransparentColor(TColor color) {
  FTransparentColor = color;
  // The mode follows the colour: clDefault means automatic, anything else fixed.
  FTransparentMode = color == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == FTransparentMode) return;
  FTransparentMode = mode;
  // Going back to automatic forgets the fixed colour. Choosing tmFixed while the colour is
  // clDefault has no effect on TransparentColor, which still reads the corner pixel.
  if (mode == tmAuto) FTransparentColor = clDefault;
  Changed();
}

void TBitmap::SetImage(const QImage& image) {
  // Pictures are kept in one of two 32-bit layouts, with alpha only if the source has it, so a
  // loaded 8-bit picture reports pf32bit. A null image clears the size but keeps the format.
  QImage stored = image.isNull() ? QImage()
                                 : (image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                                            : image.convertToFormat(QImage::Format_RGB32));
  SetHandleImage(stored);
  FWidth = stored.isNull() ? 0 : stored.width();
  FHeight = stored.isNull() ? 0 : stored.height();
  FPixelFormat = stored.isNull() ? FPixelFormat : pf32bit;
  Changed();
}

QImage TBitmap::MaskedImage() const {
  if (Empty()) return QImage();
  QImage out = Image().convertToFormat(QImage::Format_ARGB32);
  // Alpha is left out of the comparison on both sides. Matching pixels become 0, fully
  // transparent, in a copy; the bitmap itself keeps its pixels. This does not depend on
  // Transparent().
  QRgb key = ToQColor(TransparentColor()).rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

TCanvas* TBitmap::Canvas() {
  // Made on first use and owned by the bitmap. The canvas object stays the same when the handle
  // changes; only its context is renewed.
  if (!FCanvas) FCanvas = new TBitmapCanvas(this);
  return FCanvas;
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
  if (Empty()) return;
  win::HDC dest = canvas->Handle();
  win::HDC source = Canvas()->Handle();
  if (Transparent()) {
    // The transparent colour as the picture stores it (tmAuto: its bottom-left pixel now).
    win::COLORREF key = FTransparentMode == tmFixed && FTransparentColor != clDefault
                            ? win::GetNearestColor(source, ColorToColorRef(FTransparentColor))
                            : win::GetPixel(source, 0, FHeight - 1);
    // Both branches stretch when the rectangle differs from the bitmap's size, but the canvas's
    // copy mode applies only to the opaque one below.
    win::TransparentBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, FWidth, FHeight, key);
  } else {
    win::StretchBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, FWidth, FHeight,
                    static_cast<win::DWORD>(canvas->CopyMode()));
  }
}

void TBitmap::Assign(TPersistent* source) {
  if (source == nullptr) {
    // Assigning null empties the picture; pixel format and transparency settings stay.
    FWidth = FHeight = 0;
    SetHandleImage(QImage());
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(source)) {
    // Needed because SetHandleImage would delete the handle whose image it is about to read.
    if (b == this) return;
    SetHandleImage(b->Image());
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FPixelFormat = b->FPixelFormat;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    // The setter sends its own notice if the flag differs, so size, format and colour are copied
    // before it; listeners may then hear of one assignment twice.
    SetTransparent(b->Transparent());
    Changed();
    return;
  }
  TPersistent::Assign(source);
}
