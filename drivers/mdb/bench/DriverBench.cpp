// driver_bench [FOLDER]: writes a database of 20,000 herbs in 400 categories with texts of realistic
// length, then times, in one process:
//   - one plain libmdb scan of both tables (the reference: what reading the file costs),
//   - through the driver manager and the driver (wide functions, as the program calls them):
//     connect, the category query, all 400 herb-name queries, one details query;
// and prints the peak and current memory of the process after each step.
#include <sql.h>
#include <sqlext.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <mdbtools.h>  // after the C++ headers: it includes glib inside extern "C"

#include "LargeDatabase.h"
#include "OdbcSandbox.h"
#include "win/CodePage.h"

namespace {

constexpr const char* kPassword = "135-79086420";
using largedb::kCategories;
using largedb::kHerbsPerCategory;

using largedb::Clock;
using largedb::Ms;
using largedb::StatusKb;
void Report(const char* step, double ms) {
  std::printf("%-34s %10.1f ms   peak %7.1f MB   now %7.1f MB\n", step, ms, StatusKb("VmHWM") / 1024.0,
              StatusKb("VmRSS") / 1024.0);
}

// The reference: every row of both tables through libmdb alone, each column bound.
size_t PlainLibmdbScan(const std::string& path) {
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (!mdb) return 0;
  const size_t bindSize = 65536;
  mdb_set_bind_size(mdb, bindSize);
  size_t rows = 0;
  for (const char* name : {"RK_XYYJC_TYPE", "RK_XYYJC_CONTENT"}) {
    MdbTableDef* t = mdb_read_table_by_name(mdb, const_cast<char*>(name), MDB_TABLE);
    if (!t) continue;
    mdb_read_columns(t);
    mdb_rewind_table(t);
    std::vector<std::vector<char>> bufs(t->num_cols, std::vector<char>(bindSize));
    std::vector<int> lens(t->num_cols);
    for (unsigned i = 0; i < t->num_cols; ++i) mdb_bind_column(t, static_cast<int>(i + 1), bufs[i].data(), &lens[i]);
    while (mdb_fetch_row(t)) ++rows;
    mdb_free_tabledef(t);
  }
  mdb_close(mdb);
  return rows;
}

std::u16string W(const std::string& s) { return win::Utf8ToWide(s); }
SQLWCHAR* P(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

// Reads every column of every row as UTF-16, as the data layer does; returns the row count and,
// when asked, the values of one column.
size_t Drain(SQLHSTMT st, SQLUSMALLINT keep = 0, std::vector<std::u16string>* kept = nullptr) {
  SQLSMALLINT cols = 0;
  SQLNumResultCols(st, &cols);
  std::vector<char> buf(8192);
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

}  // namespace

int main() {
  OdbcSandbox sandbox;  // before the first ODBC call
  std::string path = sandbox.Folder() + "/bench.mdb";
  auto t0 = Clock::now();
  // The file is written by a child process, so that the memory figures below are the reader's alone.
  if (!largedb::WriteInChild(path, kPassword)) return 1;
  auto t1 = Clock::now();
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  std::printf("database: %d categories, %d herbs, %.1f MB file (written in %.0f ms)\n", kCategories,
              kCategories * kHerbsPerCategory,
              static_cast<double>(f.tellg()) / (1024 * 1024), Ms(t0, t1));
  Report("start", 0);

  t0 = Clock::now();
  size_t scanned = PlainLibmdbScan(path);
  t1 = Clock::now();
  Report(("libmdb scan (" + std::to_string(scanned) + " rows)").c_str(), Ms(t0, t1));

  SQLHENV env;
  SQLHDBC dbc;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::u16string cs = W("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + path + ";PWD=" + kPassword);
  t0 = Clock::now();
  if (!Check(SQLDriverConnectW(dbc, nullptr, P(cs), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
             SQL_HANDLE_DBC, dbc, "connect"))
    return 1;
  t1 = Clock::now();
  Report("connect", Ms(t0, t1));

  SQLHSTMT st;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
  std::u16string q1 = W("Select TYPE From RK_XYYJC_TYPE order by TYPE ");
  t0 = Clock::now();
  if (!Check(SQLExecDirectW(st, P(q1), SQL_NTS), SQL_HANDLE_STMT, st, "category query")) return 1;
  std::vector<std::u16string> categories;
  size_t n = Drain(st, 1, &categories);
  t1 = Clock::now();
  Report(("category query (" + std::to_string(n) + " rows)").c_str(), Ms(t0, t1));

  // One query object per category, as the tree build does: prepare, bind, open, read, close.
  std::u16string q2 = W("select TYPE,药物名称 from RK_XYYJC_CONTENT where TYPE=? order by 药物名称");
  size_t total = 0;
  double first = 0;
  t0 = Clock::now();
  std::u16string someCategory, someHerb;
  for (const std::u16string& c : categories) {
    auto a = Clock::now();
    SQLHSTMT q;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &q);
    std::u16string v = c;
    SQLLEN ind = static_cast<SQLLEN>(v.size() * 2);
    SQLPrepareW(q, P(q2), SQL_NTS);
    SQLBindParameter(q, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, v.size(), 0, P(v), ind, &ind);
    if (!Check(SQLExecute(q), SQL_HANDLE_STMT, q, "herb-name query")) return 1;
    std::vector<std::u16string> names;
    total += Drain(q, 2, &names);
    if (&c == &categories[categories.size() / 2] && !names.empty()) {
      someCategory = c;
      someHerb = names[names.size() / 3];
    }
    SQLFreeHandle(SQL_HANDLE_STMT, q);
    if (first == 0) first = Ms(a, Clock::now());
  }
  t1 = Clock::now();
  std::printf("  (the first herb-name query, which loads the table: %.1f ms)\n", first);
  Report(("400 herb-name queries (" + std::to_string(total) + " rows)").c_str(), Ms(t0, t1));

  std::u16string q3 = W("select * from RK_XYYJC_CONTENT where TYPE=? and 药物名称=?");
  std::u16string a = someCategory;
  std::u16string b = someHerb;
  SQLLEN ia = static_cast<SQLLEN>(a.size() * 2), ib = static_cast<SQLLEN>(b.size() * 2);
  t0 = Clock::now();
  SQLPrepareW(st, P(q3), SQL_NTS);
  SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, a.size(), 0, P(a), ia, &ia);
  SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, b.size(), 0, P(b), ib, &ib);
  if (!Check(SQLExecute(st), SQL_HANDLE_STMT, st, "details query")) return 1;
  n = Drain(st);
  t1 = Clock::now();
  Report(("details query (" + std::to_string(n) + " row)").c_str(), Ms(t0, t1));

  SQLFreeHandle(SQL_HANDLE_STMT, st);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  Report("disconnected", 0);
  return 0;
}
