// A small ODBC client for the tests: an environment and a connection of the real driver manager,
// queries through the wide or the ANSI functions, and the diagnostics of a failed call.
#pragma once
#include <sql.h>
#include <sqlext.h>

#include <optional>
#include <string>
#include <vector>

using Cell = std::optional<std::string>;  // UTF-8; nullopt is NULL
using Rows = std::vector<std::vector<Cell>>;

struct Diag {
  std::string state;
  SQLINTEGER native = 0;
  std::string message;  // UTF-8
};

// A failed ODBC call, with the first diagnostic record of its handle.
struct OdbcFailure {
  SQLRETURN rc;
  Diag diag;
};

enum class Api { Wide, Ansi };

class OdbcClient;

// An executed statement whose rows are fetched one at a time, so that several can be open at once on
// one connection. Throws OdbcFailure.
class OpenResult {
 public:
  OpenResult(OdbcClient& client, const std::string& sql, const std::vector<Cell>& params = {}, size_t chunk = 4096);
  ~OpenResult();
  OpenResult(const OpenResult&) = delete;
  OpenResult& operator=(const OpenResult&) = delete;
  // The next row (every column read with SQLGetData in parts of chunk bytes), or false at the end.
  bool Next(std::vector<Cell>& row);

 private:
  Api api_;
  size_t chunk_;
  SQLHSTMT st_ = SQL_NULL_HSTMT;
  std::vector<std::u16string> wvals_;
  std::vector<std::string> avals_;
  std::vector<SQLLEN> inds_;
  SQLSMALLINT cols_ = 0;
};

class OdbcClient {
 public:
  explicit OdbcClient(Api api = Api::Wide);
  ~OdbcClient();
  OdbcClient(const OdbcClient&) = delete;
  OdbcClient& operator=(const OdbcClient&) = delete;

  // SQLDriverConnect(W) with the connection string; returns the failure, if any.
  std::optional<OdbcFailure> Connect(const std::string& connectionString);
  // SQLConnect(W) to a data source (the password comes from the data source).
  std::optional<OdbcFailure> ConnectDsn(const std::string& dsn);
  bool Connected() const { return connected_; }

  // Runs a statement with text parameters (bound as SQL_C_WCHAR or SQL_C_CHAR) and reads every
  // column of every row with SQLGetData in parts of chunk bytes. Throws OdbcFailure.
  Rows Query(const std::string& sql, const std::vector<Cell>& params = {}, size_t chunk = 4096);
  // The same, returning the failure instead of throwing.
  std::optional<OdbcFailure> Fails(const std::string& sql, const std::vector<Cell>& params = {});

  SQLHDBC Dbc() const { return dbc_; }
  SQLHENV Env() const { return env_; }
  Api ApiKind() const { return api_; }

  static Diag FirstDiag(SQLSMALLINT type, SQLHANDLE h, Api api);

 private:
  Api api_;
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& utf16);
