// The side bar: the caption bar's bands and caption, the bitmap bar, and OnDrawBar.
#include "PaintFixture.h"

namespace {

class SideBarTest : public PaintTest {
 protected:
  TMenuItem* Item = nullptr;
  void SetUp() override {
    PaintTest::SetUp();
    Item = AddItem(Popup, "Open");
  }
  // Paints the item with the bar rectangle set to (1, 1, 1 + w, 1 + h).
  void PaintBar(int w, int h) {
    OnMeasureBar([w, h](TObject*, TCanvas*, TRect&, TRect& bar) { bar = Rect(1, 1, 1 + w, 1 + h); });
    Paint(Item, Rect(0, 0, 150, 21));
  }
};

// The default colours (clBlue to clBlack in 100 bands): the blue step is -255 div 100 = -2, so band i
// is blue 2 x i, the top band (100) 200 and the bottom band (1) 2.
TColor Band(int i) { return RGB(0, 0, 2 * i); }

// H = 150: bands 1.5 rows high, the rounded edges going to even rows.
TEST_F(SideBarTest, BandsOfOneAndAHalfRows) {
  for (int bits : {32, 16}) {
    SCOPED_TRACE(bits);
    MakeSurface(bits, 200, 160);
    PaintBar(21, 150);
    struct Rows {
      int first, last, band;
    } rows[] = {{0, 1, 100}, {2, 2, 99}, {3, 3, 98}, {4, 5, 97}, {6, 7, 96},
                {8, 8, 95},  {9, 9, 94}, {10, 11, 93}, {148, 149, 1}};
    for (const Rows& r : rows)
      for (int row = r.first; row <= r.last; ++row)
        for (int x : {1, 11, 21}) ASSERT_EQ(Hex(Px(x, 1 + row)), Hex(Stored(Band(r.band)))) << x << "," << row;
    // Every row is one band's colour, each band darker than the one above or the same: no gap.
    int above = 256;
    for (int row = 0; row < 150; ++row) {
      const TColor c = Px(11, 1 + row);
      int band = 0;
      for (int i = 1; i <= 100 && !band; ++i)
        if (c == Stored(Band(i))) band = i;
      ASSERT_NE(band, 0) << "row " << row << " " << Hex(c);
      ASSERT_LE(band, above) << row;
      above = band;
    }
    EXPECT_EQ(Px(11, 0), Stored(kUntouched));
    EXPECT_EQ(Px(11, 151), Stored(kUntouched));
    EXPECT_EQ(Px(0, 10), Stored(kUntouched));
  }
}

// H = 50: bands half a row high; every other pair paints nothing, the bottom band among them, and
// band 2 paints the last row.
TEST_F(SideBarTest, BandsOfHalfARow) {
  PaintBar(21, 50);
  const int bandOfRow[][2] = {{0, 99}, {1, 98}, {2, 95}, {3, 94}, {4, 91}, {48, 3}, {49, 2}};
  for (auto [row, band] : bandOfRow) EXPECT_EQ(Hex(Px(5, 1 + row)), Hex(Band(band))) << row;
  for (int row = 0; row < 50; ++row) {
    bool ofABand = false;
    for (int i = 1; i <= 100; ++i) ofABand |= Px(5, 1 + row) == Band(i);
    EXPECT_TRUE(ofABand) << row;
  }
}

// Other colours and steps: the ramp moves one channel step (truncated) from band to band, from near
// the start colour at the top to near the end colour at the bottom; one step fills the whole bar.
TEST_F(SideBarTest, BandColoursRampBetweenTheColours) {
  struct Case {
    TColor start, end;
    int step;
    TColor top, second, bottom;  // canvas rows 1, 11 and 30 of a bar 30 high
  } cases[] = {
      {clBlue, clBlack, 1, RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255)},
      // Steps: red (10 - 250) div 3 = -80, green (200 - 0) div 3 = 66, blue 0.
      {RGB(250, 0, 40), RGB(10, 200, 40), 3, RGB(250, 2, 40), RGB(170, 68, 40), RGB(90, 134, 40)},
      // System colours are resolved first: clBtnFace to white.
      {clWhite, clBtnFace, 1, RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    Renew();
    Bar->SetBarColorStart(c.start);
    Bar->SetBarColorEnd(c.end);
    Bar->SetBarColorStep(c.step);
    PaintBar(21, 30);
    EXPECT_EQ(Hex(Px(5, 1)), Hex(c.top));
    EXPECT_EQ(Hex(Px(5, 11)), Hex(c.second));
    EXPECT_EQ(Hex(Px(5, 30)), Hex(c.bottom));
  }
}

// The caption: BarFont turned to read upward, drawn from the point (3, H - 4) of the bar, its letters
// right of that point, in BarFont's colour; what falls outside the bar is cut off. Compared with the
// same text turned and drawn at that point alone.
TEST_F(SideBarTest, CaptionReadsUpwardFromTheBottom) {
  struct Case {
    const char* caption;
    int h;
  } cases[] = {{"WWWW", 150}, {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Renew();
    Bar->SetBarCaption(c.caption);
    Bar->BarFont()->SetColor(clYellow);
    PaintBar(21, c.h);

    TBitmap reference;
    reference.SetPixelFormat(pf32bit);
    reference.SetSize(21, c.h);
    TCanvas* r = reference.Canvas();
    r->Brush()->SetColor(clBlack);
    r->FillRect(Rect(0, 0, 21, c.h));
    r->Brush()->SetStyle(bsClear);
    r->Font()->Assign(Bar->BarFont());
    LOGFONTA turned = r->Font()->LogFont();
    turned.lfEscapement = 900;
    r->Font()->SetHandle(CreateFontIndirectA(&turned));
    r->TextOut(3, c.h - 4, c.caption);

    int ink = 0, differing = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < 21; ++x) {
        const bool expected = r->Pixels(x, y) == clYellow;
        ink += expected;
        differing += expected != (Px(1 + x, 1 + y) == clYellow);
      }
    EXPECT_GT(ink, 40);
    EXPECT_EQ(differing, 0);
    const TRect box = BoxOf(clYellow, Rect(0, 0, 200, 160));
    EXPECT_GT(box.Height(), 2 * box.Width()) << Str(box);  // reads along the bar
    EXPECT_LE(box.Bottom, c.h - 2);                     // from the bottom upward
    if (c.h == 60) {
      EXPECT_EQ(box.Top, 1);  // cut off at the top
    }
  }
}

// The bitmap bar lands two pixels above the bar rectangle: aligned to its bottom when not stretched,
// stretched whole over W x H otherwise. Each row of the test picture has its own colour.
TEST_F(SideBarTest, BitmapBar) {
  auto picture = [](int w, int h) {
    auto* b = new TBitmap;
    b->SetPixelFormat(pf32bit);
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y) {
      b->Canvas()->Brush()->SetColor(RGB(10 + y, 100, 200));
      b->Canvas()->FillRect(Rect(0, y, w, y + 1));
    }
    return b;
  };
  struct Case {
    const char* name;
    int w, h;  // the picture
    bool stretch;
    int firstRow, lastRow;  // canvas rows of the picture's rows 0 and h - 1 (bar: rows 1 to 60)
    int firstPictureRow;    // the picture row that lands on firstRow
  } cases[] = {
      // Shorter: the last row on Bottom - 3 (58), the first on Bottom - 2 - height (41).
      {"shorter", 21, 18, false, 41, 58, 0},
      // Taller: its lowest H rows, from Top - 2 (-1, cut off) to Bottom - 3.
      {"taller", 21, 100, false, -1, 58, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    Bar->SetBarStyle(TBarStyle::bsBitmap);
    Bar->SetBarStretch(c.stretch);
    std::unique_ptr<TBitmap> b(picture(c.w, c.h));
    Bar->SetBarBitmap(b.get());
    PaintBar(21, 60);
    for (int row = std::max(c.firstRow, 0); row <= c.lastRow; ++row)
      ASSERT_EQ(Hex(Px(10, row)), Hex(RGB(10 + c.firstPictureRow + row - c.firstRow, 100, 200))) << row;
    EXPECT_NE(Px(10, c.lastRow + 1), RGB(10 + c.h, 100, 200));
  }

  // Stretched: a picture of 100 x 200 in four quarters over 21 x 60 from row -1, all of it: its
  // upper quarters down to about row 28, its left quarters up to about column 11.
  Renew();
  Bar->SetBarStyle(TBarStyle::bsBitmap);
  std::unique_ptr<TBitmap> quarters(new TBitmap);
  quarters->SetPixelFormat(pf32bit);
  quarters->SetSize(100, 200);
  const TColor quarter[2][2] = {{RGB(200, 0, 0), RGB(0, 200, 0)}, {RGB(0, 0, 200), RGB(200, 200, 0)}};
  for (int q = 0; q < 4; ++q) {
    quarters->Canvas()->Brush()->SetColor(quarter[q / 2][q % 2]);
    quarters->Canvas()->FillRect(Rect(50 * (q % 2), 100 * (q / 2), 50 * (q % 2) + 50, 100 * (q / 2) + 100));
  }
  Bar->SetBarBitmap(quarters.get());
  PaintBar(21, 60);
  for (int row : {0, 27})
    for (int x : {1, 10}) EXPECT_EQ(Hex(Px(x, row)), Hex(quarter[0][0])) << x << "," << row;
  for (int row : {0, 27}) EXPECT_EQ(Hex(Px(21, row)), Hex(quarter[0][1])) << row;
  for (int row : {31, 58}) {
    EXPECT_EQ(Hex(Px(1, row)), Hex(quarter[1][0])) << row;
    EXPECT_EQ(Hex(Px(21, row)), Hex(quarter[1][1])) << row;
  }
  EXPECT_NE(Px(10, 59), quarter[1][0]);
}

// OnDrawBar: CanDraw arrives true; left false the bar is not painted (the items stay moved); a changed
// ARect does not move the bar.
TEST_F(SideBarTest, OnDrawBarDecides) {
  bool arrived = false;
  OnDrawBar([&](TObject* sender, TCanvas*, TRect r, bool& canDraw) {
    arrived = canDraw && sender == Item && r == Rect(1, 1, 22, 61);
    canDraw = false;
  });
  PaintBar(21, 60);
  EXPECT_TRUE(arrived);
  EXPECT_EQ(Px(10, 10), kUntouched);
  EXPECT_EQ(Px(21, 10), kUntouched);
  EXPECT_NE(Px(22, 10), kUntouched);

  Renew();
  OnDrawBar([](TObject*, TCanvas*, TRect r, bool&) { OffsetRect(&r, 40, 40); });
  PaintBar(21, 60);
  EXPECT_EQ(Hex(Px(10, 1)), Hex(Band(100)));
  EXPECT_EQ(Px(50, 100), kUntouched);
}

}  // namespace
