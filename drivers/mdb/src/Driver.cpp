// Handles, attributes, connections and diagnostics.
#include "Driver.h"

#include <odbcinst.h>
#include <sqlite3.h>

#include <cstring>

#include "ConnString.h"

namespace mdbodbc {
namespace {

// The handle carries no tag that is checked here, so type must be the kind the handle was
// allocated as. Null comes back for a null handle and for a type outside the three, and both
// diagnostic functions answer that with SQL_INVALID_HANDLE.
DiagList* DiagOf(SQLSMALLINT type, SQLHANDLE h) {
  if (h == nullptr) return nullptr;
  switch (type) {
    case SQL_HANDLE_ENV:
      return &static_cast<Env*>(h)->diag;
    case SQL_HANDLE_DBC:
      return &static_cast<Dbc*>(h)->diag;
    case SQL_HANDLE_STMT:
      return &static_cast<Stmt*>(h)->diag;
    default:
      return nullptr;
  }
}

// A value of the data source in the user's or the system's odbc.ini.
std::string Profile(const std::string& dsn, const char* key) {
  // A value is cut at the size of this buffer, its terminating NUL included.
  char buf[4096] = {};
  // The default is empty, so a missing key, a missing data source and an empty value all give an
  // empty string. Callers that must tell them apart look up a second key.
  int n = SQLGetPrivateProfileString(dsn.c_str(), key, "", buf, sizeof buf, "odbc.ini");
  if (n <= 0) return {};
  return std::string(buf, strnlen(buf, sizeof buf));
}

// The engine is assigned only after the file has opened and the Engine is built. When either
// throws, d->engine stays null, the connection still counts as closed, and another connect can
// follow.
void Open(Dbc* d, const std::string& dbq, const std::string& pwd) {
  if (d->engine) throw OdbcError("08002", "The connection is already open");
  d->engine = std::make_unique<Engine>(MdbFile::Open(dbq, pwd));
}

void FreeStmtObject(Stmt* s);

}  // namespace

// ---- handles ----

SQLRETURN AllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  // There is no place to put a handle and no handle to hold a record, so this error leaves no
  // diagnostics.
  if (output == nullptr) return SQL_ERROR;
  *output = nullptr;
  switch (type) {
    case SQL_HANDLE_ENV:
      *output = new (std::nothrow) Env;
      return *output ? SQL_SUCCESS : SQL_ERROR;
    case SQL_HANDLE_DBC: {
      if (input == nullptr) return SQL_INVALID_HANDLE;
      // Environments and connections are created outside Run(), where no catch would turn
      // std::bad_alloc into a return code, hence the nothrow form.
      auto* d = new (std::nothrow) Dbc;
      if (!d) return SQL_ERROR;
      d->env = static_cast<Env*>(input);
      *output = d;
      return SQL_SUCCESS;
    }
    case SQL_HANDLE_STMT: {
      if (input == nullptr) return SQL_INVALID_HANDLE;
      // The new statement has no records the application could read yet, so the work runs on the
      // connection: 08003 or an allocation failure is recorded there.
      return Run<Dbc>(input, [&](Dbc* d) -> SQLRETURN {
        if (!d->engine) throw OdbcError("08003", "The connection is not open");
        // Held by the unique_ptr until the connection's set has taken it, so an exception in
        // between frees the statement. From release() on, FreeStmtObject is what deletes it.
        auto s = std::make_unique<Stmt>();
        s->dbc = d;
        // The address makes the default name unique among live statements: a statement at address
        // 4096 is called SQL_CUR4096.
        s->cursorName = "SQL_CUR" + std::to_string(reinterpret_cast<uintptr_t>(s.get()));
        d->stmts.insert(s.get());
        *output = s.release();
        return SQL_SUCCESS;
      });
    }
    default:
      return SQL_ERROR;
  }
}

namespace {
// The order matters: the cursor is closed before the compiled SQL it runs on is given back, and
// the set entry goes before the object, so that the connection never lists a deleted statement.
// The false argument lets a statement without an open cursor pass.
void FreeStmtObject(Stmt* s) {
  CloseCursor(s, false);
  DropPrepared(s);
  if (s->dbc) s->dbc->stmts.erase(s);
  delete s;
}
}  // namespace

// Not wrapped in Run(), which writes the return code into the handle after the call, when the
// handle would already be deleted.
SQLRETURN FreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  if (handle == nullptr) return SQL_INVALID_HANDLE;
  switch (type) {
    case SQL_HANDLE_ENV:
      delete static_cast<Env*>(handle);
      return SQL_SUCCESS;
    case SQL_HANDLE_DBC: {
      auto* d = static_cast<Dbc*>(handle);
      while (!d->stmts.empty()) FreeStmtObject(*d->stmts.begin());
      // The engine goes after the last statement, because freeing a statement hands its compiled
      // SQL back to this engine. The loop above takes begin() afresh each time, since
      // FreeStmtObject erases the entry it was given.
      d->engine.reset();
      delete d;
      return SQL_SUCCESS;
    }
    case SQL_HANDLE_STMT:
      FreeStmtObject(static_cast<Stmt*>(handle));
      return SQL_SUCCESS;
    default:
      return SQL_ERROR;
  }
}

SQLRETURN SetEnvAttr(Env* e, SQLINTEGER attr, SQLPOINTER value) {
  // ODBC passes integer attributes in the pointer argument itself, so value is converted and never
  // dereferenced.
  auto v = static_cast<SQLINTEGER>(reinterpret_cast<intptr_t>(value));
  switch (attr) {
    case SQL_ATTR_ODBC_VERSION:
      e->odbcVersion = v;
      return SQL_SUCCESS;
    case SQL_ATTR_OUTPUT_NTS:
      if (v != SQL_TRUE) throw OdbcError("HYC00", "Strings are always NUL-terminated");
      return SQL_SUCCESS;
    case SQL_ATTR_CONNECTION_POOLING:
    // Accepted without effect: GetEnvAttr goes on reporting pooling as off and strict matching.
    case SQL_ATTR_CP_MATCH:
      return SQL_SUCCESS;
    default:
      throw OdbcError("HY092", "Invalid attribute identifier");
  }
}

SQLRETURN GetEnvAttr(Env* e, SQLINTEGER attr, SQLPOINTER value) {
  // With no buffer there is nothing to write, and the call succeeds before the attribute is looked
  // at, even for an unknown one.
  if (!value) return SQL_SUCCESS;
  switch (attr) {
    case SQL_ATTR_ODBC_VERSION:
      *static_cast<SQLINTEGER*>(value) = e->odbcVersion;
      return SQL_SUCCESS;
    case SQL_ATTR_OUTPUT_NTS:
      *static_cast<SQLINTEGER*>(value) = SQL_TRUE;
      return SQL_SUCCESS;
    case SQL_ATTR_CONNECTION_POOLING:
      *static_cast<SQLUINTEGER*>(value) = SQL_CP_OFF;
      return SQL_SUCCESS;
    case SQL_ATTR_CP_MATCH:
      *static_cast<SQLUINTEGER*>(value) = SQL_CP_STRICT_MATCH;
      return SQL_SUCCESS;
    default:
      throw OdbcError("HY092", "Invalid attribute identifier");
  }
}

// The attribute that the driver manager sets on a driver before a wide connect.
constexpr SQLINTEGER kAttrAnsiApp = 115;

SQLRETURN SetConnectAttr(Dbc* d, SQLINTEGER attr, SQLPOINTER value) {
  auto v = static_cast<SQLUINTEGER>(reinterpret_cast<uintptr_t>(value));
  switch (attr) {
    case SQL_ATTR_AUTOCOMMIT:
      // Stored only so that GetConnectAttr can report it back; nothing is switched here.
      d->autocommit = v;
      return SQL_SUCCESS;
    case SQL_ATTR_LOGIN_TIMEOUT:
      d->loginTimeout = v;
      return SQL_SUCCESS;
    case SQL_ATTR_ACCESS_MODE:
      // A request for write access does not fail: the application gets a 01S02 warning and
      // SQL_SUCCESS_WITH_INFO, and the connection stays read-only. Run() has cleared the list
      // beforehand, so the warning is its only record.
      if (v != SQL_MODE_READ_ONLY) {
        d->diag.Add("01S02", "The database is opened read-only", 0);
        return SQL_SUCCESS_WITH_INFO;
      }
      return SQL_SUCCESS;
    case SQL_ATTR_ASYNC_ENABLE:
      if (v != SQL_ASYNC_ENABLE_OFF) throw OdbcError("HYC00", "Asynchronous execution is not supported");
      return SQL_SUCCESS;
    // This group is accepted and ignored, so that applications which set these attributes as a
    // matter of routine can still connect.
    case kAttrAnsiApp:
    case SQL_ATTR_CONNECTION_TIMEOUT:
    case SQL_ATTR_TXN_ISOLATION:
    case SQL_ATTR_CURRENT_CATALOG:
    case SQL_ATTR_PACKET_SIZE:
    case SQL_ATTR_QUIET_MODE:
    case SQL_ATTR_METADATA_ID:
    case SQL_ATTR_ODBC_CURSORS:
    case SQL_ATTR_TRACE:
    case SQL_ATTR_TRACEFILE:
      return SQL_SUCCESS;
    default:
      throw OdbcError("HY092", "Invalid attribute identifier");
  }
}

SQLRETURN GetConnectAttr(Dbc* d, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER bufLen, SQLINTEGER* outLen,
                         OutKind kind) {
  // Writes an integer attribute and its length of 4 bytes. Either pointer may be null, and that
  // part is then left out.
  auto put = [&](SQLUINTEGER v) {
    if (value) *static_cast<SQLUINTEGER*>(value) = v;
    if (outLen) *outLen = sizeof(SQLUINTEGER);
    return SQL_SUCCESS;
  };
  switch (attr) {
    case SQL_ATTR_AUTOCOMMIT:
      return put(d->autocommit);
    case SQL_ATTR_LOGIN_TIMEOUT:
      return put(d->loginTimeout);
    case SQL_ATTR_ACCESS_MODE:
      return put(SQL_MODE_READ_ONLY);
    case SQL_ATTR_CONNECTION_DEAD:
      // Tells only whether an engine exists, that is, whether a connect has succeeded without a
      // later disconnect. The file itself is not probed.
      return put(d->engine ? SQL_CD_FALSE : SQL_CD_TRUE);
    case SQL_ATTR_ASYNC_ENABLE:
      return put(SQL_ASYNC_ENABLE_OFF);
    case SQL_ATTR_TXN_ISOLATION:
      return put(0);
    case SQL_ATTR_CONNECTION_TIMEOUT:
    case SQL_ATTR_METADATA_ID:
    case SQL_ATTR_QUIET_MODE:
    case SQL_ATTR_PACKET_SIZE:
      return put(0);
    case SQL_ATTR_CURRENT_CATALOG:
      return PutText("", value, bufLen, kind, outLen, &d->diag);
    default:
      throw OdbcError("HY092", "Invalid attribute identifier");
  }
}

// ---- connections ----

SQLRETURN Connect(Dbc* d, const std::string& dsn, const std::string& pwd) {
  // Open() makes the same test, but making it first reports 08002 before odbc.ini is read, rather
  // than IM002 for a name that is not found.
  if (d->engine) throw OdbcError("08002", "The connection is already open");
  std::string dbq = Profile(dsn, "DBQ");
  // A data source counts as existing when it has either key. One with Driver but no DBQ passes
  // this test and goes to Open() with an empty path.
  if (dbq.empty() && Profile(dsn, "Driver").empty())
    throw OdbcError("IM002", "Data source '" + dsn + "' not found", kErrNoDatabase);
  // An empty password argument falls back to the PWD of the data source. DriverConnect differs:
  // there a PWD keyword in the string wins even when its value is empty.
  Open(d, dbq, pwd.empty() ? Profile(dsn, "PWD") : pwd);
  d->dsn = dsn;
  return SQL_SUCCESS;
}

SQLRETURN DriverConnect(Dbc* d, const std::string& in, SQLPOINTER out, SQLSMALLINT outMax,
                        SQLSMALLINT* outLen, OutKind kind) {
  if (d->engine) throw OdbcError("08002", "The connection is already open");
  Attributes attrs = ParseConnectionString(in);
  std::string dbq, pwd;
  const std::string* dsn = FindAttribute(attrs, "DSN");
  // With DSN alone, the data source must exist. When DRIVER is given too, the branch below takes
  // what the data source offers and lets a missing one pass, since DBQ may come from the string.
  if (dsn && !dsn->empty() && !FindAttribute(attrs, "DRIVER")) {
    dbq = Profile(*dsn, "DBQ");
    if (dbq.empty() && Profile(*dsn, "Driver").empty())
      throw OdbcError("IM002", "Data source '" + *dsn + "' not found", kErrNoDatabase);
    pwd = Profile(*dsn, "PWD");
  } else if (dsn && !dsn->empty()) {
    dbq = Profile(*dsn, "DBQ");
    pwd = Profile(*dsn, "PWD");
  }
  // Keywords of the string override the data source, so these lines must follow the lookups: with
  // DBQ=a.mdb in odbc.ini, the string DSN=x;DBQ=b.mdb opens b.mdb.
  if (const std::string* v = FindAttribute(attrs, "DBQ")) dbq = *v;
  if (const std::string* v = FindAttribute(attrs, "PWD")) pwd = *v;
  Open(d, dbq, pwd);
  if (dsn) d->dsn = *dsn;
  // The completed connection string is the one given: the driver adds nothing (no password).
  return PutText(in, out, outMax, kind, outLen, &d->diag);
}

SQLRETURN Disconnect(Dbc* d) {
  if (!d->engine) throw OdbcError("08003", "The connection is not open");
  // The statement handles outlive the connection's engine and stay in the set; they only lose
  // cursor, compiled SQL and columns. FreeHandle deletes them later.
  for (Stmt* s : d->stmts) {
    CloseCursor(s, false);
    // Finalized directly instead of going back to the engine for reuse, as the engine is destroyed
    // a few lines below. Clearing the pointer keeps a later DropPrepared from freeing it twice.
    if (s->prepared) sqlite3_finalize(s->prepared);
    s->prepared = nullptr;
    s->columns.clear();
  }
  d->engine.reset();
  return SQL_SUCCESS;
}

// ---- diagnostics ----

SQLRETURN GetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLPOINTER state, SQLINTEGER* native,
                     SQLPOINTER msg, SQLSMALLINT msgMax, SQLSMALLINT* msgLen, OutKind kind) {
  // Called without Run(), which would clear the very records that are asked for.
  DiagList* diag = DiagOf(type, handle);
  if (!diag) return SQL_INVALID_HANDLE;
  if (rec <= 0 || msgMax < 0) return SQL_ERROR;
  // Records are numbered from 1: with two records, rec 2 reads index 1 and rec 3 gives
  // SQL_NO_DATA, which ends an application's reading loop.
  if (static_cast<size_t>(rec) > diag->Records().size()) return SQL_NO_DATA;
  const DiagRecord& r = diag->Records()[static_cast<size_t>(rec - 1)];
  // Six is the five characters of an SQLSTATE and the NUL. The null diagnostics argument keeps
  // this output from adding to the list being read.
  if (state) PutText(r.state, state, 6, kind == OutKind::Ansi ? OutKind::Ansi : OutKind::WideUnits,
                     static_cast<SQLLEN*>(nullptr), nullptr);
  if (native) *native = r.native;
  return PutText(r.message, msg, msgMax, kind, msgLen, nullptr);
}

SQLRETURN GetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLSMALLINT field, SQLPOINTER info,
                       SQLSMALLINT bufLen, SQLSMALLINT* outLen, OutKind kind) {
  DiagList* diag = DiagOf(type, handle);
  if (!diag) return SQL_INVALID_HANDLE;
  // Header fields describe the whole list, so they are answered before rec is looked at and work
  // with an empty list. Other fields fall out of this switch to the record checks.
  switch (field) {
    case SQL_DIAG_NUMBER:
      if (info) *static_cast<SQLINTEGER*>(info) = static_cast<SQLINTEGER>(diag->Records().size());
      return SQL_SUCCESS;
    case SQL_DIAG_RETURNCODE:
      // The code that Run() stored when the last function on this handle ended.
      if (info) *static_cast<SQLRETURN*>(info) = diag->ReturnCode();
      return SQL_SUCCESS;
    case SQL_DIAG_ROW_COUNT:
    case SQL_DIAG_CURSOR_ROW_COUNT:
      if (type != SQL_HANDLE_STMT) return SQL_ERROR;
      if (info) *static_cast<SQLLEN*>(info) = -1;
      return SQL_SUCCESS;
    case SQL_DIAG_DYNAMIC_FUNCTION:
      if (type != SQL_HANDLE_STMT) return SQL_ERROR;
      return PutText("SELECT CURSOR", info, bufLen, kind, outLen, nullptr);
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
      if (type != SQL_HANDLE_STMT) return SQL_ERROR;
      if (info) *static_cast<SQLINTEGER*>(info) = SQL_DIAG_SELECT_CURSOR;
      return SQL_SUCCESS;
    default:
      break;
  }
  if (rec <= 0) return SQL_ERROR;
  if (static_cast<size_t>(rec) > diag->Records().size()) return SQL_NO_DATA;
  const DiagRecord& r = diag->Records()[static_cast<size_t>(rec - 1)];
  switch (field) {
    case SQL_DIAG_SQLSTATE:
      return PutText(r.state, info, bufLen, kind, outLen, nullptr);
    case SQL_DIAG_NATIVE:
      if (info) *static_cast<SQLINTEGER*>(info) = r.native;
      return SQL_SUCCESS;
    case SQL_DIAG_MESSAGE_TEXT:
      return PutText(r.message, info, bufLen, kind, outLen, nullptr);
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN: {
      // Classes IM and HY belong to ODBC as a whole. For a few other states only the subclass
      // does: 42S02 has class origin ISO 9075 and subclass origin ODBC 3.0, while 42000 gives ISO
      // 9075 for both.
      bool odbc = r.state.compare(0, 2, "IM") == 0 || r.state.compare(0, 2, "HY") == 0 ||
                  (field == SQL_DIAG_SUBCLASS_ORIGIN && (r.state == "01S02" || r.state == "42S02" ||
                                                         r.state == "42S22" || r.state == "07009"));
      return PutText(odbc ? "ODBC 3.0" : "ISO 9075", info, bufLen, kind, outLen, nullptr);
    }
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
      return PutText("", info, bufLen, kind, outLen, nullptr);
    case SQL_DIAG_COLUMN_NUMBER:
      if (info) *static_cast<SQLINTEGER*>(info) = SQL_COLUMN_NUMBER_UNKNOWN;
      return SQL_SUCCESS;
    case SQL_DIAG_ROW_NUMBER:
      if (info) *static_cast<SQLLEN*>(info) = SQL_ROW_NUMBER_UNKNOWN;
      return SQL_SUCCESS;
    default:
      return SQL_ERROR;
  }
}

}  // namespace mdbodbc
