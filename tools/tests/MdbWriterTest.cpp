// Files written by the writer, read back by mdbtools (programs and library).
#include <gtest/gtest.h>
#include <mdbtools.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "HerbTables.h"
#include "JetHeader.h"
#include "MdbWriter.h"
#include "Readers.h"
#include "win/CodePage.h"

namespace fs = std::filesystem;
using mdbw::Column;
using mdbw::ColumnType;
using mdbw::Database;
using mdbw::Table;
using mdbw::Value;

namespace {

// Gives a test its own directory and removes it with its content in the destructor, which also
// runs when an ASSERT macro returns from the test early.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "mdbwriter-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the path is
    // known only after the call.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Here n counts copies, not bytes: Repeat("药", 512) has 512 characters but 1536 bytes of UTF-8.
std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A file that cannot be opened gives an empty vector, so callers check the size or the content
// afterwards.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Jet stores numbers low byte first. Combining single bytes works at odd addresses and on hosts of
// either byte order.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Counted in bytes of UTF-8, not in characters.
constexpr size_t kExportLimit = 200000;

// Describes a value briefly: NULL, or its length and where it first differs from the expected one.
std::string Describe(const Value& v, const Value& expected) {
  if (!v) return "NULL";
  std::string d = std::to_string(v->size()) + " bytes";
  // EXPECT_VALUE passes nullopt when it describes the expected value itself; there is then nothing
  // to compare with, and the position is left out.
  if (expected) {
    size_t i = 0;
    while (i < v->size() && i < expected->size() && (*v)[i] == (*expected)[i]) ++i;
    d += ", first difference at byte " + std::to_string(i) + " of " + std::to_string(expected->size());
  }
  // Longer values are not printed, as a memo of a megabyte would bury the rest of the test output.
  if (v->size() <= 80) d += ": \"" + *v + "\"";
  return d;
}

// Returns from the calling function at the first mismatch, so one broken table does not report
// thousands of values, and it fits only functions that return void. The arguments are evaluated
// more than once and must have no side effects. The last one is pasted behind "<<", which is why
// callers can pass a chain such as "row " << r.
#define EXPECT_VALUE(actual, expected, where)                                                       \
  do {                                                                                               \
    if ((actual) != (expected)) {                                                                    \
      ADD_FAILURE() << where << ": got " << Describe(actual, expected) << ", expected "             \
                    << Describe(expected, std::nullopt);                                                 \
      return;                                                                                        \
    }                                                                                                \
  } while (0)

// Checks every value of a table through mdb-export and libmdb.
void ExpectRoundTrip(const std::string& file, const Table& t, size_t bindSize = 1 << 16) {
  // The two readers check different things. mdb-export shows the values as a program prints them,
  // while the libmdb pass further down also compares column names, types and sizes. A mismatch in
  // the first pass ends the function before the second one starts.
  readers::Rows exported = readers::MdbExport(file, t.name);
  ASSERT_EQ(exported.size(), t.rows.size()) << "mdb-export of " << t.name;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    ASSERT_EQ(exported[r].size(), t.columns.size()) << "mdb-export row " << r;
    for (size_t c = 0; c < t.columns.size(); ++c) {
      // The expected value is converted to the form that mdb-export prints, whereas the libmdb
      // values are compared with the original text.
      Value expected = readers::AsExported(t.rows[r][c]);
      // mdb-export prints at most its buffer's worth of a value (about 200,000 bytes).
      const Value& got = exported[r][c];
      // A cut value passes if it is 199,996 to 200,000 bytes long and is the beginning of the
      // expected one. The slack of 4 is the greatest length of a UTF-8 character. What lies behind
      // the cut is checked by the libmdb pass alone.
      if (expected && got && expected->size() > kExportLimit && got->size() >= kExportLimit - 4 &&
          got->size() <= kExportLimit && expected->starts_with(*got))
        continue;
      EXPECT_VALUE(got, expected, "mdb-export row " << r << " column " << c);
    }
  }
  readers::LibTable lib = readers::LibMdbRead(file, t.name, bindSize);
  ASSERT_EQ(lib.columns.size(), t.columns.size());
  for (size_t c = 0; c < t.columns.size(); ++c) {
    EXPECT_EQ(lib.columns[c], t.columns[c].name);
    if (t.columns[c].type == ColumnType::Text) {
      EXPECT_EQ(lib.types[c], MDB_TEXT);
      // libmdb reports the size in bytes, two for each UTF-16 unit: a column of 50 characters
      // gives 100.
      EXPECT_EQ(lib.sizes[c], t.columns[c].maxChars * 2);
    } else {
      EXPECT_EQ(lib.types[c], MDB_MEMO);
    }
  }
  ASSERT_EQ(lib.rows.size(), t.rows.size()) << "libmdb rows of " << t.name;
  for (size_t r = 0; r < t.rows.size(); ++r)
    for (size_t c = 0; c < t.columns.size(); ++c)
      EXPECT_VALUE(lib.rows[r][c], t.rows[r][c], "libmdb row " << r << " column " << c);
}

// Texts that stress the text encoding: compressible Latin, characters whose low byte is 0,
// mode switches, surrogate pairs, blanks and line breaks.
const std::vector<std::string> kTexts = {
    "",
    "a",
    "plain ASCII text",
    "解表药",
    "一",                                   // U+4E00: low byte 0
    "\xE3\x80\x80" "full-width blank",     // U+3000
    "\xC4\x80",                             // U+0100
    "mixed 中文 and Latin, 一 inside",
    "中a文b字c",
    "x中",
    "中x",
    "Ünïcödé Latin-1 éàç",
    "\"quoted\" and 'single' quotes, commas, ;semicolons;",
    "line one\r\nline two\nline three\rend",
    "\ttab first, tab last\t",
    "  leading and trailing blanks  ",
    "back\\slash and 100% and #hash",
    "只有中文的一段较长的文字，用来检验双字节字符的往返是否逐字节一致。",
};

TEST(MdbWriter, TextValuesRoundTripThroughEveryReader) {
  TempDir dir;
  Table t{"文本表", {{"编号", ColumnType::Text, 10}, {"内容", ColumnType::Text, 255}, {"备注", ColumnType::Memo}}, {}};
  // The memo column takes the list backwards, so each text is tried both as Text and as Memo,
  // usually next to a different one.
  for (size_t i = 0; i < kTexts.size(); ++i) {
    t.rows.push_back({std::to_string(i), kTexts[i], kTexts[kTexts.size() - 1 - i]});
  }
  // This row and the next keep NULL and the empty text apart: a writer or reader that merged them
  // would fail in one of the two.
  t.rows.push_back({"nulls", std::nullopt, std::nullopt});
  t.rows.push_back({std::nullopt, "", ""});
  // The Text limit counts characters: 255 of these fit the column although they are 765 bytes of
  // UTF-8.
  t.rows.push_back({"max", Repeat("字", 255), Repeat("ab", 600)});
  std::string file = dir.File("texts.mdb");
  mdbw::WriteMdb(file, Database{{t}, "", 2052});
  EXPECT_EQ(readers::MdbTables(file), std::vector<std::string>{"文本表"});
  ExpectRoundTrip(file, t);
}

// Memo values of every storage: inline, one long-value row, and chains over many pages, with the
// sizes around each boundary.
TEST(MdbWriter, MemoValuesOfEverySizeRoundTrip) {
  TempDir dir;
  Table t{"Memos", {{"N", ColumnType::Text, 20}, {"M", ColumnType::Memo}, {"M2", ColumnType::Memo}}, {}};
  // The lists hold character counts, with neighbours such as 1024 and 1025 to hit both sides of a
  // limit. Some Chinese counts are half of a Latin one: 512, 2040 and 4076 characters of two bytes
  // take as much room as 1024, 4080 and 8152 of one byte.
  const std::vector<size_t> latin = {1, 512, 1024, 1025, 2040, 2041, 4080, 4081, 8152, 8153, 20000, 100000};
  const std::vector<size_t> chinese = {1, 500, 512, 513, 2038, 2040, 2041, 4076, 4077, 30000};
  // The second memo is half as long, so a row can hold two long values of different size. For n =
  // 1 the half is 0 and the second memo is the empty text.
  for (size_t n : latin) t.rows.push_back({"L" + std::to_string(n), Repeat("x", n), Repeat("y", n / 2)});
  for (size_t n : chinese) t.rows.push_back({"C" + std::to_string(n), Repeat("药", n), std::nullopt});
  t.rows.push_back({"mixed", Repeat("名称 name 一\r\n", 3000), ""});
  std::string file = dir.File("memos.mdb");
  mdbw::WriteMdb(file, Database{{t}, "pw", 2052});
  // The longest value here has 100,000 bytes, more than the default bind size of 65,536.
  ExpectRoundTrip(file, t, 1 << 20);
}

TEST(MdbWriter, MegabyteMemoRoundTrips) {
  TempDir dir;
  // At three bytes a character this is 3,150,000 bytes of UTF-8, which is why the bind size below
  // is 4 << 20, or 4,194,304.
  std::string big = Repeat("本草纲目记载药物一千八百余种。", 70000);  // 1,050,000 characters
  std::string latin = Repeat("0123456789abcdef", 70000);
  // The small last row shows whether rows behind the two long values are still written and found
  // correctly.
  Table t{"Big", {{"K", ColumnType::Text, 5}, {"V", ColumnType::Memo}}, {{"cn", big}, {"lat", latin}, {"after", "small"}}};
  std::string file = dir.File("big.mdb");
  mdbw::WriteMdb(file, Database{{t}, "", 2052});
  ExpectRoundTrip(file, t, 4 << 20);
}

TEST(MdbWriter, TwentyThousandRowsRoundTrip) {
  TempDir dir;
  Table t{"Rows", {{"Id", ColumnType::Text, 10}, {"名称", ColumnType::Text, 50}, {"说明", ColumnType::Memo}}, {}};
  for (int i = 0; i < 20000; ++i) {
    Value memo;
    // The test for 7 comes first, so a multiple of 35 is NULL. The long memos have 400 to 695
    // copies of three characters, that is 1200 to 2085 characters, and their changing length
    // varies how the pages fill up.
    if (i % 7 == 0) memo = std::nullopt;
    else if (i % 5 == 0) memo = Repeat("长文本", 400 + i % 300);  // out of the row
    else memo = "第" + std::to_string(i) + "行";
    // Row 0 is a multiple of 7 and of 11, so it has nothing but its id.
    t.rows.push_back({std::to_string(i), i % 11 == 0 ? Value() : Value("药" + std::to_string(i * 7)), memo});
  }
  std::string file = dir.File("rows.mdb");
  mdbw::WriteMdb(file, Database{{t}, "", 2052});
  ExpectRoundTrip(file, t);
}

// A table of more pages than one inline usage map can address (32,736 at 4 KB a page): 100,000 herbs
// of three rows a page. Its map is a reference map, and libmdb reads back every value.
TEST(MdbWriter, HundredThousandHerbsBeyondOneInlineUsageMap) {
  TempDir dir;
  Table t = mdbw::HerbContentTable({"TYPE", "药物名称", "别名", "功能主治"});
  const std::string padding = Repeat("甘", 240), memo = Repeat("草", 380);
  for (int i = 0; i < 100000; ++i)
    t.rows.push_back({"第" + std::to_string(i / 50) + "类", "药" + std::to_string(i), padding + std::to_string(i),
                      i % 9 == 0 ? Value() : Value(memo + std::to_string(i))});
  std::string file = dir.File("herbs.mdb");
  mdbw::WriteMdb(file, Database{{t}, "", 2052});
  EXPECT_GT(fs::file_size(file) / jet::kPageSize, 32736u);

  MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
  ASSERT_NE(mdb, nullptr);
  MdbTableDef* def = mdb_read_table_by_name(mdb, const_cast<char*>("RK_XYYJC_CONTENT"), MDB_TABLE);
  ASSERT_NE(def, nullptr);
  ASSERT_GT(def->map_sz, 0u);
  EXPECT_EQ(def->usage_map[0], 1) << "a reference map";
  mdb_free_tabledef(def);
  mdb_close(mdb);

  readers::LibTable lib = readers::LibMdbRead(file, t.name);
  ASSERT_EQ(lib.rows.size(), t.rows.size());
  for (size_t r = 0; r < t.rows.size(); ++r)
    for (size_t c = 0; c < t.columns.size(); ++c)
      EXPECT_VALUE(lib.rows[r][c], t.rows[r][c], "libmdb row " << r << " column " << c);
}

// Tiny rows: more would fit a page than the 255 that a row pointer can number.
TEST(MdbWriter, DataPagesHoldAtMost255RowsPackedFromTheEnd) {
  TempDir dir;
  Table t{"Tiny", {{"V", ColumnType::Text, 1}}, {}};
  // The rows cycle through NULL, the empty text and "x", the smallest records this table can have.
  for (int i = 0; i < 1000; ++i) t.rows.push_back({i % 3 == 0 ? Value() : Value(i % 3 == 1 ? "" : "x")});
  std::string file = dir.File("tiny.mdb");
  mdbw::WriteMdb(file, Database{{t}, "", 2052});
  ExpectRoundTrip(file, t);

  std::vector<uint8_t> bytes = ReadBytes(file);
  ASSERT_EQ(bytes.size() % jet::kPageSize, 0u);
  size_t pagesOfRows = 0, fullPages = 0;
  // Page 0 is the file header and has a layout of its own, so the scan starts at page 1.
  for (size_t pg = 1; pg < bytes.size() / jet::kPageSize; ++pg) {
    const uint8_t* p = bytes.data() + pg * jet::kPageSize;
    // Type 1 marks a data page. Those of other tables, such as the catalog, are counted too, which
    // is why the totals at the end are lower bounds.
    if (p[0] != 0x01) continue;
    ++pagesOfRows;
    // The row count is at offset 12, and from 14 on follows one two-byte start offset for each
    // row.
    uint16_t rows = Get16(p + 12);
    EXPECT_LE(rows, 255u) << "page " << pg;
    if (rows == 255) ++fullPages;
    // Rows are packed from the end of the page towards the front, so a row takes the bytes from
    // its own offset up to the start of the row before it. Each offset must therefore be smaller
    // than the last, and end finishes as the start of the lowest row.
    size_t end = jet::kPageSize;
    for (uint16_t r = 0; r < rows; ++r) {
      uint16_t off = Get16(p + 14 + 2 * r);
      EXPECT_EQ(off & 0xC000, 0) << "flag bits in a row offset on page " << pg;
      EXPECT_LT(off, end) << "page " << pg << " row " << r;
      end = off;
    }
    // Free space is the gap between the offset table, which ends at 14 + 2 * rows, and the lowest
    // row.
    EXPECT_EQ(Get16(p + 2), end - 14 - 2 * rows) << "free space of page " << pg;
  }
  // 1000 rows are 3 * 255 + 235, so three pages are full and a fourth takes the rest.
  EXPECT_GE(fullPages, 3u);
  EXPECT_GT(pagesOfRows, 3u);
}

TEST(MdbWriter, SchemaShowsTablesAndColumns) {
  TempDir dir;
  Database db;
  db.tables.push_back({"RK_XYYJC_TYPE", {{"TYPE", ColumnType::Text, 50}}, {{"解表药"}}});
  db.tables.push_back({"RK_XYYJC_CONTENT",
                       {{"TYPE", ColumnType::Text, 50}, {"药物名称", ColumnType::Text, 100}, {"功能主治", ColumnType::Memo}},
                       {{"解表药", "麻黄", "发汗散寒"}}});
  db.tables.push_back({"Empty table", {{"A b", ColumnType::Text, 1}}, {}});
  std::string file = dir.File("schema.mdb");
  mdbw::WriteMdb(file, db);
  // The comparison includes the order: tables are listed as they were added.
  EXPECT_EQ(readers::MdbTables(file), (std::vector<std::string>{"RK_XYYJC_TYPE", "RK_XYYJC_CONTENT", "Empty table"}));
  std::string schema = readers::MdbSchema(file);
  EXPECT_NE(schema.find("CREATE TABLE [RK_XYYJC_TYPE]"), std::string::npos) << schema;
  EXPECT_NE(schema.find("[TYPE]\t\t\tText (50)"), std::string::npos) << schema;
  EXPECT_NE(schema.find("[药物名称]\t\t\tText (100)"), std::string::npos) << schema;
  EXPECT_NE(schema.find("[功能主治]\t\t\tMemo/Hyperlink"), std::string::npos) << schema;
  EXPECT_NE(schema.find("CREATE TABLE [Empty table]"), std::string::npos) << schema;
  // For the table without rows this still checks the column names, types and sizes.
  for (const Table& t : db.tables) ExpectRoundTrip(file, t);
}

// Definitions spanning several pages, and a catalog of several pages.
TEST(MdbWriter, WideTablesAndManyTables) {
  TempDir dir;
  Database db;
  // The table starts with two empty rows, which the loop fills one value per column together with
  // the column list.
  Table wide{"Wide", {}, {{}, {}}};
  for (int c = 0; c < 255; ++c) {
    // The number makes the names unique. They have 25 to 27 characters, so at two bytes each the
    // 255 names need more than 12,750 bytes, over three pages of 4096.
    wide.columns.push_back({"第" + std::to_string(c) + "列的一个相当长的列名称用来占满表定义页面的空间", ColumnType::Text, 4});
    wide.rows[0].push_back(std::to_string(c));
    // Alternating NULL and text exercises the null flags over the full width of the record.
    wide.rows[1].push_back(c % 2 ? Value() : Value("中"));
  }
  db.tables.push_back(wide);
  for (int i = 0; i < 300; ++i)
    db.tables.push_back({"表" + std::to_string(i), {{"V", ColumnType::Memo}}, {{std::to_string(i)}}});
  std::string file = dir.File("wide.mdb");
  mdbw::WriteMdb(file, db);
  std::vector<std::string> names = readers::MdbTables(file);
  ASSERT_EQ(names.size(), db.tables.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], db.tables[i].name);
  ExpectRoundTrip(file, db.tables[0]);
  // Index 300 is the last of the 301 tables, the one whose catalog entry comes after all the
  // others.
  ExpectRoundTrip(file, db.tables[300]);
}

TEST(MdbWriter, HeaderCarriesPasswordAndSortOrder) {
  struct Case {
    std::string password;
    uint16_t sortOrder;
  };
  // The last password has exactly 20 characters but 60 bytes of UTF-8, so it fails if the limit is
  // applied to bytes.
  const Case cases[] = {
      {"318-20261221", 2052}, {"", 2052}, {"secret", 1033}, {"二十个字符的密码二十个字符的密码一二三四", 2052}};
  TempDir dir;
  for (const Case& c : cases) {
    // The name stays the same, so from the second case on the writer also has to replace an
    // existing file.
    std::string file = dir.File("h.mdb");
    mdbw::WriteMdb(file, Database{{{"T", {{"A", ColumnType::Text, 5}}, {{"x"}}}}, c.password, c.sortOrder});
    std::vector<uint8_t> bytes = ReadBytes(file);
    jet::Header h = jet::DecodeHeader(bytes.data(), bytes.size());
    EXPECT_EQ(h.dbKey, 0u);
    EXPECT_EQ(h.sortOrder, c.sortOrder);
    EXPECT_EQ(h.codePage, c.sortOrder == 2052 ? 936 : 1252);
    // The date counts days from 30 December 1899; 40000 falls in July 2009, so a date left at zero
    // fails.
    EXPECT_GT(h.created, 40000.0);  // a date of this century
    std::string pw = win::WideToUtf8(h.password);
    EXPECT_EQ(pw, c.password);
    // The tables must stay readable for mdbtools whether a password is set or not.
    EXPECT_EQ(readers::MdbTables(file), std::vector<std::string>{"T"}) << c.password;
  }
}

TEST(MdbWriter, BadInputFailsClearlyAndLeavesTheFileAlone) {
  // The message is a fragment that the error text must contain, not the whole text.
  struct Case {
    const char* what;
    Database db;
    const char* message;
  };
  auto one = [](Table t) { return Database{{std::move(t)}, "", 2052}; };
  const Column text{"A", ColumnType::Text, 5};
  // The record case has nine values that are each allowed, but together they need 9 * 255 * 2 =
  // 4590 bytes, more than a page of 4096. The duplicates differ in case, "A" and "a" or "T" and
  // "t", because names are compared without regard to it.
  std::vector<Case> cases = {
      {"invalid UTF-8 value", one({"T", {text}, {{"\xFF\xFE"}}}), "not valid UTF-8"},
      {"invalid UTF-8 name", one({"T\xC3", {text}, {}}), "not valid UTF-8"},
      {"text too long", one({"T", {text}, {{"abcdef"}}}), "longer than 5 characters"},
      {"record too long",
       one({"T", {{"A", ColumnType::Text, 255}, {"B", ColumnType::Text, 255}, {"C", ColumnType::Text, 255},
                  {"D", ColumnType::Text, 255}, {"E", ColumnType::Text, 255}, {"F", ColumnType::Text, 255},
                  {"G", ColumnType::Text, 255}, {"H", ColumnType::Text, 255}, {"I", ColumnType::Text, 255}},
            {std::vector<Value>(9, Repeat("字", 255))}}),
       "too long for one record"},
      {"value count", one({"T", {text}, {{"a", "b"}}}), "has 2 values for 1 columns"},
      {"no columns", one({"T", {}, {}}), "has no columns"},
      {"empty table name", one({"", {text}, {}}), "name is empty"},
      {"system name", one({"MSysThing", {text}, {}}), "reserved"},
      {"bad character", one({"a.b", {text}, {}}), "cannot hold"},
      {"duplicate column", one({"T", {text, {"a", ColumnType::Memo}}, {}}), "used twice"},
      {"text size 0", one({"T", {{"A", ColumnType::Text, 0}}, {}}), "1 to 255"},
      {"text size 256", one({"T", {{"A", ColumnType::Text, 256}}, {}}), "1 to 255"},
      {"duplicate table", Database{{{"T", {text}, {}}, {"t", {text}, {}}}, "", 2052}, "used twice"},
      {"long password", Database{{}, "123456789012345678901", 2052}, "longer than 20"},
  };
  TempDir dir;
  std::string file = dir.File("keep.mdb");
  // The temporary stream is closed at the end of this statement, so the content is on file before
  // the writer runs.
  std::ofstream(file) << "previous content";
  for (const Case& c : cases) {
    try {
      mdbw::WriteMdb(file, c.db);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
    // Reading the file after each case ties a damaged target to the input that caused it.
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous content") << c.what;
  }
  // The writer puts its temporary file beside the target, so after the failures this directory may
  // hold nothing but keep.mdb.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file).parent_path()), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
}

TEST(MdbWriter, UnwritableTargetFailsClearly) {
  TempDir dir;
  try {
    // The folder for the temporary file does not exist either, so the failure comes when that file
    // is created and not at the final rename.
    mdbw::WriteMdb(dir.File("no/such/folder/x.mdb"), Database{});
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot create"), std::string::npos) << e.what();
  }
}

}  // namespace
