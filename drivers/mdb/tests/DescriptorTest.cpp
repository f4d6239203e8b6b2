// Results read as common database libraries read them: the C type from each column's SQL type and its
// signedness, the buffer from its described size. Every value must come whole and in range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "OdbcClient.h"

namespace {

// SQL types that ReadByDescriptors fetches as 64-bit integers; each other type is fetched as wide
// text.
bool IsInteger(SQLSMALLINT t) {
  return t == SQL_SMALLINT || t == SQL_INTEGER || t == SQL_TINYINT || t == SQL_BIGINT;
}

// The rows of an executed statement, each value read with the C type and the buffer that the
// descriptors give; a value that is cut or out of range fails the test.
std::vector<std::vector<std::string>> ReadByDescriptors(SQLHSTMT st) {
  SQLSMALLINT cols = 0;
  // The checks here are EXPECT and not ASSERT, because a fatal assertion can only stand in a
  // function that returns void.
  EXPECT_EQ(SQLNumResultCols(st, &cols), SQL_SUCCESS);
  struct Desc {
    std::string name;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLLEN isUnsigned = 0;
  };
  // ODBC numbers columns from 1, so column c is kept at c - 1. The descriptors are complete before
  // the first fetch, so the buffers depend on what the driver promised and not on the data.
  std::vector<Desc> descs(static_cast<size_t>(cols));
  for (SQLUSMALLINT c = 1; c <= cols; ++c) {
    Desc& d = descs[c - 1u];
    SQLWCHAR name[256];
    SQLSMALLINT nameLen = 0, digits = 0, nullable = 0;
    EXPECT_EQ(SQLDescribeColW(st, c, name, 256, &nameLen, &d.type, &d.size, &digits, &nullable), SQL_SUCCESS);
    d.name = U8(std::u16string(reinterpret_cast<char16_t*>(name), static_cast<size_t>(nameLen)));
    // A numeric attribute comes back through the last argument, so the text buffer is null.
    EXPECT_EQ(SQLColAttributeW(st, c, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &d.isUnsigned), SQL_SUCCESS);
    // A described size of 0 would leave room for the terminator alone in the text buffer below.
    EXPECT_GT(d.size, 0u) << d.name;
  }
  std::vector<std::vector<std::string>> rows;
  while (SQLFetch(st) == SQL_SUCCESS) {
    std::vector<std::string> row;
    for (SQLUSMALLINT c = 1; c <= cols; ++c) {
      const Desc& d = descs[c - 1u];
      SQLLEN ind = 0;
      SQLRETURN rc;
      if (IsInteger(d.type)) {
        long long v = 0;
        // The signedness must be right for negative values: -9 in a column flagged as unsigned
        // would be asked for as SQL_C_UBIGINT, whose range it is outside, and the check of rc
        // below would report it.
        rc = SQLGetData(st, c, d.isUnsigned == SQL_TRUE ? SQL_C_UBIGINT : SQL_C_SBIGINT, &v, sizeof v, &ind);
        row.push_back(ind == SQL_NULL_DATA ? "NULL" : std::to_string(v));
      } else {
        bool isLong = d.type == SQL_WLONGVARCHAR || d.type == SQL_LONGVARCHAR;
        // The described size counts characters without the terminator, hence one more: size 14
        // gives 15 units, passed to SQLGetData as 30 bytes. Long types get a fixed 4096 units
        // whatever size they describe. The vector starts as zeros, so the text is terminated even
        // when the call writes nothing.
        std::vector<SQLWCHAR> buf(isLong ? 4096 : d.size + 1);
        rc = SQLGetData(st, c, SQL_C_WCHAR, buf.data(), static_cast<SQLLEN>(buf.size() * sizeof(SQLWCHAR)), &ind);
        // Only the first part of a long value is read, at most 4095 units and the terminator. For
        // other types a cut value keeps SQL_SUCCESS_WITH_INFO and fails below.
        if (isLong && rc == SQL_SUCCESS_WITH_INFO) rc = SQL_SUCCESS;  // long values come in parts
        row.push_back(ind == SQL_NULL_DATA ? "NULL" : U8(reinterpret_cast<char16_t*>(buf.data())));
      }
      EXPECT_EQ(rc, SQL_SUCCESS) << d.name << " (type " << d.type << ", size " << d.size << "): "
                                 << OdbcClient::FirstDiag(SQL_HANDLE_STMT, st, Api::Wide).message;
    }
    rows.push_back(std::move(row));
  }
  // Closing the cursor keeps the handle, so the tests can run their next statement on it; with the
  // cursor open, that call would be refused.
  SQLFreeStmt(st, SQL_CLOSE);
  return rows;
}

class Descriptors : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the first test to run writes the database and the later ones open the same file.
    static const std::string path = WriteDatabase("descriptors.mdb", HerbDatabase());
    // Connect gives back a failure or nothing, so false means connected.
    ASSERT_FALSE(client_.Connect(FileConnection(path)));
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, client_.Dbc(), &st_), SQL_SUCCESS);
  }
  // Runs before client_ is destroyed, so the statement goes before the connection it belongs to.
  // It also runs when SetUp stops early, and then st_ is still the null handle.
  void TearDown() override { SQLFreeHandle(SQL_HANDLE_STMT, st_); }
  OdbcClient client_{Api::Wide};
  SQLHSTMT st_ = SQL_NULL_HSTMT;
};

TEST_F(Descriptors, ColumnsOfEveryTable) {
  // With no catalog, schema, name or type given, nothing narrows the list of tables.
  ASSERT_EQ(SQLTablesW(st_, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  std::vector<std::string> tables;
  // The names are collected first because the loop below needs st_ again for SQLColumnsW.
  for (const auto& row : ReadByDescriptors(st_)) tables.push_back(row[2]);
  ASSERT_EQ(tables.size(), 2u);
  for (const std::string& table : tables) {
    std::u16string name = U16(table);
    ASSERT_EQ(SQLColumnsW(st_, nullptr, 0, nullptr, 0, reinterpret_cast<SQLWCHAR*>(name.data()), SQL_NTS, nullptr, 0),
              SQL_SUCCESS);
    auto rows = ReadByDescriptors(st_);
    ASSERT_FALSE(rows.empty()) << table;
    for (size_t i = 0; i < rows.size(); ++i) {
      // The table argument is a search pattern in which "_" matches any one character, so each
      // row's own table name is compared. Indexes are the result's column numbers less one: 2 is
      // TABLE_NAME, 4 DATA_TYPE, 16 ORDINAL_POSITION.
      EXPECT_EQ(rows[i][2], table);
      // -9 is SQL_WVARCHAR and -10 is SQL_WLONGVARCHAR.
      EXPECT_TRUE(rows[i][4] == "-9" || rows[i][4] == "-10") << rows[i][3] << ": DATA_TYPE " << rows[i][4];
      EXPECT_EQ(rows[i][16], std::to_string(i + 1)) << "ORDINAL_POSITION";
    }
  }
}

TEST_F(Descriptors, QueriesAndTypes) {
  for (const char* sql : {"select * from RK_XYYJC_CONTENT", "select TYPE from RK_XYYJC_TYPE",
                          "select count(*), max(TYPE), TYPE || TYPE from RK_XYYJC_TYPE"}) {
    std::u16string text = U16(sql);
    ASSERT_EQ(SQLExecDirectW(st_, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS), SQL_SUCCESS) << sql;
    EXPECT_FALSE(ReadByDescriptors(st_).empty()) << sql;
  }
  // Computed columns are as wide as their longest value, no wider (isql prints them so).
  std::u16string text = U16("select count(*), TYPE || TYPE from RK_XYYJC_TYPE group by TYPE || TYPE");
  ASSERT_EQ(SQLExecDirectW(st_, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS), SQL_SUCCESS);
  SQLULEN sizes[2] = {};
  for (SQLUSMALLINT c = 1; c <= 2; ++c)
    ASSERT_EQ(SQLDescribeColW(st_, c, nullptr, 0, nullptr, nullptr, &sizes[c - 1], nullptr, nullptr), SQL_SUCCESS);
  // Eight rows fall into eight groups, so each count is 1, a single digit.
  EXPECT_EQ(sizes[0], 1u);
  EXPECT_EQ(sizes[1], 14u);  // 化痰止咳平喘药 twice
  // Reading the rows also closes the cursor, which frees st_ for SQLGetTypeInfoW.
  EXPECT_EQ(ReadByDescriptors(st_).size(), 8u);
  ASSERT_EQ(SQLGetTypeInfoW(st_, SQL_ALL_TYPES), SQL_SUCCESS);
  EXPECT_FALSE(ReadByDescriptors(st_).empty());
}

}  // namespace
