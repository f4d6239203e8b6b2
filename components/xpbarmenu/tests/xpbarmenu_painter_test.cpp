// The item painter: the rectangles of an item (icon column, check mark, caption, image), the separator
// line, the side bar's height, the selection, and the user's events.
#include <QImage>

#include "PaintFixture.h"
#include "vcl/ImgList.h"

namespace {

class PainterTest : public PaintTest {
 public:
  TImageList* Images = nullptr;

  // An image list of 16 x 16 pictures: picture 0 is a red 8 x 8 square at (4, 4), the rest transparent.
  void GiveImageList(TMenu* menu) {
    Images = new TImageList(Form);
    QImage strip(16, 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x) strip.setPixel(x, y, qRgb(255, 0, 0));
    Images->AddImage(strip);
    menu->SetImages(Images);
  }

  // The caption drawn alone over the back colour into the rectangle, placed as the painter places its
  // text, matches the surface inside the area.
  void ExpectCaption(const AnsiString& caption, TRect rect, UINT format, TRect area) {
    std::unique_ptr<TBitmap> reference = Reference(kBack, area);
    TCanvas* c = reference->Canvas();
    rect.Top += (rect.Bottom - rect.Top - c->TextHeight("W")) / 2;
    AnsiString text = " " + caption;
    DrawTextExA(c->Handle(), text.c_str(), static_cast<int>(text.size()), &rect, format, nullptr);
    EXPECT_EQ(Differing(*reference, area), 0) << "caption not as drawn into " << Str(rect);
  }
};

// The rectangles of one popup item with ARect (0, 0, 150, 21) under each setting, seen through what is
// painted: the icon column's fill (Gradient off), the check box of the checked item, the caption.
TEST_F(PainterTest, ItemRectangles) {
  struct Case {
    const char* name;
    std::function<void(PainterTest&, TMenuItem*)> setup;
    TRect iconFill;     // WorkIconColor (I.left, I.top - 2, I.right, I.bottom + 2), cut to the surface
    TRect checkBox;     // the frame of the checked item's box
    TColor checkFrame;  // its pen
    TRect caption;      // where the text goes, 5 pixels in from the text rectangle
    TRect captionArea;  // where nothing but the caption is painted over the back colour
  } cases[] = {
      {"side bar", [](PainterTest&, TMenuItem*) {}, Rect(22, 0, 46, 24), Rect(29, 6, 39, 16), kChecked,
       Rect(51, 0, 150, 22), Rect(46, 0, 150, 22)},
      {"no side bar", [](PainterTest& t, TMenuItem*) { t.Bar->SetBarStyle(TBarStyle::bsNone); },
       Rect(0, 0, 24, 24), Rect(7, 6, 17, 16), kChecked, Rect(29, 0, 150, 22), Rect(24, 0, 150, 22)},
      {"empty caption bar", [](PainterTest& t, TMenuItem*) { t.Bar->SetBarCaption(""); }, Rect(0, 0, 24, 24),
       Rect(7, 6, 17, 16), kChecked, Rect(29, 0, 150, 22), Rect(24, 0, 150, 22)},
      {"bitmap bar without a bitmap", [](PainterTest& t, TMenuItem*) { t.Bar->SetBarStyle(TBarStyle::bsBitmap); },
       Rect(0, 0, 24, 24), Rect(7, 6, 17, 16), kChecked, Rect(29, 0, 150, 22), Rect(24, 0, 150, 22)},
      {"image list", [](PainterTest& t, TMenuItem* item) { t.GiveImageList(t.Popup); item->SetImageIndex(0); },
       Rect(22, 0, 46, 24), Rect(23, 2, 43, 20), kSelectBorder, Rect(51, 0, 150, 22), Rect(46, 0, 150, 22)},
      {"bitmap 40 wide",
       [](PainterTest&, TMenuItem* item) {
         std::unique_ptr<TBitmap> b(SquarePicture(40));
         item->SetBitmap(b.get());
       },
       Rect(22, 0, 46, 24), Rect(29, 6, 39, 16), kChecked, Rect(71, 0, 150, 22), Rect(66, 0, 150, 22)},
      {"IconWidth 7", [](PainterTest& t, TMenuItem*) { t.Bar->SetIconWidth(7); }, Rect(22, 0, 29, 24),
       Rect(21, 6, 31, 16), kChecked, Rect(34, 0, 150, 22), Rect(31, 0, 150, 22)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    Bar->SetGradient(false);
    TMenuItem* item = AddItem(Popup, "Open");
    c.setup(*this, item);
    Paint(item, Rect(0, 0, 150, 21));
    EXPECT_EQ(Str(BoxOf(Stored(kIcon), Rect(0, 0, 200, 40))), Str(c.iconFill));
    ExpectCaption("Open", c.caption, 0, c.captionArea);

    MakeSurface(32, 200, 160);
    item->SetChecked(true);
    Paint(item, Rect(0, 0, 150, 21));
    EXPECT_EQ(Str(BoxOf(Stored(c.checkFrame), Rect(0, 0, 200, 40))), Str(c.checkBox));
  }
}

// The image's place follows the icon rectangle's top: an image-list picture, an own bitmap on
// Windows 2000 and before it, a top-level item (one pixel taller than ARect, under 20 pixels or not).
// Checked items keep their pictures' colours; the red square stands at (4, 4) of each picture.
TEST_F(PainterTest, ImagePlaceFollowsTheIconRectangle) {
  struct Case {
    const char* name;
    bool imageList;
    DWORD version;
    bool topLevel;
    TRect itemRect;
    TRect square;
  } cases[] = {
      // I.top (22 - 8) / 4 - 4 = -1, the picture at (I.left + 3, I.top + 4).
      {"image list", true, 0x0105, false, Rect(0, 0, 150, 21), Rect(29, 7, 37, 15)},
      // I.top (22 - 12) / 4 = 2.
      {"own bitmap", false, 0x0105, false, Rect(0, 0, 150, 21), Rect(29, 10, 37, 18)},
      // Before Windows 2000: 3 pixels higher for a bitmap under 20 pixels wide and for a list picture.
      {"own bitmap, Windows 4", false, 0x0004, false, Rect(0, 0, 150, 21), Rect(29, 7, 37, 15)},
      {"image list, Windows 4", true, 0x0004, false, Rect(0, 0, 150, 21), Rect(29, 4, 37, 12)},
      // Top level, no side bar: I.top (20 - 16) / 4 = 1; 18 high: 0 - 3.
      {"top level", false, 0x0105, true, Rect(40, 0, 90, 19), Rect(47, 9, 55, 17)},
      {"top level, lower than 20", false, 0x0105, true, Rect(40, 0, 90, 17), Rect(47, 5, 55, 13)},
      {"top level, Windows 4", false, 0x0004, true, Rect(40, 0, 90, 19), Rect(47, 9, 55, 17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    seams::SetVersion(c.version);
    TMenu* menu = c.topLevel ? static_cast<TMenu*>(MainMenu) : Popup;
    TMenuItem* item = AddItem(menu, "Open");
    if (c.imageList) {
      GiveImageList(menu);
      item->SetImageIndex(0);
    } else {
      std::unique_ptr<TBitmap> b(SquarePicture(16));
      item->SetBitmap(b.get());
    }
    item->SetChecked(true);
    Paint(item, c.itemRect);
    EXPECT_EQ(Str(BoxOf(Stored(kRed), Rect(0, 0, 200, 40))), Str(c.square));
  }
}

// A right-to-left menu: the icon column, the check box and the caption at the other side; the side
// bar stays at the left.
TEST_F(PainterTest, RightToLeftItem) {
  seams::SetMiddleEastEnabled(true);
  Popup->SetBiDiMode(bdRightToLeft);
  ASSERT_TRUE(Popup->IsRightToLeft());
  Bar->SetGradient(false);
  TRect itemRect;
  OnMeasureBar([&](TObject*, TCanvas*, TRect& r, TRect&) { itemRect = r; });
  TMenuItem* item = AddItem(Popup, "Open");
  Paint(item, Rect(0, 0, 150, 21));
  EXPECT_EQ(Str(itemRect), Str(Rect(22, 0, 150, 21)));
  EXPECT_EQ(Str(BoxOf(Stored(kIcon), Rect(0, 0, 200, 40))), Str(Rect(126, 0, 150, 24)));
  ExpectCaption("Open", Rect(22, 0, 121, 22), DT_RIGHT | DT_RTLREADING, Rect(22, 0, 126, 22));

  MakeSurface(32, 200, 160);
  item->SetChecked(true);
  Paint(item, Rect(0, 0, 150, 21));
  EXPECT_EQ(Str(BoxOf(Stored(kChecked), Rect(0, 0, 200, 40))), Str(Rect(133, 6, 143, 16)));
  seams::SetMiddleEastEnabled(false);
}

// The separator line: y 23 (H(T) 5: 2.5 goes to 2), from the icon column's edge or, with Gradient, from
// the item rectangle's left edge; right to left 7 pixels short of the icon column.
TEST_F(PainterTest, SeparatorLines) {
  struct Case {
    bool gradient;
    bool rightToLeft;
    int bits;
    int x1, x2;  // covered: x1 to x2 - 1
  } cases[] = {
      {true, false, 32, 22, 150},  {false, false, 32, 46, 150}, {true, false, 15, 22, 150},
      {false, true, 32, 22, 119},  {true, true, 32, 22, 119},   {false, false, 16, 46, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gradient) + " " + std::to_string(c.rightToLeft) + " " + std::to_string(c.bits));
    Renew();
    MakeSurface(c.bits, 200, 60);
    seams::SetMiddleEastEnabled(c.rightToLeft);
    Popup->SetBiDiMode(c.rightToLeft ? bdRightToLeft : bdLeftToRight);
    Bar->SetGradient(c.gradient);
    AddItem(Popup, "Open");
    TMenuItem* line = AddItem(Popup, "-");
    Paint(line, Rect(0, 21, 150, 25));
    const TColor sep = Stored(kSeparator);
    EXPECT_EQ(Str(BoxOf(sep, Rect(0, 0, 200, 60))), Str(Rect(c.x1, 23, c.x2, 24)));
    for (int x = c.x1; x < c.x2; ++x) ASSERT_EQ(Px(x, 23), sep) << x;
    seams::SetMiddleEastEnabled(false);
  }
}

// The bar rectangle: (1, 1, BarWidth, the level's height); with ItemHeight every visible item adds it
// and nothing is measured; without it a separator adds 4 and every other visible item its measure.
TEST_F(PainterTest, BarRectangleSumsTheLevel) {
  TMenuItem* first = AddItem(Popup, "Open");
  AddItem(Popup, "-");
  AddItem(Popup, "Save");
  AddItem(Popup, "Hidden")->SetVisible(false);
  TRect barRect;
  OnMeasureBar([&](TObject*, TCanvas*, TRect&, TRect& bar) { barRect = bar; });
  std::vector<AnsiString> measured;
  OnMeasureItem(
      [&](TObject* sender, TCanvas*, int&, int&) { measured.push_back(static_cast<TMenuItem*>(sender)->Caption()); });

  Bar->SetItemHeight(25);
  Paint(first, Rect(0, 0, 150, 21));
  EXPECT_EQ(Str(barRect), Str(Rect(1, 1, 22, 75)));
  EXPECT_TRUE(measured.empty());

  Bar->SetItemHeight(0);
  int w = 0, h = 0;
  Bar->HandleMeasureItem(first, Canvas(), w, h);
  measured.clear();
  Paint(first, Rect(0, 0, 150, 21));
  EXPECT_EQ(Str(barRect), Str(Rect(1, 1, 22, 2 * h + 4)));
  EXPECT_EQ(measured, (std::vector<AnsiString>{"Open", "Save"}));
}

// The user's events: OnMeasureBar moves the item (its icon column, caption and check box move with
// it) and widens the bar; OnDrawItem gets the rectangle as it came; nothing at all while inactive.
TEST_F(PainterTest, UserEventsAroundThePaint) {
  Bar->SetGradient(false);
  TMenuItem* item = AddItem(Popup, "Open");
  TRect drawn;
  bool drawnSelected = false;
  OnDrawItem([&](TObject*, TCanvas*, TRect r, bool s) { drawn = r, drawnSelected = s; });
  OnMeasureBar([&](TObject*, TCanvas*, TRect& r, TRect& bar) {
    OffsetRect(&r, 10, 0);
    bar.Right += 10;
  });
  Paint(item, Rect(0, 0, 150, 21), true);
  EXPECT_EQ(Str(drawn), Str(Rect(0, 0, 150, 21)));
  EXPECT_TRUE(drawnSelected);
  // The bar reaches column 31; the icon column and the selection start at the moved item's left edge.
  EXPECT_NE(Px(31, 10), kUntouched);
  EXPECT_EQ(Px(31, 0), kUntouched);
  EXPECT_EQ(Px(32, 0), Stored(kIcon));
  EXPECT_EQ(Px(32, 1), Stored(kSelectBorder));
  EXPECT_EQ(Px(55, 0), Stored(kIcon));
  EXPECT_EQ(Px(56, 0), Stored(kBack));

  MakeSurface(32, 200, 160);
  drawn = Rect(0, 0, 0, 0);
  Bar->SetActive(false);
  Bar->HandleDrawItem(item, Canvas(), Rect(0, 0, 150, 21), false);
  EXPECT_EQ(TouchedBox(Rect(0, 0, 200, 160)), TRect{});
  EXPECT_EQ(Str(drawn), Str(Rect(0, 0, 0, 0)));
}

// The selection of a popup item: a filled frame one row in at the top and bottom (one column narrower
// with FlatMenu), the sunken edge with Frame3D, nothing for a disabled item or without DrawSelect; a
// disabled selected item outside the gradient gets no background either.
TEST_F(PainterTest, SelectionOfAPopupItem) {
  struct Case {
    const char* name;
    bool flat, frame3D, drawSelect, enabled;
    TRect border;  // the box of the selection border colour (empty: none)
    TRect fill;    // a pixel inside it that holds the selection colour (empty: none)
    bool background;
  } cases[] = {
      {"flat", true, false, true, true, Rect(22, 1, 149, 21), Rect(60, 2, 61, 3), true},
      {"not flat", false, false, true, true, Rect(22, 1, 150, 21), Rect(60, 2, 61, 3), true},
      {"3-D", true, true, true, true, TRect{}, TRect{}, true},
      {"no DrawSelect", true, false, false, true, TRect{}, TRect{}, true},
      {"disabled", true, false, true, false, TRect{}, TRect{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    Bar->SetGradient(false);
    Bar->SetFlatMenu(c.flat);
    Bar->SetFrame3D(c.frame3D);
    Bar->SetDrawSelect(c.drawSelect);
    TMenuItem* item = AddItem(Popup, "");
    item->SetEnabled(c.enabled);
    Paint(item, Rect(0, 0, 150, 21), true);
    EXPECT_EQ(Str(BoxOf(Stored(kSelectBorder), Rect(0, 0, 200, 40))), Str(c.border));
    if (c.fill.Right) {
      EXPECT_EQ(Px(c.fill.Left, c.fill.Top), Stored(kSelect));
    }
    EXPECT_EQ(Px(100, 10) == Stored(kBack), c.background && !c.fill.Right);
    if (!c.background) {
      EXPECT_EQ(Px(100, 10), kUntouched);
    }
    if (c.frame3D) {
      // BDR_SUNKENOUTER: shadow on the top and left, highlight on the bottom and right.
      EXPECT_EQ(Px(60, 0), Stored(clBtnShadow));
      EXPECT_EQ(Px(22, 10), Stored(clBtnShadow));
      EXPECT_EQ(Px(60, 21), Stored(clBtnHighlight));
      EXPECT_EQ(Px(149, 10), Stored(clBtnHighlight));
    }
  }

  // With the gradient background a disabled selected item gets its background as any other item.
  Renew();
  TMenuItem* item = AddItem(Popup, "");
  item->SetEnabled(false);
  Paint(item, Rect(0, 0, 150, 21), true);
  EXPECT_EQ(Px(100, 10), LightenColor(Canvas(), kIcon, 96));
  EXPECT_EQ(BoxOf(Stored(kSelectBorder), Rect(0, 0, 200, 40)), TRect{});
}

// Every item gets its check mark, a separator too; a checked item with its own bitmap and no image
// list gets the box with the tick under its picture.
TEST_F(PainterTest, CheckMarkOfEveryItem) {
  Bar->SetGradient(false);
  TMenuItem* line = AddItem(Popup, "-");
  line->SetChecked(true);
  Paint(line, Rect(0, 0, 150, 3));
  // The 10 x 10 square centred in the icon rectangle (22, 0, 46, 4): (29, -3).
  EXPECT_EQ(Str(BoxOf(Stored(kChecked), Rect(0, 0, 200, 40))), Str(Rect(29, 0, 39, 7)));
  EXPECT_EQ(Px(30, 2), clBlack);  // the tick's short leg: (L + 1, T + 5)
}

}  // namespace
