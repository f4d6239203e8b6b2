/*
 * Runs SQL for the tests through either the wide or the ANSI ODBC entry points, with text going in
 * and out as strings. A client owns one environment and one connection; each query prepares, binds
 * and executes its own statement, then fetches row by row and reads every column in parts.
 * Connecting reports a failure as a return value, while statement errors are thrown with the
 * diagnostic already copied out of the handle. A result must be destroyed before its client,
 * because its statement belongs to that connection.
 */
#include "OdbcClient.h"

#include <cstring>
#include <stdexcept>

#include "win/CodePage.h"

std::u16string U16(const std::string& utf8) { return win::Utf8ToWide(utf8); }
std::string U8(const std::u16string& utf16) { return win::WideToUtf8(utf16); }

namespace {
// ODBC takes non-const pointers, so callers pass a local copy that outlives the call. The cast
// needs a 16-bit SQLWCHAR, and SQL_NTS relies on the NUL that data() guarantees after the last
// character.
SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }
SQLCHAR* A(std::string& s) { return reinterpret_cast<SQLCHAR*>(s.data()); }
}  // namespace

OdbcClient::OdbcClient(Api api) : api_(api) {
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
    throw std::runtime_error("no ODBC environment");
  // The version has to be declared before a connection handle is allocated; the driver manager
  // refuses the allocation otherwise.
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) throw std::runtime_error("no ODBC connection");
}

OdbcClient::~OdbcClient() {
  // Children go before parents: a connection that is still open cannot be freed, nor can an
  // environment that still has a connection.
  if (connected_) SQLDisconnect(dbc_);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

// Copies record 1 while the handle still holds it, since the next call on that handle replaces its
// diagnostics. Without a record the Diag stays empty with native 0.
Diag OdbcClient::FirstDiag(SQLSMALLINT type, SQLHANDLE h, Api api) {
  Diag d;
  SQLSMALLINT len = 0;
  if (api == Api::Wide) {
    // A SQLSTATE is five characters and a NUL. The wide call counts the message buffer in
    // characters, the ANSI one in bytes.
    SQLWCHAR state[6] = {};
    SQLWCHAR msg[1024] = {};
    if (SQL_SUCCEEDED(SQLGetDiagRecW(type, h, 1, state, &d.native, msg, 1024, &len))) {
      d.state = U8(std::u16string(reinterpret_cast<char16_t*>(state)));
      d.message = U8(std::u16string(reinterpret_cast<char16_t*>(msg)));
    }
  } else {
    SQLCHAR state[6] = {};
    SQLCHAR msg[2048] = {};
    if (SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &d.native, msg, sizeof msg, &len))) {
      d.state = reinterpret_cast<char*>(state);
      d.message = reinterpret_cast<char*>(msg);
    }
  }
  return d;
}

std::optional<OdbcFailure> OdbcClient::Connect(const std::string& cs) {
  SQLRETURN rc;
  if (api_ == Api::Wide) {
    std::u16string in = U16(cs);
    SQLWCHAR out[1024];
    SQLSMALLINT outLen = 0;
    rc = SQLDriverConnectW(dbc_, nullptr, W(in), SQL_NTS, out, 1024, &outLen, SQL_DRIVER_NOPROMPT);
  } else {
    std::string in = cs;
    SQLCHAR out[2048];
    SQLSMALLINT outLen = 0;
    rc = SQLDriverConnect(dbc_, nullptr, A(in), SQL_NTS, out, sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
  }
  if (SQL_SUCCEEDED(rc)) {
    connected_ = true;
    return std::nullopt;
  }
  return OdbcFailure{rc, FirstDiag(SQL_HANDLE_DBC, dbc_, api_)};
}

std::optional<OdbcFailure> OdbcClient::ConnectDsn(const std::string& dsn) {
  SQLRETURN rc;
  if (api_ == Api::Wide) {
    std::u16string d = U16(dsn);
    // User and password are null with length 0, so both are left to the data source.
    rc = SQLConnectW(dbc_, W(d), SQL_NTS, nullptr, 0, nullptr, 0);
  } else {
    std::string d = dsn;
    rc = SQLConnect(dbc_, A(d), SQL_NTS, nullptr, 0, nullptr, 0);
  }
  if (SQL_SUCCEEDED(rc)) {
    connected_ = true;
    return std::nullopt;
  }
  return OdbcFailure{rc, FirstDiag(SQL_HANDLE_DBC, dbc_, api_)};
}

namespace {

// Reads one column of the current row in parts.
Cell ReadColumn(SQLHSTMT st, SQLUSMALLINT col, Api api, size_t chunk, SQLRETURN& rcOut) {
  std::vector<char> buf(chunk);
  std::u16string wide;
  std::string narrow;
  bool isNull = false;
  size_t parts = 0;
  for (;;) {
    SQLLEN ind = 0;
    SQLRETURN rc = SQLGetData(st, col, api == Api::Wide ? SQL_C_WCHAR : SQL_C_CHAR, buf.data(),
                              static_cast<SQLLEN>(buf.size()), &ind);
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) {
      rcOut = rc;
      return std::nullopt;
    }
    if (ind == SQL_NULL_DATA) {
      isNull = true;
      break;
    }
    if (api == Api::Wide) {
      // Each part ends in a NUL, which also uses buffer space. With a chunk of 8 bytes, a wide
      // part carries three characters, so "abcdefg" arrives as "abc", "def" and "g".
      wide += std::u16string(reinterpret_cast<char16_t*>(buf.data()));
    } else {
      narrow += std::string(buf.data());
    }
    // Plain success marks the last part; success with info means the text was cut and more
    // follows.
    if (rc == SQL_SUCCESS) break;
    if (++parts > (1u << 24)) {  // no progress: stop instead of looping for ever
      rcOut = SQL_ERROR;
      return std::nullopt;
    }
  }
  rcOut = SQL_SUCCESS;
  if (isNull) return std::nullopt;
  return api == Api::Wide ? U8(wide) : narrow;
}

}  // namespace

OpenResult::OpenResult(OdbcClient& client, const std::string& sql, const std::vector<Cell>& params, size_t chunk)
    : api_(client.ApiKind()), chunk_(chunk) {
  // A throwing constructor never reaches the destructor, so the statement is freed here, after its
  // diagnostic has been read.
  auto fail = [&](SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h) {
    OdbcFailure f{rc, OdbcClient::FirstDiag(type, h, api_)};
    if (st_) SQLFreeHandle(SQL_HANDLE_STMT, st_);
    st_ = SQL_NULL_HSTMT;
    throw f;
  };
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, client.Dbc(), &st_);
  if (!SQL_SUCCEEDED(rc)) fail(rc, SQL_HANDLE_DBC, client.Dbc());
  std::u16string wsql = U16(sql);
  std::string asql = sql;
  rc = api_ == Api::Wide ? SQLPrepareW(st_, W(wsql), SQL_NTS) : SQLPrepare(st_, A(asql), SQL_NTS);
  if (!SQL_SUCCEEDED(rc)) fail(rc, SQL_HANDLE_STMT, st_);
  // Binding stores addresses that are read only at SQLExecute. The vectors get their full size
  // first, because growing them later would move the strings and indicators already bound.
  wvals_.resize(params.size());
  avals_.resize(params.size());
  inds_.resize(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    SQLUSMALLINT n = static_cast<SQLUSMALLINT>(i + 1);
    if (!params[i]) {
      // A NULL needs only its indicator; there is no buffer, and 255 is just a declared size.
      inds_[i] = SQL_NULL_DATA;
      rc = SQLBindParameter(st_, n, SQL_PARAM_INPUT, api_ == Api::Wide ? SQL_C_WCHAR : SQL_C_CHAR,
                            api_ == Api::Wide ? SQL_WVARCHAR : SQL_VARCHAR, 255, 0, nullptr, 0, &inds_[i]);
    } else if (api_ == Api::Wide) {
      wvals_[i] = U16(*params[i]);
      // The indicator counts bytes without the NUL: "abc" gives 6, a buffer length of 8 and a
      // column size of 4. The extra one keeps the column size above zero for an empty string.
      inds_[i] = static_cast<SQLLEN>(wvals_[i].size() * 2);
      rc = SQLBindParameter(st_, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, wvals_[i].size() + 1, 0,
                            W(wvals_[i]), inds_[i] + 2, &inds_[i]);
    } else {
      avals_[i] = *params[i];
      inds_[i] = static_cast<SQLLEN>(avals_[i].size());
      rc = SQLBindParameter(st_, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, avals_[i].size() + 1, 0,
                            A(avals_[i]), inds_[i] + 1, &inds_[i]);
    }
    if (!SQL_SUCCEEDED(rc)) fail(rc, SQL_HANDLE_STMT, st_);
  }
  rc = SQLExecute(st_);
  if (!SQL_SUCCEEDED(rc)) fail(rc, SQL_HANDLE_STMT, st_);
  SQLNumResultCols(st_, &cols_);
}

OpenResult::~OpenResult() {
  if (st_) SQLFreeHandle(SQL_HANDLE_STMT, st_);
}

bool OpenResult::Next(std::vector<Cell>& row) {
  SQLRETURN rc = SQLFetch(st_);
  if (rc == SQL_NO_DATA) return false;
  if (!SQL_SUCCEEDED(rc)) throw OdbcFailure{rc, OdbcClient::FirstDiag(SQL_HANDLE_STMT, st_, api_)};
  row.clear();
  // Columns are numbered from 1 and read in ascending order, the only order every driver has to
  // support for SQLGetData.
  for (SQLUSMALLINT c = 1; c <= cols_; ++c) {
    SQLRETURN r;
    Cell v = ReadColumn(st_, c, api_, chunk_, r);
    if (!SQL_SUCCEEDED(r)) throw OdbcFailure{r, OdbcClient::FirstDiag(SQL_HANDLE_STMT, st_, api_)};
    row.push_back(std::move(v));
  }
  return true;
}

Rows OdbcClient::Query(const std::string& sql, const std::vector<Cell>& params, size_t chunk) {
  OpenResult result(*this, sql, params, chunk);
  Rows rows;
  for (std::vector<Cell> row; result.Next(row);) rows.push_back(row);
  return rows;
}

// Rows are fetched too, so an error that appears only while reading counts as a failure. Other
// exception types pass through.
std::optional<OdbcFailure> OdbcClient::Fails(const std::string& sql, const std::vector<Cell>& params) {
  try {
    Query(sql, params);
  } catch (const OdbcFailure& f) {
    return f;
  }
  return std::nullopt;
}
