// The conversions of the ANSI code page character by character give what the converter gives for the
// whole text: every UTF-16 unit, every byte and every pair of a lead byte and another byte, against
// the conversion through UTF-8 (the converter in both steps).
#include <gtest/gtest.h>

#include <string>

#include "win/CodePage.h"

namespace {

TEST(CodePage, EveryUnitToAnsiAsTheConverterGives) {
  for (uint32_t u = 0; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    std::u16string w(1, static_cast<char16_t>(u));
    ASSERT_EQ(win::WideToAnsi(w), win::Utf8ToAnsi(win::WideToUtf8(w))) << "U+" << std::hex << u;
  }
}

TEST(CodePage, EveryCharacterToWideAsTheConverterGives) {
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    ASSERT_EQ(win::AnsiToWide(one), win::Utf8ToWide(win::AnsiToUtf8(one))) << "byte " << b;
    if (!win::IsDBCSLeadByte(static_cast<unsigned char>(b))) continue;
    for (int n = 0; n < 256; ++n) {
      std::string two = one + static_cast<char>(n);
      ASSERT_EQ(win::AnsiToWide(two), win::Utf8ToWide(win::AnsiToUtf8(two))) << "bytes " << b << " " << n;
    }
  }
}

TEST(CodePage, TextsAsTheConverterGives) {
  const std::u16string texts[] = {u"", u"plain", u"黄芪 Astragalus（蒙古）€", u"a\u00e9\u4e00\uffff\u0000z",
                                  u"\U0001F33F herb", std::u16string(1, u'\xd800') + u"lone", u"end\xdc00"};
  for (const std::u16string& w : texts) {
    std::string ansi = win::WideToAnsi(w);
    EXPECT_EQ(ansi, win::Utf8ToAnsi(win::WideToUtf8(w)));
    EXPECT_EQ(win::AnsiToWide(ansi), win::Utf8ToWide(win::AnsiToUtf8(ansi)));
  }
  // A lead byte at the end, and one before a byte that cannot follow it.
  for (const std::string a : {std::string("ab\xb0"), std::string("\xb0 x"), std::string("\xff\x80\x81")})
    EXPECT_EQ(win::AnsiToWide(a), win::Utf8ToWide(win::AnsiToUtf8(a)));
}

}  // namespace
