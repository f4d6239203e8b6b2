// The driver's handles: environment, connection and statement, and the result of a statement.
#pragma once
#include <sql.h>
#include <sqlext.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Diag.h"
#include "Engine.h"

struct sqlite3_stmt;

namespace mdbodbc {

struct Env {
  DiagList diag;
  SQLINTEGER odbcVersion = SQL_OV_ODBC3;
};

struct Stmt;

struct Dbc {
  Env* env = nullptr;
  DiagList diag;
  std::unique_ptr<Engine> engine;  // set while connected
  std::string dsn;
  std::set<Stmt*> stmts;
  SQLUINTEGER loginTimeout = 0;
  SQLUINTEGER autocommit = SQL_AUTOCOMMIT_ON;
};

// What a result column is, for SQLDescribeCol and SQLColAttribute.
struct ColumnDesc {
  std::string name;
  std::string table;       // base table, or empty
  std::string baseColumn;  // base column, or empty
  SQLSMALLINT sqlType = SQL_WVARCHAR;
  SQLULEN size = 255;
  SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
  bool sized = true;  // false for a computed column until its values have been measured
};

// The rows of an open result: either an SQLite statement stepped row by row or rows made by the
// driver (catalog functions).
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual bool Next() = 0;  // moves to the next row; false at the end
  virtual bool IsNull(int col) const = 0;
  virtual std::string_view Text(int col) const = 0;  // UTF-8; col is 0-based
};

// A value of a bound parameter, as SQLBindParameter describes it.
struct ParamBinding {
  SQLSMALLINT ioType = SQL_PARAM_INPUT;
  SQLSMALLINT cType = SQL_C_DEFAULT;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN columnSize = 0;
  SQLPOINTER value = nullptr;
  SQLLEN bufferLength = 0;
  SQLLEN* indicator = nullptr;
};

struct ColBinding {
  SQLSMALLINT cType = SQL_C_CHAR;
  SQLPOINTER value = nullptr;
  SQLLEN bufferLength = 0;
  SQLLEN* indicator = nullptr;
};

struct Stmt {
  Dbc* dbc = nullptr;
  DiagList diag;
  sqlite3_stmt* prepared = nullptr;       // the compiled statement of SQLPrepare/SQLExecDirect
  std::vector<ColumnDesc> columns;        // of the prepared statement or the open catalog result
  std::unique_ptr<Cursor> cursor;         // while a result is open
  bool hasRow = false;                    // the cursor is on a row
  std::map<SQLUSMALLINT, ParamBinding> params;
  std::map<SQLUSMALLINT, ColBinding> bound;
  // SQLGetData in parts: the column being read and how much of it has been returned.
  int getDataCol = -1;
  size_t getDataDone = 0;
  bool getDataFinished = false;
  std::u16string getDataWide;
  bool getDataWideReady = false;
  // Attributes.
  SQLULEN maxRows = 0;
  SQLULEN maxLength = 0;
  SQLULEN queryTimeout = 0;
  SQLULEN* rowsFetched = nullptr;
  SQLUSMALLINT* rowStatus = nullptr;
  SQLULEN rowsInResult = 0;
  std::string cursorName;
  // Stand-ins for the four descriptors, which the driver does not let applications change.
  int descriptors[4] = {};
};

}  // namespace mdbodbc
