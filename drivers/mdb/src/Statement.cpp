// Statements: preparing, parameters, execution, result description and fetching.
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Driver.h"

namespace mdbodbc {
namespace {

constexpr SQLULEN kMemoSize = 1073741823;  // the column size of a memo column
constexpr SQLULEN kExpressionSize = 255;   // the column size of a computed result column

// The rows of a statement of the SQL engine; Execute has stepped to the first row already.
class SqliteCursor : public Cursor {
 public:
  // Holds pointers to a statement and an engine that it does not own, so both must outlive the
  // cursor. firstRow tells whether the step taken in Execute found a row.
  SqliteCursor(sqlite3_stmt* s, const Engine* e, bool firstRow) : s_(s), e_(e), pending_(firstRow) {}
  // The reset ends the read and leaves the statement prepared for another Execute. It touches s_,
  // so a cursor has to be destroyed before its statement is released; Prepare and OpenRows keep
  // that order.
  ~SqliteCursor() override { sqlite3_reset(s_); }
  bool Next() override {
    // The first call takes no step: SQLite already stands on the first row, and stepping here
    // would skip it. With three rows, Execute steps once and Next steps from its second call on.
    if (first_) {
      first_ = false;
      return pending_;
    }
    if (done_) return false;
    int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    // Set for the end and for an error alike. After SQLITE_DONE another sqlite3_step would run the
    // statement from its beginning, so later calls stop at the flag.
    done_ = true;
    if (rc == SQLITE_DONE) return false;
    throw e_->Error(rc);
  }
  bool IsNull(int col) const override { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
  std::string_view Text(int col) const override {
    // The text is asked for before the byte count, so that the count is that of the UTF-8 form.
    // The view points into SQLite's memory and holds only until the next step, reset or conversion
    // of that column.
    const unsigned char* p = sqlite3_column_text(s_, col);
    int n = sqlite3_column_bytes(s_, col);
    if (!p) return {};
    return std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  }

 private:
  sqlite3_stmt* s_;
  const Engine* e_;
  bool pending_;
  bool first_ = true;
  bool done_ = false;
};

// Gives the engine of the statement's connection, or 08003 when there is none, so callers need no
// null test of their own.
Engine& EngineOf(Stmt* s) {
  if (!s->dbc || !s->dbc->engine) throw OdbcError("08003", "The connection is not open");
  return *s->dbc->engine;
}

// Builds the column descriptions from the compiled statement alone, so it works before execution
// too. A result column that SQLite traces back to a table column takes that column's type and
// size; any other counts as computed.
std::vector<ColumnDesc> Describe(sqlite3_stmt* st, const Engine& e) {
  std::vector<ColumnDesc> cols;
  int n = sqlite3_column_count(st);
  for (int i = 0; i < n; ++i) {
    ColumnDesc c;
    const char* name = sqlite3_column_name(st, i);
    c.name = name ? name : "";
    const char* table = sqlite3_column_table_name(st, i);
    const char* origin = sqlite3_column_origin_name(st, i);
    // The lookup uses the names in the table, not the alias: for SELECT City AS Town, name is Town
    // and origin is City.
    if (const ColumnInfo* ci = e.FindColumn(table, origin)) {
      c.table = table;
      c.baseColumn = ci->name;
      c.nullable = SQL_NULLABLE;
      if (ci->kind == ColumnKind::Memo) {
        c.sqlType = SQL_WLONGVARCHAR;
        c.size = kMemoSize;
      } else {
        // Every kind but Memo is described as text, numbers and dates included, with the column's
        // size in characters.
        c.sqlType = SQL_WVARCHAR;
        c.size = static_cast<SQLULEN>(ci->chars);
      }
    } else {
      c.sqlType = SQL_WVARCHAR;
      c.size = kExpressionSize;  // until its values are measured
      // Marks the size as provisional, which is what SizeComputedColumns looks for.
      c.sized = false;
    }
    cols.push_back(std::move(c));
  }
  return cols;
}

bool IsWideType(SQLSMALLINT t) {
  return t == SQL_WCHAR || t == SQL_WVARCHAR || t == SQL_WLONGVARCHAR;
}

// The C type that SQL_C_DEFAULT stands for with a value of the given SQL type.
SQLSMALLINT DefaultCType(SQLSMALLINT sqlType) {
  if (IsWideType(sqlType)) return SQL_C_WCHAR;
  switch (sqlType) {
    case SQL_SMALLINT:
      return SQL_C_SSHORT;
    case SQL_INTEGER:
      return SQL_C_SLONG;
    case SQL_BIGINT:
      return SQL_C_SBIGINT;
    case SQL_TINYINT:
      return SQL_C_STINYINT;
    case SQL_BIT:
      return SQL_C_BIT;
    case SQL_DOUBLE:
    case SQL_FLOAT:
      return SQL_C_DOUBLE;
    case SQL_REAL:
      return SQL_C_FLOAT;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return SQL_C_BINARY;
    // A type not listed, such as SQL_DECIMAL, is moved as characters.
    default:
      return SQL_C_CHAR;
  }
}

// Reads one parameter through the application's pointers at the time of the call and binds it at
// index, which counts from 1. BindParameter stores only the pointers, so the values that count are
// those present when Execute runs.
void BindOne(Stmt* s, sqlite3_stmt* st, int index, const ParamBinding& p) {
  // Without an indicator, character data is taken as ending at its NUL.
  SQLLEN ind = p.indicator ? *p.indicator : SQL_NTS;
  if (ind == SQL_NULL_DATA || p.value == nullptr) {
    sqlite3_bind_null(st, index);
    return;
  }
  // SQL_LEN_DATA_AT_EXEC(n) is coded as -100 - n, so a length of 50 arrives as -150; the
  // comparison catches that whole range.
  if (ind == SQL_DATA_AT_EXEC || ind <= SQL_LEN_DATA_AT_EXEC_OFFSET)
    throw OdbcError("HYC00", "Parameter data at execution time is not supported");
  SQLSMALLINT c = p.cType == SQL_C_DEFAULT ? DefaultCType(p.sqlType) : p.cType;
  int rc = SQLITE_OK;
  switch (c) {
    case SQL_C_CHAR: {
      size_t n = ind == SQL_NTS ? std::strlen(static_cast<const char*>(p.value)) : static_cast<size_t>(ind);
      if (ind < 0 && ind != SQL_NTS) throw OdbcError("HY090", "Invalid string or buffer length");
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so the application may reuse its buffer once
      // Execute has returned.
      rc = sqlite3_bind_text(st, index, static_cast<const char*>(p.value), static_cast<int>(n), SQLITE_TRANSIENT);
      break;
    }
    case SQL_C_WCHAR: {
      if (ind < 0 && ind != SQL_NTS) throw OdbcError("HY090", "Invalid string or buffer length");
      // The indicator counts bytes and the conversion takes UTF-16 units: 10 bytes are passed on
      // as 5.
      std::string u = FromWide(static_cast<const SQLWCHAR*>(p.value), ind == SQL_NTS ? SQL_NTS : ind / 2);
      // The copy is essential here, as u is destroyed at the end of this case, before the
      // statement is stepped.
      rc = sqlite3_bind_text(st, index, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
      break;
    }
    case SQL_C_BINARY: {
      if (ind < 0) throw OdbcError("HY090", "Invalid string or buffer length");
      rc = sqlite3_bind_blob(st, index, p.value, static_cast<int>(ind), SQLITE_TRANSIENT);
      break;
    }
    case SQL_C_SLONG:
    case SQL_C_LONG:
      rc = sqlite3_bind_int64(st, index, *static_cast<const SQLINTEGER*>(p.value));
      break;
    case SQL_C_ULONG:
      rc = sqlite3_bind_int64(st, index, *static_cast<const SQLUINTEGER*>(p.value));
      break;
    case SQL_C_SSHORT:
    case SQL_C_SHORT:
      rc = sqlite3_bind_int64(st, index, *static_cast<const SQLSMALLINT*>(p.value));
      break;
    case SQL_C_USHORT:
      rc = sqlite3_bind_int64(st, index, *static_cast<const SQLUSMALLINT*>(p.value));
      break;
    case SQL_C_STINYINT:
    // A C type without a stated sign is read as signed: the byte 0xFF binds as -1 here and as 255
    // under SQL_C_UTINYINT. PutValue pairs the types the same way.
    case SQL_C_TINYINT:
      rc = sqlite3_bind_int64(st, index, *static_cast<const SQLSCHAR*>(p.value));
      break;
    case SQL_C_UTINYINT:
    case SQL_C_BIT:
      rc = sqlite3_bind_int64(st, index, *static_cast<const SQLCHAR*>(p.value));
      break;
    case SQL_C_SBIGINT:
      rc = sqlite3_bind_int64(st, index, *static_cast<const SQLBIGINT*>(p.value));
      break;
    case SQL_C_UBIGINT:
      rc = sqlite3_bind_int64(st, index, static_cast<sqlite3_int64>(*static_cast<const SQLUBIGINT*>(p.value)));
      break;
    case SQL_C_DOUBLE:
      rc = sqlite3_bind_double(st, index, *static_cast<const SQLDOUBLE*>(p.value));
      break;
    case SQL_C_FLOAT:
      rc = sqlite3_bind_double(st, index, *static_cast<const SQLREAL*>(p.value));
      break;
    default:
      throw OdbcError("HYC00", "The C type of parameter " + std::to_string(index) + " is not supported");
  }
  if (rc != SQLITE_OK) throw EngineOf(s).Error(rc);
}

// Converts text to a number for the numeric C types; false when it is no number.
bool ParseNumber(std::string_view text, bool wantInteger, long long& i, double& d) {
  std::string t(text);
  // Blanks and tabs around the number are dropped first, because the test below wants the number
  // to reach to the end of the text. Text of blanks alone is no number.
  size_t b = t.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  t = t.substr(b);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  char* end = nullptr;
  errno = 0;
  d = std::strtod(t.c_str(), &end);
  // The whole text must be used up: "12 kg" stops at the blank and fails, and so does "1e999",
  // which overflows a double.
  if (end == t.c_str() || *end != '\0' || errno == ERANGE) return false;
  if (wantInteger) {
    if (d < -9.3e18 || d > 9.3e18) return false;
    errno = 0;
    // The digits are read again as an integer because a double holds only 53 bits:
    // 9007199254740993 would come out one too low. For "12.7" strtoll stops at the point, so the
    // double is cut toward zero and gives 12; "1e3" gives 1000 the same way.
    long long v = std::strtoll(t.c_str(), &end, 10);
    i = (*end == '\0' && errno == 0) ? v : static_cast<long long>(std::trunc(d));
  }
  return true;
}

// Stores v as T after a range check, so 40000 fits SQLUSMALLINT but raises 22003 for SQLSMALLINT.
// T's limits are compared as long long, so T must be a type whose whole range fits in one. A null
// buf or ind is skipped.
template <class T>
SQLRETURN PutInteger(long long v, SQLPOINTER buf, SQLLEN* ind) {
  if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
      v > static_cast<long long>(std::numeric_limits<T>::max()))
    throw OdbcError("22003", "Numeric value out of range");
  if (buf) *static_cast<T*>(buf) = static_cast<T>(v);
  if (ind) *ind = sizeof(T);
  return SQL_SUCCESS;
}

// Moves one value into an application buffer. done/finished/wide carry the state of a value read in
// parts by SQLGetData; SQLBindCol passes fresh ones.
SQLRETURN PutValue(Stmt* s, int col, SQLSMALLINT cType, SQLPOINTER buf, SQLLEN bufLen, SQLLEN* ind, size_t& done,
                   bool& finished, std::u16string& wide, bool& wideReady) {
  const Cursor& cur = *s->cursor;
  const ColumnDesc& desc = s->columns[static_cast<size_t>(col)];
  SQLSMALLINT c = cType == SQL_C_DEFAULT ? DefaultCType(desc.sqlType) : cType;
  // The call after the one that delivered the last part ends the application's read loop.
  if (finished) return SQL_NO_DATA;
  if (cur.IsNull(col)) {
    // NULL can be reported through the indicator alone, so without one the call fails rather than
    // leave the buffer looking like a value.
    if (!ind) throw OdbcError("22002", "Indicator variable required but not supplied");
    *ind = SQL_NULL_DATA;
    finished = true;
    return SQL_SUCCESS;
  }
  std::string_view text = cur.Text(col);
  // Only these types have a variable length; the fixed-size types ignore bufLen.
  if (bufLen < 0 && (c == SQL_C_CHAR || c == SQL_C_WCHAR || c == SQL_C_BINARY))
    throw OdbcError("HY090", "Invalid string or buffer length");
  switch (c) {
    case SQL_C_CHAR:
    case SQL_C_BINARY: {
      // done counts the bytes already handed out. With "abcdef" and a 4-byte char buffer, the
      // first call gives "abc", an indicator of 6 and 01004; the second gives "def", an indicator
      // of 3 and success; the third gives SQL_NO_DATA.
      std::string_view rest = text.substr(std::min(done, text.size()));
      // The indicator tells what was left before this call, not what is copied, so the application
      // can size its next buffer from it.
      if (ind) *ind = static_cast<SQLLEN>(rest.size());
      // Character data keeps one byte for the NUL; binary data has no terminator and may fill the
      // buffer.
      size_t room = c == SQL_C_CHAR ? (bufLen > 0 ? static_cast<size_t>(bufLen - 1) : 0) : static_cast<size_t>(bufLen);
      size_t n = c == SQL_C_CHAR ? Utf8Boundary(rest, room) : std::min(rest.size(), room);
      // Copying part of a character keeps done moving; with n left at 0, a loop over SQLGetData
      // would never end.
      if (n == 0 && room > 0) n = std::min(rest.size(), room);  // a buffer smaller than one character
      if (buf && bufLen > 0) {
        std::memcpy(buf, rest.data(), n);
        if (c == SQL_C_CHAR) static_cast<char*>(buf)[n] = '\0';
      } else {
        // Nothing was delivered, so nothing counts as read: the application can ask for the length
        // first and fetch the text afterwards.
        n = 0;
      }
      done += n;
      if (n < rest.size()) {
        s->diag.Add("01004", "String data, right truncated", 0);
        return SQL_SUCCESS_WITH_INFO;
      }
      finished = true;
      return SQL_SUCCESS;
    }
    case SQL_C_WCHAR: {
      // The conversion is done once per value and kept between calls. In this case done counts
      // UTF-16 units, not bytes.
      if (!wideReady) {
        wide = ToUtf16(text);
        wideReady = true;
      }
      size_t from = std::min(done, wide.size());
      size_t rest = wide.size() - from;
      if (ind) *ind = static_cast<SQLLEN>(rest * 2);
      // bufLen is in bytes and one unit is kept for the terminator: 10 bytes hold 4 units. A
      // buffer of 2 bytes takes the terminator alone.
      size_t room = bufLen >= 2 ? static_cast<size_t>(bufLen / 2 - 1) : 0;
      size_t n = std::min(rest, room);
      // When the cut would fall after a high surrogate, that unit is left for the next call so the
      // pair stays together. With room for a single unit it is copied all the same, since
      // otherwise the read would not advance.
      if (n > 1 && n < rest && wide[from + n - 1] >= 0xD800 && wide[from + n - 1] <= 0xDBFF) --n;
      if (buf && bufLen >= 2) {
        std::memcpy(buf, wide.data() + from, n * 2);
        static_cast<SQLWCHAR*>(buf)[n] = 0;
      } else {
        n = 0;
      }
      done += n;
      if (n < rest) {
        s->diag.Add("01004", "String data, right truncated", 0);
        return SQL_SUCCESS_WITH_INFO;
      }
      finished = true;
      return SQL_SUCCESS;
    }
    default:
      break;
  }
  // The remaining C types are numeric. They are converted from the column's text and delivered in
  // one call, so done plays no part.
  long long i = 0;
  double d = 0;
  bool integer = c != SQL_C_DOUBLE && c != SQL_C_FLOAT;
  if (!ParseNumber(text, integer, i, d))
    throw OdbcError("22018", "Invalid character value: the text is not a number");
  finished = true;
  switch (c) {
    case SQL_C_SLONG:
    case SQL_C_LONG:
      return PutInteger<SQLINTEGER>(i, buf, ind);
    case SQL_C_ULONG:
      return PutInteger<SQLUINTEGER>(i, buf, ind);
    case SQL_C_SSHORT:
    case SQL_C_SHORT:
      return PutInteger<SQLSMALLINT>(i, buf, ind);
    case SQL_C_USHORT:
      return PutInteger<SQLUSMALLINT>(i, buf, ind);
    case SQL_C_STINYINT:
    case SQL_C_TINYINT:
      return PutInteger<SQLSCHAR>(i, buf, ind);
    case SQL_C_UTINYINT:
      return PutInteger<SQLCHAR>(i, buf, ind);
    case SQL_C_BIT:
      // Any nonzero integer becomes 1, so "5" gives 1; "0.5" is cut to 0 first and gives 0.
      return PutInteger<SQLCHAR>(i != 0 ? 1 : 0, buf, ind);
    case SQL_C_SBIGINT:
      return PutInteger<SQLBIGINT>(i, buf, ind);
    case SQL_C_UBIGINT:
      // PutInteger cannot serve this type: its upper limit turns into -1 as a long long, and every
      // value from 0 up would be refused.
      if (i < 0) throw OdbcError("22003", "Numeric value out of range");
      if (buf) *static_cast<SQLUBIGINT*>(buf) = static_cast<SQLUBIGINT>(i);
      if (ind) *ind = sizeof(SQLUBIGINT);
      return SQL_SUCCESS;
    case SQL_C_DOUBLE:
      if (buf) *static_cast<SQLDOUBLE*>(buf) = d;
      if (ind) *ind = sizeof(SQLDOUBLE);
      return SQL_SUCCESS;
    case SQL_C_FLOAT:
      if (buf) *static_cast<SQLREAL*>(buf) = static_cast<SQLREAL>(d);
      if (ind) *ind = sizeof(SQLREAL);
      return SQL_SUCCESS;
    default:
      // The value was not delivered, so it stays readable with another C type.
      finished = false;
      throw OdbcError("07006", "Restricted data type attribute violation (C type " + std::to_string(c) + ")");
  }
}

// Column numbers count from 1, and callers index columns with col - 1 after this check. With no
// columns described, every number is refused.
void CheckColumn(Stmt* s, SQLUSMALLINT col) {
  if (col == 0) throw OdbcError("07009", "Bookmarks are not supported");
  if (col > s->columns.size()) throw OdbcError("07009", "Invalid descriptor index");
}

}  // namespace

// Gives the statement back through the engine when there is one, and finalizes it directly
// otherwise. A cursor over it must be closed first, because its destructor resets the statement.
void DropPrepared(Stmt* s) {
  if (!s->prepared) return;
  if (s->dbc && s->dbc->engine)
    s->dbc->engine->Release(s->prepared);
  else
    sqlite3_finalize(s->prepared);
  s->prepared = nullptr;
}

// Installs a result that does not come from the prepared statement. That statement is dropped, so
// a later Execute needs a new Prepare, and SizeComputedColumns leaves these columns alone.
void OpenRows(Stmt* s, std::vector<ColumnDesc> cols, std::unique_ptr<Cursor> cursor) {
  CloseCursor(s, false);
  DropPrepared(s);
  s->columns = std::move(cols);
  s->cursor = std::move(cursor);
  s->rowsInResult = 0;
}

// Describes the columns right away, so an application can ask for them before executing. The old
// state is cleared first: if the SQL fails to compile, neither a statement nor stale columns
// remain.
SQLRETURN Prepare(Stmt* s, const std::string& sql) {
  Engine& e = EngineOf(s);
  CloseCursor(s, false);
  DropPrepared(s);
  s->columns.clear();
  s->prepared = e.Prepare(sql);
  s->columns = Describe(s->prepared, e);
  return SQL_SUCCESS;
}

// Binds the parameters and takes the first step here, so that errors of that step are reported by
// the execution rather than by the first Fetch. The row found is handed to the cursor as pending.
SQLRETURN Execute(Stmt* s) {
  Engine& e = EngineOf(s);
  if (!s->prepared) throw OdbcError("HY010", "Function sequence error: no statement is prepared");
  // Tested before the reset below, which would pull the statement out from under an open cursor.
  if (s->cursor) throw OdbcError("24000", "Invalid cursor state: a result is open");
  sqlite3_stmt* st = s->prepared;
  // SQLite refuses new bindings on a statement that has been stepped and not reset. The reset
  // keeps the old bindings, hence the separate clearing.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  // This is the highest parameter number. Each number up to it must be bound; bindings beyond it,
  // left from another statement, are ignored.
  int n = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= n; ++i) {
    auto it = s->params.find(static_cast<SQLUSMALLINT>(i));
    if (it == s->params.end())
      throw OdbcError("07002", "COUNT field incorrect: parameter " + std::to_string(i) + " is not bound");
    BindOne(s, st, i, it->second);
  }
  e.SetTimeLimit(s->queryTimeout);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    // The error is built before the reset, since a later SQLite call can replace the message held
    // for the connection.
    OdbcError err = e.Error(rc);
    sqlite3_reset(st);
    throw err;
  }
  // A statement may be compiled again by SQLite (after a schema change): describe it afresh.
  s->columns = Describe(st, e);
  // A result without rows opens a cursor as well, so Fetch answers SQL_NO_DATA instead of an
  // invalid cursor state.
  s->cursor = std::make_unique<SqliteCursor>(st, &e, rc == SQLITE_ROW);
  s->rowsInResult = 0;
  s->hasRow = false;
  return SQL_SUCCESS;
}

// The size of a computed result column is the length of its longest value: the executed statement
// runs once more to its end, only when a client asks for the size of such a column.
void SizeComputedColumns(Stmt* s) {
  // Before execution, and for results set by OpenRows, there is nothing to run again, so the sizes
  // stay as described.
  if (!s->prepared || !s->cursor) return;
  if (std::all_of(s->columns.begin(), s->columns.end(), [](const ColumnDesc& c) { return c.sized; })) return;
  Engine& e = EngineOf(s);
  // A second statement with the same SQL is used because stepping the first would move the
  // application's open cursor.
  sqlite3_stmt* again = e.Prepare(sqlite3_sql(s->prepared));
  // Starting at 1 gives a column with no rows, or with only NULLs and empty texts, the size 1
  // instead of 0.
  std::vector<SQLULEN> longest(s->columns.size(), 1);
  int rc = SQLITE_ERROR;
  try {
    for (const auto& [index, binding] : s->params)
      if (index <= sqlite3_bind_parameter_count(again)) BindOne(s, again, index, binding);
    // Lengths are counted in UTF-16 units: "abc" takes 6 bytes and counts 3. A character outside
    // the basic plane counts 2.
    while ((rc = sqlite3_step(again)) == SQLITE_ROW)
      for (size_t i = 0; i < longest.size(); ++i)
        longest[i] = std::max(longest[i], static_cast<SQLULEN>(sqlite3_column_bytes16(again, static_cast<int>(i)) / 2));
  } catch (...) {
    e.Release(again);
    throw;
  }
  e.Release(again);
  // sized stays false too, so the next question measures again.
  if (rc != SQLITE_DONE) return;  // the sizes stay as they were
  for (size_t i = 0; i < longest.size(); ++i) {
    // Table columns were measured along with the others but keep their declared size.
    if (s->columns[i].sized) continue;
    s->columns[i].size = longest[i];
    s->columns[i].sized = true;
  }
}

// Prepare fills the columns already, so the count is available before execution; it is 0 when
// nothing is described.
SQLRETURN NumResultCols(Stmt* s, SQLSMALLINT* count) {
  if (count) *count = static_cast<SQLSMALLINT>(s->columns.size());
  return SQL_SUCCESS;
}

SQLRETURN DescribeCol(Stmt* s, SQLUSMALLINT col, SQLPOINTER name, SQLSMALLINT nameMax, SQLSMALLINT* nameLen,
                      SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable,
                      OutKind kind) {
  CheckColumn(s, col);
  // Measuring runs the whole query again, so it is skipped when the caller passes no place for the
  // size.
  if (size && !s->columns[col - 1u].sized) SizeComputedColumns(s);
  const ColumnDesc& c = s->columns[col - 1u];
  if (type) *type = c.sqlType;
  if (size) *size = c.size;
  if (digits) *digits = 0;
  if (nullable) *nullable = c.nullable;
  return PutText(c.name, name, nameMax, kind, nameLen, &s->diag);
}

SQLRETURN ColAttribute(Stmt* s, SQLUSMALLINT col, SQLUSMALLINT field, SQLPOINTER charAttr, SQLSMALLINT bufLen,
                       SQLSMALLINT* outLen, SQLLEN* numAttr, OutKind kind) {
  // The string attributes of a wide call are counted in bytes.
  OutKind sk = kind == OutKind::Ansi ? OutKind::Ansi : OutKind::WideBytes;
  auto num = [&](SQLLEN v) {
    if (numAttr) *numAttr = v;
    return SQL_SUCCESS;
  };
  // The count belongs to the whole result, so it is answered before the column number is checked.
  if (field == SQL_DESC_COUNT || field == SQL_COLUMN_COUNT) return num(static_cast<SQLLEN>(s->columns.size()));
  CheckColumn(s, col);
  if (!s->columns[col - 1u].sized) SizeComputedColumns(s);
  const ColumnDesc& c = s->columns[col - 1u];
  bool isLong = c.sqlType == SQL_WLONGVARCHAR;
  // The columns of the catalog results that hold numbers are signed integers; all others are text.
  bool isNumber = c.sqlType == SQL_SMALLINT || c.sqlType == SQL_INTEGER;
  switch (field) {
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
    case SQL_COLUMN_NAME:
      return PutText(c.name, charAttr, bufLen, sk, outLen, &s->diag);
    case SQL_DESC_BASE_COLUMN_NAME:
      return PutText(c.baseColumn, charAttr, bufLen, sk, outLen, &s->diag);
    case SQL_DESC_TABLE_NAME:
    case SQL_DESC_BASE_TABLE_NAME:
      return PutText(c.table, charAttr, bufLen, sk, outLen, &s->diag);
    case SQL_DESC_CATALOG_NAME:
    case SQL_DESC_SCHEMA_NAME:
      return PutText("", charAttr, bufLen, sk, outLen, &s->diag);
    case SQL_DESC_LITERAL_PREFIX:
    case SQL_DESC_LITERAL_SUFFIX:
      return PutText(isNumber ? "" : "'", charAttr, bufLen, sk, outLen, &s->diag);
    case SQL_DESC_TYPE_NAME:
    case SQL_DESC_LOCAL_TYPE_NAME:
      return PutText(isNumber ? (c.sqlType == SQL_SMALLINT ? "SMALLINT" : "INTEGER") : isLong ? "LONGCHAR" : "VARCHAR",
                     charAttr, bufLen, sk, outLen, &s->diag);
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE:  // also SQL_COLUMN_TYPE
      return num(c.sqlType);
    case SQL_DESC_LENGTH:
    case SQL_DESC_PRECISION:
    case SQL_COLUMN_LENGTH:
    case SQL_COLUMN_PRECISION:
      return num(static_cast<SQLLEN>(c.size));
    case SQL_DESC_DISPLAY_SIZE:
      return num(static_cast<SQLLEN>(c.size) + (isNumber ? 1 : 0));  // the sign
    case SQL_DESC_OCTET_LENGTH:
      if (isNumber) return num(c.sqlType == SQL_SMALLINT ? 2 : 4);
      // Text is counted in UTF-16 bytes, so 50 characters give 100; a memo's size is passed on
      // undoubled.
      return num(isLong ? static_cast<SQLLEN>(c.size) : static_cast<SQLLEN>(c.size * 2));
    case SQL_DESC_SCALE:
    case SQL_COLUMN_SCALE:
      return num(0);
    case SQL_DESC_NULLABLE:
    case SQL_COLUMN_NULLABLE:
      return num(c.nullable);
    case SQL_DESC_UNSIGNED:
      // ODBC asks for SQL_TRUE on columns that are not numeric.
      return num(isNumber ? SQL_FALSE : SQL_TRUE);
    case SQL_DESC_AUTO_UNIQUE_VALUE:
    case SQL_DESC_CASE_SENSITIVE:
    case SQL_DESC_FIXED_PREC_SCALE:
      return num(SQL_FALSE);
    case SQL_DESC_SEARCHABLE:
      // Memo columns are reported as usable only with LIKE, numbers with every comparison except
      // LIKE, and other text with both.
      return num(isLong ? SQL_PRED_CHAR : isNumber ? SQL_PRED_BASIC : SQL_PRED_SEARCHABLE);
    case SQL_DESC_UPDATABLE:
      return num(SQL_ATTR_READONLY);
    case SQL_DESC_UNNAMED:
      return num(c.name.empty() ? SQL_UNNAMED : SQL_NAMED);
    case SQL_DESC_NUM_PREC_RADIX:
      return num(isNumber ? 10 : 0);
    default:
      throw OdbcError("HY091", "Invalid descriptor field identifier");
  }
}

// Stores the pointers without reading them; Execute reads the values. A parameter may be bound
// before Prepare, and binding the same number again replaces the earlier entry.
SQLRETURN BindParameter(Stmt* s, SQLUSMALLINT n, SQLSMALLINT ioType, SQLSMALLINT cType, SQLSMALLINT sqlType,
                        SQLULEN columnSize, SQLPOINTER value, SQLLEN bufLen, SQLLEN* ind) {
  if (n == 0) throw OdbcError("07009", "Invalid descriptor index");
  if (ioType != SQL_PARAM_INPUT) throw OdbcError("HY105", "Only input parameters are supported");
  ParamBinding p;
  p.ioType = ioType;
  p.cType = cType;
  p.sqlType = sqlType;
  p.columnSize = columnSize;
  p.value = value;
  p.bufferLength = bufLen;
  p.indicator = ind;
  s->params[n] = p;
  return SQL_SUCCESS;
}

SQLRETURN NumParams(Stmt* s, SQLSMALLINT* count) {
  if (!s->prepared) throw OdbcError("HY010", "Function sequence error: no statement is prepared");
  if (count) *count = static_cast<SQLSMALLINT>(sqlite3_bind_parameter_count(s->prepared));
  return SQL_SUCCESS;
}

SQLRETURN DescribeParam(Stmt* s, SQLUSMALLINT n, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                        SQLSMALLINT* nullable) {
  if (!s->prepared) throw OdbcError("HY010", "Function sequence error: no statement is prepared");
  if (n == 0 || n > sqlite3_bind_parameter_count(s->prepared)) throw OdbcError("07009", "Invalid descriptor index");
  // SQLite parameters have no declared type, so each one gets the same description.
  if (type) *type = SQL_WVARCHAR;
  if (size) *size = 255;
  if (digits) *digits = 0;
  if (nullable) *nullable = SQL_NULLABLE;
  return SQL_SUCCESS;
}

// The number is not compared with the columns here, because a binding may come before the
// statement and outlast its result; Fetch makes that check.
SQLRETURN BindCol(Stmt* s, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufLen, SQLLEN* ind) {
  if (col == 0) throw OdbcError("07009", "Bookmarks are not supported");
  if (bufLen < 0) throw OdbcError("HY090", "Invalid string or buffer length");
  // Only both pointers null remove the binding; an indicator alone is kept as one.
  if (value == nullptr && ind == nullptr) {
    s->bound.erase(col);
    return SQL_SUCCESS;
  }
  s->bound[col] = ColBinding{cType, value, bufLen, ind};
  return SQL_SUCCESS;
}

// Moves to the next row and fills the bound columns. The partial-read state of GetData is cleared
// first, as it belongs to the row being left.
SQLRETURN Fetch(Stmt* s) {
  if (!s->cursor) throw OdbcError("24000", "Invalid cursor state: no result is open");
  s->getDataCol = -1;
  s->getDataDone = 0;
  s->getDataFinished = false;
  s->getDataWide.clear();
  s->getDataWideReady = false;
  EngineOf(s).SetTimeLimit(s->queryTimeout);
  // The row limit is tested before Next, so no step is spent past it: with maxRows 10 the eleventh
  // call returns SQL_NO_DATA without touching the cursor.
  bool row = (s->maxRows == 0 || s->rowsInResult < s->maxRows) && s->cursor->Next();
  s->hasRow = row;
  if (!row) {
    if (s->rowsFetched) *s->rowsFetched = 0;
    return SQL_NO_DATA;
  }
  ++s->rowsInResult;
  SQLRETURN rc = SQL_SUCCESS;
  for (const auto& [col, b] : s->bound) {
    if (col > s->columns.size()) throw OdbcError("07009", "Invalid descriptor index");
    // Each bound column gets its own fresh state, so a cut value is not continued on the next row,
    // and GetData can still read the same column from its start.
    size_t done = 0;
    bool finished = false, wideReady = false;
    std::u16string wide;
    SQLRETURN r = PutValue(s, col - 1, b.cType, b.value, b.bufferLength, b.indicator, done, finished, wide, wideReady);
    // One cut column marks the whole row with a warning, and later columns that fit do not clear
    // it.
    if (r == SQL_SUCCESS_WITH_INFO) rc = r;
  }
  if (s->rowsFetched) *s->rowsFetched = 1;
  // A fetch delivers one row, so only the first entry of the status array is written.
  if (s->rowStatus) s->rowStatus[0] = rc == SQL_SUCCESS ? SQL_ROW_SUCCESS : SQL_ROW_SUCCESS_WITH_INFO;
  return rc;
}

SQLRETURN FetchScroll(Stmt* s, SQLSMALLINT orientation, SQLLEN) {
  if (orientation != SQL_FETCH_NEXT) throw OdbcError("HY106", "Only SQL_FETCH_NEXT is supported: the cursor is forward-only");
  return Fetch(s);
}

SQLRETURN GetData(Stmt* s, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufLen, SQLLEN* ind) {
  if (!s->cursor || !s->hasRow) throw OdbcError("24000", "Invalid cursor state: no current row");
  CheckColumn(s, col);
  int c = col - 1;
  // Repeated calls for one column continue its value. Turning to another column forgets the
  // position, so coming back to the first starts it over.
  if (s->getDataCol != c) {
    s->getDataCol = c;
    s->getDataDone = 0;
    s->getDataFinished = false;
    s->getDataWide.clear();
    s->getDataWideReady = false;
  }
  return PutValue(s, c, cType, value, bufLen, ind, s->getDataDone, s->getDataFinished, s->getDataWide,
                  s->getDataWideReady);
}

// Ends the result but keeps the prepared statement, column descriptions, bindings and parameters,
// so Execute can run again. mustBeOpen makes a missing cursor an error; internal callers pass
// false.
SQLRETURN CloseCursor(Stmt* s, bool mustBeOpen) {
  if (!s->cursor) {
    if (mustBeOpen) throw OdbcError("24000", "Invalid cursor state: no result is open");
    return SQL_SUCCESS;
  }
  s->cursor.reset();
  s->hasRow = false;
  s->getDataCol = -1;
  return SQL_SUCCESS;
}

// Each option clears one thing and leaves the rest, the prepared statement included.
SQLRETURN FreeStmt(Stmt* s, SQLUSMALLINT option) {
  switch (option) {
    case SQL_CLOSE:
      return CloseCursor(s, false);
    case SQL_UNBIND:
      s->bound.clear();
      return SQL_SUCCESS;
    case SQL_RESET_PARAMS:
      s->params.clear();
      return SQL_SUCCESS;
    default:
      throw OdbcError("HY092", "Invalid option");
  }
}

SQLRETURN RowCount(Stmt*, SQLLEN* count) {
  if (count) *count = -1;  // a SELECT does not count its rows in advance
  return SQL_SUCCESS;
}

// A statement has a single result, so asking for another closes the current one and reports that
// there are no more.
SQLRETURN MoreResults(Stmt* s) {
  CloseCursor(s, false);
  return SQL_NO_DATA;
}

SQLRETURN SetCursorName(Stmt* s, const std::string& name) {
  s->cursorName = name;
  return SQL_SUCCESS;
}

SQLRETURN GetCursorName(Stmt* s, SQLPOINTER name, SQLSMALLINT bufLen, SQLSMALLINT* outLen, OutKind kind) {
  return PutText(s->cursorName, name, bufLen, kind, outLen, &s->diag);
}

}  // namespace mdbodbc
