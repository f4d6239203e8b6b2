// The sample herb database: its source holds what the program needs, and the built file holds
// exactly the source's values.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "HerbTables.h"
#include "JetHeader.h"
#include "Readers.h"
#include "SourceFile.h"
#include "win/CodePage.h"

namespace {

// The reference points into db, which must outlive it. A missing table throws, which fails the
// calling test.
const mdbw::Table& Find(const mdbw::Database& db, const std::string& name) {
  for (const mdbw::Table& t : db.tables)
    if (t.name == name) return t;
  throw std::runtime_error("no table " + name);
}

TEST(SampleDatabase, SourceHoldsCategoriesAndCompleteHerbRecords) {
  mdbw::Database db = mdbw::ReadSourceFile(HERB_SAMPLE_SOURCE);
  EXPECT_TRUE(std::regex_match(db.password, std::regex("[0-9]{3}-[0-9]{8}")));
  EXPECT_EQ(db.sortOrder, 2052);

  const mdbw::Table& types = Find(db, "RK_XYYJC_TYPE");
  ASSERT_EQ(types.columns.size(), 1u);
  EXPECT_EQ(types.columns[0].name, "TYPE");
  std::set<std::string> categories;
  for (const auto& row : types.rows) {
    ASSERT_TRUE(row[0] && !row[0]->empty());
    // insert reports false in second when the category was already there.
    EXPECT_TRUE(categories.insert(*row[0]).second) << "category twice: " << *row[0];
  }
  EXPECT_GE(categories.size(), 6u);

  const mdbw::Table& herbs = Find(db, "RK_XYYJC_CONTENT");
  const std::vector<std::string>& columns = mdbw::HerbColumns();
  ASSERT_EQ(herbs.columns.size(), columns.size());
  // Order matters as well as names, since the loop below labels value i with columns[i].
  for (size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(herbs.columns[i].name, columns[i]);
  EXPECT_GE(herbs.rows.size(), 30u);
  std::set<std::string> used, names;
  size_t longTexts = 0;
  for (const auto& row : herbs.rows) {
    ASSERT_TRUE(row[1]);
    // The key joins category and name, so one herb may stand under two categories but not twice
    // under the same one.
    EXPECT_TRUE(names.insert(*row[0] + "/" + *row[1]).second) << "herb twice: " << *row[1];
    for (size_t i = 0; i < row.size(); ++i) {
      ASSERT_TRUE(row[i] && !row[i]->empty()) << *row[1] << ": " << columns[i] << " is empty";
      // A character the ANSI code page lacks does not survive the trip there and back, so the
      // texts differ.
      EXPECT_EQ(win::AnsiToUtf8(win::Utf8ToAnsi(*row[i])), *row[i]) << *row[1] << ": " << columns[i]
                                                                   << " holds a character outside GBK";
      // Length is taken in wide units, not UTF-8 bytes: a common Chinese character counts 1 here
      // but 3 in UTF-8.
      if (win::Utf8ToWide(*row[i]).size() >= 300) ++longTexts;
    }
    EXPECT_TRUE(categories.count(*row[0])) << *row[1] << " has an unknown category " << *row[0];
    used.insert(*row[0]);
  }
  EXPECT_GE(longTexts, 3u);
  // The subtraction counts unused categories because each used one is expected above to be a known
  // one; 7 categories with 6 in use give 1.
  EXPECT_EQ(categories.size() - used.size(), 1u) << "exactly one category without herbs";
}

TEST(SampleDatabase, BuiltFileHoldsTheSourceExactly) {
  mdbw::Database db = mdbw::ReadSourceFile(HERB_SAMPLE_SOURCE);
  // Compared as a vector, so the order of the tables counts too.
  EXPECT_EQ(readers::MdbTables(HERB_SAMPLE_DB), (std::vector<std::string>{"RK_XYYJC_TYPE", "RK_XYYJC_CONTENT"}));
  for (const mdbw::Table& t : db.tables) {
    readers::LibTable lib = readers::LibMdbRead(HERB_SAMPLE_DB, t.name);
    EXPECT_EQ(lib.rows, t.rows) << t.name;
    readers::Rows exported = readers::MdbExport(HERB_SAMPLE_DB, t.name);
    // Direct equality works only while the source has no empty texts, as mdb-export's result gives
    // those back as nullopt. The test above requires non-empty values in both tables.
    EXPECT_EQ(exported, t.rows) << t.name;
  }
  std::ifstream in(HERB_SAMPLE_DB, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  jet::Header h = jet::DecodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // The header yields the password as wide text, the source as UTF-8, so one side is converted
  // first.
  EXPECT_EQ(win::WideToUtf8(h.password), db.password);
  EXPECT_EQ(h.sortOrder, 2052);
}

}  // namespace
