// System values: non-client metrics, version, colours, metrics, rectangles, and font read-back.
#include <gtest/gtest.h>

#include <cstring>

#include "win/TestSeams.h"
#include "win/Windows.h"

namespace {

using namespace win;

TEST(System, NonClientMetricsNeedTheirSizeAndGiveTheChineseMenuFont) {
  NONCLIENTMETRICSA m;
  m.cbSize = 340;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &m, 0));
  EXPECT_STREQ(m.lfMenuFont.lfFaceName, "\xCB\xCE\xCC\xE5");  // 宋体
  EXPECT_EQ(m.lfMenuFont.lfHeight, -12);
  EXPECT_EQ(m.lfMenuFont.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(m.lfMenuFont.lfEscapement, 0);
  // Every size but 340 is refused, whether unset, one byte short, slightly larger or far larger,
  // and a refused call must leave the face name empty.
  for (UINT size : {0u, 339u, 344u, 500u}) {
    NONCLIENTMETRICSA other;
    other.cbSize = size;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &other, 0)) << size;
    EXPECT_EQ(other.lfMenuFont.lfFaceName[0], '\0');
  }
  // The menu font made from the record reads back as it was given.
  HFONT font = CreateFontIndirectA(&m.lfMenuFont);
  LOGFONTA back;
  // GetObjectA returns the bytes it copied: five 4-byte numbers, eight single bytes and a 32-byte
  // face name make 60.
  ASSERT_EQ(GetObjectA(font, sizeof(back), &back), 60);
  EXPECT_EQ(std::memcmp(&back, &m.lfMenuFont, sizeof(back)), 0);
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  DeleteObject(font);
}

TEST(System, VersionAndItsTestSeam) {
  // The lowest byte is the major version and the next one the minor, so 0x0105 reads as 5.1.
  EXPECT_EQ(GetVersion() & 0xFF, 5u);
  EXPECT_EQ((GetVersion() >> 8) & 0xFF, 1u);
  seams::SetVersion(0x0004);
  EXPECT_EQ(GetVersion() & 0xFF, 4u);
  // The version is shared state, so 5.1 is put back for whatever runs next in this process.
  seams::SetVersion(0x0105);
}

TEST(System, ColoursMetricsAndRectangles) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 26);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  RECT r{1, 2, 5, 7};
  OffsetRect(&r, 3, -2);
  EXPECT_EQ(r, (RECT{4, 0, 8, 5}));
  InflateRect(&r, 1, 1);
  EXPECT_EQ(r, (RECT{3, -1, 9, 6}));
  RECT i, a{0, 0, 4, 4}, b{2, 2, 6, 6}, c{4, 0, 6, 2};
  EXPECT_TRUE(IntersectRect(&i, &a, &b));
  EXPECT_EQ(i, (RECT{2, 2, 4, 4}));
  EXPECT_FALSE(IntersectRect(&i, &a, &c));  // touching edges share no pixel
  EXPECT_TRUE(PtInRect(&a, POINT{3, 3}));
  // The right and bottom edges lie outside a rectangle: with Right at 4, x = 3 is in and x = 4 is
  // out.
  EXPECT_FALSE(PtInRect(&a, POINT{4, 3}));
  // MulDiv rounds to nearest, halves away from zero: -8.25 gives -8, 2.5 gives 3 and -2.5 gives
  // -3.
  EXPECT_EQ(MulDiv(-11, 72, 96), -8);
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
}

}  // namespace
