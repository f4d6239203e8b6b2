// Fonts and text: the face substitution, text output (turned for an escapement), extents, metrics and
// formatted text with mnemonics, alignment and clipping.
#include <QFontMetrics>
#include <QPainter>
#include <cctype>
#include <cstring>

#include "win/CodePage.h"
#include "win/GdiInternal.h"

namespace win {

// ---- fonts ----

namespace {
// Turns ANSI strings into pixels in the colours of a device context and measures them with the
// same font. A requested face may be replaced by a substitute family when the font is realised,
// and SelectedFont supplies that font to drawing and measuring alike. To draw, the string becomes
// UTF-16 text, Render paints it into a mask, and PaintRendered turns the mask into spans for
// PaintSpans. TextOutA and ExtTextOutA get there through TextLine, which applies alignment and
// escapement. DrawTextExA first splits and wraps its text into rows, then places each row itself,
// unturned.
bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

std::string SubstituteFontFamily(std::string_view ansiFace) {
  // The table is in UTF-8, so the face has to be converted before it is compared. A face that is
  // not listed passes through under its own name.
  std::string utf8 = AnsiToUtf8(ansiFace);
  static const std::pair<const char*, const char*> table[] = {
      {"宋体", "WenQuanYi Zen Hei"},     {"新宋体", "WenQuanYi Zen Hei"}, {"黑体", "WenQuanYi Zen Hei"},
      {"SimSun", "WenQuanYi Zen Hei"},   {"NSimSun", "WenQuanYi Zen Hei"}, {"SimHei", "WenQuanYi Zen Hei"},
      {"MS Sans Serif", "DejaVu Sans"}, {"MS Shell Dlg", "DejaVu Sans"},  {"MS Shell Dlg 2", "DejaVu Sans"},
      {"Tahoma", "DejaVu Sans"},        {"Arial", "DejaVu Sans"},         {"Verdana", "DejaVu Sans"},
      {"Courier New", "DejaVu Sans Mono"}, {"Times New Roman", "DejaVu Serif"},
  };
  for (auto& [face, family] : table)
    if (SameAsciiText(face, utf8)) return family;
  return utf8;
}

QFont LogFontToQFont(const LOGFONTA& lf) {
  // One byte longer than the name field and zeroed, so a name that fills the field without a
  // terminator still ends.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  QFont f(QString::fromStdString(SubstituteFontFamily(face)));
  // A negative height is the character height (the em square); a positive one the cell height,
  // of which the character takes about four fifths.
  const int pixels = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight * 4 + 2) / 5;
  // A height of 20 gives 82 / 5 = 16 pixels and -20 gives 20. A height of 0 works out as 0 and
  // takes the default of 13.
  f.setPixelSize(pixels > 0 ? pixels : 13);
  // Weights collapse to two: FW_SEMIBOLD and above are bold, anything lower, including 0, is
  // regular.
  f.setBold(lf.lfWeight >= FW_SEMIBOLD);
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  // The low two bits hold the pitch and the higher ones the font family, so the family must be
  // masked off before comparing.
  if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH) f.setFixedPitch(true);
  return f;
}

HFONT__* SelectedFont(HDC__* dc) {
  auto* f = Live<HFONT__>(dc->s.font, GdiKind::Font);
  // A context whose font handle is no longer live falls back to the system font, so callers use
  // the result without a null check.
  return f ? f : static_cast<HFONT__*>(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
}

namespace {

QString ToQ(const char* text, int length) {
  if (!text || length <= 0) return QString();
  // The length counts bytes, not characters: a double-byte character takes two of them and becomes
  // one QString character or more.
  return QString::fromStdU16String(AnsiToWide(std::string_view(text, static_cast<size_t>(length))));
}

int TextLength(const char* text, int length) {
  if (!text) return 0;
  // A negative length means the text is terminated by a zero byte; null text counts as empty
  // whatever the length says.
  return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

// The rows of a rendered line: pixels the glyphs cover, no antialiasing.
struct Rendered {
  QImage mask;  // Format_ARGB32, glyphs opaque
  // Where the next character would start. Alignment and the background cell use this, not the
  // mask's width, which has extra room for overhangs.
  int advance = 0;
  int height = 0;
  int ascent = 0;
};

Rendered Render(HFONT__* font, const QString& text, int underlineFrom, int underlineTo) {
  Rendered r;
  QFontMetrics fm(font->font);
  r.advance = fm.horizontalAdvance(text);
  r.height = fm.ascent() + fm.descent();
  r.ascent = fm.ascent();
  const int slack = fm.maxWidth();  // room for overhangs of italics
  // Empty text has no advance; the minimum of 1 keeps the image valid for the painter.
  const int width = std::max(1, r.advance + slack);
  r.mask = QImage(width, std::max(1, r.height), QImage::Format_ARGB32);
  r.mask.fill(0);
  QPainter p(&r.mask);
  p.setFont(font->font);
  p.setPen(QColor(0, 0, 0));
  p.drawText(0, r.ascent, text);
  // The painter must be finished before the underline is written straight into the mask's memory.
  p.end();
  // An empty range means no underline. With ascent 12 and height 16 the line falls on row 13; with
  // height 13 it is held at row 12, the last one of the mask.
  if (underlineTo > underlineFrom) {
    // The mnemonic's underline: one row below the baseline.
    const int row = std::min(r.ascent + 1, r.height - 1);
    auto* line = reinterpret_cast<QRgb*>(r.mask.scanLine(row));
    for (int x = std::max(0, underlineFrom); x < std::min(width, underlineTo); ++x) line[x] = 0xFF000000u;
  }
  return r;
}

// Maps a point (u, v) of the unturned text to the device around the reference point: an escapement
// of 900 turns the text counterclockwise, so it reads upward and the letters stand to the right.
QPoint Turn(int escapement, int u, int v) {
  // Brings negative and large angles into 0 to 3599: -900 becomes 2700. An angle that is not a
  // quarter turn is drawn unturned.
  switch (((escapement % 3600) + 3600) % 3600) {
    case 900: return QPoint(v, -u);
    case 1800: return QPoint(-u, -v);
    case 2700: return QPoint(-v, u);
    default: return QPoint(u, v);
  }
}

// Paints a rendered line with its top-left at (x, y) (logical), the background cell first when opaque.
void PaintRendered(HDC__* dc, const Rendered& r, int x, int y, int escapement, bool opaque, int cellWidth) {
  std::vector<Span> glyphs, cell;
  auto add = [&](std::vector<Span>& spans, int u0, int u1, int v) {
    if (u1 <= u0) return;
    // The direction of the baseline decides: if a step along u leaves y unchanged, a run of pixels
    // stays a horizontal span.
    if (Turn(escapement, 1, 0).y() == 0) {
      // Unturned or upside down: a row stays a row.
      const QPoint a = Turn(escapement, u0, v), b = Turn(escapement, u1 - 1, v);
      // Upside down, the ends swap, so they are sorted again. For u 2 to 5, v = 3 and a corner at
      // (100, 50), the ends land at x 98 and 96, giving the span [96, 99) on row 47.
      spans.push_back(Span{y + a.y(), x + std::min(a.x(), b.x()), x + std::max(a.x(), b.x()) + 1});
    } else {
      // On a quarter turn a row becomes a column, and since spans are horizontal each pixel needs
      // its own.
      for (int u = u0; u < u1; ++u) {
        const QPoint p = Turn(escapement, u, v);
        spans.push_back(Span{y + p.y(), x + p.x(), x + p.x() + 1});
      }
    }
  };
  if (opaque)
    for (int v = 0; v < r.height; ++v) add(cell, 0, cellWidth, v);
  for (int v = 0; v < r.mask.height(); ++v) {
    const auto* line = reinterpret_cast<const QRgb*>(r.mask.constScanLine(v));
    for (int u = 0; u < r.mask.width();) {
      if (qAlpha(line[u]) == 0) {
        ++u;
        continue;
      }
      // Collects a run of neighbouring covered pixels, so unturned text yields one span per run
      // and not one per pixel.
      int e = u + 1;
      while (e < r.mask.width() && qAlpha(line[e]) != 0) ++e;
      add(glyphs, u, e, v);
      u = e;
    }
  }
  // The cell must come before the glyphs or it would cover them. Both use R2_COPYPEN, so the mix
  // mode of the context does not affect text.
  if (opaque) PaintSpans(dc, cell, dc->s.bkColor, R2_COPYPEN);
  PaintSpans(dc, glyphs, dc->s.textColor, R2_COPYPEN);
}

// One line of text at a reference point, with the text alignment of the device context.
void TextLine(HDC__* dc, int x, int y, const QString& text, int underlineFrom, int underlineTo, bool opaque) {
  HFONT__* font = SelectedFont(dc);
  const Rendered r = Render(font, text, underlineFrom, underlineTo);
  const UINT align = dc->s.textAlign;
  int u = 0, v = 0;  // offset of the top-left corner from the reference point, unturned
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. The combined values
  // are therefore compared in full and tested first.
  if ((align & TA_CENTER) == TA_CENTER) u = -r.advance / 2;
  else if (align & TA_RIGHT) u = -r.advance;
  if ((align & TA_BASELINE) == TA_BASELINE) v = -r.ascent;
  else if (align & TA_BOTTOM) v = -r.height;
  const int escapement = font->log.lfEscapement;
  // The offset turns with the text. Right-aligned text with an advance of 40 and an escapement of
  // 900 has u = -40, which becomes (0, 40): it starts 40 rows below the reference point and reads
  // up to it.
  const QPoint o = Turn(escapement, u, v);
  PaintRendered(dc, r, x + o.x(), y + o.y(), escapement, opaque, r.advance);
}

}  // namespace

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int length) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || length < 0) return FALSE;
  // With TA_UPDATECP the coordinates passed in are ignored and the text starts at the current
  // position, which is moved on afterwards so that the next call continues the line.
  if (dc->s.textAlign & TA_UPDATECP) {
    x = dc->s.pos.X;
    y = dc->s.pos.Y;
  }
  const QString q = ToQ(text, length);
  TextLine(dc, x, y, q, 0, 0, dc->s.bkMode == OPAQUE);
  if (dc->s.textAlign & TA_UPDATECP) dc->s.pos.X += QFontMetrics(SelectedFont(dc)->font).horizontalAdvance(q);
  return TRUE;
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                 const int*) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  // Only the clipping is put back at the end; it is saved before ETO_CLIPPED narrows it.
  DCState saved = dc->s;
  if (rect && (options & ETO_OPAQUE)) {
    std::vector<Span> spans;
    // A rectangle whose bottom is not below its top adds no rows.
    for (int row = rect->Top; row < rect->Bottom; ++row) spans.push_back(Span{row, rect->Left, rect->Right});
    PaintSpans(dc, spans, dc->s.bkColor, R2_COPYPEN);
  }
  if (rect && (options & ETO_CLIPPED)) IntersectClipRect(hdc, rect->Left, rect->Top, rect->Right, rect->Bottom);
  // ETO_OPAQUE turns off the text's own background cell, even when the background mode is opaque.
  TextLine(dc, x, y, ToQ(text, static_cast<int>(length)), 0, 0, dc->s.bkMode == OPAQUE && !(options & ETO_OPAQUE));
  dc->s.hasClip = saved.hasClip;
  dc->s.clip = saved.clip;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int length, SIZE* size) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || !size || length < 0) return FALSE;
  QFontMetrics fm(SelectedFont(dc)->font);
  // The same advance that TextLine aligns with, so measured and drawn widths agree. The height
  // comes from the font alone and is not 0 for empty text.
  size->cx = fm.horizontalAdvance(ToQ(text, length));
  size->cy = fm.ascent() + fm.descent();
  return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || !tm) return FALSE;
  HFONT__* font = SelectedFont(dc);
  QFontMetrics fm(font->font);
  *tm = TEXTMETRICA();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmHeight = fm.ascent() + fm.descent();
  // The part of the cell height beyond the em square: a height of 16 with a pixel size of 13 gives
  // 3. pixelSize() is usable because LogFontToQFont sets the size in pixels.
  tm->tmInternalLeading = std::max(0, tm->tmHeight - font->font.pixelSize());
  tm->tmExternalLeading = std::max(0, fm.leading());
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  // A weight of 0 means "don't care" in the LOGFONT and is reported as normal.
  tm->tmWeight = font->log.lfWeight == 0 ? FW_NORMAL : font->log.lfWeight;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  // From here on the values echo the LOGFONT, so they describe the font that was asked for and not
  // the substitute.
  tm->tmItalic = font->log.lfItalic;
  tm->tmUnderlined = font->log.lfUnderline;
  tm->tmStruckOut = font->log.lfStrikeOut;
  tm->tmPitchAndFamily = font->log.lfPitchAndFamily;
  tm->tmCharSet = font->log.lfCharSet;
  return TRUE;
}

int GetTextFaceA(HDC hdc, int size, char* face) {
  HDC__* dc = LiveDC(hdc);
  if (!dc) return 0;
  // The requested face, not the family that replaced it.
  const char* name = SelectedFont(dc)->log.lfFaceName;
  const int n = static_cast<int>(strnlen(name, LF_FACESIZE));
  // Without a buffer the count includes the terminator; with one it does not. "Tahoma" gives 7 for
  // a null buffer, and with size 4 it stores "Tah" and returns 3.
  if (!face) return n + 1;
  if (size <= 0) return 0;
  const int copy = std::min(n, size - 1);
  std::memcpy(face, name, static_cast<size_t>(copy));
  face[copy] = '\0';
  return copy;
}

// ---- formatted text ----

namespace {

// Positions are byte offsets into the ANSI text, so a pixel position is found by measuring the
// bytes in front of it.
struct TextRow {
  std::string text;       // ANSI bytes, prefixes resolved
  int mnemonic = -1;      // byte offset of the underlined character in text
  int mnemonicBytes = 0;  // its length in bytes
};

int CharBytes(const std::string_view s, size_t i) {
  // A lead byte at the very end counts as one byte, so stepping by this result does not run past
  // the text.
  return IsDBCSLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// "&x" marks x (the last "&" of a row counts), "&&" is one "&"; with noPrefix nothing is changed.
TextRow ResolvePrefixes(std::string_view line, bool noPrefix) {
  TextRow row;
  if (noPrefix) {
    row.text = std::string(line);
    return row;
  }
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '&') {
      // Tested before the single "&", or the second one would be taken as a marked character.
      // "A&&B" becomes "A&B" without a mnemonic.
      if (i + 1 < line.size() && line[i + 1] == '&') {
        row.text += '&';
        i += 2;
        continue;
      }
      ++i;
      if (i < line.size()) {
        // The marked character is appended on the next pass, so the current text size is its
        // offset: "Save &As" gives "Save As" with mnemonic 5. A lone "&" at the end disappears.
        row.mnemonic = static_cast<int>(row.text.size());
        row.mnemonicBytes = CharBytes(line, i);
      }
      continue;
    }
    const int n = CharBytes(line, i);
    row.text.append(line.substr(i, static_cast<size_t>(n)));
    i += static_cast<size_t>(n);
  }
  return row;
}

std::vector<std::string_view> SplitLines(std::string_view text, bool single) {
  std::vector<std::string_view> lines;
  if (single) {
    lines.push_back(text);
    return lines;
  }
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      // CR LF is one break, while CR or LF alone also ends a line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Added even when empty, so text that ends in a break gets a last blank row and empty text still
  // gives one row.
  lines.push_back(text.substr(start));
  return lines;
}

// Breaks a row at blanks so that each piece fits into width (a word wider than width stays whole).
std::vector<TextRow> WordBreak(const TextRow& row, const QFontMetrics& fm, int width) {
  std::vector<TextRow> rows;
  const std::string& s = row.text;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = start, lastFit = std::string::npos;
    // Tries each blank and the end of the text as a break. If a character is 10 wide and width is
    // 50, "aa bb cc" fits at offsets 2 and 5 but not 8, so the first piece is "aa bb". Steps go by
    // whole characters, which keeps double-byte ones together.
    for (size_t i = start; i <= s.size(); i += (i < s.size() ? CharBytes(s, i) : 1)) {
      if (i == s.size() || s[i] == ' ') {
        const int w = fm.horizontalAdvance(ToQ(s.data() + start, static_cast<int>(i - start)));
        // The first candidate is accepted even if it is too wide. Without that, a word wider than
        // the row would give no break and the loop would not move on.
        if (w <= width || lastFit == std::string::npos) lastFit = i;
        if (w > width) break;
        end = i;
        if (i == s.size()) break;
      }
    }
    end = std::max(end, lastFit == std::string::npos ? s.size() : lastFit);
    TextRow piece;
    piece.text = s.substr(start, end - start);
    // The mnemonic goes to the piece that contains it, with its offset counted from the start of
    // that piece.
    if (row.mnemonic >= static_cast<int>(start) && row.mnemonic < static_cast<int>(end)) {
      piece.mnemonic = row.mnemonic - static_cast<int>(start);
      piece.mnemonicBytes = row.mnemonicBytes;
    }
    rows.push_back(piece);
    start = end;
    while (start < s.size() && s[start] == ' ') ++start;
  }
  // An empty row still takes up one line of height.
  if (rows.empty()) rows.push_back(TextRow{});
  return rows;
}

}  // namespace

int DrawTextExA(HDC hdc, const char* text, int length, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  HDC__* dc = LiveDC(hdc);
  if (!dc || !rect) return 0;
  const int n = TextLength(text, length);
  RECT r = *rect;
  if (params) {
    r.Left += params->iLeftMargin;
    r.Right -= params->iRightMargin;
  }
  HFONT__* font = SelectedFont(dc);
  QFontMetrics fm(font->font);
  const int lineHeight = fm.ascent() + fm.descent();
  // Single-line text is neither split at line breaks nor wrapped, and vertical centring and bottom
  // alignment apply to it alone.
  const bool single = (format & DT_SINGLELINE) != 0;

  std::vector<TextRow> rows;
  for (std::string_view line : SplitLines(std::string_view(text ? text : "", static_cast<size_t>(n)), single)) {
    TextRow row = ResolvePrefixes(line, (format & DT_NOPREFIX) != 0);
    if ((format & DT_WORDBREAK) && !single) {
      for (TextRow& piece : WordBreak(row, fm, r.Right - r.Left)) rows.push_back(piece);
    } else {
      rows.push_back(row);
    }
  }
  int widest = 0;
  std::vector<int> widths;
  // widths runs parallel to rows, so widths[i] serves row i when it is aligned below.
  for (const TextRow& row : rows) {
    widths.push_back(fm.horizontalAdvance(ToQ(row.text.data(), static_cast<int>(row.text.size()))));
    widest = std::max(widest, widths.back());
  }
  const int total = lineHeight * static_cast<int>(rows.size());
  // Set before the DT_CALCRECT return, so measuring reports it as well.
  if (params) params->uiLengthDrawn = static_cast<UINT>(n);

  if (format & DT_CALCRECT) {
    // Measuring draws nothing and keeps the top-left corner. With Left 10, a widest row of 60 and
    // margins of 2 and 3, Right becomes 75.
    rect->Right = rect->Left + widest + (params ? params->iLeftMargin + params->iRightMargin : 0);
    rect->Bottom = rect->Top + total;
    return total;
  }

  int top = r.Top;
  // A line of 16 in a box of 40 starts 12 below its top. In a box lower than the line the offset
  // is negative, so the line sticks out at both ends.
  if (single && (format & DT_VCENTER)) top = r.Top + (r.Bottom - r.Top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) top = r.Bottom - lineHeight;

  const bool saveClip = dc->s.hasClip;
  const QRegion savedClip = dc->s.clip;
  // The clipping is cut to the rectangle inside the margins and restored after drawing.
  if (!(format & DT_NOCLIP)) IntersectClipRect(hdc, r.Left, r.Top, r.Right, r.Bottom);
  const UINT savedAlign = dc->s.textAlign;
  dc->s.textAlign = TA_LEFT | TA_TOP;
  const bool showPrefix = !(format & DT_HIDEPREFIX);
  for (size_t i = 0; i < rows.size(); ++i) {
    const TextRow& row = rows[i];
    int x = r.Left;
    if (format & DT_CENTER) x = r.Left + (r.Right - r.Left - widths[i]) / 2;
    else if (format & DT_RIGHT) x = r.Right - widths[i];
    int from = 0, to = 0;
    if (showPrefix && row.mnemonic >= 0) {
      // The underline runs from the width of the text before the mnemonic to the width including
      // it, for example from "Save " to "Save A".
      from = fm.horizontalAdvance(ToQ(row.text.data(), row.mnemonic));
      to = fm.horizontalAdvance(ToQ(row.text.data(), row.mnemonic + row.mnemonicBytes));
    }
    const int y = top + static_cast<int>(i) * lineHeight;
    if (format & DT_PREFIXONLY) {
      if (to > from) {
        // The row is worked out as in Render, so the underline lands in the same place as in a
        // full drawing; the two formulas must stay in step. No background is painted here.
        std::vector<Span> line{Span{y + std::min(fm.ascent() + 1, lineHeight - 1), x + from, x + to}};
        PaintSpans(dc, line, dc->s.textColor, R2_COPYPEN);
      }
      continue;
    }
    const Rendered rendered = Render(font, ToQ(row.text.data(), static_cast<int>(row.text.size())), from, to);
    // Passes 0 as the escapement, so formatted text stays level even if the font asks for a turn.
    PaintRendered(dc, rendered, x, y, 0, dc->s.bkMode == OPAQUE, rendered.advance);
  }
  dc->s.textAlign = savedAlign;
  dc->s.hasClip = saveClip;
  dc->s.clip = savedClip;
  // Measured from the top of the rectangle to the bottom of the text: a line of 16 centred in a
  // box of 40 returns 12 + 16 = 28.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - r.Top + lineHeight;
  return total;
}

int DrawTextA(HDC hdc, const char* text, int length, RECT* rect, UINT format) {
  return DrawTextExA(hdc, text, length, rect, format, nullptr);
}

}  // namespace win
