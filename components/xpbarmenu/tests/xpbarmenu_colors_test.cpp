// Working colours, the colour functions and the pixel effects.
#include <gtest/gtest.h>

#include <memory>

#include "XPBarMenuAccess.h"
#include "win/TestSeams.h"
#include "win/Windows.h"

namespace {

// Red goes into the low byte, so the value 0x102030 is Rgb(0x30, 0x20, 0x10).
constexpr TColor Rgb(int r, int g, int b) { return RGBColor(r, g, b); }

// A bitmap of the given format and size whose canvas the functions map colours on.
std::unique_ptr<TBitmap> Surface(TPixelFormat format, int width = 2, int height = 2) {
  // The format matters because the colour functions end by mapping to the nearest colour of the
  // canvas: 32 bits keep a result exact, 16 bits round it.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(width, height);
  return bitmap;
}

TEST(XPBarMenuColors, DarkenLightenAndGrayTone) {
  // Must exist before the table, whose results are computed on this canvas while the table is
  // filled.
  auto surface = Surface(pf32bit);
  TCanvas* c = surface->Canvas();
  // Darken subtracts the amount from each channel, adds 2 to green and then limits to 0 to 255:
  // white by 90 gives 165, 167, 165, and black by 1 gives green 0 - 1 + 2 = 1. Lighten adds a
  // percentage of the distance to 255, rounding halves to even: at 50, the channels 0, 2 and 4
  // gain 127.5, 126.5 and 125.5, rounded to 128, 126 and 126, which makes 128, 128 and 130. Gray
  // takes the truncated mean, 61 / 3 = 20, and adds an amount of at most 100.
  struct Case {
    const char* what;
    TColor result, expected;
  } cases[] = {
      {"darken white 90", DarkenColor(c, clWhite, 90), Rgb(165, 167, 165)},
      {"darken black 1", DarkenColor(c, clBlack, 1), Rgb(0, 1, 0)},
      {"darken 200 by -40", DarkenColor(c, Rgb(200, 200, 200), -40), Rgb(240, 242, 240)},
      {"darken 230 by -40", DarkenColor(c, Rgb(230, 230, 230), -40), clWhite},
      {"darken by 0 raises green", DarkenColor(c, Rgb(10, 20, 30), 0), Rgb(10, 22, 30)},
      {"darken by 0 caps green", DarkenColor(c, Rgb(10, 254, 30), 0), Rgb(10, 255, 30)},
      {"darken a system colour", DarkenColor(c, clBtnFace, 90),
       DarkenColor(c, static_cast<TColor>(win::GetSysColor(COLOR_BTNFACE)), 90)},
      {"darken ignores the high byte", DarkenColor(c, 0x01102030, 0), Rgb(0x30, 0x22, 0x10)},
      // Only 0xFF in the high byte makes a system colour; a value with the sign bit alone is RGB.
      {"darken a high byte of 0x80", DarkenColor(c, static_cast<TColor>(0x80102030), 0), Rgb(0x30, 0x22, 0x10)},
      {"lighten a high byte of 0xFE", LightenColor(c, static_cast<TColor>(0xFE00000F), 0), Rgb(0x0F, 0, 0)},
      {"gray a high byte of 0x80", GrayTone(c, static_cast<TColor>(0x80000005), 0), Rgb(1, 1, 1)},
      {"lighten 0", LightenColor(c, Rgb(12, 34, 56), 0), Rgb(12, 34, 56)},
      {"lighten 100", LightenColor(c, Rgb(12, 34, 56), 100), clWhite},
      {"lighten 150", LightenColor(c, Rgb(12, 34, 56), 150), clWhite},
      {"lighten halves to even", LightenColor(c, Rgb(0, 2, 4), 50), Rgb(128, 128, 130)},
      {"lighten black 30", LightenColor(c, clBlack, 30), Rgb(76, 76, 76)},
      // 195, 175 and 95 times 0.3 lie just above the half in extended precision (in double, below).
      {"lighten in extended precision", LightenColor(c, Rgb(60, 80, 160), 30), Rgb(119, 133, 189)},
      {"gray black 70", GrayTone(c, clBlack, 70), Rgb(70, 70, 70)},
      {"gray white 70", GrayTone(c, clWhite, 70), Rgb(240, 240, 240)},
      {"gray black 150", GrayTone(c, clBlack, 150), Rgb(100, 100, 100)},
      {"gray mean truncates", GrayTone(c, Rgb(10, 20, 31), 0), Rgb(20, 20, 20)},
  };
  for (const Case& k : cases) EXPECT_EQ(k.result, k.expected) << k.what;
}

TEST(XPBarMenuColors, ResultsAreTheNearestColoursOfTheDevice) {
  auto surface = Surface(pf16bit);
  TCanvas* c = surface->Canvas();
  const TColor odd = Rgb(101, 103, 105);
  const TColor nearest = static_cast<TColor>(win::GetNearestColor(c->Handle(), win::RGB(101, 103, 105)));
  // If the device could show the odd colour exactly, the checks below would hold without any
  // mapping, so the test stops in that case.
  ASSERT_NE(nearest, odd);
  // Green is given as 101 because darkening by 0 still adds 2, which leads to the same 101, 103,
  // 105 before the mapping.
  EXPECT_EQ(DarkenColor(c, Rgb(101, 101, 105), 0), nearest);
  EXPECT_EQ(LightenColor(c, odd, 0), nearest);
  EXPECT_EQ(GrayTone(c, Rgb(101, 101, 101), 0), static_cast<TColor>(win::GetNearestColor(c->Handle(), 0x656565)));
}

class XPBarMenuOnForm : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Bar = new TXPBarMenu(Form.get());
  }
  std::unique_ptr<TForm> Form;
  // Owned by the form and freed with it; the fixture must not delete it.
  TXPBarMenu* Bar;
};

TEST_F(XPBarMenuOnForm, MenuBarTextColor) {
  auto surface = Surface(pf32bit);
  TCanvas* c = surface->Canvas();
  // The font's colour is the answer for a light background, so it is set to a known value first.
  Bar->Font()->SetColor(clMenuText);
  TXPBarMenuAccess a{Bar};
  // A background is light when the truncated mean of red and blue is above 150 or green is above
  // 200; the limits themselves count as dark. On a dark one the text is the background lightened
  // by 90 percent: 255, 0, 46 gains 0, 229.5 and 188.1, which gives 255, 230, 234.
  struct Case {
    TColor back, expected;
  } cases[] = {
      {Rgb(151, 0, 151), clMenuText},      // light by red and blue
      {Rgb(0, 201, 0), clMenuText},        // light by green
      {Rgb(255, 0, 46), Rgb(255, 230, 234)},  // (255 + 46) div 2 is 150 exactly: dark
      {Rgb(150, 200, 150), Rgb(244, 250, 244)},
  };
  for (const Case& k : cases) EXPECT_EQ(a.MenuBarTextColor(c, k.back), k.expected) << std::hex << k.back;
}

TEST_F(XPBarMenuOnForm, WorkingColoursInEachMode) {
  TXPBarMenuAccess a{Bar};
  // Own colours that stand out from every constant of the table.
  Bar->SetColor(Rgb(1, 1, 1));
  Bar->SetIconBackColor(Rgb(2, 2, 2));
  Bar->SetSelectColor(Rgb(3, 30, 90));
  Bar->SetSelectBorderColor(Rgb(4, 4, 4));
  Bar->SetSelectFontColor(Rgb(5, 5, 5));
  Bar->SetCheckedColor(Rgb(6, 6, 6));
  Bar->SetMenuBarColor(Rgb(7, 7, 7));
  Bar->SetDisabledColor(Rgb(8, 8, 8));
  Bar->SetSeparatorColor(Rgb(9, 9, 9));
  for (TPixelFormat format : {pf32bit, pf24bit, pf16bit, pf15bit, pf8bit}) {
    auto surface = Surface(format);
    TCanvas* c = surface->Canvas();
    // From 16 bits up the tints are computed. 15 and 8 bits get fixed colours in their place, so
    // both sides of the limit are in the list.
    const bool high = format == pf32bit || format == pf24bit || format == pf16bit;
    SCOPED_TRACE(format);

    Bar->SetUseSystemColors(false);
    // A marker: the name must survive the computation with own colours and be gone after the one
    // with system colours, which reloads the font. It is set again for each format because the
    // round before replaced it.
    Bar->Font()->SetName("Arial");
    a.ComputeWorkingColors(c);
    EXPECT_EQ(a.IsHighColor(), high);
    // The expected values follow the order of WorkColors(). Even with own colours, the last two,
    // border and shadow, are derived from the button face.
    std::array<TColor, 13> own = {
        Rgb(1, 1, 1), Rgb(2, 2, 2), Rgb(3, 30, 90), Rgb(4, 4, 4), Rgb(5, 5, 5),
        high ? LightenColor(c, Rgb(3, 30, 90), 75) : clWhite,
        high ? LightenColor(c, Rgb(3, 30, 90), 50) : clSilver,
        Rgb(6, 6, 6), Rgb(7, 7, 7), Rgb(8, 8, 8), Rgb(9, 9, 9),
        high ? DarkenColor(c, clBtnFace, 90) : clBtnShadow,
        high ? DarkenColor(c, clBtnFace, 76) : clBtnShadow};
    EXPECT_EQ(a.WorkColors(), own);
    EXPECT_EQ(Bar->Font()->Name(), "Arial");

    // System colours: the font is reloaded first and gives the selected text its colour.
    Bar->SetUseSystemColors(true);
    a.ComputeWorkingColors(c);
    EXPECT_EQ(a.IsHighColor(), high);
    EXPECT_NE(Bar->Font()->Name(), "Arial");
    EXPECT_EQ(Bar->Font()->Color(), clMenuText);
    // Border and shadow are taken over from the first table, since they do not depend on
    // UseSystemColors.
    std::array<TColor, 13> system = {
        high ? LightenColor(c, clBtnFace, 86) : clWhite,
        high ? LightenColor(c, clBtnFace, 16) : clBtnFace,
        high ? LightenColor(c, clHighlight, 68) : clWhite,
        clHighlight,
        clMenuText,
        high ? LightenColor(c, clHighlight, 75) : clWhite,
        high ? LightenColor(c, clHighlight, 50) : clWhite,
        clHighlight,
        high ? clMenu : clBtnFace,
        high ? LightenColor(c, clBtnShadow, 10) : clBtnShadow,
        high ? LightenColor(c, clBtnShadow, 25) : clBtnShadow,
        own[11],
        own[12]};
    EXPECT_EQ(a.WorkColors(), system);
  }
}

TEST_F(XPBarMenuOnForm, WindowsVersion) {
  TXPBarMenuAccess a{Bar};
  struct Case {
    win::DWORD version;
    // The major version is in the low byte and the minor in the next, so the values cannot be
    // compared as whole numbers: 0x0A03 is version 3.10 and too old, although it is larger than
    // 0x0005, version 5.0.
    bool expected;
  } cases[] = {{0x0004, false}, {0x0A03, false}, {0x0005, true}, {0x0105, true}, {0x0006, true}, {0x000A, true}};
  for (const Case& k : cases) {
    win::seams::SetVersion(k.version);
    EXPECT_EQ(a.IsWin2000OrLater(), k.expected) << std::hex << k.version;
  }
  // The version holds for the whole process; this puts back the value that the painting fixture
  // uses too.
  win::seams::SetVersion(0x0105);
}

// A picture from rows of colours.
std::unique_ptr<TBitmap> Picture(std::initializer_list<std::initializer_list<TColor>> rows) {
  // The width is that of the first row, so there must be at least one row and all must be equally
  // long. 32 bits make the colours read back as written.
  auto bitmap = Surface(pf32bit, static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
  int y = 0;
  for (auto& row : rows) {
    int x = 0;
    for (TColor colour : row) bitmap->Canvas()->SetPixels(x++, y, colour);
    ++y;
  }
  return bitmap;
}

// Reads row by row from the top, in the order Picture takes its rows, so the expected lists can be
// written the same way.
std::vector<TColor> Pixels(TBitmap* bitmap) {
  std::vector<TColor> out;
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) out.push_back(bitmap->Canvas()->Pixels(x, y));
  return out;
}

TEST(XPBarMenuEffects, FadeAndGrayOut) {
  const TColor k = clBlack, w = clWhite, m = Rgb(60, 80, 160);
  // Neighbours share a colour within a row, and white also runs from the end of the first row into
  // the second, so repeated colours are covered along with changes.
  auto faded = Picture({{k, k, w}, {w, m, m}});
  FadeBitmap(faded.get(), 30);
  // The same values as LightenColor gives for 30: black gains 76.5, which rounds to the even 76.
  const TColor k30 = Rgb(76, 76, 76), m30 = Rgb(119, 133, 189);
  EXPECT_EQ(Pixels(faded.get()), (std::vector<TColor>{k30, k30, w, w, m30, m30}));
  auto over = Picture({{k}});
  // More than 100 percent ends at white and does not wrap round.
  FadeBitmap(over.get(), 250);
  EXPECT_EQ(Pixels(over.get()), std::vector<TColor>{w});

  // The last pixel has the mean 20 and becomes 90 with the 70 added.
  auto grayed = Picture({{k, w}, {k, Rgb(10, 20, 31)}});
  GrayOutBitmap(grayed.get(), 70);
  const TColor g = Rgb(70, 70, 70);
  EXPECT_EQ(Pixels(grayed.get()), (std::vector<TColor>{g, Rgb(240, 240, 240), g, Rgb(90, 90, 90)}));

  // Empty pictures stay as they are.
  TBitmap empty;
  FadeBitmap(&empty, 30);
  GrayOutBitmap(&empty, 70);
  EXPECT_TRUE(empty.Empty());
}

TEST(XPBarMenuEffects, ImageShadowPaintsWhatDiffersFromTheBottomLeftPixel) {
  const TColor key = Rgb(255, 0, 255), k = clBlack, r = clRed;
  // The bottom left pixel is the key colour, so the four black and red pixels make up the shape.
  auto picture = Picture({{key, k, key}, {r, key, k}, {key, key, r}});
  auto target = Surface(pf32bit, 6, 6);
  target->Canvas()->Brush()->SetColor(clWhite);
  target->Canvas()->FillRect(Rect(0, 0, 6, 6));
  // With the offset 2, 1 the shape pixels (1, 0), (0, 1), (2, 1) and (2, 2) land on (3, 1), (2,
  // 2), (4, 2) and (4, 3). Black and red both turn into the one shadow colour, and the key pixels
  // leave the white below them as it was.
  PaintImageShadow(picture.get(), target->Canvas(), 2, 1, clBtnShadow);
  // The shadow is passed as a system colour but reads back as plain RGB, so the expected value has
  // to be resolved first.
  const TColor s = static_cast<TColor>(win::GetSysColor(COLOR_BTNSHADOW)), w = clWhite;
  EXPECT_EQ(Pixels(target.get()), (std::vector<TColor>{w, w, w, w, w, w,  //
                                                      w, w, w, s, w, w,  //
                                                      w, w, s, w, s, w,  //
                                                      w, w, w, w, s, w,  //
                                                      w, w, w, w, w, w,  //
                                                      w, w, w, w, w, w}));
  // The picture itself must not change; it may be drawn again afterwards.
  EXPECT_EQ(Pixels(picture.get()), (std::vector<TColor>{key, k, key, r, key, k, key, key, r}));

  // All pixels the key colour, or no pixels: nothing.
  auto plain = Picture({{k, k}, {k, k}});
  TBitmap empty;
  for (TBitmap* nothing : {plain.get(), &empty}) {
    // Painted at 0, 0 in red, so that any pixel drawn by mistake would show at one of the corners
    // checked below.
    PaintImageShadow(nothing, target->Canvas(), 0, 0, clRed);
    EXPECT_EQ(target->Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(target->Canvas()->Pixels(1, 1), clWhite);
  }
}

}  // namespace
