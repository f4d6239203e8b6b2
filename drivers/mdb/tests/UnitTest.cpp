// Keyword lists and sort orders, without the driver manager.
#include <gtest/gtest.h>

#include "Collation.h"
#include "ConnString.h"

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

}  // namespace
}  // namespace mdbodbc
