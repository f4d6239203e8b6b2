// Keyword lists and sort orders, without the driver manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Collation.h"
#include "ConnString.h"
#include "JetText.h"
#include "MdbWriter.h"
#include "Text.h"
#include "win/CodePage.h"

#include <mdbtools.h>  // after the C++ headers: it includes glib inside extern "C"

namespace mdbodbc {
namespace {

TEST(ConnectionString, BracesHoldSeparatorsAndKeywordsIgnoreCase) {
  // Inside braces a semicolon is plain text and a doubled closing brace stands for one, so the
  // path becomes /a;b/c}d.mdb. Spaces around a keyword and its value are dropped, the one inside x
  // y stays. The empty item and junk, which has no equals sign, add nothing, leaving three
  // attributes.
  Attributes a = ParseConnectionString("Driver={Microsoft Access Driver (*.mdb)};dbq={/a;b/c}}d.mdb}; Pwd = x y ;;junk");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(*FindAttribute(a, "DRIVER"), "Microsoft Access Driver (*.mdb)");
  EXPECT_EQ(*FindAttribute(a, "DBQ"), "/a;b/c}d.mdb");
  EXPECT_EQ(*FindAttribute(a, "PWD"), "x y");
  EXPECT_EQ(FindAttribute(a, "DSN"), nullptr);
}

TEST(AttributeList, SemicolonsOrNuls) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded NULs; built from a plain literal, the second string would end
  // after DSN=V.
  for (const std::string& text : {"DSN=V;DBQ=/x.mdb;PWD=1-2"s, "DSN=V\0DBQ=/x.mdb\0PWD=1-2"s}) {
    Attributes a = ParseAttributeList(text);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], (std::pair<std::string, std::string>{"DSN", "V"}));
    EXPECT_EQ(a[1].second, "/x.mdb");
    EXPECT_EQ(a[2].second, "1-2");
  }
}

struct OrderCase {
  uint16_t sortOrder;
  const char* a;
  const char* b;
  int sign;
};

class SortOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SortOrders, CompareAsTheDatabaseSorts) {
  const OrderCase& c = GetParam();
  Collation order(c.sortOrder);
  int r = order.Compare(c.a, c.b);
  // Compare may return any magnitude, so it is reduced to its sign first: -7 gives 0 - 1 = -1, and
  // 0 stays 0.
  EXPECT_EQ((r > 0) - (r < 0), c.sign) << order.Locale() << ": " << c.a << " vs " << c.b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortOrders,
    ::testing::Values(OrderCase{1033, "apple", "APPLE", 0}, OrderCase{1033, "Apple", "banana", -1},
                      OrderCase{1033, "resume", "résumé", -1}, OrderCase{2052, "甘草", "人参", -1},
                      OrderCase{2052, "安神药", "补虚药", -1},
                      // GB2312 codes, not pinyin, beyond the common characters: 亍 (D8A1, chu) before
                      // 丞 (D8A9, cheng), and the last of level 1, 座 (D7F9, zuo), before the first of level 2.
                      OrderCase{2052, "亍", "丞", -1}, OrderCase{2052, "座", "亍", -1},
                      OrderCase{2052, "阿", "亍", -1},
                      OrderCase{2052, "Herba", "HERBA", 0}, OrderCase{2052, "Z", "阿", -1}),
    [](const auto& info) {
      // The index keeps names unique within a sort order: the first case is General0, the fourth
      // ChinesePrc3.
      return (info.param.sortOrder == 1033 ? "General" : "ChinesePrc") + std::to_string(info.index);
    });

struct TextCase {
  const char* name;
  std::string bytes;  // a stored Text value
  bool ownDecoding;   // decoded by the driver itself, not left to libmdb
};

class JetTexts : public ::testing::TestWithParam<TextCase> {};

// The driver's own decoding of Text values gives what libmdb gives.
TEST_P(JetTexts, DecodeAsLibmdbDoes) {
  static MdbHandle* mdb = [] {
    char dir[] = "/tmp/jettext-XXXXXX";
    if (!mkdtemp(dir)) return static_cast<MdbHandle*>(nullptr);
    std::string path = std::string(dir) + "/t.mdb";
    mdbw::WriteMdb(path, mdbw::Database{{{"T", {{"V", mdbw::ColumnType::Text, 10}}, {}}}, "", 2052});
    MdbHandle* h = mdb_open(path.c_str(), MDB_NOFLAGS);
    std::remove(path.c_str());
    rmdir(dir);
    return h;
  }();
  ASSERT_NE(mdb, nullptr);
  const TextCase& c = GetParam();
  const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
  std::string own = "kept:";
  bool decoded = DecodeJetText(p, c.bytes.size(), own);
  EXPECT_EQ(decoded, c.ownDecoding);
  if (!decoded) {
    EXPECT_EQ(own, "kept:");  // nothing appended
    return;
  }
  std::string lib(c.bytes.size() * 3 + 16, '\0');
  int n = mdb_unicode2ascii(mdb, c.bytes.data(), c.bytes.size(), lib.data(), lib.size());
  lib.resize(static_cast<size_t>(std::max(n, 0)));
  EXPECT_EQ(own, "kept:" + lib);
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Cases, JetTexts,
    ::testing::Values(TextCase{"Empty", "", true}, TextCase{"Ucs2Han", "\x04\x9e\xea\x82"s, true},  // 黄芪
                      TextCase{"Ucs2Latin", "H\0e\0r\0b\0a\0"s, true},
                      TextCase{"CompressedAscii", "\xff\xfe" "Herba 1"s, true},
                      TextCase{"CompressedHighBytes", "\xff\xfe" "caf\xe9"s, true},
                      TextCase{"CompressedMixed", "\xff\xfe" "Rx\0\x04\x9e\xea\x82\0!"s, true},
                      TextCase{"CompressedOnlyMark", "\xff\xfe"s, true},
                      TextCase{"ThreeByteUtf8", "\xac\x20\x01\x30"s, true},  // €、
                      TextCase{"SurrogatePair", "\x3d\xd8\x3f\xde"s, false},
                      TextCase{"LoneSurrogate", "A\0\x00\xdc"s, false}, TextCase{"OddLength", "A\0B"s, false},
                      TextCase{"NulCharacter", "A\0\0\0B\0"s, false},
                      TextCase{"CompressedCutInside", "\xff\xfe" "a\0\x04"s, false},
                      TextCase{"NonCharacter", "\xff\xff"s, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The driver's own reading of UTF-8 gives what the code-page layer gives, replacements included.
TEST(Utf16, AsTheCodePageLayerConverts) {
  const std::string cases[] = {"",
                               "plain",
                               "黄芪 Astragalus（蒙古）",
                               "\xF0\x9F\x8C\xBF herb",        // U+1F33F: a surrogate pair
                               "\xEF\xBF\xBF\xEF\xBB\xBF",     // U+FFFF, U+FEFF
                               "a\x80" "b",                    // a lone continuation byte
                               "cut \xE9\xBB",                 // a character cut at the end
                               "\xC0\x80 overlong",            // overlong forms
                               "\xE0\x80\x80",
                               "\xED\xA0\x80 surrogate",       // an encoded surrogate
                               "\xF4\x90\x80\x80 beyond",      // above U+10FFFF
                               "\xF5\x80\x80\x80",
                               "\xFF\xFE bytes",
                               std::string("nul\0inside", 10)};
  for (const std::string& s : cases) EXPECT_EQ(ToUtf16(s), win::Utf8ToWide(s)) << s;
}

}  // namespace
}  // namespace mdbodbc
