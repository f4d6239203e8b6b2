// Text: mnemonics, lines, alignment, clipping, background, turned text and metrics.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "GdiTestSupport.h"

namespace {

using namespace gditest;

// A negative height asks for the character height without internal leading, and escapement counts
// tenths of a degree. The face name must fit the 32-byte field with its terminator. The caller
// owns the font and deletes it once no surface has it selected.
HFONT MakeFont(const char* face, int height, int escapement = 0) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfEscapement = escapement;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, face);
  return CreateFontIndirectA(&lf);
}

// Draws on a white w x h surface with a black text colour, transparent background, a 13-pixel font,
// and returns the picture.
std::vector<std::string> Draw(int w, int h, const std::function<void(HDC)>& draw, int escapement = 0,
                              int bits = 32) {
  Surface s(w, h, bits);
  HFONT font = MakeFont("Tahoma", -13, escapement);
  HGDIOBJ old = SelectObject(s.dc, font);
  SetBkMode(s.dc, TRANSPARENT);
  draw(s.dc);
  // Red gets its own letter, so a test that paints a red background can tell it from black text
  // and white surface.
  std::vector<std::string> picture = Picture(s.dc, w, h, {{RGB(255, 0, 0), 'r'}});
  // The old font goes back first, because a font must not be deleted while it is selected into a
  // device context.
  SelectObject(s.dc, old);
  DeleteObject(font);
  return picture;
}

// The length -1 makes DrawTextA read up to the terminator. The rectangle is taken by value, so a
// caller can reuse its own for the next picture.
std::vector<std::string> DrawText(int w, int h, const char* text, RECT r, UINT format) {
  return Draw(w, h, [&](HDC dc) { DrawTextA(dc, text, -1, &r, format); });
}

// The picture moved by (dx, dy), white where nothing moved in.
std::vector<std::string> Shifted(const std::vector<std::string>& p, int dx, int dy) {
  // The picture needs at least one row, and rows as wide as the first, since p[0] sets the width.
  // Pixels moved past an edge are dropped.
  std::vector<std::string> out(p.size(), std::string(p[0].size(), '.'));
  for (int y = 0; y < static_cast<int>(p.size()); ++y)
    for (int x = 0; x < static_cast<int>(p[0].size()); ++x) {
      const int sx = x - dx, sy = y - dy;
      if (sy >= 0 && sy < static_cast<int>(p.size()) && sx >= 0 && sx < static_cast<int>(p[0].size()))
        out[y][x] = p[sy][sx];
    }
  return out;
}

// Only black pixels count; a red background adds nothing.
int Inked(const std::vector<std::string>& p) {
  int n = 0;
  for (const std::string& row : p)
    for (char c : row) n += c == '#';
  return n;
}

struct Metrics {
  int height, ascent, widthF;
};
// Measures with the same face and height that Draw selects, so the numbers can be used as pixel
// positions in its pictures. The width is the advance of "F", not the width of its ink.
Metrics FontMetrics() {
  Surface s(1, 1);
  HFONT font = MakeFont("Tahoma", -13);
  HGDIOBJ old = SelectObject(s.dc, font);
  TEXTMETRICA tm;
  GetTextMetricsA(s.dc, &tm);
  SIZE size;
  GetTextExtentPoint32A(s.dc, "F", 1, &size);
  EXPECT_EQ(size.cy, tm.tmHeight);
  SelectObject(s.dc, old);
  DeleteObject(font);
  return Metrics{tm.tmHeight, tm.tmAscent, size.cx};
}

TEST(Text, MnemonicIsUnderlinedAndDoubledAmpersandIsOne) {
  const Metrics m = FontMetrics();
  const RECT r{0, 0, 40, 24};
  const auto marked = DrawText(40, 24, "&F", r, DT_LEFT), plain = DrawText(40, 24, "F", r, DT_LEFT);
  // What "&F" adds to "F" is one row below the baseline under the F, nothing else.
  int rowsChanged = 0;
  for (int y = 0; y < 24; ++y) {
    if (marked[y] == plain[y]) continue;
    ++rowsChanged;
    // The cell starts at row 0, so rows 0 to ascent - 1 lie above the baseline; the underline
    // leaves row ascent free and takes the one after it.
    EXPECT_EQ(y, m.ascent + 1);
    EXPECT_EQ(marked[y].substr(0, static_cast<size_t>(m.widthF)), std::string(static_cast<size_t>(m.widthF), '#'));
    // The first pixel that is not black comes right after the advance of "F", so the line is
    // neither shorter nor longer than the letter's cell.
    EXPECT_EQ(marked[y].find_first_not_of('#'), static_cast<size_t>(m.widthF));
  }
  EXPECT_EQ(rowsChanged, 1);
  // DT_NOPREFIX draws the ampersand as a character, while DT_HIDEPREFIX below swallows it and
  // leaves out the underline.
  EXPECT_NE(DrawText(40, 24, "&F", r, DT_NOPREFIX), plain);
  EXPECT_EQ(DrawText(40, 24, "a&&b", r, 0), DrawText(40, 24, "a&b", r, DT_NOPREFIX));
  EXPECT_EQ(DrawText(40, 24, "&F", r, DT_HIDEPREFIX), plain);
}

TEST(Text, LineBreakStartsALineOneFontHeightLower) {
  const Metrics m = FontMetrics();
  const int h = 2 * m.height + 4;
  const RECT r{0, 0, 30, h};
  const auto one = DrawText(30, h, "X", r, 0), two = DrawText(30, h, "X\r\nX", r, 0), lf = DrawText(30, h, "X\nX", r, 0);
  ASSERT_GT(Inked(one), 0);
  std::vector<std::string> expected = one;
  const auto lower = Shifted(one, 0, m.height);
  // The expected picture is the single line with a copy of itself laid over it one font height
  // lower. Both "\r\n" and "\n" must give it, so the pair counts as one break.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 30; ++x)
      if (lower[y][x] == '#') expected[y][x] = '#';
  EXPECT_EQ(two, expected);
  EXPECT_EQ(lf, expected);
  // Single-line: the break is no break.
  EXPECT_NE(DrawText(30, h, "X\nX", r, DT_SINGLELINE), expected);
  Surface s(1, 1);
  HFONT font = MakeFont("Tahoma", -13);
  SelectObject(s.dc, font);
  RECT calc{5, 6, 5, 6};
  // DT_CALCRECT draws nothing: it keeps the left and top corner, and moves right and bottom to fit
  // the widest line, here "XX", and both line heights.
  EXPECT_EQ(DrawTextA(s.dc, "X\nXX", -1, &calc, DT_CALCRECT), 2 * m.height);
  SIZE xx;
  GetTextExtentPoint32A(s.dc, "XX", 2, &xx);
  EXPECT_EQ(calc, (RECT{5, 6, 5 + xx.cx, 6 + 2 * m.height}));
  // Selecting a stock font releases the test's own font, so that it can be deleted.
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(Text, AlignmentInTheRectangle) {
  const Metrics m = FontMetrics();
  Surface probe(1, 1);
  HFONT font = MakeFont("Tahoma", -13);
  SelectObject(probe.dc, font);
  SIZE ab;
  GetTextExtentPoint32A(probe.dc, "AB", 2, &ab);
  SelectObject(probe.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  const int w = 50, h = 30;
  const RECT r{0, 0, w, h};
  const auto left = DrawText(w, h, "AB", r, DT_LEFT);
  struct AlignCase {
    UINT format;
    int dx, dy;
  };
  // Each case says how far the left-aligned picture must move. Halves are cut by integer division:
  // text 15 wide in 50 would move by 17. Vertical placement is asked for together with
  // DT_SINGLELINE, which it depends on.
  const AlignCase cases[] = {
      {DT_RIGHT, w - ab.cx, 0},
      {DT_CENTER, (w - ab.cx) / 2, 0},
      {DT_SINGLELINE | DT_VCENTER, 0, (h - m.height) / 2},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, w - ab.cx, h - m.height},
      {DT_RIGHT | DT_RTLREADING, w - ab.cx, 0},
  };
  for (const AlignCase& c : cases) EXPECT_EQ(DrawText(w, h, "AB", r, c.format), Shifted(left, c.dx, c.dy)) << c.format;
}

TEST(Text, ClippedToTheRectangleUnlessNoClip) {
  // The rectangle is only 10 pixels wide, far too narrow for six letters, so the text must run
  // over its right edge.
  const RECT r{2, 2, 12, 30};
  const auto clipped = DrawText(60, 30, "WWWWWW", r, 0), free = DrawText(60, 30, "WWWWWW", r, DT_NOCLIP);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool inside = x >= 2 && x < 12 && y >= 2 && y < 30;
      if (inside) {
        ASSERT_EQ(clipped[y][x], free[y][x]) << x << "," << y;
      } else {
        ASSERT_EQ(clipped[y][x], '.') << x << "," << y;
      }
    }
  // Shows that text really ran over the edge; without this the comparison above could pass with
  // nothing to clip.
  EXPECT_GT(Inked(free), Inked(clipped));
}

TEST(Text, OpaqueBackgroundFillsTheTextCell) {
  const Metrics m = FontMetrics();
  const auto picture = Draw(40, 24, [](HDC dc) {
    // Replaces the transparent mode that Draw set before calling this.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 0, 0));
    TextOutA(dc, 3, 2, "F", 1);
  });
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool cell = x >= 3 && x < 3 + m.widthF && y >= 2 && y < 2 + m.height;
      // Checked both ways: each pixel of the cell is painted, by letter or background, and each
      // pixel outside it stays white.
      ASSERT_EQ(picture[y][x] != '.', cell) << x << "," << y;
      if (cell) {
        ASSERT_NE(picture[y][x], '?');
      }
    }
}

TEST(Text, EscapementNineHundredReadsUpwardFromThePoint) {
  const int w = 40, h = 60;
  // Width and height are swapped against the turned picture, so that the text has the same room
  // along its direction in both.
  const auto flat = Draw(h, w, [](HDC dc) { TextOutA(dc, 0, 0, "AB", 2); });
  const auto turned = Draw(w, h, [](HDC dc) { TextOutA(dc, 5, 50, "AB", 2); }, 900);
  ASSERT_GT(Inked(flat), 0);
  // Equal counts matter because the loop below only checks that each flat pixel has its turned
  // partner; together they rule out extra ink. For example, (3, 2) lands at (7, 47).
  EXPECT_EQ(Inked(turned), Inked(flat));
  // The unturned pixel (u, v) lands at (5 + v, 50 - u): the text starts at the point and goes up,
  // its letters standing to the right.
  for (int v = 0; v < w; ++v)
    for (int u = 0; u < h; ++u) {
      const int x = 5 + v, y = 50 - u;
      if (flat[v][u] == '#') {
        // Stops the test before an index outside the turned picture is used.
        ASSERT_TRUE(x < w && y >= 0) << u << "," << v;
        ASSERT_EQ(turned[y][x], '#') << u << "," << v;
      }
    }
}

TEST(Text, SamePixelsAtEveryDepth) {
  // The rectangle is made anew on each call, so every depth starts from the same input. The first
  // text is drawn transparent, the second opaque, which covers both modes in one picture.
  auto draw = [](HDC dc) {
    RECT r{1, 1, 38, 40};
    DrawTextA(dc, "&Fx\nW", -1, &r, 0);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 0, 0));
    TextOutA(dc, 20, 20, "y", 1);
  };
  // Drawn at Draw's default of 32 bits, which the other depths must match.
  const auto reference = Draw(40, 40, draw);
  ASSERT_GT(Inked(reference), 0);
  for (int bits : kDepths) EXPECT_EQ(Draw(40, 40, draw, 0, bits), reference) << bits;
  const auto turned = Draw(40, 40, draw, 900);
  for (int bits : kDepths) EXPECT_EQ(Draw(40, 40, draw, 900, bits), turned) << bits;
}

TEST(Text, AnsiTextIsGbkAndMetricsAgree) {
  Surface s(1, 1);
  LOGFONTA lf;
  lf.lfHeight = -12;
  lf.lfCharSet = GB2312_CHARSET;
  std::strcpy(lf.lfFaceName, "\xCB\xCE\xCC\xE5");  // 宋体
  HFONT font = CreateFontIndirectA(&lf);
  LOGFONTA back;
  ASSERT_EQ(GetObjectA(font, sizeof(back), &back), 60);
  EXPECT_EQ(back.lfHeight, -12);
  EXPECT_STREQ(back.lfFaceName, "\xCB\xCE\xCC\xE5");
  SelectObject(s.dc, font);
  SIZE one, two;
  // Lengths are in bytes, and a Chinese character takes two in GBK, so 2 means one character and 4
  // means two.
  GetTextExtentPoint32A(s.dc, "\xD6\xD0", 2, &one);         // 中
  GetTextExtentPoint32A(s.dc, "\xD6\xD0\xCE\xC4", 4, &two);  // 中文
  EXPECT_GT(one.cx, 0);
  EXPECT_EQ(two.cx, 2 * one.cx);
  char face[40];
  // The result is 4, the two characters' bytes without the terminator.
  EXPECT_EQ(GetTextFaceA(s.dc, sizeof(face), face), 4);
  EXPECT_STREQ(face, "\xCB\xCE\xCC\xE5");
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
