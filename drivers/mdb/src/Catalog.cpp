// Results that the driver makes itself (tables, columns, types), SQLGetInfo and statement attributes.
#include <sqlite3.h>

#include <cstring>

#include "Driver.h"

namespace mdbodbc {
namespace {

using Row = std::vector<std::optional<std::string>>;

// Serves a result that is already complete in memory, with every value held as text. Next has to
// return true before IsNull or Text is called, since both index rows_ with pos_ unchecked. Column
// numbers start at 0 here.
class RowsCursor : public Cursor {
 public:
  explicit RowsCursor(std::vector<Row> rows) : rows_(std::move(rows)) {}
  // Steps first and compares afterwards, so the first call lands on row 0 and a cursor without
  // rows answers false at once.
  bool Next() override { return ++pos_ < static_cast<long>(rows_.size()); }
  bool IsNull(int col) const override { return !rows_[static_cast<size_t>(pos_)][static_cast<size_t>(col)]; }
  // The view points into rows_ and is good only while the cursor exists. A null value gives an
  // empty view, just as an empty string does, so callers need IsNull to tell the two apart.
  std::string_view Text(int col) const override {
    const auto& v = rows_[static_cast<size_t>(pos_)][static_cast<size_t>(col)];
    return v ? std::string_view(*v) : std::string_view();
  }

 private:
  std::vector<Row> rows_;
  // Stands before the first row until Next is called.
  long pos_ = -1;
};

// Column descriptions of a catalog result: names with their types (text or small integer).
std::vector<ColumnDesc> Columns(std::initializer_list<std::pair<const char*, SQLSMALLINT>> cols) {
  std::vector<ColumnDesc> out;
  for (const auto& [name, type] : cols) {
    ColumnDesc c;
    c.name = name;
    c.sqlType = type;
    // Names get 128 characters, an integer 10 digits (2147483647) and a small integer 5 (32767).
    // Any type other than the first two falls into the last case.
    c.size = type == SQL_WVARCHAR ? 128 : type == SQL_INTEGER ? 10 : 5;
    c.nullable = SQL_NULLABLE;
    out.push_back(std::move(c));
  }
  return out;
}

// Numbers go into a Row as decimal text, so N(12) holds "12"; only the type in the ColumnDesc
// marks the column as a number.
std::optional<std::string> N(long v) { return std::to_string(v); }
// An empty optional stands for SQL NULL and is not the same as an empty string.
const std::optional<std::string> kNull;

// An ODBC search pattern: '%' any run, '_' any one character, '\' escapes; ASCII case-insensitive.
bool Matches(std::string_view pat, std::string_view s) {
  // The pattern has to cover the whole value: once it is used up, no text may be left.
  if (pat.empty()) return s.empty();
  if (pat[0] == '%') {
    // Tries every remaining suffix, the empty one included, so '%' may stand for nothing. With
    // "T%E" against "TYPE", the rest "E" is tried on "YPE", "PE" and "E", and the last one fits.
    for (size_t i = 0; i <= s.size(); ++i)
      if (Matches(pat.substr(1), s.substr(i))) return true;
    return false;
  }
  if (s.empty()) return false;
  if (pat[0] == '_') {
    // One UTF-8 character may take several bytes. Continuation bytes start with the bits 10 and
    // are skipped together with their lead byte: 药 is E8 8D AF, so n ends at 3.
    size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return Matches(pat.substr(1), s.substr(n));
  }
  size_t take = 1;
  // Drops the backslash, so that a '%' or '_' after it is compared literally below. A backslash at
  // the very end of the pattern has nothing to escape and is compared as itself.
  if (pat[0] == '\\' && pat.size() > 1) {
    pat.remove_prefix(1);
  }
  // Compares a single byte; the further bytes of a longer character are matched by the calls that
  // follow.
  if (!EqualsNoCase(pat.substr(0, take), s.substr(0, take))) return false;
  return Matches(pat.substr(take), s.substr(take));
}

// Null means no restriction. The callers turn an empty pattern into null first, because Matches
// lets an empty pattern accept only an empty name.
bool PatternOk(const std::string* pat, const std::string& value) { return !pat || Matches(*pat, value); }

// Gives the engine of the open connection or throws state 08003. Functions that need nothing from
// the file call it for this check alone.
const Engine& EngineOf(Stmt* s) {
  if (!s->dbc || !s->dbc->engine) throw OdbcError("08003", "The connection is not open");
  return *s->dbc->engine;
}

// What the driver tells about a column of the file: SQL type, size, type name.
struct TypeOf {
  SQLSMALLINT sqlType;
  // In characters; the byte length of a column is derived from it.
  long size;
  const char* name;
};
// For a memo column c.chars is not looked at and a fixed maximum is given. Every other kind is
// described as VARCHAR with the column's own length.
TypeOf Type(const ColumnInfo& c) {
  if (c.kind == ColumnKind::Memo) return {SQL_WLONGVARCHAR, 1073741823, "LONGCHAR"};
  return {SQL_WVARCHAR, c.chars, "VARCHAR"};
}

}  // namespace

// Builds all rows up front and hands them to the statement through OpenRows, which receives the
// ownership of the cursor. The values of a row have to follow the order of the column
// descriptions, because RowsCursor finds them by position alone.
SQLRETURN Tables(Stmt* s, const std::string* catalog, const std::string* schema, const std::string* table,
                 const std::string* types) {
  const Engine& e = EngineOf(s);
  auto cols = Columns({{"TABLE_CAT", SQL_WVARCHAR}, {"TABLE_SCHEM", SQL_WVARCHAR}, {"TABLE_NAME", SQL_WVARCHAR},
                       {"TABLE_TYPE", SQL_WVARCHAR}, {"REMARKS", SQL_WVARCHAR}});
  std::vector<Row> rows;
  bool empty = (!catalog || catalog->empty()) && (!schema || schema->empty()) && (!table || table->empty());
  // A type list of % with no names given asks for the table types themselves. The answer is one
  // row in which only TABLE_TYPE is filled.
  if (types && *types == "%" && empty) {
    rows.push_back({kNull, kNull, kNull, std::string("TABLE"), kNull});
  } else if ((catalog && *catalog == "%" && empty) || (schema && *schema == "%" && empty)) {
    // no catalogs, no schemas
  } else {
    // No type list means no restriction. The search is for a substring, so TABLE qualifies with or
    // without quotes, while 'VIEW' alone gives an empty result.
    bool wantTables = !types || types->empty() || types->find("TABLE") != std::string::npos ||
                      types->find('%') != std::string::npos;
    if (types && types->find("SYSTEM TABLE") != std::string::npos && types->find("'TABLE'") == std::string::npos &&
        types->find(",TABLE") == std::string::npos && *types != "TABLE")
      wantTables = false;
    if (wantTables)
      for (const TableInfo& t : e.File().Tables())
        if (PatternOk(table && !table->empty() ? table : nullptr, t.name))
          rows.push_back({kNull, kNull, t.name, std::string("TABLE"), kNull});
  }
  // Also reached with no rows at all: the application then gets a described, empty result and not
  // an error.
  OpenRows(s, std::move(cols), std::make_unique<RowsCursor>(std::move(rows)));
  return SQL_SUCCESS;
}

// Goes through every table that fits the table pattern and, within it, every column that fits the
// column pattern. The catalog and schema arguments are unnamed and take no part in the selection.
SQLRETURN Columns(Stmt* s, const std::string*, const std::string*, const std::string* table,
                  const std::string* column) {
  const Engine& e = EngineOf(s);
  auto cols = Columns({{"TABLE_CAT", SQL_WVARCHAR},      {"TABLE_SCHEM", SQL_WVARCHAR},
                       {"TABLE_NAME", SQL_WVARCHAR},     {"COLUMN_NAME", SQL_WVARCHAR},
                       {"DATA_TYPE", SQL_SMALLINT},      {"TYPE_NAME", SQL_WVARCHAR},
                       {"COLUMN_SIZE", SQL_INTEGER},     {"BUFFER_LENGTH", SQL_INTEGER},
                       {"DECIMAL_DIGITS", SQL_SMALLINT}, {"NUM_PREC_RADIX", SQL_SMALLINT},
                       {"NULLABLE", SQL_SMALLINT},       {"REMARKS", SQL_WVARCHAR},
                       {"COLUMN_DEF", SQL_WVARCHAR},     {"SQL_DATA_TYPE", SQL_SMALLINT},
                       {"SQL_DATETIME_SUB", SQL_SMALLINT}, {"CHAR_OCTET_LENGTH", SQL_INTEGER},
                       {"ORDINAL_POSITION", SQL_INTEGER}, {"IS_NULLABLE", SQL_WVARCHAR}});
  std::vector<Row> rows;
  for (const TableInfo& t : e.File().Tables()) {
    if (!PatternOk(table && !table->empty() ? table : nullptr, t.name)) continue;
    long pos = 0;
    for (const ColumnInfo& c : t.columns) {
      // Counted before the pattern test, so ORDINAL_POSITION is the place in the table and not in
      // the result: asking for the third column alone still gives 3.
      ++pos;
      if (!PatternOk(column && !column->empty() ? column : nullptr, c.name)) continue;
      TypeOf ty = Type(c);
      // VARCHAR takes two bytes for each UTF-16 unit, so 50 characters give 100. For a memo column
      // the size is passed on undoubled.
      long octets = ty.sqlType == SQL_WLONGVARCHAR ? ty.size : ty.size * 2;
      // DATA_TYPE and SQL_DATA_TYPE get the same code, as the two differ only for date and
      // interval types. The octet count likewise serves both BUFFER_LENGTH and CHAR_OCTET_LENGTH.
      rows.push_back({kNull, kNull, t.name, c.name, N(ty.sqlType), std::string(ty.name), N(ty.size), N(octets), kNull,
                      kNull, N(SQL_NULLABLE), kNull, kNull, N(ty.sqlType), kNull, N(octets), N(pos),
                      std::string("YES")});
    }
  }
  OpenRows(s, std::move(cols), std::make_unique<RowsCursor>(std::move(rows)));
  return SQL_SUCCESS;
}

// Filters a fixed list of types. SQL_ALL_TYPES returns the whole list, a listed code returns its
// one row, and any other code gives an empty result.
SQLRETURN GetTypeInfo(Stmt* s, SQLSMALLINT type) {
  EngineOf(s);
  auto cols = Columns({{"TYPE_NAME", SQL_WVARCHAR},         {"DATA_TYPE", SQL_SMALLINT},
                       {"COLUMN_SIZE", SQL_INTEGER},        {"LITERAL_PREFIX", SQL_WVARCHAR},
                       {"LITERAL_SUFFIX", SQL_WVARCHAR},    {"CREATE_PARAMS", SQL_WVARCHAR},
                       {"NULLABLE", SQL_SMALLINT},          {"CASE_SENSITIVE", SQL_SMALLINT},
                       {"SEARCHABLE", SQL_SMALLINT},        {"UNSIGNED_ATTRIBUTE", SQL_SMALLINT},
                       {"FIXED_PREC_SCALE", SQL_SMALLINT},  {"AUTO_UNIQUE_VALUE", SQL_SMALLINT},
                       {"LOCAL_TYPE_NAME", SQL_WVARCHAR},   {"MINIMUM_SCALE", SQL_SMALLINT},
                       {"MAXIMUM_SCALE", SQL_SMALLINT},     {"SQL_DATA_TYPE", SQL_SMALLINT},
                       {"SQL_DATETIME_SUB", SQL_SMALLINT},  {"NUM_PREC_RADIX", SQL_INTEGER},
                       {"INTERVAL_PRECISION", SQL_SMALLINT}});
  struct T {
    const char* name;
    SQLSMALLINT type;
    long size;
    // Null when the type takes no parameter; it becomes SQL NULL in CREATE_PARAMS.
    const char* params;
    // Tells how a WHERE clause may use the type: SQL_PRED_CHAR allows only LIKE, SQL_SEARCHABLE
    // every comparison.
    SQLSMALLINT searchable;
  };
  // Ordered by DATA_TYPE, as ODBC asks.
  const T all[] = {{"LONGCHAR", SQL_WLONGVARCHAR, 1073741823, nullptr, SQL_PRED_CHAR},
                   {"VARCHAR", SQL_WVARCHAR, 255, "max length", SQL_SEARCHABLE},
                   {"LONGCHAR", SQL_LONGVARCHAR, 1073741823, nullptr, SQL_PRED_CHAR},
                   {"VARCHAR", SQL_VARCHAR, 255, "max length", SQL_SEARCHABLE}};
  std::vector<Row> rows;
  for (const T& t : all) {
    if (type != SQL_ALL_TYPES && type != t.type) continue;
    // Literals of each type are written between single quotes, hence the same prefix and suffix.
    // The 19 values have to stay in step with the 19 descriptions above.
    rows.push_back({std::string(t.name), N(t.type), N(t.size), std::string("'"), std::string("'"),
                    t.params ? std::optional<std::string>(t.params) : kNull, N(SQL_NULLABLE), N(SQL_FALSE),
                    N(t.searchable), kNull, N(SQL_FALSE), kNull, std::string(t.name), kNull, kNull, N(t.type), kNull,
                    kNull, kNull});
  }
  OpenRows(s, std::move(cols), std::make_unique<RowsCursor>(std::move(rows)));
  return SQL_SUCCESS;
}

// Always gives an empty result with the standard columns, so an application that looks for indexes
// finds none and goes on. A closed connection is still an error.
SQLRETURN Statistics(Stmt* s) {
  EngineOf(s);
  OpenRows(s,
           Columns({{"TABLE_CAT", SQL_WVARCHAR}, {"TABLE_SCHEM", SQL_WVARCHAR}, {"TABLE_NAME", SQL_WVARCHAR},
                    {"NON_UNIQUE", SQL_SMALLINT}, {"INDEX_QUALIFIER", SQL_WVARCHAR}, {"INDEX_NAME", SQL_WVARCHAR},
                    {"TYPE", SQL_SMALLINT}, {"ORDINAL_POSITION", SQL_SMALLINT}, {"COLUMN_NAME", SQL_WVARCHAR},
                    {"ASC_OR_DESC", SQL_WVARCHAR}, {"CARDINALITY", SQL_INTEGER}, {"PAGES", SQL_INTEGER},
                    {"FILTER_CONDITION", SQL_WVARCHAR}}),
           std::make_unique<RowsCursor>(std::vector<Row>{}));
  return SQL_SUCCESS;
}

// Reports no key, by the same empty but described result as Statistics. No table name reaches this
// function, so the answer cannot differ between tables.
SQLRETURN PrimaryKeys(Stmt* s) {
  EngineOf(s);
  OpenRows(s,
           Columns({{"TABLE_CAT", SQL_WVARCHAR}, {"TABLE_SCHEM", SQL_WVARCHAR}, {"TABLE_NAME", SQL_WVARCHAR},
                    {"COLUMN_NAME", SQL_WVARCHAR}, {"KEY_SEQ", SQL_SMALLINT}, {"PK_NAME", SQL_WVARCHAR}}),
           std::make_unique<RowsCursor>(std::vector<Row>{}));
  return SQL_SUCCESS;
}

// Reports no columns that identify a row, again as an empty result with its columns described.
SQLRETURN SpecialColumns(Stmt* s) {
  EngineOf(s);
  OpenRows(s,
           Columns({{"SCOPE", SQL_SMALLINT}, {"COLUMN_NAME", SQL_WVARCHAR}, {"DATA_TYPE", SQL_SMALLINT},
                    {"TYPE_NAME", SQL_WVARCHAR}, {"COLUMN_SIZE", SQL_INTEGER}, {"BUFFER_LENGTH", SQL_INTEGER},
                    {"DECIMAL_DIGITS", SQL_SMALLINT}, {"PSEUDO_COLUMN", SQL_SMALLINT}}),
           std::make_unique<RowsCursor>(std::vector<Row>{}));
  return SQL_SUCCESS;
}

// ---- SQLGetInfo ----

SQLRETURN GetInfo(Dbc* d, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufLen, SQLSMALLINT* outLen,
                  OutKind kind) {
  // Every kind other than Ansi is written as WideBytes, because SQLGetInfo counts lengths in bytes
  // even in its wide form.
  OutKind sk = kind == OutKind::Ansi ? OutKind::Ansi : OutKind::WideBytes;
  // PutText gets the buffer length and the diagnostics and supplies the return code. The two
  // number writers below ignore bufLen and succeed in every case.
  auto str = [&](const std::string& v) { return PutText(v, value, bufLen, sk, outLen, &d->diag); };
  // ODBC fixes the width of each answer, and the application supplies a variable of that size.
  // Using u32 for a type defined with 2 bytes would write past it, and u16 for a 4-byte type would
  // leave half of it unset. Either pointer may be null.
  auto u16 = [&](SQLUSMALLINT v) {
    if (value) *static_cast<SQLUSMALLINT*>(value) = v;
    if (outLen) *outLen = sizeof v;
    return SQL_SUCCESS;
  };
  auto u32 = [&](SQLUINTEGER v) {
    if (value) *static_cast<SQLUINTEGER*>(value) = v;
    if (outLen) *outLen = sizeof v;
    return SQL_SUCCESS;
  };
  switch (type) {
    case SQL_DRIVER_NAME:
      return str("libherbmdbodbc.so");
    case SQL_DRIVER_VER:
      return str("01.00.0000");
    case SQL_DRIVER_ODBC_VER:
      return str("03.51");
    case SQL_ODBC_VER:
      return str("03.52.0000");
    case SQL_DBMS_NAME:
      return str("ACCESS");
    case SQL_DBMS_VER:
      return str("04.00.0000");
    case SQL_DATA_SOURCE_NAME:
      return str(d->dsn);
    case SQL_SERVER_NAME:
      return str("ACCESS");
    // Empty while no file is open, since the path comes from the engine.
    case SQL_DATABASE_NAME:
      return str(d->engine ? d->engine->File().Path() : "");
    case SQL_USER_NAME:
      return str("admin");
    // Goes with the read-only concurrency reported further down, which is also the only one that
    // SetStmtAttr grants.
    case SQL_DATA_SOURCE_READ_ONLY:
      return str("Y");
    case SQL_ACCESSIBLE_TABLES:
    case SQL_ACCESSIBLE_PROCEDURES:
      return str(type == SQL_ACCESSIBLE_TABLES ? "Y" : "N");
    case SQL_IDENTIFIER_QUOTE_CHAR:
      return str("`");
    // This is the escape character that Matches understands; the two have to change together.
    case SQL_SEARCH_PATTERN_ESCAPE:
      return str("\\");
    // These questions share one expression that answers Y for the four types it names. A type
    // added to the list gets N unless it is named there too.
    case SQL_CATALOG_NAME:
    case SQL_MULT_RESULT_SETS:
    case SQL_MULTIPLE_ACTIVE_TXN:
    case SQL_PROCEDURES:
    case SQL_OUTER_JOINS:
    case SQL_ORDER_BY_COLUMNS_IN_SELECT:
    case SQL_NEED_LONG_DATA_LEN:
    case SQL_ROW_UPDATES:
    case SQL_DESCRIBE_PARAMETER:
    case SQL_EXPRESSIONS_IN_ORDERBY:
    case SQL_LIKE_ESCAPE_CLAUSE:
    case SQL_MAX_ROW_SIZE_INCLUDES_LONG:
    case SQL_INTEGRITY:
      return str(type == SQL_EXPRESSIONS_IN_ORDERBY || type == SQL_DESCRIBE_PARAMETER ||
                         type == SQL_OUTER_JOINS || type == SQL_MULTIPLE_ACTIVE_TXN
                     ? "Y"
                     : "N");
    case SQL_CATALOG_NAME_SEPARATOR:
    case SQL_CATALOG_TERM:
    case SQL_SCHEMA_TERM:
    case SQL_PROCEDURE_TERM:
    case SQL_SPECIAL_CHARACTERS:
    case SQL_KEYWORDS:
    case SQL_COLLATION_SEQ:
      return str("");
    case SQL_TABLE_TERM:
      return str("table");
    // No transactions are offered, and the isolation types further down answer 0 to match.
    case SQL_TXN_CAPABLE:
      return u16(SQL_TC_NONE);
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
      return u16(SQL_CB_PRESERVE);
    // Nulls count as the lowest value: first in ascending order, last in descending order.
    case SQL_NULL_COLLATION:
      return u16(SQL_NC_LOW);
    // Says that the case of an identifier does not matter in a comparison but is kept as written;
    // quoted identifiers get the same answer.
    case SQL_IDENTIFIER_CASE:
      return u16(SQL_IC_MIXED);
    case SQL_QUOTED_IDENTIFIER_CASE:
      return u16(SQL_IC_MIXED);
    case SQL_CONCAT_NULL_BEHAVIOR:
      return u16(SQL_CB_NULL);
    case SQL_CORRELATION_NAME:
      return u16(SQL_CN_ANY);
    case SQL_NON_NULLABLE_COLUMNS:
      return u16(SQL_NNC_NULL);
    case SQL_GROUP_BY:
      return u16(SQL_GB_GROUP_BY_CONTAINS_SELECT);
    case SQL_FILE_USAGE:
      return u16(SQL_FILE_CATALOG);
    case SQL_MAX_COLUMN_NAME_LEN:
    case SQL_MAX_TABLE_NAME_LEN:
    case SQL_MAX_IDENTIFIER_LEN:
    case SQL_MAX_CURSOR_NAME_LEN:
      return u16(64);
    // For a maximum, 0 means that there is no limit or that it is unknown, not that nothing is
    // allowed.
    case SQL_MAX_SCHEMA_NAME_LEN:
    case SQL_MAX_CATALOG_NAME_LEN:
    case SQL_MAX_PROCEDURE_NAME_LEN:
    case SQL_MAX_USER_NAME_LEN:
    case SQL_ACTIVE_ENVIRONMENTS:
    case SQL_MAX_CONCURRENT_ACTIVITIES:
    case SQL_MAX_DRIVER_CONNECTIONS:
    case SQL_MAX_COLUMNS_IN_GROUP_BY:
    case SQL_MAX_COLUMNS_IN_INDEX:
    case SQL_MAX_COLUMNS_IN_ORDER_BY:
    case SQL_MAX_COLUMNS_IN_SELECT:
    case SQL_MAX_COLUMNS_IN_TABLE:
    case SQL_MAX_TABLES_IN_SELECT:
      return u16(0);
    // The 0 has the same meaning here, but these types are 4 bytes wide.
    case SQL_MAX_STATEMENT_LEN:
    case SQL_MAX_ROW_SIZE:
    case SQL_MAX_CHAR_LITERAL_LEN:
    case SQL_MAX_BINARY_LITERAL_LEN:
    case SQL_MAX_INDEX_SIZE:
      return u32(0);
    // Promises that SQLGetData can read the columns in any order, bound ones included.
    // Applications choose their way of reading by these bits, so a change to the reading of data
    // has to keep them true.
    case SQL_GETDATA_EXTENSIONS:
      return u32(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND);
    case SQL_SCROLL_OPTIONS:
      return u32(SQL_SO_FORWARD_ONLY);
    case SQL_SCROLL_CONCURRENCY:
      return u32(SQL_SCCO_READ_ONLY);
    case SQL_CURSOR_SENSITIVITY:
      return u32(SQL_INSENSITIVE);
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1:
      return u32(SQL_CA1_NEXT);
    // The second bit says that SQL_ATTR_MAX_ROWS applies to queries; SetStmtAttr keeps that limit
    // in maxRows.
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2:
      return u32(SQL_CA2_READ_ONLY_CONCURRENCY | SQL_CA2_MAX_ROWS_SELECT);
    // No capabilities are claimed for these kinds, because SetStmtAttr replaces each of them by a
    // forward-only cursor.
    case SQL_STATIC_CURSOR_ATTRIBUTES1:
    case SQL_STATIC_CURSOR_ATTRIBUTES2:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES1:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES2:
    case SQL_KEYSET_CURSOR_ATTRIBUTES1:
    case SQL_KEYSET_CURSOR_ATTRIBUTES2:
      return u32(0);
    case SQL_DEFAULT_TXN_ISOLATION:
    case SQL_TXN_ISOLATION_OPTION:
      return u32(0);
    case SQL_ODBC_INTERFACE_CONFORMANCE:
      return u32(SQL_OIC_CORE);
    case SQL_SQL_CONFORMANCE:
      return u32(SQL_SC_SQL92_ENTRY);
    // The two ODBC 2 conformance types are 2 bytes wide, unlike their ODBC 3 counterparts above.
    case SQL_ODBC_API_CONFORMANCE:
      return u16(SQL_OAC_LEVEL1);
    case SQL_ODBC_SQL_CONFORMANCE:
      return u16(SQL_OSC_MINIMUM);
    case SQL_CATALOG_USAGE:
    case SQL_SCHEMA_USAGE:
    case SQL_BOOKMARK_PERSISTENCE:
    case SQL_STATIC_SENSITIVITY:
    case SQL_LOCK_TYPES:
    case SQL_POS_OPERATIONS:
    case SQL_POSITIONED_STATEMENTS:
    case SQL_CONVERT_FUNCTIONS:
    case SQL_NUMERIC_FUNCTIONS:
    case SQL_SYSTEM_FUNCTIONS:
    case SQL_TIMEDATE_FUNCTIONS:
    case SQL_TIMEDATE_ADD_INTERVALS:
    case SQL_TIMEDATE_DIFF_INTERVALS:
    case SQL_DATETIME_LITERALS:
    case SQL_DDL_INDEX:
    case SQL_ALTER_TABLE:
    case SQL_CREATE_TABLE:
    case SQL_CREATE_VIEW:
    case SQL_DROP_TABLE:
    case SQL_DROP_VIEW:
    case SQL_INSERT_STATEMENT:
    case SQL_INDEX_KEYWORDS:
    case SQL_OJ_CAPABILITIES:
    case SQL_PARAM_ARRAY_ROW_COUNTS:
    case SQL_PARAM_ARRAY_SELECTS:
    case SQL_BATCH_ROW_COUNT:
    case SQL_BATCH_SUPPORT:
    case SQL_ASYNC_MODE:
    case SQL_MAX_ASYNC_CONCURRENT_STATEMENTS:
    case SQL_AGGREGATE_FUNCTIONS:
    case SQL_SQL92_PREDICATES:
    case SQL_SQL92_RELATIONAL_JOIN_OPERATORS:
    case SQL_SQL92_VALUE_EXPRESSIONS:
    case SQL_SQL92_STRING_FUNCTIONS:
    case SQL_SQL92_NUMERIC_VALUE_FUNCTIONS:
    case SQL_SQL92_DATETIME_FUNCTIONS:
    case SQL_SQL92_FOREIGN_KEY_DELETE_RULE:
    case SQL_SQL92_FOREIGN_KEY_UPDATE_RULE:
    case SQL_SQL92_GRANT:
    case SQL_SQL92_REVOKE:
    case SQL_SQL92_ROW_VALUE_CONSTRUCTOR:
    case SQL_UNION:
    case SQL_SUBQUERIES:
    case SQL_STRING_FUNCTIONS:
    case SQL_STANDARD_CLI_CONFORMANCE:
      // Only unions, subqueries and aggregate functions report anything. Every other type of the
      // list gets 0, which for a bit mask claims no feature at all.
      return u32(type == SQL_UNION ? (SQL_U_UNION | SQL_U_UNION_ALL)
                 : type == SQL_SUBQUERIES
                     ? (SQL_SQ_COMPARISON | SQL_SQ_EXISTS | SQL_SQ_IN | SQL_SQ_QUANTIFIED | SQL_SQ_CORRELATED_SUBQUERIES)
                 : type == SQL_AGGREGATE_FUNCTIONS
                     ? (SQL_AF_ALL | SQL_AF_AVG | SQL_AF_COUNT | SQL_AF_DISTINCT | SQL_AF_MAX | SQL_AF_MIN | SQL_AF_SUM)
                     : 0);
    // A 0 says that the SQL CONVERT function cannot convert from this type.
    case SQL_CONVERT_CHAR:
    case SQL_CONVERT_VARCHAR:
    case SQL_CONVERT_LONGVARCHAR:
    case SQL_CONVERT_WCHAR:
    case SQL_CONVERT_WVARCHAR:
    case SQL_CONVERT_WLONGVARCHAR:
    case SQL_CONVERT_INTEGER:
    case SQL_CONVERT_SMALLINT:
      return u32(0);
    // An unlisted type throws before value or outLen is touched. A new type needs a case with the
    // writer of the right width.
    default:
      throw OdbcError("HY096", "Information type " + std::to_string(type) + " is not supported");
  }
}

// ---- statement attributes ----

SQLRETURN SetStmtAttr(Stmt* s, SQLINTEGER attr, SQLPOINTER value) {
  // Integer attributes arrive in the pointer itself, so v is their value. The cases for real
  // pointers use value directly.
  auto v = static_cast<SQLULEN>(reinterpret_cast<uintptr_t>(value));
  // Used where the supported value can stand in for the requested one. Nothing is stored; the
  // application gets SQL_SUCCESS_WITH_INFO with state 01S02 and can read the value in force
  // through GetStmtAttr. Requests without such a substitute throw HYC00.
  auto changed = [&](const char* what) {
    s->diag.Add("01S02", std::string("Option value changed: ") + what, 0);
    return SQL_SUCCESS_WITH_INFO;
  };
  switch (attr) {
    // A request for a static cursor, for example, succeeds with the warning, and the statement
    // stays forward-only.
    case SQL_ATTR_CURSOR_TYPE:
      return v == SQL_CURSOR_FORWARD_ONLY ? SQL_SUCCESS : changed("the cursor is forward-only");
    case SQL_ATTR_CONCURRENCY:
      return v == SQL_CONCUR_READ_ONLY ? SQL_SUCCESS : changed("the cursor is read-only");
    // A request for 100 rows leaves 1 in force, so an application that goes on after the warning
    // has to fetch row by row.
    case SQL_ATTR_ROW_ARRAY_SIZE:
    case SQL_ROWSET_SIZE:
      return v == 1 ? SQL_SUCCESS : changed("one row is fetched at a time");
    // Unlike the cursor type, this request is refused outright.
    case SQL_ATTR_CURSOR_SCROLLABLE:
      if (v != SQL_NONSCROLLABLE) throw OdbcError("HYC00", "Scrollable cursors are not supported");
      return SQL_SUCCESS;
    case SQL_ATTR_CURSOR_SENSITIVITY:
      return v == SQL_INSENSITIVE || v == SQL_UNSPECIFIED ? SQL_SUCCESS : changed("the cursor is insensitive");
    case SQL_ATTR_USE_BOOKMARKS:
      if (v != SQL_UB_OFF) throw OdbcError("HYC00", "Bookmarks are not supported");
      return SQL_SUCCESS;
    case SQL_ATTR_ROW_BIND_TYPE:
      if (v != SQL_BIND_BY_COLUMN) throw OdbcError("HYC00", "Only column-wise binding is supported");
      return SQL_SUCCESS;
    case SQL_ATTR_PARAMSET_SIZE:
      if (v != 1) throw OdbcError("HYC00", "Arrays of parameters are not supported");
      return SQL_SUCCESS;
    // Null means no offset and is accepted.
    case SQL_ATTR_ROW_BIND_OFFSET_PTR:
    case SQL_ATTR_PARAM_BIND_OFFSET_PTR:
      if (value) throw OdbcError("HYC00", "Binding offsets are not supported");
      return SQL_SUCCESS;
    // Only the address is kept. The variable belongs to the application and has to stay valid for
    // as long as it is set here; the same holds for the row status below.
    case SQL_ATTR_ROWS_FETCHED_PTR:
      s->rowsFetched = static_cast<SQLULEN*>(value);
      return SQL_SUCCESS;
    case SQL_ATTR_ROW_STATUS_PTR:
      s->rowStatus = static_cast<SQLUSMALLINT*>(value);
      return SQL_SUCCESS;
    // This limit and the two after it are stored unchecked, and GetStmtAttr gives back the same
    // numbers.
    case SQL_ATTR_MAX_ROWS:
      s->maxRows = v;
      return SQL_SUCCESS;
    case SQL_ATTR_MAX_LENGTH:
      s->maxLength = v;
      return SQL_SUCCESS;
    case SQL_ATTR_QUERY_TIMEOUT:
      s->queryTimeout = v;
      return SQL_SUCCESS;
    case SQL_ATTR_ASYNC_ENABLE:
      if (v != SQL_ASYNC_ENABLE_OFF) throw OdbcError("HYC00", "Asynchronous execution is not supported");
      return SQL_SUCCESS;
    case SQL_ATTR_RETRIEVE_DATA:
      if (v != SQL_RD_ON) throw OdbcError("HYC00", "Data are always retrieved");
      return SQL_SUCCESS;
    // Accepted without being stored; GetStmtAttr answers these with fixed values.
    case SQL_ATTR_NOSCAN:
    case SQL_ATTR_METADATA_ID:
    case SQL_ATTR_ENABLE_AUTO_IPD:
    case SQL_ATTR_PARAM_BIND_TYPE:
    case SQL_ATTR_PARAM_STATUS_PTR:
    case SQL_ATTR_PARAM_OPERATION_PTR:
    case SQL_ATTR_PARAMS_PROCESSED_PTR:
    case SQL_ATTR_ROW_OPERATION_PTR:
    case SQL_ATTR_SIMULATE_CURSOR:
    case SQL_ATTR_KEYSET_SIZE:
      return SQL_SUCCESS;
    default:
      throw OdbcError("HY092", "Invalid attribute identifier");
  }
}

// Answers from the fields of the statement or, where SetStmtAttr lets nothing vary, with a
// constant. The buffer length is unnamed and unused, because every answer has a fixed size: a
// SQLULEN or a pointer.
SQLRETURN GetStmtAttr(Stmt* s, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER* outLen) {
  // Writes a whole SQLULEN, 8 bytes on a 64-bit Linux system, so the application's variable must
  // not be a 32-bit one. Either pointer may be null, as in ptr below.
  auto ulen = [&](SQLULEN v) {
    if (value) *static_cast<SQLULEN*>(value) = v;
    if (outLen) *outLen = sizeof v;
    return SQL_SUCCESS;
  };
  auto ptr = [&](void* p) {
    if (value) *static_cast<SQLPOINTER*>(value) = p;
    if (outLen) *outLen = sizeof p;
    return SQL_SUCCESS;
  };
  switch (attr) {
    // The position in descriptors is the role: 0 and 1 are the application's row and parameter
    // descriptors, 2 and 3 the driver's own. The handle given out is the element's address, so the
    // elements must not move while an application holds it.
    case SQL_ATTR_APP_ROW_DESC:
      return ptr(&s->descriptors[0]);
    case SQL_ATTR_APP_PARAM_DESC:
      return ptr(&s->descriptors[1]);
    case SQL_ATTR_IMP_ROW_DESC:
      return ptr(&s->descriptors[2]);
    case SQL_ATTR_IMP_PARAM_DESC:
      return ptr(&s->descriptors[3]);
    case SQL_ATTR_CURSOR_TYPE:
      return ulen(SQL_CURSOR_FORWARD_ONLY);
    case SQL_ATTR_CONCURRENCY:
      return ulen(SQL_CONCUR_READ_ONLY);
    // Fixed at 1, in line with what SetStmtAttr accepts.
    case SQL_ATTR_ROW_ARRAY_SIZE:
    case SQL_ROWSET_SIZE:
    case SQL_ATTR_PARAMSET_SIZE:
      return ulen(1);
    case SQL_ATTR_CURSOR_SCROLLABLE:
      return ulen(SQL_NONSCROLLABLE);
    case SQL_ATTR_CURSOR_SENSITIVITY:
      return ulen(SQL_INSENSITIVE);
    case SQL_ATTR_USE_BOOKMARKS:
      return ulen(SQL_UB_OFF);
    case SQL_ATTR_ROW_BIND_TYPE:
    case SQL_ATTR_PARAM_BIND_TYPE:
      return ulen(SQL_BIND_BY_COLUMN);
    case SQL_ATTR_ROWS_FETCHED_PTR:
      return ptr(s->rowsFetched);
    case SQL_ATTR_ROW_STATUS_PTR:
      return ptr(s->rowStatus);
    // Null in every case, since SetStmtAttr refuses the two offsets and does not keep the other
    // pointers.
    case SQL_ATTR_ROW_BIND_OFFSET_PTR:
    case SQL_ATTR_PARAM_BIND_OFFSET_PTR:
    case SQL_ATTR_PARAM_STATUS_PTR:
    case SQL_ATTR_PARAM_OPERATION_PTR:
    case SQL_ATTR_PARAMS_PROCESSED_PTR:
    case SQL_ATTR_ROW_OPERATION_PTR:
      return ptr(nullptr);
    case SQL_ATTR_MAX_ROWS:
      return ulen(s->maxRows);
    case SQL_ATTR_MAX_LENGTH:
      return ulen(s->maxLength);
    case SQL_ATTR_QUERY_TIMEOUT:
      return ulen(s->queryTimeout);
    case SQL_ATTR_ASYNC_ENABLE:
      return ulen(SQL_ASYNC_ENABLE_OFF);
    case SQL_ATTR_RETRIEVE_DATA:
      return ulen(SQL_RD_ON);
    case SQL_ATTR_NOSCAN:
      return ulen(SQL_NOSCAN_OFF);
    case SQL_ATTR_METADATA_ID:
    case SQL_ATTR_ENABLE_AUTO_IPD:
      return ulen(SQL_FALSE);
    // rowsInResult serves as the number of the current row only while hasRow is set; without a
    // current row the answer is 0.
    case SQL_ATTR_ROW_NUMBER:
      return ulen(s->hasRow ? s->rowsInResult : 0);
    case SQL_ATTR_KEYSET_SIZE:
    case SQL_ATTR_SIMULATE_CURSOR:
      return ulen(0);
    default:
      throw OdbcError("HY092", "Invalid attribute identifier");
  }
}

}  // namespace mdbodbc
