// Measuring the items of attached menus.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <utility>

#include "XPBarMenuAccess.h"
#include "vcl/ImgList.h"

namespace {

// Checks the sizes that HandleMeasureItem gives menu items against sizes worked out from the same
// font on the same canvas. The fixture builds a form with a main menu, a popup menu and the
// component, and calls the handler directly with a chosen incoming width and height. Expected
// values follow the order of the calculation: text and picture first, then the side bar and
// ItemHeight, and last the user's handler, whose input this log records.
struct TMeasureLog : TObject {
  int Calls = 0;
  TObject* Sender = nullptr;
  int Width = 0, Height = 0;
  void Measure(TObject* sender, TCanvas*, int& width, int& height) {
    ++Calls;
    Sender = sender;
    Width = width;
    Height = height;
    // Added after the incoming width is stored, so Log.Width shows what the component worked out
    // and the caller's result shows that the handler's change is kept.
    width += 1000;
  }
};

class XPBarMenuMeasure : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Images = new TImageList(Form.get());
    // A strip of 32 by 16 gives the list two 16 by 16 pictures, so index 1 is the last valid one
    // and index 2 lies beyond the list.
    QImage strip(32, 16, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    Images->AddImage(strip);
    Main = new TMainMenu(Form.get());
    // The name affects the measuring: PictureSizes clears it later, and Open's image size goes
    // from 24 by 0 to 0 by 0.
    Main->SetName("MainMenu1");
    Form->SetMenu(Main);
    File = AddItem(Main->Items(), "&File");
    Open = AddItem(File, "Open");
    Popup = new TPopupMenu(Form.get());
    Cut = AddItem(Popup->Items(), "Cut");
    Bar = new TXPBarMenu(Form.get());
    Bar->SetBarCaption("");  // no side bar unless a test sets one
    Surface = std::make_unique<TBitmap>();
    Surface->SetPixelFormat(pf32bit);
    Surface->SetSize(50, 50);
    Canvas = Surface->Canvas();
  }

  TMenuItem* AddItem(TMenuItem* parent, const char* caption) {
    auto* item = new TMenuItem(Form.get());
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
  // Width and height are copies that the handler changes by reference. Starting from 0 shows the
  // component's own size; any other start shows how the incoming size is treated.
  std::pair<int, int> Measure(TMenuItem* item, int width = 0, int height = 0) {
    Bar->HandleMeasureItem(item, Canvas, width, height);
    return {width, height};
  }
  // The widths and heights of texts in the component's font.
  int TextWidth(const AnsiString& text) {
    // This leaves the component's font on the shared canvas, so a test that checks which font
    // HandleMeasureItem sets must change the font after its last call here.
    Canvas->Font()->Assign(Bar->Font());
    return Canvas->TextWidth(text);
  }
  int TextHeight(const AnsiString& text) {
    Canvas->Font()->Assign(Bar->Font());
    return Canvas->TextHeight(text);
  }
  TSize ImageSize(TMenuItem* item) { return TXPBarMenuAccess{Bar}.ItemImageSize(item); }

  std::unique_ptr<TForm> Form;
  TImageList* Images;
  TMainMenu* Main;
  TMenuItem *File, *Open, *Cut;
  TPopupMenu* Popup;
  TXPBarMenu* Bar;
  std::unique_ptr<TBitmap> Surface;
  TCanvas* Canvas;
  TMeasureLog Log;
};

TEST_F(XPBarMenuMeasure, AnInactiveComponentLeavesTheMeasureAlone) {
  Bar->OnMeasureItem = TMenuMeasureItemEvent(&Log, &TMeasureLog::Measure);
  Bar->SetActive(false);
  EXPECT_EQ(Measure(Cut, 7, 9), std::make_pair(7, 9));
  EXPECT_EQ(Log.Calls, 0);
}

TEST_F(XPBarMenuMeasure, WidthsOfCaptionShortcutAndIconColumn) {
  struct Case {
    const char* caption;
    TShortCut shortCut;
    const char* measured;  // the text whose width counts
    bool lessOneAmpersand;
  } cases[] = {
      {"Cut", 0, "Cut", false},
      {"Cu&t", 0, "Cu&t", true},
      {"A&&B&C", 0, "A&&B&C", true},
      {"Cut", scCtrl | 'X', "CutCtrl+XWWW", false},
      {"-", scCtrl | 'X', "Ctrl+XWWW", false},  // a separator measures no caption
      {"-", 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Cut->SetCaption(c.caption);
    Cut->SetShortCut(c.shortCut);
    // One ampersand's width comes off however many the caption has: "A&&B&C" holds three and still
    // loses one. The shortcut text and "WWW" are measured in one string with the caption.
    const int text = TextWidth(c.measured) - (c.lessOneAmpersand ? TextWidth("&") : 0);
    // A popup item without a picture takes the icon column's width.
    EXPECT_EQ(Measure(Cut).first, text + Bar->IconWidth() + 10);
    // The width that came in is never made smaller.
    EXPECT_EQ(Measure(Cut, 900).first, 900);
  }
}

TEST_F(XPBarMenuMeasure, HeightsFromTextAndPicture) {
  // The text height t gives t + round(0.75 t), halves to even: 13 -> 23, 14 -> 24, 10 -> 18.
  struct Rule {
    int t, h;
  } rules[] = {{13, 23}, {14, 24}, {10, 18}, {12, 21}, {16, 28}};
  // Text heights depend on the fonts installed, so the loop tries many font heights and checks
  // those that hit a row of the table. The count at the end keeps the test from passing with next
  // to nothing checked.
  int seen = 0;
  for (int fontHeight = -6; fontHeight >= -30; --fontHeight) {
    Bar->Font()->SetHeight(fontHeight);
    const int t = TextHeight("Cut");
    for (const Rule& r : rules)
      if (r.t == t) {
        ++seen;
        // The ties show the rounding: 0.75 * 14 = 10.5 goes down to 10 and gives 24, while 0.75 *
        // 10 = 7.5 goes up to 8 and gives 18.
        EXPECT_EQ(Measure(Cut).second, r.h) << "text height " << t;
        EXPECT_EQ(Measure(Cut, 0, 40).second, 40);  // never lower than it came
      }
  }
  EXPECT_GE(seen, 3);

  // A picture 32 high: at least its height + 4.
  Bar->Font()->SetHeight(-12);
  TBitmap tall;
  tall.SetSize(8, 32);
  Cut->SetBitmap(&tall);
  // At a text height of 12 the text asks for 21, so the picture's 32 + 4 = 36 decides; a text
  // height of 21 or more would take over.
  EXPECT_EQ(Measure(Cut).second, std::max(36, TextHeight("Cut") + static_cast<int>(std::nearbyint(0.75 * TextHeight("Cut")))));
  // A separator is 4 high, whatever came in.
  Cut->SetCaption("-");
  // Cut still has the tall picture here, so the separator's 4 overrides both the picture and the
  // incoming 30.
  EXPECT_EQ(Measure(Cut, 0, 30).second, 4);
}

TEST_F(XPBarMenuMeasure, PictureSizes) {
  TBitmap picture;
  picture.SetSize(20, 30);
  TBitmap small;
  small.SetSize(10, 12);
  struct Case {
    const char* what;
    TMenuItem* item;
    bool menuImages;
    int imageIndex;
    TBitmap* bitmap;
    TSize expected;
  } cases[] = {
      {"popup item, nothing", Cut, false, -1, nullptr, {24, 0}},
      {"popup item, list image", Cut, true, 1, nullptr, {16, 16}},
      {"popup item, index beyond the list", Cut, true, 2, nullptr, {0, 0}},
      {"popup item, index below -1", Cut, true, -2, &picture, {0, 0}},
      {"popup item, index -1 takes the bitmap", Cut, true, -1, &picture, {24, 30}},
      {"popup item, narrow bitmap", Cut, false, -1, &small, {24, 12}},
      {"sub-item, nothing", Open, false, -1, nullptr, {24, 0}},
      {"item of the form's main menu, nothing", File, false, -1, nullptr, {0, 0}},
      {"item of the form's main menu, bitmap", File, false, -1, &small, {10, 12}},
      {"item of the form's main menu, list image", File, true, 0, nullptr, {16, 16}},
  };
  // Each round sets the list, index and bitmap anew, nulls included, so nothing carries over from
  // the case before. An index other than -1 never falls back to the bitmap, and the 24 is a
  // minimum width that the form's top-level items do not get.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMenu* menu = c.item->GetParentMenu();
    menu->SetImages(c.menuImages ? Images : nullptr);
    c.item->SetImageIndex(c.imageIndex);
    c.item->SetBitmap(c.bitmap);
    EXPECT_EQ(ImageSize(c.item), c.expected);
  }
  // Two empty names match too: the sub-item's parent item and a nameless form menu.
  Main->SetName("");
  Main->SetImages(nullptr);
  Open->SetBitmap(nullptr);
  EXPECT_EQ(ImageSize(Open), (TSize{0, 0}));
  // The width takes the list's picture, not the icon column.
  Popup->SetImages(Images);
  Cut->SetImageIndex(0);
  Cut->SetCaption("Cut");
  EXPECT_EQ(Measure(Cut).first, TextWidth("Cut") + 16 + 10);
}

TEST_F(XPBarMenuMeasure, SideBarWidthAndItemHeight) {
  // Set before the loop so that an ItemHeight applied without a side bar would show up as 30.
  Bar->SetItemHeight(30);
  // No side bar: neither BarWidth nor ItemHeight counts.
  for (auto [style, caption] : {std::pair{TBarStyle::bsNone, "Bar"}, std::pair{TBarStyle::bsText, ""},
                                std::pair{TBarStyle::bsBitmap, "Bar"}}) {
    Bar->SetBarStyle(style);
    Bar->SetBarCaption(caption);
    EXPECT_EQ(Measure(Cut, 500, 5), std::make_pair(500, std::max(5, Measure(Cut).second)));
  }
  // Must be taken while there is still no side bar, since the next lines measure the growth from
  // it.
  const int plain = Measure(Cut).first;
  Bar->SetBarStyle(TBarStyle::bsText);
  Bar->SetBarCaption("Bar");
  EXPECT_EQ(Measure(Cut), std::make_pair(plain + 22 + 2, 30));
  // The side bar's 24 is added after the incoming width has been compared: 500 becomes 524,
  // although the item itself needs less than 500.
  EXPECT_EQ(Measure(Cut, 500, 5), std::make_pair(500 + 24, 30));
  Cut->SetCaption("-");
  // ItemHeight also replaces a separator's height of 4.
  EXPECT_EQ(Measure(Cut).second, 30);
  // A top-level item of the main menu: not wider, but as high.
  EXPECT_EQ(Measure(File), std::make_pair(TextWidth("&File") - TextWidth("&") + 10, 30));
}

TEST_F(XPBarMenuMeasure, TheUsersHandlerComesLastAndTheCanvasKeepsTheFont) {
  Bar->OnMeasureItem = TMenuMeasureItemEvent(&Log, &TMeasureLog::Measure);
  Bar->Font()->SetName("Arial");
  Bar->Font()->SetHeight(-17);
  const auto before = std::make_pair(TextWidth("Cut") + 34, 0);
  // Set after TextWidth, which put Arial on the canvas; the Arial found at the end therefore comes
  // from HandleMeasureItem.
  Canvas->Font()->SetName("Courier");
  const auto result = Measure(Cut);
  EXPECT_EQ(Log.Calls, 1);
  EXPECT_EQ(Log.Sender, Cut);
  EXPECT_EQ(Log.Width, before.first);
  EXPECT_EQ(result.first, before.first + 1000);
  EXPECT_EQ(Log.Height, result.second);
  EXPECT_EQ(Canvas->Font()->Name(), "Arial");
  EXPECT_EQ(Canvas->Font()->Height(), -17);

  // The side bar's height sums measure each sibling from nothing.
  const int height = Measure(Cut).second;
  // The sibling measure runs the user's handler as well, which makes the third call. The unchanged
  // Log.Width shows that it started from 0 and not from the earlier result with its extra 1000.
  EXPECT_EQ(TXPBarMenuAccess{Bar}.MeasureSiblingHeight(Cut, Canvas), height);
  EXPECT_EQ(Log.Calls, 3);
  EXPECT_EQ(Log.Width, before.first);
}

}  // namespace
