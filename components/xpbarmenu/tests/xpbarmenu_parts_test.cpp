// The parts of an item: the check mark, the highlight of a selected menu-bar item, the engraved caption
// of the default item with its shortcut, and the image's place and effects.
#include "PaintFixture.h"

namespace {

// Compares the surface with a picture given as rows of characters at (x, y); each character names a
// colour of the legend, a blank the untouched surface.
void ExpectPicture(PaintTest& t, TCanvas* canvas, int x0, int y0, const std::vector<std::string>& rows,
                   const std::vector<std::pair<char, TColor>>& legend) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      TColor expected = kUntouched;
      for (auto [ch, color] : legend)
        if (ch == rows[r][c]) expected = color;
      const int x = x0 + static_cast<int>(c), y = y0 + static_cast<int>(r);
      EXPECT_EQ(Hex(canvas->Pixels(x, y)), Hex(expected)) << "at " << x << "," << y << " ('" << rows[r][c] << "')";
    }
  (void)t;
}

// The mark by RadioItem, Checked and the image-list flag, in the 10 x 10 check square at (29, 6); its
// fill follows Selected.
TEST_F(PaintTest, CheckMarks) {
  const TRect box = Rect(29, 6, 39, 16);
  // The tick over the framed box: F frame, . fill, X the tick's black; line 4 ends two pixels right of
  // the box.
  const std::vector<std::string> tick = {
      "FFFFFFFFFF X",  //
      "F........FX ",  //
      "F........X  ",  //
      "F.......XF  ",  //
      "F.X....X.F  ",  //
      "FXXX..X..F  ",  //
      "F.XXXXX..F  ",  //
      "F..XXX...F  ",  //
      "F...X....F  ",  //
      "FFFFFFFFFF  ",
  };
  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    for (bool radio : {false, true})
      for (bool imageList : {false, true}) {
        SCOPED_TRACE(std::to_string(radio) + std::to_string(imageList));
        MakeSurface(32, 60, 30);
        TMenuItem* item = AddItem(Popup, "Open");
        item->SetRadioItem(radio);
        Access().ComputeWorkingColors(Canvas());
        const TColor fill =
            selected ? Work(WorkCheckAreaSelect) : Work(WorkCheckArea);
        // Not checked: nothing.
        Access().PaintCheckMark(item, selected, imageList, Canvas(), box);
        EXPECT_EQ(TouchedBox(Rect(0, 0, 60, 30)), TRect{});

        item->SetChecked(true);
        Access().PaintCheckMark(item, selected, imageList, Canvas(), box);
        if (!radio && !imageList) {
          ExpectPicture(*this, Canvas(), 29, 6, tick, {{'F', kChecked}, {'.', fill}, {'X', clBlack}});
        } else if (!radio) {
          // The frame behind the image.
          EXPECT_EQ(Str(BoxOf(kSelectBorder, Rect(0, 0, 60, 30))), Str(box));
          EXPECT_EQ(Px(29, 6), kSelectBorder);
          EXPECT_EQ(Px(30, 7), fill);
          EXPECT_EQ(Px(37, 14), fill);
        } else {
          // A circle (ellipse) or a box with rounded corners (6 x 6): the corners stay, the sides'
          // middles are framed, the inside filled, no dot.
          EXPECT_EQ(Str(BoxOf(kSelectBorder, Rect(0, 0, 60, 30))), Str(box));
          EXPECT_EQ(Px(29, 6), kUntouched);
          EXPECT_EQ(Px(38, 15), kUntouched);
          EXPECT_EQ(Px(34, 6), kSelectBorder);
          EXPECT_EQ(Px(29, 11), kSelectBorder);
          for (int y = 9; y < 13; ++y)
            for (int x = 32; x < 36; ++x) EXPECT_EQ(Px(x, y), fill) << x << "," << y;
          // The rounded box reaches nearer to the corners than the circle.
          EXPECT_EQ(Px(29, 7) != kUntouched, imageList);
        }
      }
  }
}

class MenuBarItemTest : public PaintTest {
 protected:
  TMenuItem* Item = nullptr;
  void SetUp() override {
    PaintTest::SetUp();
    Item = AddItem(MainMenu, "");
  }
  // A selected top-level item in (40, 0, 90, 19): the highlight fills (40, 0, 90, 20).
  void PaintSelected() { Paint(Item, Rect(40, 0, 90, 19), true); }
  TColor Dk(int amount) { return DarkenColor(Canvas(), kMenuBar, amount); }
  void ExpectBox(int frameRight, TColor border, TColor icon) {
    for (int y = 1; y < 20; ++y) ASSERT_EQ(Hex(Px(40, y)), Hex(border)) << y;
    for (int x = 40; x < frameRight; ++x) ASSERT_EQ(Hex(Px(x, 0)), Hex(border)) << x;
    for (int y = 0; y < 20; ++y) ASSERT_EQ(Hex(Px(frameRight, y)), Hex(border)) << y;
    for (int y = 1; y < 20; y += 6)
      for (int x = 41; x < frameRight; x += 8) ASSERT_EQ(Hex(Px(x, y)), Hex(icon)) << x << "," << y;
    EXPECT_EQ(Px(40, 20), Stored(kUntouched));  // no bottom side, nothing below
    EXPECT_EQ(Px(90, 10), Stored(kUntouched));
    EXPECT_EQ(Px(39, 10), Stored(kUntouched));
  }
};

// High colour, left to right: the box framed up to R - 8 and the soft shadow in the seven columns
// right of it (a Dk(10), b Dk(30), c Dk(60), d Dk(100), e Dk(40), m the menu-bar colour).
TEST_F(MenuBarItemTest, ShadedHighlight) {
  for (int bits : {32, 16}) {
    SCOPED_TRACE(bits);
    MakeSurface(bits, 200, 60);
    PaintSelected();
    ExpectBox(82, DarkenColor(Canvas(), clBtnFace, 90), Stored(kIcon));
    std::vector<std::string> shadow = {
        "aaaaaaa",  // row 0
        "aammmmm",  //
        "aaaammm",  //
        "baaaamm",  //
        "bbbaaam",  //
        "cebbaam",  //
        "decbaaa",  //
        "ddcbbaa",  //
        "ddcbbaa",  //
        "ddccbaa",  //
    };
    for (int row = 10; row < 20; ++row) shadow.push_back("ddccbaa");
    ExpectPicture(*this, Canvas(), 83, 0, shadow,
                  {{'a', Dk(10)}, {'b', Dk(30)}, {'c', Dk(60)}, {'d', Dk(100)}, {'e', Dk(40)}, {'m', Stored(kMenuBar)}});
  }
}

// Below 16 bits per pixel, and right to left: the box framed up to R - 3 and a two-pixel shadow in
// WorkShadowColor that leaves the top two rows in the icon colour.
TEST_F(MenuBarItemTest, PlainHighlight) {
  for (bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft);
    Renew();
    MakeSurface(rightToLeft ? 32 : 15, 200, 60);
    seams::SetMiddleEastEnabled(rightToLeft);
    MainMenu->SetBiDiMode(rightToLeft ? bdRightToLeft : bdLeftToRight);
    PaintSelected();
    const TColor border = rightToLeft ? DarkenColor(Canvas(), clBtnFace, 90) : Stored(clBtnShadow);
    const TColor shadow = rightToLeft ? DarkenColor(Canvas(), clBtnFace, 76) : Stored(clBtnShadow);
    ExpectBox(87, border, Stored(kIcon));
    ExpectPicture(*this, Canvas(), 88, 0, std::vector<std::string>(2, "ii"), {{'i', Stored(kIcon)}});
    ExpectPicture(*this, Canvas(), 88, 2, std::vector<std::string>(18, "ss"), {{'s', shadow}});
    seams::SetMiddleEastEnabled(false);
  }
}

// The frame is drawn as moves and lines: the user's OnDrawItem finds the pen at the last point of the
// last line, (R - 6, T + 7) of the shaded variant and (R - 3, B) of the plain one.
TEST_F(MenuBarItemTest, PenStaysAtTheLastPoint) {
  struct Case {
    const char* name;
    int bits;
    TPoint pen;
  } cases[] = {{"shaded", 32, Point(84, 7)}, {"plain", 15, Point(87, 20)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    MakeSurface(c.bits, 200, 60);
    TPoint pen = Point(-1, -1);
    OnDrawItem([&](TObject*, TCanvas* canvas, TRect, bool) { pen = canvas->PenPos(); });
    PaintSelected();
    EXPECT_EQ(pen.X, c.pen.X);
    EXPECT_EQ(pen.Y, c.pen.Y);
  }
}

// A disabled top-level item gets the highlight too; its caption is drawn in the text colour of the
// highlight, not the disabled colour. Without DrawSelect: the menu-bar colour only.
TEST_F(MenuBarItemTest, DisabledAndWithoutDrawSelect) {
  Item->SetEnabled(false);
  PaintSelected();
  ExpectBox(82, DarkenColor(Canvas(), clBtnFace, 90), Stored(kIcon));

  Renew();
  Bar->SetDrawSelect(false);
  PaintSelected();
  EXPECT_EQ(Str(BoxOf(Stored(kMenuBar), Rect(0, 0, 200, 60))), Str(Rect(40, 0, 90, 20)));
  EXPECT_EQ(BoxOf(Stored(kIcon), Rect(0, 0, 200, 60)), TRect{});
}

class TextTest : public PaintTest {
 protected:
  // The caption drawn pass by pass: over `background` in the area, every pass in its
  // colour at its offset (dx, dy, and the right edge widened by dr), in `style`, then the shortcut.
  struct Pass {
    int dx, dy, dr;
    TColor color;
  };
  void ExpectText(const AnsiString& caption, const AnsiString& shortCut, TRect textRect, TRect area,
                  TColor background, TFontStyles style, const std::vector<Pass>& passes, TColor shortCutColor) {
    std::unique_ptr<TBitmap> reference = Reference(background, area);
    TCanvas* c = reference->Canvas();
    const int top = textRect.Top + (textRect.Bottom - textRect.Top - c->TextHeight("W")) / 2;
    c->Font()->SetStyle(style);
    const AnsiString text = " " + caption;
    for (const Pass& p : passes) {
      c->Font()->SetColor(p.color);
      TRect r = Rect(textRect.Left + p.dx, top + p.dy, textRect.Right + p.dr, textRect.Bottom);
      DrawTextExA(c->Handle(), text.c_str(), static_cast<int>(text.size()), &r, 0, nullptr);
    }
    c->Font()->SetColor(shortCutColor);
    const AnsiString far = shortCut + " ";
    TRect r = Rect(textRect.Left, top, textRect.Right - 10, textRect.Bottom);
    DrawTextExA(c->Handle(), far.c_str(), static_cast<int>(far.size()), &r, DT_RIGHT, nullptr);
    EXPECT_EQ(Differing(*reference, area), 0);
  }
};

// The default item: four passes, each a darker tone of the surface under its corner (the back colour,
// or the selection fill), then the main pass, all bold; the shortcut lighter in high colour. A
// disabled default item: one pass in the disabled colour, not bold.
TEST_F(TextTest, EngravedDefaultItemAndShortcut) {
  struct Case {
    const char* name;
    bool selected, enabled;
    int bits;
    TColor background;
    std::vector<Pass> passes;
    TFontStyles style;
    TColor shortCut;
  } cases[] = {
      // Back colour (248, 244, 240): darkened by 30, 30, 40 and 60, green by 2 less.
      {"idle", false, true, 32, kBack,
       {{1, 0, 0, RGB(218, 216, 210)}, {1, 2, 1, RGB(218, 216, 210)}, {0, 1, 0, RGB(208, 206, 200)},
        {1, 1, 1, RGB(188, 186, 180)}, {0, 0, 0, kFontColor}},
       fsBold, RGB(40, 42, 40)},
      // The selection fill (180, 200, 255) under the corners; the selected font colour (48, 32, 16).
      {"selected", true, true, 32, kSelect,
       {{1, 0, 0, RGB(150, 172, 225)}, {1, 2, 1, RGB(150, 172, 225)}, {0, 1, 0, RGB(140, 162, 215)},
        {1, 1, 1, RGB(120, 142, 195)}, {0, 0, 0, kSelectFont}},
       fsBold, RGB(88, 74, 56)},
      {"disabled", false, false, 32, kBack, {{0, 0, 0, kDisabled}}, 0, RGB(184, 186, 184)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    Bar->SetGradient(false);
    TMenuItem* item = AddItem(Popup, "Refresh");
    item->SetDefault(true);
    item->SetEnabled(c.enabled);
    item->SetShortCut(scCtrl | 'R');
    Paint(item, Rect(0, 0, 150, 21), c.selected);
    // Inside the selection's frame: columns 46 to 147, rows 2 to 19.
    ExpectText("Refresh", "Ctrl+R", Rect(51, 0, 150, 22), Rect(46, 2, 148, 20), c.background, c.style, c.passes,
               c.shortCut);
  }

  // Below 16 bits per pixel the shortcut has the caption's colour.
  Renew();
  MakeSurface(15, 200, 60);
  Bar->SetGradient(false);
  TMenuItem* item = AddItem(Popup, "Refresh");
  item->SetShortCut(scCtrl | 'R');
  Paint(item, Rect(0, 0, 150, 21));
  ExpectText("Refresh", "Ctrl+R", Rect(51, 0, 150, 22), Rect(46, 2, 148, 20), Stored(kBack), 0,
             {{0, 0, 0, kFontColor}}, kFontColor);
}

class ImageTest : public PaintTest {
 protected:
  TMenuItem* Item = nullptr;
  void SetUp() override {
    PaintTest::SetUp();
    Item = AddItem(Popup, "Open");
    std::unique_ptr<TBitmap> b(SquarePicture(16));
    Item->SetBitmap(b.get());
  }
};

// The image of a popup item in (22, 2, 46, 22) stands at (25, 6), its red square at (29, 10): by the
// item's state lifted by one, faded, grayed out, shadowed at +2, +2.
TEST_F(ImageTest, PlaceAndEffectsByState) {
  struct Case {
    const char* name;
    bool selected, enabled, checked;
    int bits;
    DWORD version;
    TRect square;
    std::function<TColor(TCanvas*)> color;
    TRect shadow;  // the shadow's silhouette (empty: no shadow)
  } cases[] = {
      {"idle", false, true, false, 32, 0x0105, Rect(29, 10, 37, 18),
       [](TCanvas* c) { return LightenColor(c, kRed, 30); }, TRect{}},
      {"idle, 16 bits", false, true, false, 16, 0x0105, Rect(29, 10, 37, 18),
       [](TCanvas* c) { return LightenColor(c, kRed, 30); }, TRect{}},
      {"idle, 15 bits", false, true, false, 15, 0x0105, Rect(29, 10, 37, 18),
       [](TCanvas* c) { return static_cast<TColor>(GetNearestColor(c->Handle(), kRed)); }, TRect{}},
      {"idle, Windows 4", false, true, false, 32, 0x0004, Rect(29, 7, 37, 15), [](TCanvas*) { return kRed; },
       TRect{}},
      {"selected", true, true, false, 32, 0x0105, Rect(28, 9, 36, 17), [](TCanvas*) { return kRed; },
       Rect(30, 11, 38, 19)},
      {"checked", false, true, true, 32, 0x0105, Rect(29, 10, 37, 18), [](TCanvas*) { return kRed; }, TRect{}},
      {"selected and checked", true, true, true, 32, 0x0105, Rect(29, 10, 37, 18), [](TCanvas*) { return kRed; },
       TRect{}},
      // (255 + 0 + 0) div 3 + 70.
      {"disabled", false, false, false, 32, 0x0105, Rect(29, 10, 37, 18),
       [](TCanvas*) { return RGB(155, 155, 155); }, TRect{}},
      {"disabled and selected", true, false, false, 32, 0x0105, Rect(29, 10, 37, 18),
       [](TCanvas*) { return RGB(155, 155, 155); }, TRect{}},
      {"disabled, Windows 4", false, false, false, 32, 0x0004, Rect(29, 7, 37, 15), [](TCanvas*) { return kRed; },
       TRect{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    MakeSurface(c.bits, 200, 60);
    seams::SetVersion(c.version);
    Item->SetEnabled(c.enabled);
    Item->SetChecked(c.checked);
    Paint(Item, Rect(0, 0, 150, 21), c.selected);
    const TColor color = c.color(Canvas());
    EXPECT_EQ(Str(BoxOf(color, Rect(0, 0, 200, 60))), Str(c.square)) << Hex(color);
    for (int y = c.square.Top; y < c.square.Bottom; ++y)
      for (int x = c.square.Left; x < c.square.Right; ++x) ASSERT_EQ(Px(x, y), color) << x << "," << y;
    const TColor shadow = DarkenColor(Canvas(), kSelect, 50);
    EXPECT_EQ(Str(BoxOf(shadow, Rect(0, 0, 200, 60))), Str(c.shadow));
    if (c.shadow.Right) {
      EXPECT_EQ(Px(37, 18), shadow);
      EXPECT_EQ(Px(30, 18), shadow);
      EXPECT_EQ(Px(37, 11), shadow);
    }
  }
}

// A selected top-level item's image is shadowed but not lifted; an image wider than IconWidth stands
// 2 pixels in from the icon rectangle's leading side.
TEST_F(ImageTest, TopLevelAndWideImages) {
  TMenuItem* top = AddItem(MainMenu, "");
  std::unique_ptr<TBitmap> b(SquarePicture(16));
  top->SetBitmap(b.get());
  Paint(top, Rect(40, 0, 90, 19), true);
  // I.top (20 - 16) div 4 = 1: the picture at (43, 5).
  EXPECT_EQ(Str(BoxOf(kRed, Rect(0, 0, 200, 60))), Str(Rect(47, 9, 55, 17)));
  EXPECT_EQ(Str(BoxOf(DarkenColor(Canvas(), kSelect, 50), Rect(0, 0, 200, 60))), Str(Rect(49, 11, 57, 19)));

  for (bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft);
    Renew();
    seams::SetMiddleEastEnabled(rightToLeft);
    Popup->SetBiDiMode(rightToLeft ? bdRightToLeft : bdLeftToRight);
    std::unique_ptr<TBitmap> wide(SquarePicture(30));
    Item->SetBitmap(wide.get());
    Item->SetChecked(true);
    Paint(Item, Rect(0, 0, 150, 21));
    // Left to right at I.left + 2 = 24; right to left at I.right - 30 - 2 = 118.
    const int x = rightToLeft ? 118 : 24;
    EXPECT_EQ(Str(BoxOf(kRed, Rect(0, 0, 200, 60))), Str(Rect(x + 4, 10, x + 12, 18)));
    seams::SetMiddleEastEnabled(false);
  }
}

}  // namespace
