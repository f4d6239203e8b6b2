// Plain ODBC calls, kept apart from the layers' headers (the ODBC headers define BOOL and friends as macros).
#include "RawOdbc.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "win/CodePage.h"

// The first diagnostic that the driver manager gives for a statement, read with plain ODBC calls.
std::string RawStatementError(const std::string& odbcConnection, const std::string& sql) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::u16string conn = win::Utf8ToWide(odbcConnection), text = win::Utf8ToWide(sql);
  SQLRETURN r = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(conn.data()), SQL_NTS, nullptr, 0,
                                  nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(r)) return "(no connection)";
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  r = SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
  if (SQL_SUCCEEDED(r)) r = SQLExecute(stmt);
  SQLWCHAR state[6], message[1024];
  SQLINTEGER native;
  SQLSMALLINT len = 0;
  SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, message, 1024, &len);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return win::WideToUtf8(std::u16string_view(reinterpret_cast<char16_t*>(message), static_cast<size_t>(len)));
}

