// A table is read from the file as statements need it: columns asked for after others were loaded,
// long values of rows fetched late, statements interleaved on one connection, and equality and order
// over many rows, each checked against the values written into the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "Fixtures.h"
#include "OdbcClient.h"
#include "win/CodePage.h"

namespace {

const mdbw::Database& Herbs() {
  static const mdbw::Database db = HerbDatabase();
  return db;
}

const std::string& HerbFile() {
  static const std::string path = WriteDatabase("loading.mdb", Herbs());
  return path;
}

// GB2312 order by the code-page bytes.
bool GbLess(const std::string& a, const std::string& b) {
  std::string x = win::Utf8ToAnsi(a), y = win::Utf8ToAnsi(b);
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
    return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
  });
}

// The herb rows as written, with the chosen columns (by number), filtered and sorted.
Rows Written(const std::vector<size_t>& columns, bool (*keep)(const std::vector<mdbw::Value>&) = nullptr,
             size_t sortBy = SIZE_MAX) {
  std::vector<std::vector<mdbw::Value>> rows = Herbs().tables[1].rows;
  if (keep) rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const auto& r) { return !keep(r); }), rows.end());
  if (sortBy != SIZE_MAX)
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return GbLess(*a[sortBy], *b[sortBy]); });
  Rows out;
  for (const auto& r : rows) {
    std::vector<Cell> row;
    for (size_t c : columns) row.push_back(r[c]);
    out.push_back(row);
  }
  return out;
}

std::vector<size_t> AllColumns() {
  std::vector<size_t> v(14);
  for (size_t i = 0; i < v.size(); ++i) v[i] = i;
  return v;
}

struct Step {
  std::string sql;
  std::vector<Cell> params;
  Rows expected;
};

std::vector<Step> Steps() {
  return {
      {"select TYPE,药物名称 from RK_XYYJC_CONTENT where TYPE=? order by 药物名称", {std::string("补虚药")},
       Written({0, 1}, [](const auto& r) { return *r[0] == "补虚药"; }, 1)},
      {"select 别名, 附注 from RK_XYYJC_CONTENT where 药物名称=?", {std::string("黄芪")},
       Written({4, 13}, [](const auto& r) { return *r[1] == "黄芪"; })},
      {"select 别名 from RK_XYYJC_CONTENT order by 别名", {}, Written({4}, nullptr, 4)},
      {"select * from RK_XYYJC_CONTENT where 别名=?", {std::string("别名人参")},
       Written(AllColumns(), [](const auto& r) { return *r[1] == "人参"; })},
      {"select 来源, 性味 from RK_XYYJC_CONTENT where TYPE=? and 药物名称=?",
       {std::string("解表药"), std::string("柴胡")}, Written({5, 11}, [](const auto& r) { return *r[1] == "柴胡"; })},
      {"select count(*) from RK_XYYJC_CONTENT", {}, {{std::string("11")}}},
      {"select * from RK_XYYJC_CONTENT", {}, Written(AllColumns())},
  };
}

// Each statement gives the rows written, whatever the statements before it loaded: the steps run in
// order and backwards, each way on a new connection.
TEST(Loading, ColumnsAskedForAfterOthersWereLoaded) {
  std::vector<Step> steps = Steps();
  for (Api api : {Api::Wide, Api::Ansi}) {
    for (bool backwards : {false, true}) {
      OdbcClient c(api);
      ASSERT_FALSE(c.Connect(FileConnection(HerbFile())));
      for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[backwards ? steps.size() - 1 - i : i];
        EXPECT_EQ(c.Query(s.sql, s.params), s.expected) << s.sql << (backwards ? " (backwards)" : "");
      }
    }
  }
}

// Open results on one connection, fetched in turn with other statements run between the fetches,
// give the rows that each gives alone.
TEST(Loading, StatementsInterleavedOnOneConnection) {
  std::vector<Step> steps = Steps();
  steps.push_back(steps[0]);  // the same text twice at once
  steps.push_back(steps[2]);
  OdbcClient c(Api::Wide);
  ASSERT_FALSE(c.Connect(FileConnection(HerbFile())));
  std::vector<std::unique_ptr<OpenResult>> open;
  std::vector<Rows> got(steps.size());
  for (const Step& s : steps) open.push_back(std::make_unique<OpenResult>(c, s.sql, s.params));
  for (bool any = true; any;) {
    any = false;
    for (size_t i = 0; i < open.size(); ++i) {
      std::vector<Cell> row;
      if (!open[i] || !open[i]->Next(row)) {
        open[i].reset();
        continue;
      }
      got[i].push_back(row);
      any = true;
      // A statement of its own between two fetches, reading other rows and their long values.
      EXPECT_EQ(c.Query(steps[3].sql, steps[3].params), steps[3].expected);
    }
  }
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(got[i], steps[i].expected) << steps[i].sql;
}

// A long value that spans pages of its own comes whole for a row fetched after other statements read
// other long values.
TEST(Loading, LongValueOfARowFetchedLate) {
  auto memo = [](const std::string& pattern, size_t bytes) {
    std::string m;
    while (m.size() < bytes) m += pattern + std::to_string(m.size()) + "\n";
    return m;
  };
  const std::vector<std::vector<mdbw::Value>> rows = {{std::string("a"), memo("当归甘草ABC-", 300000)},
                                                      {std::string("b"), memo("黄芪xyz-", 200000)},
                                                      {std::string("c"), std::string("short")},
                                                      {std::string("d"), std::nullopt}};
  mdbw::Database db;
  db.tables = {{"Big", {{"K", mdbw::ColumnType::Text, 10}, {"M", mdbw::ColumnType::Memo, 0}}, rows}};
  std::string path = WriteDatabase("late-memo.mdb", db);
  for (Api api : {Api::Wide, Api::Ansi}) {
    OdbcClient c(api);
    ASSERT_FALSE(c.Connect(FileConnection(path, "")));
    OpenResult all(c, "select K, M from Big order by K desc", {}, 1 << 16);
    std::vector<Cell> row;
    for (size_t i = rows.size(); i-- > 0;) {
      // Another row's long value first, then this row's.
      const auto& other = rows[(i + 1) % rows.size()];
      EXPECT_EQ(c.Query("select M from Big where K=?", {other[0]}, 1 << 16), (Rows{{other[1]}}));
      ASSERT_TRUE(all.Next(row));
      EXPECT_EQ(row[0], rows[i][0]);
      EXPECT_TRUE(row[1] == rows[i][1]) << "row " << *rows[i][0];
    }
    EXPECT_FALSE(all.Next(row));
  }
}

// Equality and order on a table of many rows (General order: case does not count), against the
// values written: NULL, empty and case variants among the keys, each value of V once.
TEST(Loading, EqualityAndOrderOverManyRows) {
  const std::vector<mdbw::Value> keys = {std::nullopt, std::string(""), std::string("apple"), std::string("Apple"),
                                         std::string("banana"), std::string("BANANA"), std::string("cherry"),
                                         std::string("date")};
  std::mt19937 rng(7);
  mdbw::Database db;
  db.sortOrder = 1033;
  db.tables = {{"T",
                {{"K", mdbw::ColumnType::Text, 20}, {"V", mdbw::ColumnType::Text, 20}, {"M", mdbw::ColumnType::Memo, 0}},
                {}}};
  std::vector<int> numbers(1500);
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(i);
  std::shuffle(numbers.begin(), numbers.end(), rng);
  for (int n : numbers) {
    std::string v = "v" + std::to_string(10000 + n);
    db.tables[0].rows.push_back({keys[static_cast<size_t>(n) % keys.size()], v, "m" + v});
  }
  std::string path = WriteDatabase("many.mdb", db);
  auto folded = [](const mdbw::Value& v) {
    std::string s = v.value_or("");
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  // The V (or M) of the rows whose K equals the probe, in V order.
  auto matching = [&](const std::string& probe, bool memo, bool descending) {
    std::vector<std::string> vs;
    for (const auto& r : db.tables[0].rows)
      if (r[0] && folded(r[0]) == folded(probe)) vs.push_back(*r[1]);
    std::sort(vs.begin(), vs.end());
    if (descending) std::reverse(vs.begin(), vs.end());
    Rows out;
    for (const std::string& v : vs) out.push_back({memo ? "m" + v : v});
    return out;
  };
  OdbcClient c(Api::Wide);
  ASSERT_FALSE(c.Connect(FileConnection(path, "")));
  for (const std::string probe : {"apple", "APPLE", "Banana", "", "cherry", "none"}) {
    EXPECT_EQ(c.Query("select V from T where K=? order by V", {probe}), matching(probe, false, false)) << probe;
    EXPECT_EQ(c.Query("select M from T where K=? order by V desc", {probe}), matching(probe, true, true)) << probe;
    Rows one = matching(probe, false, false);
    if (!one.empty()) {
      EXPECT_EQ(c.Query("select V from T where K=? and V=?", {probe, one[0][0]}), Rows{one[0]});
    }
  }
  // Equality with a list of values, each looked up on its own: the order still holds over all.
  Rows either = matching("apple", false, false), bananas = matching("banana", false, false);
  either.insert(either.end(), bananas.begin(), bananas.end());
  std::sort(either.begin(), either.end());
  EXPECT_EQ(c.Query("select V from T where K in (?, ?) order by V", {std::string("BANANA"), std::string("apple")}),
            either);
  EXPECT_TRUE(c.Query("select V from T where K=?", {std::nullopt}).empty());
  EXPECT_EQ(c.Query("select count(*) from T where K is null")[0][0], std::to_string(numbers.size() / keys.size() + 1));
  // Descending order of K: NULL last; between equal keys any order.
  Rows all = c.Query("select K from T order by K desc");
  ASSERT_EQ(all.size(), numbers.size());
  for (size_t i = 1; i < all.size(); ++i) {
    bool ordered = !all[i][0] || (all[i - 1][0] && folded(all[i - 1][0]) >= folded(all[i][0]));
    ASSERT_TRUE(ordered) << "row " << i;
  }
  EXPECT_FALSE(all.back()[0]);
  // A long value filters row by row.
  EXPECT_EQ(c.Query("select V from T where M=?", {std::string("mv10042")}), (Rows{{std::string("v10042")}}));
}

// A parameter of another type than text compares with a Text column as SQLite compares it: a number
// as its text, a blob never equal.
TEST(Loading, EqualityWithNumberAndBlobParameters) {
  mdbw::Database db;
  db.sortOrder = 1033;
  db.tables = {{"T", {{"K", mdbw::ColumnType::Text, 10}}, {}}};
  for (const char* k : {"5", "5.5", "x", "05", "5.0"}) db.tables[0].rows.push_back({std::string(k)});
  std::string path = WriteDatabase("typed.mdb", db);
  OdbcClient c(Api::Wide);
  ASSERT_FALSE(c.Connect(FileConnection(path, "")));
  auto matches = [&](SQLSMALLINT cType, SQLSMALLINT sqlType, SQLPOINTER value, SQLLEN length) {
    SQLHSTMT st;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.Dbc(), &st), SQL_SUCCESS);
    std::u16string sql = U16("select K from T where K = ? order by K");
    SQLLEN ind = length;
    EXPECT_EQ(SQLPrepareW(st, reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLBindParameter(st, 1, SQL_PARAM_INPUT, cType, sqlType, 10, 0, value, length, &ind), SQL_SUCCESS);
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecute(st)));
    std::vector<std::string> keys;
    while (SQLFetch(st) == SQL_SUCCESS) {
      char k[16] = {};
      SQLLEN n = 0;
      SQLGetData(st, 1, SQL_C_CHAR, k, sizeof k, &n);
      keys.push_back(k);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return keys;
  };
  SQLINTEGER five = 5;
  SQLDOUBLE fiveAndAHalf = 5.5, fiveAsDouble = 5.0;
  char blob[] = {'5'};
  EXPECT_EQ(matches(SQL_C_SLONG, SQL_INTEGER, &five, sizeof five), (std::vector<std::string>{"5"}));
  EXPECT_EQ(matches(SQL_C_DOUBLE, SQL_DOUBLE, &fiveAndAHalf, sizeof fiveAndAHalf), (std::vector<std::string>{"5.5"}));
  EXPECT_EQ(matches(SQL_C_DOUBLE, SQL_DOUBLE, &fiveAsDouble, sizeof fiveAsDouble), (std::vector<std::string>{"5.0"}));
  EXPECT_TRUE(matches(SQL_C_BINARY, SQL_BINARY, blob, sizeof blob).empty());
}

}  // namespace
