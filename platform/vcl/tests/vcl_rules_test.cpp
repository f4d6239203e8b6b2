// The plain rules of the application object: title, error box text, start-up text, centring.
#include <gtest/gtest.h>

#include "vcl/Forms.h"
#include "win/CodePage.h"

namespace {

// The folder goes, the name is cut at its first dot, and after the first character capitals are
// lowered, so "HerbRef" gives "Herbref" while "herbref" keeps its small first letter. A name that
// is empty or starts with a dot gives an empty title.
TEST(ApplicationTitle, FromExecutableName) {
  struct Case {
    const char* exe;
    const char* title;
  } cases[] = {
      {"/opt/herb/HERB.VIEW.EXE", "Herb"},  // cut before the first dot
      {"/usr/bin/herb.exe", "herb"},
      {"/usr/bin/HerbRef", "Herbref"},  // no dot: taken whole
      {"herbref", "herbref"},
      {"/", ""},
      {"/x/.hidden", ""},
      {"/x/A.B.C", "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplicationTitleFromExeName(c.exe), c.title) << c.exe;
}

TEST(ApplicationTitle, DoubleByteCharactersStayWhole) {
  // A trail byte in the range of ASCII capitals is not lowered; the first character stays whole.
  std::string gbk = win::Utf8ToAnsi("草药");
  // Two bytes for each character; a character that could not be converted would have become a
  // single "?" and the case would test nothing.
  ASSERT_EQ(gbk.size(), 4u);
  std::string exe = "/bin/" + gbk + "AB.exe";
  EXPECT_EQ(ApplicationTitleFromExeName(exe), gbk + "ab");
  std::string withCapitalTrail = "\x81\x41\x81\x42Q";  // two characters whose trail bytes are 'A' and 'B'
  // Only Q is lowered. Lowering byte by byte would also turn 0x41 and 0x42 into 0x61 and 0x62,
  // which makes other characters of them.
  EXPECT_EQ(ApplicationTitleFromExeName("/bin/" + withCapitalTrail), "\x81\x41\x81\x42q");
}

// The cases fit one comparison of the last byte with '.' (0x2E): a higher byte gets a dot, so '/'
// (0x2F) does, while '-' (0x2D), ')', '!' and a blank do not. Empty text stays empty.
TEST(ErrorBox, DotRule) {
  struct Case {
    const char* message;
    const char* text;
  } cases[] = {
      {"Disk full", "Disk full."},   {"Error 42", "Error 42."}, {"Done.", "Done."},
      {"Stop!", "Stop!"},            {"(x)", "(x)"},            {"", ""},
      {"a-", "a-"},                  {"a/", "a/."},            {"ends in space ", "ends in space "},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.text) << c.message;
  std::string chinese = win::Utf8ToAnsi("无法连接");
  // The last byte is a trail byte above 0x7F, so it must count as unsigned to rank above '.'.
  EXPECT_EQ(ErrorBoxText(chinese), chinese + ".");
}

TEST(StartupBox, Text) {
  // The address is printed as eight capital hex digits, padded with zeros on the left.
  const void* at = reinterpret_cast<const void*>(0x4A2B3C);
  EXPECT_EQ(StartupErrorText("EOleSysError", "herbref", at, "Error creating object"),
            "Exception EOleSysError in module herbref at 004A2B3C.\r\nError creating object.\r\n");
  // Unlike the error box, this text gets a dot even after '!'; only a closing dot or an empty
  // message prevents it.
  EXPECT_EQ(StartupErrorText("Exception", "m", at, "Bad!"), "Exception Exception in module m at 004A2B3C.\r\nBad!.\r\n");
  EXPECT_EQ(StartupErrorText("Exception", "m", at, "Done."), "Exception Exception in module m at 004A2B3C.\r\nDone.\r\n");
  EXPECT_EQ(StartupErrorText("Exception", "m", at, ""), "Exception Exception in module m at 004A2B3C.\r\n\r\n");
}

// Each place is the main window's edge plus half the difference in size, then raised to 0 if
// negative. First case: 247 + (749 - 392) / 2 = 425 and 121 + (546 - 210) / 2 = 289.
TEST(MainFormCenter, Placement) {
  struct Case {
    TRect main;
    int width, height;
    TPoint place;
  } cases[] = {
      {Bounds(247, 121, 749, 546), 392, 210, {425, 289}},  // the About box on the main window
      {Bounds(247, 121, 749, 546), 749, 546, {247, 121}},  // the main window on itself
      {Bounds(10, 20, 100, 50), 103, 53, {9, 19}},         // -3 div 2 is -1: truncation toward zero
      {Bounds(0, 0, 100, 100), 201, 300, {0, 0}},          // negative places become 0
      {Bounds(5, 300, 100, 100), 300, 50, {0, 325}},       // only the negative one is clamped
      {Bounds(-50, -50, 100, 100), 20, 20, {0, 0}},
  };
  for (const Case& c : cases) {
    TPoint p = MainFormCenterPlace(c.main, c.width, c.height);
    EXPECT_EQ(p.X, c.place.X) << c.main.Left << "," << c.main.Top << " " << c.width;
    EXPECT_EQ(p.Y, c.place.Y) << c.main.Left << "," << c.main.Top << " " << c.height;
  }
}

TEST(Font, SizeAndHeight) {
  TFont f;
  EXPECT_EQ(f.Name(), "MS Sans Serif");
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Size(), 8);
  f.SetSize(9);
  EXPECT_EQ(f.Height(), -12);
  f.SetHeight(-13);
  EXPECT_EQ(f.Size(), 10);
}

TEST(Font, FaceSubstitution) {
  // The face name is looked up in its ANSI bytes, not in UTF-8.
  EXPECT_EQ(SubstituteFontFamily(win::Utf8ToAnsi("宋体")), "WenQuanYi Zen Hei");
  EXPECT_EQ(SubstituteFontFamily("MS Sans Serif"), "DejaVu Sans");
  EXPECT_EQ(SubstituteFontFamily("Tahoma"), "DejaVu Sans");
  EXPECT_EQ(SubstituteFontFamily("Some Other Face"), "Some Other Face");
  TFont f;
  f.SetName(win::Utf8ToAnsi("宋体"));
  f.SetHeight(-13);
  QFont q = f.ToQFont();
  EXPECT_EQ(q.family(), "WenQuanYi Zen Hei");
  // The negative height turns into a positive pixel size.
  EXPECT_EQ(q.pixelSize(), 13);
}

TEST(Colors, SystemColorsResolve) {
  // A system colour carries 0xFF in its top byte and the colour's index in the low one, here 15.
  EXPECT_EQ(static_cast<uint32_t>(clBtnFace), 0xFF00000Fu);
  EXPECT_EQ(static_cast<uint32_t>(clMenu), 0xFF000004u);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<TColor>(SysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x80123456)), static_cast<TColor>(0x80123456));  // no 0xFF: RGB
  TColor c = 0;
  ASSERT_TRUE(IdentToColor("clHighlight", c));
  EXPECT_EQ(c, clHighlight);
  // Names are matched without regard to case.
  ASSERT_TRUE(IdentToColor("CLWHITE", c));
  EXPECT_EQ(c, clWhite);
  EXPECT_FALSE(IdentToColor("clNoSuchColour", c));
  QColor q = ToQColor(RGBColor(1, 2, 3));
  EXPECT_EQ(q.red(), 1);
  EXPECT_EQ(q.green(), 2);
  EXPECT_EQ(q.blue(), 3);
}

}  // namespace
