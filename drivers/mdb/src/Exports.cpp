// The exported ODBC entry points: thin wrappers that turn ANSI (UTF-8) and wide (UTF-16) arguments
// into the driver's UTF-8 calls. The library is linked with -Bsymbolic and never calls these itself,
// so the driver manager's functions of the same names are never reached from here.
#include "Driver.h"

using namespace mdbodbc;

namespace {

// Keeps a null pointer apart from an empty string, which a catalog search can treat differently.
// The length goes on as given, SQL_NTS included.
std::optional<std::string> Opt(const SQLCHAR* s, SQLSMALLINT len) {
  if (!s) return std::nullopt;
  return FromAnsi(s, len);
}
// Overloading on the pointer type lets CatalogCall use one body for both encodings.
std::optional<std::string> Opt(const SQLWCHAR* s, SQLSMALLINT len) {
  if (!s) return std::nullopt;
  return FromWide(s, len);
}
// The pointer refers to the string inside the optional, so it is valid only while that optional
// lives and is not changed.
const std::string* P(const std::optional<std::string>& o) { return o ? &*o : nullptr; }

// A catalog call on four optional names (catalog, schema, table, and a table type or column name),
// ANSI or wide; a null name is left out of the search.
using CatalogFn = SQLRETURN (*)(Stmt*, const std::string*, const std::string*, const std::string*,
                                const std::string*);
// Ch is deduced as SQLCHAR or SQLWCHAR from the four name pointers, which must therefore agree. It
// selects the Opt overload, and with it the conversion to UTF-8.
template <class Ch>
SQLRETURN CatalogCall(SQLHSTMT stmt, CatalogFn call, Ch* cat, SQLSMALLINT catLen, Ch* sch, SQLSMALLINT schLen,
                      Ch* tab, SQLSMALLINT tabLen, Ch* name, SQLSMALLINT nameLen) {
  return Run<Stmt>(stmt, [&](Stmt* s) {
    // The conversions happen inside Run, so that an exception from one becomes a record on the
    // statement. The four locals outlive the call below, which receives pointers into them.
    auto c = Opt(cat, catLen), sc = Opt(sch, schLen), t = Opt(tab, tabLen), n = Opt(name, nameLen);
    return call(s, P(c), P(sc), P(t), P(n));
  });
}

}  // namespace

extern "C" {

// ---- handles ----

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  // Stays outside Run, because the handle that would hold the diagnostics does not exist yet and
  // the class of the input handle depends on the type.
  return AllocHandle(type, input, output);
}
// The older allocation calls map onto AllocHandle with a fixed type. An environment has no parent,
// hence the null input; a connection takes its environment and a statement its connection.
SQLRETURN SQL_API SQLAllocEnv(SQLHENV* env) { return AllocHandle(SQL_HANDLE_ENV, nullptr, env); }
SQLRETURN SQL_API SQLAllocConnect(SQLHENV env, SQLHDBC* dbc) { return AllocHandle(SQL_HANDLE_DBC, env, dbc); }
SQLRETURN SQL_API SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* stmt) { return AllocHandle(SQL_HANDLE_STMT, dbc, stmt); }
// Goes straight to FreeHandle, here and in the older forms below, since Run touches the handle
// after the call has returned.
SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) { return FreeHandle(type, handle); }
SQLRETURN SQL_API SQLFreeEnv(SQLHENV env) { return FreeHandle(SQL_HANDLE_ENV, env); }
SQLRETURN SQL_API SQLFreeConnect(SQLHDBC dbc) { return FreeHandle(SQL_HANDLE_DBC, dbc); }
SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) {
  // SQL_DROP destroys the statement itself, so it has to leave before Run, which would store the
  // return code in freed memory. The other options keep the handle and go through Run as usual.
  if (option == SQL_DROP) return FreeHandle(SQL_HANDLE_STMT, stmt);
  return Run<Stmt>(stmt, [&](Stmt* s) { return FreeStmt(s, option); });
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV env, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER) {
  // The length argument is dropped, so SetEnvAttr has only the attribute to tell it how to read
  // the value.
  return Run<Env>(env, [&](Env* e) { return SetEnvAttr(e, attr, value); });
}
SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV env, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER*) {
  // Neither the buffer length nor the output length is passed on, so GetEnvAttr writes through
  // value alone and the caller's length variable stays as it was.
  return Run<Env>(env, [&](Env* e) { return GetEnvAttr(e, attr, value); });
}

// ---- connections ----

SQLRETURN SQL_API SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnLen, SQLCHAR*, SQLSMALLINT, SQLCHAR* pwd,
                             SQLSMALLINT pwdLen) {
  // The user name is ignored; only the data source name and the password reach Connect. Converting
  // them inside the lambda lets Run report a failed conversion on the connection.
  return Run<Dbc>(dbc, [&](Dbc* d) { return Connect(d, FromAnsi(dsn, dsnLen), FromAnsi(pwd, pwdLen)); });
}
SQLRETURN SQL_API SQLConnectW(SQLHDBC dbc, SQLWCHAR* dsn, SQLSMALLINT dsnLen, SQLWCHAR*, SQLSMALLINT,
                              SQLWCHAR* pwd, SQLSMALLINT pwdLen) {
  // Differs from the ANSI form only in the conversion; from here on both follow the same UTF-8
  // path.
  return Run<Dbc>(dbc, [&](Dbc* d) { return Connect(d, FromWide(dsn, dsnLen), FromWide(pwd, pwdLen)); });
}
SQLRETURN SQL_API SQLDriverConnect(SQLHDBC dbc, SQLHWND, SQLCHAR* in, SQLSMALLINT inLen, SQLCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLen, SQLUSMALLINT) {
  // The window handle and the completion mode are dropped, so DriverConnect works from the
  // connection string and is not told whether the application asked for a prompt.
  return Run<Dbc>(dbc, [&](Dbc* d) {
    return DriverConnect(d, FromAnsi(in, inLen), out, outMax, outLen, OutKind::Ansi);
  });
}
SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC dbc, SQLHWND, SQLWCHAR* in, SQLSMALLINT inLen, SQLWCHAR* out,
                                    SQLSMALLINT outMax, SQLSMALLINT* outLen, SQLUSMALLINT) {
  return Run<Dbc>(dbc, [&](Dbc* d) {
    // ODBC counts outMax and outLen in characters for this call: a buffer of 512 characters
    // occupies 1024 bytes of UTF-16. Passing WideBytes would make the driver use half of it.
    return DriverConnect(d, FromWide(in, inLen), out, outMax, outLen, OutKind::WideUnits);
  });
}
SQLRETURN SQL_API SQLDisconnect(SQLHDBC dbc) {
  return Run<Dbc>(dbc, [&](Dbc* d) { return Disconnect(d); });
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER) {
  return Run<Dbc>(dbc, [&](Dbc* d) { return SetConnectAttr(d, attr, value); });
}
SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC dbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER) {
  // The value travels as a bare pointer without length or text kind, so SetConnectAttr cannot tell
  // the ANSI and wide entry points apart.
  return Run<Dbc>(dbc, [&](Dbc* d) { return SetConnectAttr(d, attr, value); });
}
SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER bufLen,
                                    SQLINTEGER* outLen) {
  // The pointer is untyped, so OutKind is what tells GetConnectAttr how to write a string value.
  return Run<Dbc>(dbc, [&](Dbc* d) { return GetConnectAttr(d, attr, value, bufLen, outLen, OutKind::Ansi); });
}
SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC dbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER bufLen,
                                     SQLINTEGER* outLen) {
  // ODBC measures bufLen and outLen of this call in bytes even for wide text, unlike
  // SQLDriverConnectW, hence WideBytes.
  return Run<Dbc>(dbc,
                  [&](Dbc* d) { return GetConnectAttr(d, attr, value, bufLen, outLen, OutKind::WideBytes); });
}
SQLRETURN SQL_API SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufLen,
                             SQLSMALLINT* outLen) {
  return Run<Dbc>(dbc, [&](Dbc* d) { return GetInfo(d, type, value, bufLen, outLen, OutKind::Ansi); });
}
SQLRETURN SQL_API SQLGetInfoW(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufLen,
                              SQLSMALLINT* outLen) {
  // Lengths are in bytes: a 10-character answer in UTF-16 is reported as 20, without the
  // terminator.
  return Run<Dbc>(dbc, [&](Dbc* d) { return GetInfo(d, type, value, bufLen, outLen, OutKind::WideBytes); });
}
// The handle may be an environment or a connection, and it is not touched, so records from an
// earlier call remain on it.
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) {
  return SQL_SUCCESS;  // nothing is ever written, so there is nothing to commit or roll back
}
SQLRETURN SQL_API SQLNativeSql(SQLHDBC dbc, SQLCHAR* in, SQLINTEGER inLen, SQLCHAR* out, SQLINTEGER outMax,
                               SQLINTEGER* outLen) {
  return Run<Dbc>(dbc, [&](Dbc* d) {
    // The statement text comes back without translation to another dialect. PutText receives the
    // connection's diagnostics, so that it can add a record while it fills the buffer.
    return PutText(FromAnsi(in, inLen), out, outMax, OutKind::Ansi, outLen, &d->diag);
  });
}
SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC dbc, SQLWCHAR* in, SQLINTEGER inLen, SQLWCHAR* out, SQLINTEGER outMax,
                                SQLINTEGER* outLen) {
  return Run<Dbc>(dbc, [&](Dbc* d) {
    // The text passes through UTF-8 and back to UTF-16. ODBC gives both lengths of this call in
    // characters, so WideUnits is used.
    return PutText(FromWide(in, inLen), out, outMax, OutKind::WideUnits, outLen, &d->diag);
  });
}

// ---- statements ----

SQLRETURN SQL_API SQLPrepare(SQLHSTMT stmt, SQLCHAR* sql, SQLINTEGER len) {
  // Besides converting the text, this discards records left by an earlier call on the statement,
  // because Run clears them first.
  return Run<Stmt>(stmt, [&](Stmt* s) { return Prepare(s, FromAnsi(sql, len)); });
}
SQLRETURN SQL_API SQLPrepareW(SQLHSTMT stmt, SQLWCHAR* sql, SQLINTEGER len) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return Prepare(s, FromWide(sql, len)); });
}
SQLRETURN SQL_API SQLExecute(SQLHSTMT stmt) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return Execute(s); });
}
SQLRETURN SQL_API SQLExecDirect(SQLHSTMT stmt, SQLCHAR* sql, SQLINTEGER len) {
  return Run<Stmt>(stmt, [&](Stmt* s) {
    // The return code of Prepare is not looked at: the step relies on failures arriving as
    // exceptions, which leave the lambda before Execute runs. Both steps share one Run, so records
    // that Prepare adds are not cleared before Execute.
    Prepare(s, FromAnsi(sql, len));
    return Execute(s);
  });
}
SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT stmt, SQLWCHAR* sql, SQLINTEGER len) {
  return Run<Stmt>(stmt, [&](Stmt* s) {
    // Has the same dependence on exceptions as the ANSI form.
    Prepare(s, FromWide(sql, len));
    return Execute(s);
  });
}
SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return NumResultCols(s, count); });
}
SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT col, SQLCHAR* name, SQLSMALLINT nameMax,
                                 SQLSMALLINT* nameLen, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                                 SQLSMALLINT* nullable) {
  return Run<Stmt>(stmt, [&](Stmt* s) {
    // The untyped name buffer is filled as ANSI text, with nameMax and nameLen counted in bytes.
    return DescribeCol(s, col, name, nameMax, nameLen, type, size, digits, nullable, OutKind::Ansi);
  });
}
SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT stmt, SQLUSMALLINT col, SQLWCHAR* name, SQLSMALLINT nameMax,
                                  SQLSMALLINT* nameLen, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                                  SQLSMALLINT* nullable) {
  return Run<Stmt>(stmt, [&](Stmt* s) {
    // The name length is in characters here, while SQLColAttributeW counts bytes: for a column
    // called Name, ODBC expects 4 from this call and 8 from the other.
    return DescribeCol(s, col, name, nameMax, nameLen, type, size, digits, nullable, OutKind::WideUnits);
  });
}
SQLRETURN SQL_API SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT col, SQLUSMALLINT field, SQLPOINTER charAttr,
                                  SQLSMALLINT bufLen, SQLSMALLINT* outLen, SQLLEN* numAttr) {
  return Run<Stmt>(stmt, [&](Stmt* s) {
    return ColAttribute(s, col, field, charAttr, bufLen, outLen, numAttr, OutKind::Ansi);
  });
}
SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT stmt, SQLUSMALLINT col, SQLUSMALLINT field, SQLPOINTER charAttr,
                                   SQLSMALLINT bufLen, SQLSMALLINT* outLen, SQLLEN* numAttr) {
  return Run<Stmt>(stmt, [&](Stmt* s) {
    // Must stay WideBytes although SQLDescribeColW uses WideUnits; with units, an application's
    // buffer of 64 bytes would be taken for 64 characters and could be overrun.
    return ColAttribute(s, col, field, charAttr, bufLen, outLen, numAttr, OutKind::WideBytes);
  });
}
SQLRETURN SQL_API SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT n, SQLSMALLINT ioType, SQLSMALLINT cType,
                                   SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT, SQLPOINTER value,
                                   SQLLEN bufLen, SQLLEN* ind) {
  return Run<Stmt>(stmt, [&](Stmt* s) {
    // The decimal digits argument is dropped. ODBC reads the value and the indicator when the
    // statement is executed, so the application has to keep both in place after this call.
    return BindParameter(s, n, ioType, cType, sqlType, columnSize, value, bufLen, ind);
  });
}
SQLRETURN SQL_API SQLNumParams(SQLHSTMT stmt, SQLSMALLINT* count) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return NumParams(s, count); });
}
SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT stmt, SQLUSMALLINT n, SQLSMALLINT* type, SQLULEN* size,
                                   SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return DescribeParam(s, n, type, size, digits, nullable); });
}
SQLRETURN SQL_API SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufLen,
                             SQLLEN* ind) {
  // ODBC fills bound buffers during later fetches, so the addresses must remain valid until the
  // column is unbound or bound again.
  return Run<Stmt>(stmt, [&](Stmt* s) { return BindCol(s, col, cType, value, bufLen, ind); });
}
SQLRETURN SQL_API SQLFetch(SQLHSTMT stmt) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return Fetch(s); });
}
SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT stmt, SQLSMALLINT orientation, SQLLEN offset) {
  // Orientation and offset go on unfiltered, so it falls to FetchScroll to decide which movements
  // it accepts.
  return Run<Stmt>(stmt, [&](Stmt* s) { return FetchScroll(s, orientation, offset); });
}
SQLRETURN SQL_API SQLGetData(SQLHSTMT stmt, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufLen,
                             SQLLEN* ind) {
  // Needs no wide twin, since cType states the form wanted: SQL_C_CHAR or SQL_C_WCHAR.
  return Run<Stmt>(stmt, [&](Stmt* s) { return GetData(s, col, cType, value, bufLen, ind); });
}
SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT stmt) {
  // Passing true asks for the strict form, in which a cursor that is not open is an error.
  return Run<Stmt>(stmt, [&](Stmt* s) { return CloseCursor(s, true); });
}
SQLRETURN SQL_API SQLRowCount(SQLHSTMT stmt, SQLLEN* count) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return RowCount(s, count); });
}
SQLRETURN SQL_API SQLMoreResults(SQLHSTMT stmt) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return MoreResults(s); });
}
SQLRETURN SQL_API SQLCancel(SQLHSTMT stmt) {
  // Still goes through Run, so a null handle gives SQL_INVALID_HANDLE and older records are
  // cleared.
  return Run<Stmt>(stmt, [&](Stmt*) { return SQL_SUCCESS; });  // every call is synchronous
}
SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT stmt, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return SetStmtAttr(s, attr, value); });
}
SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER) {
  // Same call as the ANSI form, since SetStmtAttr takes neither a length nor a text kind.
  return Run<Stmt>(stmt, [&](Stmt* s) { return SetStmtAttr(s, attr, value); });
}
SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT stmt, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER bufLen,
                                 SQLINTEGER* outLen) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return GetStmtAttr(s, attr, value, bufLen, outLen); });
}
SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER bufLen,
                                  SQLINTEGER* outLen) {
  // No OutKind is passed, so a result cannot depend on which of the two entry points was used.
  return Run<Stmt>(stmt, [&](Stmt* s) { return GetStmtAttr(s, attr, value, bufLen, outLen); });
}
SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT stmt, SQLCHAR* name, SQLSMALLINT len) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return SetCursorName(s, FromAnsi(name, len)); });
}
SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT stmt, SQLWCHAR* name, SQLSMALLINT len) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return SetCursorName(s, FromWide(name, len)); });
}
SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT stmt, SQLCHAR* name, SQLSMALLINT bufLen, SQLSMALLINT* outLen) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return GetCursorName(s, name, bufLen, outLen, OutKind::Ansi); });
}
SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT stmt, SQLWCHAR* name, SQLSMALLINT bufLen, SQLSMALLINT* outLen) {
  // ODBC states the cursor name's buffer size and length in characters, as for column names in
  // SQLDescribeColW.
  return Run<Stmt>(stmt, [&](Stmt* s) { return GetCursorName(s, name, bufLen, outLen, OutKind::WideUnits); });
}

// ---- catalog ----

SQLRETURN SQL_API SQLTables(SQLHSTMT stmt, SQLCHAR* cat, SQLSMALLINT catLen, SQLCHAR* sch, SQLSMALLINT schLen,
                            SQLCHAR* tab, SQLSMALLINT tabLen, SQLCHAR* typ, SQLSMALLINT typLen) {
  // The fourth name is the list of table types. The Ch parameter is deduced as SQLCHAR, so the
  // names are converted by FromAnsi.
  return CatalogCall(stmt, Tables, cat, catLen, sch, schLen, tab, tabLen, typ, typLen);
}
SQLRETURN SQL_API SQLTablesW(SQLHSTMT stmt, SQLWCHAR* cat, SQLSMALLINT catLen, SQLWCHAR* sch, SQLSMALLINT schLen,
                             SQLWCHAR* tab, SQLSMALLINT tabLen, SQLWCHAR* typ, SQLSMALLINT typLen) {
  // The SQLWCHAR pointers alone switch CatalogCall to FromWide; the target function is the same.
  return CatalogCall(stmt, Tables, cat, catLen, sch, schLen, tab, tabLen, typ, typLen);
}
SQLRETURN SQL_API SQLColumns(SQLHSTMT stmt, SQLCHAR* cat, SQLSMALLINT catLen, SQLCHAR* sch, SQLSMALLINT schLen,
                             SQLCHAR* tab, SQLSMALLINT tabLen, SQLCHAR* col, SQLSMALLINT colLen) {
  // The fourth name is a column name here. Columns and Tables share one signature, which is what
  // lets CatalogFn point to either.
  return CatalogCall(stmt, Columns, cat, catLen, sch, schLen, tab, tabLen, col, colLen);
}
SQLRETURN SQL_API SQLColumnsW(SQLHSTMT stmt, SQLWCHAR* cat, SQLSMALLINT catLen, SQLWCHAR* sch, SQLSMALLINT schLen,
                              SQLWCHAR* tab, SQLSMALLINT tabLen, SQLWCHAR* col, SQLSMALLINT colLen) {
  return CatalogCall(stmt, Columns, cat, catLen, sch, schLen, tab, tabLen, col, colLen);
}
SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT stmt, SQLSMALLINT type) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return GetTypeInfo(s, type); });
}
SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT stmt, SQLSMALLINT type) {
  // There is no text argument to convert, so both forms share one call.
  return Run<Stmt>(stmt, [&](Stmt* s) { return GetTypeInfo(s, type); });
}
SQLRETURN SQL_API SQLStatistics(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                SQLUSMALLINT, SQLUSMALLINT) {
  // The names and options are dropped, so the result cannot depend on which table was asked about.
  return Run<Stmt>(stmt, [&](Stmt* s) { return Statistics(s); });
}
SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT stmt, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                                 SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return Statistics(s); });
}
SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                 SQLSMALLINT) {
  // Like SQLStatistics, passes on only the statement; the table name has no influence.
  return Run<Stmt>(stmt, [&](Stmt* s) { return PrimaryKeys(s); });
}
SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT stmt, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                                  SQLSMALLINT) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return PrimaryKeys(s); });
}
SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT stmt, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                    SQLCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT) {
  // The identifier type, names, scope and nullability are all left out of the call.
  return Run<Stmt>(stmt, [&](Stmt* s) { return SpecialColumns(s); });
}
SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT stmt, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT,
                                     SQLWCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT) {
  return Run<Stmt>(stmt, [&](Stmt* s) { return SpecialColumns(s); });
}

// ---- diagnostics ----

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLCHAR* state,
                                SQLINTEGER* native, SQLCHAR* msg, SQLSMALLINT msgMax, SQLSMALLINT* msgLen) {
  // Bypasses Run, which would clear the very records that the application wants to read. The
  // handle type is passed on because the pointer alone does not show which class it is.
  return GetDiagRec(type, handle, rec, state, native, msg, msgMax, msgLen, OutKind::Ansi);
}
SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLWCHAR* state,
                                 SQLINTEGER* native, SQLWCHAR* msg, SQLSMALLINT msgMax, SQLSMALLINT* msgLen) {
  // Both the SQLSTATE and the message are wide here. The state takes five characters and a
  // terminator, so its buffer needs 6 units, or 12 bytes; msgMax counts characters.
  return GetDiagRec(type, handle, rec, state, native, msg, msgMax, msgLen, OutKind::WideUnits);
}
SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLSMALLINT field,
                                  SQLPOINTER info, SQLSMALLINT bufLen, SQLSMALLINT* outLen) {
  // ODBC uses record number 0 for header fields, among them the return code that Run stores after
  // each call.
  return GetDiagField(type, handle, rec, field, info, bufLen, outLen, OutKind::Ansi);
}
SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLSMALLINT field,
                                   SQLPOINTER info, SQLSMALLINT bufLen, SQLSMALLINT* outLen) {
  // Text fields are measured in bytes here, whereas SQLGetDiagRecW measures its message in
  // characters, so the two wide calls need different kinds.
  return GetDiagField(type, handle, rec, field, info, bufLen, outLen, OutKind::WideBytes);
}

}  // extern "C"
