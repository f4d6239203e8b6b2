// Reading through the driver manager: sort orders, parameters, NULL and empty values, long values,
// result descriptions, with both the wide and the ANSI functions.
#include <gtest/gtest.h>

#include <algorithm>

#include "Fixtures.h"
#include "OdbcClient.h"
#include "win/CodePage.h"

namespace {

// Picks one column out of a result. NULL turns into a visible marker, so it cannot pass for an
// empty text in a comparison, and at() throws if a row is too short.
std::vector<std::string> Column(const Rows& rows, size_t col = 0) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.at(col).value_or("<NULL>"));
  return out;
}

// GB2312 order by the code-page bytes: an oracle independent of ICU.
std::vector<std::string> ByGbCodes(std::vector<std::string> v) {
  std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) {
    std::string x = win::Utf8ToAnsi(a), y = win::Utf8ToAnsi(b);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
      // Bytes of Chinese characters are above 0x7F. Where char is signed they would be negative
      // and sort before ASCII, so they are compared as unsigned.
      return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
  });
  return v;
}

// The static is initialised on the first call, so the database is written once per process and
// shared by the tests that read it.
const std::string& HerbFile() {
  static const std::string path = WriteDatabase("herbs.mdb", HerbDatabase());
  return path;
}

// Each test of this fixture runs once per Api value, with a new client and connection each time.
class HerbQueries : public ::testing::TestWithParam<Api> {
 protected:
  void SetUp() override {
    client_ = std::make_unique<OdbcClient>(GetParam());
    // Connect returns a failure, or nothing on success, hence ASSERT_FALSE; the diagnostics are
    // read only when there is one.
    auto f = client_->Connect(FileConnection(HerbFile()));
    ASSERT_FALSE(f) << f->diag.state << " " << f->diag.message;
  }
  std::unique_ptr<OdbcClient> client_;
};

TEST_P(HerbQueries, CategoriesComeInTheOrderOfTheirGb2312Codes) {
  Rows rows = client_->Query("Select TYPE From RK_XYYJC_TYPE order by TYPE ");
  std::vector<std::string> expected = ByGbCodes(FixtureCategories());
  EXPECT_EQ(Column(rows), expected);
  // The common characters of GB2312 are in pinyin order: an (安) before bu (补) before qing (清).
  EXPECT_EQ(expected.front(), "安神药");
}

TEST_P(HerbQueries, HerbNamesOfOneCategorySortedByName) {
  Rows rows = client_->Query("select TYPE,药物名称 from RK_XYYJC_CONTENT where TYPE=? order by 药物名称",
                             {std::string("补虚药")});
  // The order is checked twice: against the computed one and against a fixed list, so that a
  // mistake in ByGbCodes cannot hide one in the driver. The fixed list follows the pinyin of the
  // first characters: dang, gan, huang, ren.
  EXPECT_EQ(Column(rows, 1), ByGbCodes({"人参", "甘草", "黄芪", "当归"}));
  EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"当归", "甘草", "黄芪", "人参"}));
  for (const auto& r : rows) EXPECT_EQ(r[0], "补虚药");
}

TEST_P(HerbQueries, DetailsByCategoryAndName) {
  Rows rows = client_->Query("select * from RK_XYYJC_CONTENT where TYPE=? and 药物名称=?",
                             {std::string("解表药"), std::string("桂枝")});
  ASSERT_EQ(rows.size(), 1u);
  // Checked before the cells are indexed, since the last one read below is number 13.
  ASSERT_EQ(rows[0].size(), 14u);
  EXPECT_EQ(rows[0][1], "桂枝");
  EXPECT_EQ(rows[0][4], "别名桂枝");
  EXPECT_EQ(rows[0][13], "桂枝的第8段说明。");
  // 人参 exists, but under 补虚药, as the test above shows. An empty result proves that both conditions
  // must hold, not just one of them.
  EXPECT_TRUE(client_->Query("select * from RK_XYYJC_CONTENT where TYPE=? and 药物名称=?",
                             {std::string("解表药"), std::string("人参")})
                  .empty());
}

TEST_P(HerbQueries, BracketedNamesAndColumnLists) {
  // The name is selected before TYPE here, so the cells must follow the order of the select list.
  Rows rows = client_->Query(
      "SELECT [药物名称], [TYPE] FROM [RK_XYYJC_CONTENT] WHERE [TYPE] = ? AND [药物名称] = ? ORDER BY [药物名称]",
      {std::string("清热药"), std::string("黄连")});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<Cell>{std::string("黄连"), std::string("清热药")}));
}

INSTANTIATE_TEST_SUITE_P(Apis, HerbQueries, ::testing::Values(Api::Wide, Api::Ansi),
                         [](const auto& info) { return info.param == Api::Wide ? "Wide" : "Ansi"; });

TEST(GeneralSortOrder, LatinTextIgnoresCaseInOrderAndEquality) {
  mdbw::Database db;
  db.sortOrder = 1033;
  // The table starts without rows; the loop below adds them in an unsorted order, so a driver that
  // ignored the ORDER BY would fail.
  db.tables = {{"Words", {{"W", mdbw::ColumnType::Text, 40}}, {}}};
  for (const char* w : {"banana", "Cherry", "apple", "Banana2", "APPLE PIE", "éclair", "zebra", "Eel"})
    db.tables[0].rows.push_back({std::string(w)});
  std::string path = WriteDatabase("general.mdb", db);
  OdbcClient c(Api::Wide);
  ASSERT_FALSE(c.Connect(FileConnection(path, "")));
  // Comparing bytes would put the capitals first and "éclair" after "zebra". Here "apple" precedes
  // "APPLE PIE" as its shorter prefix, and é counts as e, so "éclair" comes before "Eel" because c
  // precedes e.
  EXPECT_EQ(Column(c.Query("select W from Words order by W")),
            (std::vector<std::string>{"apple", "APPLE PIE", "banana", "Banana2", "Cherry", "éclair", "Eel", "zebra"}));
  // The match ignores case, but the row comes back in its stored spelling.
  EXPECT_EQ(Column(c.Query("select W from Words where W=?", {std::string("CHERRY")})),
            (std::vector<std::string>{"Cherry"}));
}

// Values that look like SQL or carry any characters are only ever data.
class ParameterValues : public ::testing::TestWithParam<std::string> {};

TEST_P(ParameterValues, MatchOnlyTheirOwnRow) {
  // A value's position in this list is also the N of its row, so the query's answer shows exactly
  // which row matched.
  static const std::vector<std::string> values = {"O'Brien", "a\"b", "x'; DELETE FROM T; --", "' OR '1'='1",
                                                  "?", "%", "[TYPE]", "tab\there", "中文'引号\"", "back\\slash"};
  // Runs once, on the first parameter; the later ones reuse the file.
  static const std::string path = [] {
    mdbw::Database db;
    db.tables = {{"T", {{"K", mdbw::ColumnType::Text, 100}, {"N", mdbw::ColumnType::Text, 10}}, {}}};
    for (size_t i = 0; i < values.size(); ++i)
      db.tables[0].rows.push_back({values[i], std::to_string(i)});
    return WriteDatabase("quotes.mdb", db);
  }();
  for (Api api : {Api::Wide, Api::Ansi}) {
    OdbcClient c(api);
    ASSERT_FALSE(c.Connect(FileConnection(path, "")));
    const std::string& v = GetParam();
    Rows rows = c.Query("select N from T where K=?", {v});
    auto pos = std::find(values.begin(), values.end(), v);
    // Two of the instantiated values are missing from the list: "no such" and the one whose bytes
    // are not valid UTF-8. They must find no row, and must not fail in another way or match
    // something else.
    if (pos == values.end()) {
      EXPECT_TRUE(rows.empty()) << v;
    } else {
      ASSERT_EQ(rows.size(), 1u) << v;
      EXPECT_EQ(rows[0][0], std::to_string(pos - values.begin()));
    }
    // The table must still have all its rows after the value with DELETE in it was bound. The
    // count is compared as text, as the client hands cells over.
    EXPECT_EQ(c.Query("select count(*) from T")[0][0], std::to_string(values.size()));
  }
}

// The first ten values repeat the list inside the test and must be kept in step with it; a value
// added only here is expected to find nothing. The tests are named by index because gtest names
// allow no quotes or spaces.
INSTANTIATE_TEST_SUITE_P(Quotes, ParameterValues,
                         ::testing::Values("O'Brien", "a\"b", "x'; DELETE FROM T; --", "' OR '1'='1", "?", "%",
                                           "[TYPE]", "tab\there", "中文'引号\"", "back\\slash", "no such",
                                           std::string("\xFF\xFE bytes")),
                         [](const auto& info) { return "Value" + std::to_string(info.index); });

TEST(Values, NullIsNotTheEmptyText) {
  mdbw::Database db;
  db.tables = {{"T",
                {{"K", mdbw::ColumnType::Text, 10}, {"S", mdbw::ColumnType::Text, 10}, {"M", mdbw::ColumnType::Memo, 0}},
                {{std::string("null"), std::nullopt, std::nullopt},
                 {std::string("empty"), std::string(""), std::string("")},
                 {std::string("blank"), std::string(" "), std::string("\t\r\n")}}}};
  std::string path = WriteDatabase("nulls.mdb", db);
  for (Api api : {Api::Wide, Api::Ansi}) {
    OdbcClient c(api);
    ASSERT_FALSE(c.Connect(FileConnection(path, "")));
    Rows rows = c.Query("select K, S, M from T order by K");
    ASSERT_EQ(rows.size(), 3u);
    // ORDER BY K gives blank, empty, null, whatever the order of insertion. White space must come
    // back untrimmed, in the memo too.
    EXPECT_EQ(rows[0], (std::vector<Cell>{std::string("blank"), std::string(" "), std::string("\t\r\n")}));
    EXPECT_EQ(rows[1], (std::vector<Cell>{std::string("empty"), std::string(""), std::string("")}));
    EXPECT_EQ(rows[2], (std::vector<Cell>{std::string("null"), std::nullopt, std::nullopt}));
    // The row with the empty text must not count as null.
    EXPECT_EQ(Column(c.Query("select K from T where S is null")), (std::vector<std::string>{"null"}));
    // The reverse case: neither NULL nor the single space equals the empty text.
    EXPECT_EQ(Column(c.Query("select K from T where S = ''")), (std::vector<std::string>{"empty"}));
    // A null parameter after IS has to work like the literal NULL above.
    EXPECT_EQ(Column(c.Query("select K from T where S is ?", {std::nullopt})), (std::vector<std::string>{"null"}));
  }
}

TEST(Values, AMegabyteMemoComesWhole) {
  std::string memo;
  // Each line ends with the memo's size before it was added: the first with 0, the second with 25
  // (23 bytes of pattern, one digit, one line feed). As no two lines are alike, a lost, repeated
  // or swapped part shows up.
  const std::string pattern = "当归甘草ABCxyz0123-";  // mixed widths
  while (memo.size() < (1u << 20)) memo += pattern + std::to_string(memo.size()) + "\n";
  mdbw::Database db;
  db.tables = {{"Big", {{"K", mdbw::ColumnType::Text, 10}, {"M", mdbw::ColumnType::Memo, 0}},
                {{std::string("one"), memo}, {std::string("two"), std::string("short")}}}};
  std::string path = WriteDatabase("memo.mdb", db);
  for (Api api : {Api::Wide, Api::Ansi}) {
    // With 4096 bytes the memo has to come in many parts; 3 MiB holds it whole, in UTF-8 and in
    // UTF-16.
    for (size_t chunk : {size_t{4096}, size_t{3 << 20}}) {
      OdbcClient c(api);
      ASSERT_FALSE(c.Connect(FileConnection(path, "")));
      Rows rows = c.Query("select M from Big where K=?", {std::string("one")}, chunk);
      ASSERT_EQ(rows.size(), 1u);
      ASSERT_TRUE(rows[0][0]);
      EXPECT_EQ(rows[0][0]->size(), memo.size()) << "chunk " << chunk;
      // Compared inside EXPECT_TRUE, so that a mismatch does not print two strings of a megabyte
      // each.
      EXPECT_TRUE(*rows[0][0] == memo) << "chunk " << chunk;
    }
  }
}

// SQLGetData in parts never loses a byte, even with buffers smaller than one character.
TEST(Values, PartsOfAnyBufferSizeJoinToTheValue) {
  // Mixes three-byte characters, the full-width brackets among them, with ASCII, so that part
  // borders fall at different places within characters.
  const std::string value = "黄芪 Astragalus membranaceus（蒙古）";
  mdbw::Database db;
  db.tables = {{"T", {{"V", mdbw::ColumnType::Text, 100}}, {{value}}}};
  std::string path = WriteDatabase("parts.mdb", db);
  for (Api api : {Api::Wide, Api::Ansi}) {
    // A buffer holds the terminator and at least one unit: 2 bytes for UTF-8, 4 for UTF-16.
    for (size_t chunk : {api == Api::Wide ? size_t{4} : size_t{2}, size_t{5}, size_t{7}, size_t{64}}) {
      OdbcClient c(api);
      ASSERT_FALSE(c.Connect(FileConnection(path, "")));
      // A 2-byte ANSI buffer carries one byte of text per call, a third of 黄. The odd sizes leave
      // a wide buffer a spare byte: 5 bytes hold one unit, the terminator and one byte unused.
      Rows rows = c.Query("select V from T", {}, chunk);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0][0], value) << "chunk " << chunk << (api == Api::Wide ? " wide" : " ansi");
    }
  }
}

// What SQLDescribeColW, SQLColAttributeW and the parameter functions tell about a statement.
TEST(Describe, ColumnsAndParametersOfAPreparedStatement) {
  OdbcClient c(Api::Wide);
  ASSERT_FALSE(c.Connect(FileConnection(HerbFile())));
  SQLHSTMT st;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.Dbc(), &st), SQL_SUCCESS);
  // Covers a text column, a memo and a computed column. The statement is only prepared, never
  // executed, and no parameter is bound, so the descriptions must be available at that stage.
  std::u16string sql = U16("select 药物名称, 附注, 1+1 AS two from RK_XYYJC_CONTENT where TYPE=? and 药物名称=?");
  ASSERT_EQ(SQLPrepareW(st, reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS), SQL_SUCCESS);
  SQLSMALLINT n = 0;
  ASSERT_EQ(SQLNumParams(st, &n), SQL_SUCCESS);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(SQLNumResultCols(st, &n), SQL_SUCCESS);
  EXPECT_EQ(n, 3);
  struct Expect {
    std::string name;
    SQLSMALLINT type;
    SQLULEN size;
  } expected[] = {{"药物名称", SQL_WVARCHAR, 255}, {"附注", SQL_WLONGVARCHAR, 1073741823}, {"two", SQL_WVARCHAR, 255}};
  // ODBC counts columns from 1, the expected array from 0.
  for (SQLUSMALLINT i = 1; i <= 3; ++i) {
    SQLWCHAR name[64];
    SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    // Here the buffer size and the returned length count UTF-16 units, so 药物名称 gives 4.
    ASSERT_EQ(SQLDescribeColW(st, i, name, 64, &len, &type, &size, &digits, &nullable), SQL_SUCCESS);
    EXPECT_EQ(U8(std::u16string(reinterpret_cast<char16_t*>(name), len)), expected[i - 1].name);
    EXPECT_EQ(type, expected[i - 1].type);
    EXPECT_EQ(size, expected[i - 1].size);
    SQLWCHAR label[64];
    SQLSMALLINT bytes = 0;
    // Here both count bytes, hence sizeof and the factor 2 below: the same name gives 8.
    ASSERT_EQ(SQLColAttributeW(st, i, SQL_DESC_LABEL, label, sizeof label, &bytes, nullptr), SQL_SUCCESS);
    EXPECT_EQ(bytes, static_cast<SQLSMALLINT>(U16(expected[i - 1].name).size() * 2));
  }
  // A name that does not fit is cut at a character and reported in full length.
  SQLWCHAR small[3];
  SQLSMALLINT len = 0;
  // Three units hold two characters and the terminator. The length still tells all 4, so a caller
  // can see how much room it needs.
  EXPECT_EQ(SQLDescribeColW(st, 1, small, 3, &len, nullptr, nullptr, nullptr, nullptr), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(U8(std::u16string(reinterpret_cast<char16_t*>(small))), "药物");
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

TEST(Describe, TypeInfoAndTablesForGenericClients) {
  OdbcClient c(Api::Ansi);
  ASSERT_FALSE(c.Connect(FileConnection(HerbFile())));
  SQLHSTMT st;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.Dbc(), &st), SQL_SUCCESS);
  // Null arguments set no filter, so all tables are listed.
  ASSERT_EQ(SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  std::vector<std::string> tables;
  while (SQLFetch(st) == SQL_SUCCESS) {
    char name[128];
    SQLLEN ind;
    // Column 3 of the SQLTables result is the table name.
    SQLGetData(st, 3, SQL_C_CHAR, name, sizeof name, &ind);
    tables.push_back(name);
  }
  // The order is part of the check, and it is not alphabetical.
  EXPECT_EQ(tables, (std::vector<std::string>{"RK_XYYJC_TYPE", "RK_XYYJC_CONTENT"}));
  // The statement is used again below; with its cursor still open, the next catalog call would be
  // refused.
  SQLCloseCursor(st);
  ASSERT_EQ(SQLGetTypeInfo(st, SQL_WVARCHAR), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  SQLSMALLINT dataType = 0;
  SQLLEN ind;
  // Column 2 is the type code. The buffer length of 0 does no harm, because ODBC ignores it for
  // fixed-length C types.
  ASSERT_EQ(SQLGetData(st, 2, SQL_C_SSHORT, &dataType, 0, &ind), SQL_SUCCESS);
  EXPECT_EQ(dataType, SQL_WVARCHAR);
  // Asking for one type must give exactly one row, not the whole type list.
  EXPECT_EQ(SQLFetch(st), SQL_NO_DATA);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

}  // namespace
