// The pixel rules of lines, shapes, fills, edges and blits, at every depth.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "GdiTestSupport.h"
#include "win/TestSeams.h"

namespace {

using namespace gditest;

// Draws on small surfaces and windows and compares the resulting pixels with exact expectations,
// so a rule that shifts by one pixel fails a test. A DrawingCase is one row of the shape table:
// draw gets the context of a fresh white surface of width x height, and expected holds one string
// per pixel row in the characters of Picture. That table runs at every depth in kDepths, while the
// other tests build the surfaces, bitmaps or windows they need. Since each table case starts with
// a new context, its draw function must select whatever pen and brush it relies on.
struct DrawingCase {
  const char* name;
  int width, height;
  std::function<void(HDC)> draw;
  std::vector<std::string> expected;
};

// Drops the objects that were selected before, and the new ones stay selected until the context is
// deleted. Callers therefore pass stock objects or the static red brush, which nothing here
// deletes.
void SelectPenBrush(HDC dc, HPEN pen, HBRUSH brush) {
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

// A brush whose colour every depth stores exactly.
HBRUSH RedBrush() {
  // Created on first use and kept for the whole run, so it may still be selected when a surface
  // goes away.
  static HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  return red;
}

// Black 1-pixel pen, clear brush.
void Outline(HDC dc) { SelectPenBrush(dc, static_cast<HPEN>(GetStockObject(BLACK_PEN)), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))); }

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<DrawingCase>& Cases() {
  static const std::vector<DrawingCase> cases = {
      {"one-pixel outline", 6, 5,
       [](HDC dc) {
         Outline(dc);
         // Right and bottom are exclusive: the outline runs over columns 1..4 and rows 1..3.
         Rectangle(dc, 1, 1, 5, 4);
       },
       {"......",
        ".####.",
        ".#..#.",
        ".####.",
        "......"}},
      {"2x2 outline with a clear brush covers all four pixels", 4, 4,
       [](HDC dc) {
         Outline(dc);
         // Columns 1..2 and rows 1..2 are all outline; no interior is left that the clear brush
         // could skip.
         Rectangle(dc, 1, 1, 3, 3);
       },
       {"....",
        ".##.",
        ".##.",
        "...."}},
      {"filled rectangle: pen outside, brush inside", 5, 5,
       [](HDC dc) {
         SelectPenBrush(dc, static_cast<HPEN>(GetStockObject(BLACK_PEN)), RedBrush());
         Rectangle(dc, 0, 0, 5, 4);
       },
       {"#####",
        "#rrr#",
        "#rrr#",
        "#####",
        "....."}},
      {"no pen: the fill is one smaller on the right and at the bottom", 5, 4,
       [](HDC dc) {
         SelectPenBrush(dc, static_cast<HPEN>(GetStockObject(NULL_PEN)), static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         // The bounds span columns 0..3 and rows 0..2. Without a pen the last column and row stay
         // unpainted, which leaves 3 x 2 pixels.
         Rectangle(dc, 0, 0, 4, 3);
       },
       {"###..",
        "###..",
        ".....",
        "....."}},
      {"a line covers its start, not its end; zero length draws nothing", 6, 3,
       [](HDC dc) {
         Outline(dc);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 4, 0);
         MoveToEx(dc, 5, 2, nullptr);
         LineTo(dc, 5, 2);
         MoveToEx(dc, 4, 2, nullptr);
         // Drawn right to left, so the end left out is the left one: columns 4, 3, 2 and 1 are
         // set, column 0 is not.
         LineTo(dc, 0, 2);
       },
       {"####..",
        "......",
        ".####."}},
      {"sloped lines follow the exact line; halfway the upper pixel is taken", 6, 5,
       [](HDC dc) {
         Outline(dc);
         MoveToEx(dc, 0, 0, nullptr);
         // y is 0.4 x: 0, 0.4, 0.8, 1.2, 1.6 round to rows 0, 0, 1, 1, 2, and x = 5 is the end
         // that is left out.
         LineTo(dc, 5, 2);
         MoveToEx(dc, 0, 2, nullptr);
         // y is 2 + x / 2: the halves 2.5 and 3.5 go up to rows 2 and 3.
         LineTo(dc, 4, 4);
       },
       {"##....",
        "..##..",
        "##..#.",
        "..##..",
        "......"}},
      {"halfway: the upper pixel for flat lines, the left one for steep lines, either way", 6, 5,
       [](HDC dc) {
         Outline(dc);
         MoveToEx(dc, 4, 4, nullptr);
         // The reverse direction must break ties the same way: at x = 3 and x = 1 the exact 3.5
         // and 2.5 still give rows 3 and 2.
         LineTo(dc, 0, 2);
         MoveToEx(dc, 5, 0, nullptr);
         // A steep line steps by rows: at y = 1 the exact x is 4.5, which gives column 4.
         LineTo(dc, 4, 2);
       },
       {".....#",
        "....#.",
        ".#....",
        "..##..",
        "....#."}},
      {"the tick: five 45-degree lines in a 10 x 10 square at (1, 1)", 14, 11,
       [](HDC dc) {
         Outline(dc);
         const int L = 1, T = 1, R = 11, B = 11;
         const POINT lines[5][2] = {{{L + 1, T + 5}, {L + 4, B - 2}},
                                    {{L + 2, T + 5}, {L + 4, B - 3}},
                                    {{L + 2, T + 4}, {L + 5, B - 3}},
                                    {{L + 4, B - 3}, {R + 2, T - 1}},
                                    {{L + 4, B - 2}, {R - 2, T + 3}}};
         // The long stroke goes from (5, 8) towards (13, 0); its end is not drawn, so the last
         // pixel is (12, 1).
         for (const auto& l : lines) {
           MoveToEx(dc, l[0].X, l[0].Y, nullptr);
           LineTo(dc, l[1].X, l[1].Y);
         }
       },
       {"..............",
        "............#.",
        "...........#..",
        "..........#...",
        ".........#....",
        "...#....#.....",
        "..###..#......",
        "...#####......",
        "....###.......",
        ".....#........",
        ".............."}},
      {"polyline: each segment covers its start and not its end", 5, 4,
       [](HDC dc) {
         Outline(dc);
         const POINT p[] = {{0, 3}, {0, 0}, {4, 0}, {4, 4}};
         // A corner left out as the end of one segment is drawn as the start of the next. The last
         // point (4, 4) lies below the surface, so the right side reaches row 3.
         Polyline(dc, p, 4);
       },
       {"#####",
        "#...#",
        "#...#",
        "#...#"}},
      {"RoundRect with 6 x 6 corners", 10, 8,
       [](HDC dc) {
         Outline(dc);
         // The last two arguments are the width and height of the corner ellipse, so the radius is
         // 3; at this size only the corner pixel itself drops out.
         RoundRect(dc, 0, 0, 10, 8, 6, 6);
       },
       {".########.",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        ".########."}},
      {"RoundRect with 0 x 0 corners is a rectangle", 4, 3,
       [](HDC dc) {
         Outline(dc);
         RoundRect(dc, 0, 0, 4, 3, 0, 0);
       },
       {"####",
        "#..#",
        "####"}},
      {"Ellipse in a 10 x 10 square, filled", 10, 10,
       [](HDC dc) {
         SelectPenBrush(dc, static_cast<HPEN>(GetStockObject(BLACK_PEN)), RedBrush());
         Ellipse(dc, 0, 0, 10, 10);
       },
       {"...####...",
        ".##rrrr##.",
        ".#rrrrrr#.",
        "#rrrrrrrr#",
        "#rrrrrrrr#",
        "#rrrrrrrr#",
        "#rrrrrrrr#",
        ".#rrrrrr#.",
        ".##rrrr##.",
        "...####..."}},
      {"FillRect covers left..right-1 and top..bottom-1 with the brush alone", 5, 4,
       [](HDC dc) {
         const RECT r{1, 1, 4, 3};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       },
       {".....",
        ".###.",
        ".###.",
        "....."}},
      {"clipping: an excluded and an intersected rectangle", 6, 4,
       [](HDC dc) {
         // Leaves columns 0..4; the next call then cuts out columns 1..2 of rows 1..2. The fill
         // covers the whole surface, so whatever stays white was held back by the clipping.
         IntersectClipRect(dc, 0, 0, 5, 4);
         ExcludeClipRect(dc, 1, 1, 3, 3);
         PatBlt(dc, 0, 0, 6, 4, BLACKNESS);
         SelectClipRgn(dc, nullptr);  // GetPixel reads only inside the clipping region
       },
       {"#####.",
        "#..##.",
        "#..##.",
        "#####."}},
  };
  return cases;
}

// One expected picture serves all depths because the table uses only black, white and pure red,
// which each depth stores exactly. A failure names the case and the depth.
TEST(Shapes, PixelRulesAtEveryDepth) {
  const std::map<COLORREF, char> legend{{RGB(255, 0, 0), 'r'}};
  for (const DrawingCase& c : Cases()) {
    for (int bits : kDepths) {
      Surface s(c.width, c.height, bits);
      c.draw(s.dc);
      EXPECT_EQ(Picture(s.dc, c.width, c.height, legend), c.expected) << c.name << " at " << bits << " bits";
    }
  }
}

TEST(Shapes, WidePenAndMixModes) {
  Surface s(6, 6);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  SelectObject(s.dc, pen);
  MoveToEx(s.dc, 1, 3, nullptr);
  // A wide pen covers the pixels within half its width of the segment, both ends round.
  LineTo(s.dc, 4, 3);
  // Half the width is 1.5, so rows 2 to 4 are reached. Pixel (0, 2) belongs too: it is about 1.41
  // away from the end at (1, 3).
  EXPECT_EQ(Picture(s.dc, 6, 6), (std::vector<std::string>{"......", "......", "######", "######", "######", "......"}));
  // Selecting another pen releases the wide one, so the deletion that follows must succeed.
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  // R2_NOT inverts what is there.
  SetROP2(s.dc, R2_NOT);
  MoveToEx(s.dc, 0, 3, nullptr);
  // Ends at 6, one past the last column, so that column 5 is covered too. The black middle row
  // turns white although the pen is black.
  LineTo(s.dc, 6, 3);
  EXPECT_EQ(Picture(s.dc, 6, 6), (std::vector<std::string>{"......", "......", "######", "......", "######", "......"}));
}

TEST(Edges, SunkenOuterAndRaisedEdges) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                 dark = GetSysColor(COLOR_3DDKSHADOW), face = GetSysColor(COLOR_BTNFACE);
  // On a blue ground ('.'): the highlight is white.
  const std::map<COLORREF, char> legend{{shadow, 's'}, {light, 'h'}, {dark, 'd'}, {face, 'f'}, {RGB(0, 0, 255), '.'}};
  // The surface takes its size from the expected picture, so the rows of one case must be equally
  // long.
  struct EdgeCase {
    UINT edge, flags;
    std::vector<std::string> expected;
  };
  const EdgeCase cases[] = {
      // Top and left in the shadow, bottom and right (full length) in the highlight.
      {BDR_SUNKENOUTER, BF_RECT, {"ssssh", "s...h", "hhhhh"}},
      {BDR_SUNKENOUTER, BF_LEFT | BF_BOTTOM, {"s....", "s....", "hhhhh"}},
      {EDGE_RAISED, BF_RECT | BF_MIDDLE, {"fffffd", "fhhhsd", "fhffsd", "fssssd", "dddddd"}},
  };
  for (const EdgeCase& c : cases) {
    const int w = static_cast<int>(c.expected[0].size()), h = static_cast<int>(c.expected.size());
    Surface s(w, h);
    RECT r{0, 0, w, h};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // A new surface is white, the same as the highlight; without this ground an untouched pixel
    // would pass for a drawn one.
    FillRect(s.dc, &r, blue);
    DeleteObject(blue);
    DrawEdge(s.dc, &r, c.edge, c.flags);
    EXPECT_EQ(Picture(s.dc, w, h, legend), c.expected) << c.edge << "/" << c.flags;
  }
  RECT r{0, 0, 6, 5};
  Surface s(6, 5);
  DrawEdge(s.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // BF_ADJUST shrinks the rectangle by what was drawn: an outer and an inner line on each side, so
  // 0, 0, 6, 5 becomes 2, 2, 4, 3.
  EXPECT_EQ(r, (RECT{2, 2, 4, 3}));
}

TEST(Pixels, NearestColourAndReadBackAtEveryDepth) {
  // stored is what must come back for asked. At 15 bits green has one bit less than at 16: 0x34 ->
  // 00110 -> 0x31.
  struct PixelCase {
    int bits;
    COLORREF asked, stored;
  };
  // 16 bits: 5-6-5, 15 bits: 5-5-5; a channel keeps its high bits and is widened by repeating them
  // (0x12 -> 00010 -> 0x10, 0x34 -> 001101 -> 0x34, 0x56 -> 01010 -> 0x52). 8 bits: the nearest of
  // the 20 static colours.
  const PixelCase cases[] = {
      {32, RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)}, {24, RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
      {16, RGB(0x12, 0x34, 0x56), RGB(0x10, 0x34, 0x52)}, {15, RGB(0x12, 0x34, 0x56), RGB(0x10, 0x31, 0x52)},
      {8, RGB(0x12, 0x34, 0x56), RGB(0, 0, 128)},         {16, RGB(255, 255, 255), RGB(255, 255, 255)},
      {15, RGB(0, 0, 0), RGB(0, 0, 0)},                   {16, RGB(0xC8, 0xD0, 0xD4), RGB(0xCE, 0xD3, 0xD6)},
      {8, RGB(200, 200, 200), RGB(192, 192, 192)},        {8, RGB(255, 255, 255), RGB(255, 255, 255)},
  };
  for (const PixelCase& c : cases) {
    Surface s(2, 2, c.bits);
    EXPECT_EQ(GetDeviceCaps(s.dc, BITSPIXEL), c.bits);
    // The predicted colour, the result of SetPixel and the pixel read back must all agree, so
    // callers may compare against any of them.
    EXPECT_EQ(GetNearestColor(s.dc, c.asked), c.stored) << c.bits;
    EXPECT_EQ(SetPixel(s.dc, 1, 0, c.asked), c.stored) << c.bits;
    EXPECT_EQ(GetPixel(s.dc, 1, 0), c.stored) << c.bits;
    EXPECT_EQ(GetPixel(s.dc, 0, 0), RGB(255, 255, 255));
    // Column 2 is just outside the 2-pixel-wide bitmap.
    EXPECT_EQ(GetPixel(s.dc, 2, 0), CLR_INVALID);
  }
}

// A source of 100 x 200 whose column 5 of every ten is black.
struct StripedSource : Surface {
  StripedSource() : Surface(100, 200) {
    // The base constructor has already painted the surface white, so only the ten stripes at x =
    // 5, 15 up to 95 are added.
    for (int x = 5; x < 100; x += 10) PatBlt(dc, x, 0, 1, 200, BLACKNESS);
  }
};

TEST(Blits, StretchBltOfOneHundredByTwoHundred) {
  StripedSource source;
  // column is given a column counted from the left edge of the stretched picture, not of the
  // surface it lands on.
  struct StretchCase {
    int mode, w, h;
    // The colour of destination column x.
    std::function<COLORREF(int)> column;
  };
  const StretchCase cases[] = {
      // Shrunk ten times: the default mode keeps the black of the columns left out (AND).
      {BLACKONWHITE, 10, 20, [](int) { return RGB(0, 0, 0); }},
      // COLORONCOLOR takes the first column of each ten, which is white.
      {COLORONCOLOR, 10, 20, [](int) { return RGB(255, 255, 255); }},
      // WHITEONBLACK keeps white (OR).
      {WHITEONBLACK, 10, 20, [](int) { return RGB(255, 255, 255); }},
      // Stretched twice: every source column twice.
      {BLACKONWHITE, 200, 400, [](int x) { return (x / 2) % 10 == 5 ? RGB(0, 0, 0) : RGB(255, 255, 255); }},
      // Unscaled.
      {BLACKONWHITE, 100, 200, [](int x) { return x % 10 == 5 ? RGB(0, 0, 0) : RGB(255, 255, 255); }},
  };
  for (const StretchCase& c : cases) {
    // One pixel larger on each side than the picture, so that a blit reaching too far shows up in
    // the white border.
    Surface dest(c.w + 2, c.h + 2);
    // The mode is left alone for BLACKONWHITE, so the next check also proves that this is what a
    // new context starts with.
    if (c.mode != BLACKONWHITE) SetStretchBltMode(dest.dc, c.mode);
    EXPECT_EQ(GetStretchBltMode(dest.dc), c.mode);
    StretchBlt(dest.dc, 1, 1, c.w, c.h, source.dc, 0, 0, 100, 200, SRCCOPY);
    for (int y = 0; y < c.h + 2; ++y)
      for (int x = 0; x < c.w + 2; ++x) {
        const bool inside = x >= 1 && x <= c.w && y >= 1 && y <= c.h;
        // The blit starts at (1, 1), hence x - 1. Stretched twice, surface columns 11 and 12 give
        // 10 / 2 and 11 / 2, both source column 5, and must be black.
        const COLORREF want = inside ? c.column(x - 1) : RGB(255, 255, 255);
        ASSERT_EQ(GetPixel(dest.dc, x, y), want) << c.mode << " " << c.w << "x" << c.h << " at " << x << "," << y;
      }
  }
}

TEST(Blits, RasterOperationsAndTransparency) {
  Surface source(3, 1), dest(3, 1);
  SetPixel(source.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(source.dc, 1, 0, RGB(0, 255, 0));  // the key
  SetPixel(source.dc, 2, 0, RGB(0, 0, 255));
  // The destination is now white, white, cyan. With green as the key, pixel 1 has to stay white
  // while the cyan pixel is replaced by blue.
  SetPixel(dest.dc, 2, 0, RGB(0, 255, 255));
  TransparentBlt(dest.dc, 0, 0, 3, 1, source.dc, 0, 0, 3, 1, RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dest.dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dest.dc, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dest.dc, 2, 0), RGB(0, 0, 255));
  BitBlt(dest.dc, 0, 0, 3, 1, source.dc, 0, 0, SRCAND);  // blue AND blue, red AND red, green AND white
  EXPECT_EQ(GetPixel(dest.dc, 1, 0), RGB(0, 255, 0));
  PatBlt(dest.dc, 0, 0, 1, 1, DSTINVERT);
  // Red came through the AND unchanged, so its inverse is cyan.
  EXPECT_EQ(GetPixel(dest.dc, 0, 0), RGB(0, 255, 255));
  // A blit within one surface reads the old pixels.
  BitBlt(source.dc, 1, 0, 2, 1, source.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(source.dc, 1, 0), RGB(255, 0, 0));
  // The source was red, green, blue. Copying in place from left to right would have spread the red
  // to this pixel; it must hold the old green.
  EXPECT_EQ(GetPixel(source.dc, 2, 0), RGB(0, 255, 0));
}

TEST(DeviceContexts, BitmapsSelectionAndState) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);  // the display's while it holds no bitmap
  // Takes its depth from the context, so a context without a bitmap yields one of the display's 32
  // bits.
  HBITMAP a = CreateCompatibleBitmap(dc, 4, 4);
  BITMAP info;
  ASSERT_EQ(GetObjectA(a, sizeof(info), &info), static_cast<int>(sizeof(info)));
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmBitsPixel, 32);
  HGDIOBJ old = SelectObject(dc, a);
  // Even the first selection returns an object; it must be kept, since putting it back is what
  // frees the bitmap for deletion below.
  ASSERT_NE(old, nullptr);
  HDC other = CreateCompatibleDC(dc);
  EXPECT_EQ(SelectObject(other, a), nullptr);  // held by one device context at a time
  EXPECT_FALSE(DeleteObject(a));               // nor deleted while held
  // The text colour and the clipping changed after this point must both be undone by RestoreDC:
  // black text again, and a clip box of the full 4 x 4 bitmap instead of 1 x 1.
  int saved = SaveDC(dc);
  SetTextColor(dc, RGB(1, 2, 3));
  IntersectClipRect(dc, 0, 0, 1, 1);
  RestoreDC(dc, saved);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 4, 4}));
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(a));
  DeleteDC(other);
  DeleteDC(dc);
  for (int bits : kDepths) {
    HBITMAP b = CreateBitmap(3, 2, 1, static_cast<UINT>(bits), nullptr);
    ASSERT_NE(b, nullptr) << bits;
    // 15 and 16 bits must stay distinct in the bitmap's image, since they round green differently.
    EXPECT_EQ(ImageBitsPerPixel(*BitmapImage(b)), bits);
    DeleteObject(b);
  }
  // 12 is not a supported depth: no bitmap is made, rather than one of a nearby depth.
  EXPECT_EQ(CreateBitmap(3, 2, 1, 12, nullptr), nullptr);
}

TEST(ImageLists, DrawExTransparentAndNormal) {
  // Two 2 x 2 images side by side on a transparent ground: image 0 has red at its top left and
  // blue at its bottom right, image 1 has green at its top right.
  QImage strip(4, 2, QImage::Format_ARGB32);
  strip.fill(qRgba(0, 0, 0, 0));
  strip.setPixel(0, 0, qRgb(255, 0, 0));
  strip.setPixel(1, 1, qRgb(0, 0, 255));
  strip.setPixel(3, 0, qRgb(0, 255, 0));
  HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 0, 1);
  // Returns the index of the first image added. The strip is cut by the list's image width, so 4
  // pixels give two images.
  ASSERT_EQ(ImageList_AddImage(list, strip), 0);
  ASSERT_EQ(ImageList_GetImageCount(list), 2);
  const std::map<COLORREF, char> legend{{RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}, {RGB(0, 255, 0), 'G'},
                                        {RGB(255, 255, 0), 'y'}};
  struct ListCase {
    int index;
    COLORREF background;
    UINT style;
    std::vector<std::string> expected;
  };
  // Transparent pixels are filled only with ILD_NORMAL and a real background colour (yellow here);
  // CLR_NONE or ILD_TRANSPARENT leaves the surface showing. Index 2 is one past the last image and
  // draws nothing.
  const ListCase cases[] = {
      {0, 0x1FFFFFFF, ILD_TRANSPARENT, {"....", ".r..", "..b.", "...."}},
      {0, CLR_NONE, ILD_NORMAL, {"....", ".r..", "..b.", "...."}},
      {0, RGB(255, 255, 0), ILD_NORMAL, {"....", ".ry.", ".yb.", "...."}},
      {0, RGB(255, 255, 0), ILD_TRANSPARENT, {"....", ".r..", "..b.", "...."}},
      {1, 0x1FFFFFFF, ILD_TRANSPARENT, {"....", "..G.", "....", "...."}},
      {2, 0x1FFFFFFF, ILD_TRANSPARENT, {"....", "....", "....", "...."}},
  };
  for (const ListCase& c : cases) {
    Surface s(4, 4);
    // A width and height of 0 stand for the image's own size. Placed at (1, 1), the image leaves a
    // white frame that would reveal drawing outside it.
    ImageList_DrawEx(list, c.index, s.dc, 1, 1, 0, 0, c.background, 0x1FFFFFFF, c.style);
    EXPECT_EQ(Picture(s.dc, 4, 4, legend), c.expected) << c.index << " " << c.style;
  }
  ImageList_Destroy(list);
}

// Two windows overlap on the screen; the screen device context draws into both, never into the
// client area excluded from it.
TEST(Screen, DrawsAcrossOverlappingWindowsOutsideAnExcludedClientArea) {
  HWND a = CreatePlatformWindow(nullptr), b = CreatePlatformWindow(nullptr);
  // Window a covers screen columns 10..29 and rows 10..25, with a 14 x 10 client area at (3, 3)
  // inside it. Window b starts at (20, 20), so the two share columns 20..29 and rows 20..25.
  SetWindowPlace(a, RECT{10, 10, 30, 26}, RECT{3, 3, 17, 13});
  SetWindowPlace(b, RECT{20, 20, 40, 34}, RECT{3, 3, 17, 11});
  RECT wa, ca;
  GetWindowRect(a, &wa);
  GetClientRect(a, &ca);
  EXPECT_EQ(wa, (RECT{10, 10, 30, 26}));
  EXPECT_EQ(ca, (RECT{0, 0, 14, 10}));
  POINT origin{0, 0};
  ClientToScreen(a, &origin);
  EXPECT_EQ(origin, (POINT{13, 13}));
  POINT corners[2] = {{0, 0}, {ca.Right, ca.Bottom}};
  MapWindowPoints(a, nullptr, corners, 2);
  EXPECT_EQ(corners[1], (POINT{27, 23}));
  // Converts only the first point, which the call before left at screen (13, 13). The client area
  // of b begins at (23, 23), hence -10, -10.
  MapWindowPoints(nullptr, b, corners, 1);
  EXPECT_EQ(corners[0], (POINT{-10, -10}));

  HDC screen = GetDC(nullptr);
  EXPECT_EQ(WindowFromDC(screen), nullptr);
  // Cuts screen columns 13..26 and rows 13..22 out of the drawing, whichever window lies there.
  ExcludeClipRect(screen, origin.X, origin.Y, origin.X + ca.Right, origin.Y + ca.Bottom);
  SelectObject(screen, GetStockObject(BLACK_BRUSH));
  PatBlt(screen, 0, 0, 100, 100, PATCOPY);
  ReleaseDC(nullptr, screen);

  auto black = [](HWND w, int x, int y) {
    // Coordinates here are those of the window's image, frame included; the mask drops the alpha
    // byte.
    const QImage& img = WindowImage(w);
    return (img.pixel(x, y) & 0xFFFFFF) == 0;
  };
  EXPECT_TRUE(WindowImageDrawn(a));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool client = x >= 3 && x < 17 && y >= 3 && y < 13;
      // The whole frame must be black, also where b overlaps a, because each window has an image
      // of its own.
      ASSERT_EQ(black(a, x, y), !client) << x << "," << y;
    }
  // The other window lies partly over the excluded area (screen 20..29, 20..22): that part is left out.
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 20; ++x) {
      // Adding 20 turns b's image coordinates into screen ones. b begins right of and below the
      // excluded area's top-left corner, so only the limits 27 and 23 matter: columns 0..6 of rows
      // 0..2 stay undrawn.
      const bool overExcluded = x + 20 < 27 && y + 20 < 23;
      ASSERT_EQ(black(b, x, y), !overExcluded) << x << "," << y;
    }
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(Windows, WindowAndClientDeviceContexts) {
  HWND top = CreatePlatformWindow(nullptr);
  SetWindowPlace(top, RECT{100, 100, 120, 115}, RECT{2, 5, 18, 13});
  HWND child = CreatePlatformWindow(top);
  SetWindowPlace(child, RECT{4, 2, 10, 6}, RECT{1, 1, 5, 3});
  RECT r;
  GetWindowRect(child, &r);
  // The child's place counts from the parent's client origin, (100 + 2, 100 + 5) = (102, 105);
  // adding (4, 2) gives (106, 107).
  EXPECT_EQ(r, (RECT{106, 107, 112, 111}));

  HDC window = GetWindowDC(top), client = GetDC(child);
  EXPECT_EQ(WindowFromDC(window), top);
  EXPECT_EQ(WindowFromDC(client), child);
  EXPECT_EQ(GetDeviceCaps(client, BITSPIXEL), 32);
  SetPixel(window, 0, 0, RGB(255, 0, 0));
  SetPixel(client, 0, 0, RGB(0, 0, 255));
  SetPixel(client, 4, 0, RGB(0, 0, 255));  // outside the child's client area: not drawn
  const QImage& img = WindowImage(top);
  EXPECT_EQ(img.size(), QSize(20, 15));
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  // The child's client area starts at window (2, 5) + child (4, 2) + (1, 1).
  EXPECT_EQ(img.pixel(7, 8) & 0xFFFFFF, 0x0000FFu);
  // Client x = 4 would have landed at 7 + 4 = 11, had it not been clipped.
  EXPECT_NE(img.pixel(11, 8) & 0xFFFFFF, 0x0000FFu);
  ReleaseDC(child, client);
  ReleaseDC(top, window);

  // The display's depth (the test seam) gives the window images and window device contexts theirs.
  for (int bits : {16, 15, 8, 32}) {
    // A red pixel drawn at 32 bits must survive each change of depth as the nearest colour. The
    // list ends with 32, which puts back the depth that the other tests check for.
    seams::SetDisplayBitsPerPixel(bits);
    HDC dc = GetWindowDC(top);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), bits);
    EXPECT_EQ(GetPixel(dc, 0, 0), GetNearestColor(dc, RGB(255, 0, 0)));
    ReleaseDC(top, dc);
  }
  DestroyWindow(top);
  // Destroying the top-level window takes its child along, so the child needs no call of its own.
  EXPECT_FALSE(IsWindow(child));
}

}  // namespace
