// driver_bench [HERBS]: writes a database of HERBS herbs (default 20,000; 50 to a category) with
// texts of realistic length, then times, in one process, each figure the median of several rounds:
//   - the reference scans: reading the whole file, one libmdb scan of both tables with only the
//     tree's columns bound, and one with every column bound;
//   - through the driver manager and the driver (wide functions, as the program calls them), each
//     round on a new connection: connect, the category query, every category's herb-name query (the
//     first of them loads the columns), and details queries of many different herbs;
// and prints the peak memory of the process.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LargeDatabase.h"
#include "OdbcSandbox.h"
#include "win/CodePage.h"

namespace {

constexpr const char* kPassword = "135-79086420";
constexpr int kRounds = 7;
constexpr int kDetails = 200;

using largedb::Clock;
using largedb::Ms;
using largedb::StatusKb;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Row(const std::string& what, const std::vector<double>& ms) {
  std::printf("| %-58s | %9.2f | %9.2f |\n", what.c_str(), Median(ms), *std::min_element(ms.begin(), ms.end()));
}

std::u16string W(const std::string& s) { return win::Utf8ToWide(s); }
SQLWCHAR* P(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

// Reads every column of every row as UTF-16, as the data layer does; returns the row count and,
// when asked, the values of one column.
size_t Drain(SQLHSTMT st, SQLUSMALLINT keep = 0, std::vector<std::u16string>* kept = nullptr) {
  SQLSMALLINT cols = 0;
  SQLNumResultCols(st, &cols);
  std::vector<char> buf(65536);
  size_t rows = 0;
  while (SQL_SUCCEEDED(SQLFetch(st))) {
    ++rows;
    for (SQLUSMALLINT c = 1; c <= cols; ++c) {
      SQLLEN ind;
      std::u16string value;
      SQLRETURN rc;
      while (SQL_SUCCEEDED(rc = SQLGetData(st, c, SQL_C_WCHAR, buf.data(), static_cast<SQLLEN>(buf.size()), &ind)) &&
             ind != SQL_NULL_DATA) {
        if (c == keep) value += reinterpret_cast<const char16_t*>(buf.data());
        if (rc == SQL_SUCCESS) break;
      }
      if (kept && c == keep) kept->push_back(value);
    }
  }
  SQLCloseCursor(st);
  return rows;
}

bool Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h, const char* what) {
  if (SQL_SUCCEEDED(rc)) return true;
  SQLWCHAR state[6] = {}, msg[512] = {};
  SQLINTEGER native;
  SQLSMALLINT len;
  SQLGetDiagRecW(type, h, 1, state, &native, msg, 512, &len);
  std::fprintf(stderr, "%s failed: %s\n", what,
               win::WideToUtf8(std::u16string(reinterpret_cast<char16_t*>(msg))).c_str());
  return false;
}

// One query with wide parameters, drained; returns the rows (or -1 on failure).
long Query(SQLHDBC dbc, const std::u16string& sql, std::vector<std::u16string> params, SQLUSMALLINT keep = 0,
           std::vector<std::u16string>* kept = nullptr) {
  SQLHSTMT q;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &q);
  std::u16string text = sql;
  std::vector<SQLLEN> ind(params.size());
  SQLPrepareW(q, P(text), SQL_NTS);
  for (size_t i = 0; i < params.size(); ++i) {
    ind[i] = static_cast<SQLLEN>(params[i].size() * 2);
    SQLBindParameter(q, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                     std::max<size_t>(params[i].size(), 1), 0, P(params[i]), ind[i] + 2, &ind[i]);
  }
  if (!Check(SQLExecute(q), SQL_HANDLE_STMT, q, "query")) return -1;
  long n = static_cast<long>(Drain(q, keep, kept));
  SQLFreeHandle(SQL_HANDLE_STMT, q);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  OdbcSandbox sandbox;  // before the first ODBC call
  const largedb::Shape shape = largedb::ShapeFromArgs(argc, argv);
  std::string path = sandbox.Folder() + "/bench.mdb";
  auto t0 = Clock::now();
  // The file is written by a child process, so that the memory figures below are the reader's alone.
  if (!largedb::WriteInChild(path, kPassword, shape)) return 1;
  std::printf("database: %d categories, %d herbs, %.1f MB file (written in %.0f ms)\n\n", shape.categories,
              shape.Herbs(), static_cast<double>(std::filesystem::file_size(path)) / (1024 * 1024),
              Ms(t0, Clock::now()));
  std::printf("| %-58s | %9s | %9s |\n|---|---|---|\n", "step (ms)", "median", "min");

  std::vector<double> cat, tree, full;
  size_t rows = 0;
  for (int r = 0; r < kRounds; ++r) {
    t0 = Clock::now();
    largedb::ReadWholeFile(path);
    cat.push_back(Ms(t0, Clock::now()));
    t0 = Clock::now();
    rows = largedb::LibmdbScan(path, true);
    tree.push_back(Ms(t0, Clock::now()));
    t0 = Clock::now();
    largedb::LibmdbScan(path, false);
    full.push_back(Ms(t0, Clock::now()));
  }
  Row("reading the whole file (reference)", cat);
  Row("libmdb scan, tree columns bound (reference, " + std::to_string(rows) + " rows)", tree);
  Row("libmdb scan, every column bound (reference)", full);
  double referencePeak = StatusKb("VmHWM") / 1024.0;

  SQLHENV env;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  std::u16string cs = W("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + path + ";PWD=" + kPassword);
  const std::u16string q1 = W("Select TYPE From RK_XYYJC_TYPE order by TYPE ");
  const std::u16string q2 = W("select TYPE,药物名称 from RK_XYYJC_CONTENT where TYPE=? order by 药物名称");
  const std::u16string q3 = W("select * from RK_XYYJC_CONTENT where TYPE=? and 药物名称=?");
  std::vector<double> connect, categoryQuery, firstHerbs, allHerbs, wholeTree, details;
  size_t herbRows = 0;
  double firstRoundPeak = 0;
  for (int r = 0; r < kRounds; ++r) {
    SQLHDBC dbc;
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    t0 = Clock::now();
    if (!Check(SQLDriverConnectW(dbc, nullptr, P(cs), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
               SQL_HANDLE_DBC, dbc, "connect"))
      return 1;
    auto t1 = Clock::now();
    std::vector<std::u16string> categories;
    if (Query(dbc, q1, {}, 1, &categories) < 0) return 1;
    auto t2 = Clock::now();
    // One statement per category, as the tree build does: prepare, bind, execute, read, free.
    std::vector<std::pair<std::u16string, std::u16string>> herbs;  // a few of each category
    herbRows = 0;
    double first = -1;
    for (const std::u16string& c : categories) {
      auto a = Clock::now();
      std::vector<std::u16string> names;
      long n = Query(dbc, q2, {c}, 2, &names);
      if (n < 0) return 1;
      if (first < 0) first = Ms(a, Clock::now());
      herbRows += static_cast<size_t>(n);
      if (!names.empty()) herbs.emplace_back(c, names[(herbs.size() * 13) % names.size()]);
    }
    auto t3 = Clock::now();
    connect.push_back(Ms(t0, t1));
    categoryQuery.push_back(Ms(t1, t2));
    if (first >= 0) firstHerbs.push_back(first);
    allHerbs.push_back(Ms(t2, t3));
    wholeTree.push_back(Ms(t0, t3));
    if (r == 0) firstRoundPeak = StatusKb("VmHWM") / 1024.0;
    for (int i = 0; i < kDetails && !herbs.empty(); ++i) {
      const auto& [c, h] = herbs[static_cast<size_t>(i * 7) % herbs.size()];
      auto a = Clock::now();
      if (Query(dbc, q3, {c, h}) != 1) {
        std::fprintf(stderr, "the details query did not find its herb\n");
        return 1;
      }
      details.push_back(Ms(a, Clock::now()));
    }
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  Row("driver: connect", connect);
  Row("driver: category query", categoryQuery);
  if (!firstHerbs.empty()) Row("driver: first herb-name query (loads the columns)", firstHerbs);
  Row("driver: every herb-name query (" + std::to_string(herbRows) + " rows)", allHerbs);
  Row("driver: the whole tree (connect, categories, herb names)", wholeTree);
  if (!details.empty()) Row("driver: details query by category and name", details);
  std::printf("\npeak memory: %.1f MB after the reference scans, %.1f MB after the first tree, %.1f MB at the end\n",
              referencePeak, firstRoundPeak, StatusKb("VmHWM") / 1024.0);
  return 0;
}
