// The driver's functions behind the exported ANSI and wide entry points. Strings come in as UTF-8;
// string outputs name the kind of buffer that they fill. Each function runs inside Run(), which
// clears the handle's diagnostics first and turns exceptions into diagnostic records.
#pragma once
#include <new>

#include "Handles.h"
#include "Text.h"

namespace mdbodbc {

// H must be the handle's real type, because the void pointer is cast without any check. The entry
// points wrap most calls in this, so that a failure thrown deep in the driver reaches the C caller
// as a return code.
template <class H, class F>
SQLRETURN Run(SQLHANDLE handle, F&& f) {
  // With no handle there is nowhere to store a record, so the code alone reports it.
  if (handle == nullptr) return SQL_INVALID_HANDLE;
  H* h = static_cast<H*>(handle);
  // Clearing comes before f because f may add records of its own, such as warnings, which must
  // survive the call.
  h->diag.Clear();
  SQLRETURN rc;
  try {
    rc = f(h);
  } catch (const OdbcError& e) {
    h->diag.Add(e.State(), e.what(), e.Native());
    rc = SQL_ERROR;
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so this handler has to stand before the general
    // one, or HY001 would turn into HY000.
    h->diag.Add("HY001", "Memory allocation error");
    rc = SQL_ERROR;
  } catch (const std::exception& e) {
    h->diag.Add("HY000", e.what());
    rc = SQL_ERROR;
  }
  // Set after the handlers, so the stored code is the one the caller gets, whether f returned it
  // or an exception led to SQL_ERROR.
  h->diag.SetReturnCode(rc);
  return rc;
}

// Handles and attributes.
SQLRETURN AllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output);
// Called outside Run, which would otherwise write the return code into a handle that has just been
// freed.
SQLRETURN FreeHandle(SQLSMALLINT type, SQLHANDLE handle);
SQLRETURN SetEnvAttr(Env* e, SQLINTEGER attr, SQLPOINTER value);
SQLRETURN GetEnvAttr(Env* e, SQLINTEGER attr, SQLPOINTER value);
SQLRETURN SetConnectAttr(Dbc* d, SQLINTEGER attr, SQLPOINTER value);
SQLRETURN GetConnectAttr(Dbc* d, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER bufLen, SQLINTEGER* outLen,
                         OutKind kind);
SQLRETURN SetStmtAttr(Stmt* s, SQLINTEGER attr, SQLPOINTER value);
// Takes no OutKind, unlike GetConnectAttr, so the ANSI and wide entry points make the same call.
SQLRETURN GetStmtAttr(Stmt* s, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER bufLen, SQLINTEGER* outLen);

// Connections.
SQLRETURN Connect(Dbc* d, const std::string& dsn, const std::string& pwd);
// The wide entry point passes OutKind::WideUnits, since ODBC counts outMax and outLen in
// characters here. GetInfo gets OutKind::WideBytes, as its lengths are in bytes.
SQLRETURN DriverConnect(Dbc* d, const std::string& in, SQLPOINTER out, SQLSMALLINT outMax,
                        SQLSMALLINT* outLen, OutKind kind);
SQLRETURN Disconnect(Dbc* d);
SQLRETURN GetInfo(Dbc* d, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufLen, SQLSMALLINT* outLen,
                  OutKind kind);

// Statements.
SQLRETURN Prepare(Stmt* s, const std::string& sql);
SQLRETURN Execute(Stmt* s);
SQLRETURN NumResultCols(Stmt* s, SQLSMALLINT* count);
SQLRETURN DescribeCol(Stmt* s, SQLUSMALLINT col, SQLPOINTER name, SQLSMALLINT nameMax, SQLSMALLINT* nameLen,
                      SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable,
                      OutKind kind);
SQLRETURN ColAttribute(Stmt* s, SQLUSMALLINT col, SQLUSMALLINT field, SQLPOINTER charAttr, SQLSMALLINT bufLen,
                       SQLSMALLINT* outLen, SQLLEN* numAttr, OutKind kind);
SQLRETURN BindParameter(Stmt* s, SQLUSMALLINT n, SQLSMALLINT ioType, SQLSMALLINT cType, SQLSMALLINT sqlType,
                        SQLULEN columnSize, SQLPOINTER value, SQLLEN bufLen, SQLLEN* ind);
SQLRETURN NumParams(Stmt* s, SQLSMALLINT* count);
SQLRETURN DescribeParam(Stmt* s, SQLUSMALLINT n, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                        SQLSMALLINT* nullable);
SQLRETURN BindCol(Stmt* s, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufLen, SQLLEN* ind);
SQLRETURN Fetch(Stmt* s);
SQLRETURN FetchScroll(Stmt* s, SQLSMALLINT orientation, SQLLEN offset);
SQLRETURN GetData(Stmt* s, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufLen, SQLLEN* ind);
// SQLCloseCursor passes true, because ODBC makes closing a cursor that is not open an error there,
// though not in SQLFreeStmt with SQL_CLOSE.
SQLRETURN CloseCursor(Stmt* s, bool mustBeOpen);
// SQL_DROP does not arrive here from SQLFreeStmt, which sends it to FreeHandle.
SQLRETURN FreeStmt(Stmt* s, SQLUSMALLINT option);
SQLRETURN RowCount(Stmt* s, SQLLEN* count);
SQLRETURN MoreResults(Stmt* s);
SQLRETURN SetCursorName(Stmt* s, const std::string& name);
SQLRETURN GetCursorName(Stmt* s, SQLPOINTER name, SQLSMALLINT bufLen, SQLSMALLINT* outLen, OutKind kind);

// Opens a result made by the driver (catalog functions), replacing any statement of the handle.
void OpenRows(Stmt* s, std::vector<ColumnDesc> cols, std::unique_ptr<Cursor> cursor);
// Gives the statement's compiled SQL back to the connection's engine (or frees it without one).
void DropPrepared(Stmt* s);

// Catalog functions: results made by the driver.
SQLRETURN Tables(Stmt* s, const std::string* catalog, const std::string* schema, const std::string* table,
                 const std::string* types);
SQLRETURN Columns(Stmt* s, const std::string* catalog, const std::string* schema, const std::string* table,
                  const std::string* column);
SQLRETURN GetTypeInfo(Stmt* s, SQLSMALLINT type);
SQLRETURN Statistics(Stmt* s);
SQLRETURN PrimaryKeys(Stmt* s);
SQLRETURN SpecialColumns(Stmt* s);

// Diagnostics (they leave the handle's records as they are).
SQLRETURN GetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLPOINTER state, SQLINTEGER* native,
                     SQLPOINTER msg, SQLSMALLINT msgMax, SQLSMALLINT* msgLen, OutKind kind);
// The type tells which class the untyped handle belongs to, since no Run<H> call fixes it.
SQLRETURN GetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLSMALLINT field, SQLPOINTER info,
                       SQLSMALLINT bufLen, SQLSMALLINT* outLen, OutKind kind);

}  // namespace mdbodbc
