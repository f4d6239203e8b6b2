/*
 * Runs SQL queries through the ODBC driver manager and hands back every value as ANSI text. A
 * connection turns its ADO-style string into ODBC keywords and opens when a query first asks for
 * its handle; a query parses its SQL into "?" markers on each change, then prepares, binds,
 * executes and fetches. Connection and query point at each other: the connection lists its queries
 * and closes them before it drops its handles, and a query reports back when its cursor closes.
 * ODBC failures become EOleException with the driver's own diagnostic, which has to be read before
 * the failing handle is freed.
 */
#include "ado/ADODB.h"

#include <algorithm>
#include <type_traits>

#include "OdbcApi.h"
#include "vcl/SysUtils.h"
#include "win/CodePage.h"

// The header declares FBoundLengths as a vector of long, and OpenCursor passes the addresses of
// its elements where the driver expects SQLLEN pointers. On a platform where the two types differ
// the build stops here.
static_assert(std::is_same_v<SQLLEN, long>, "bound lengths are kept as SQLLEN");
// The reinterpret_casts between char16_t and SQLWCHAR buffers, in W and in the diagnostic and
// chunk reads, rely on this.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

// The cast to unsigned gives %X the type it expects; kNoCommand becomes "OLE error 80040E0C".
AnsiString OleErrorText(HRESULT code) { return Format("OLE error %.8X", static_cast<unsigned>(code)); }

// Scans back from the end, so "Login failed. \r\n" gives "Login failed" and a text of nothing but
// blanks and stops gives the empty text. The unsigned cast keeps bytes from 0x80 up from counting
// as negative, hence as control characters. GBK trail bytes start at 0x40, so no double-byte
// character is cut in half.
AnsiString TrimDescription(const AnsiString& description) {
  size_t n = description.size();
  while (n > 0 && (static_cast<unsigned char>(description[n - 1]) <= 32 || description[n - 1] == '.')) --n;
  return description.substr(0, n);
}

namespace {

using ado::odbc::Api;

// The driver manager that the connection components loaded when they were created.
const Api& Odbc() {
  const Api* api = ado::odbc::Current();
  if (api == nullptr)  // cannot happen once a connection component exists
    throw EOleSysError(OleErrorText(ado::kClassNotRegistered), ado::kClassNotRegistered);
  return *api;
}

// Gives the writable pointer that the ODBC calls ask for. It is valid only until the string is
// resized or destroyed.
SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

// Raises the first error diagnostic of a handle (the first record when all are warnings).
[[noreturn]] void RaiseDiagnostic(SQLSMALLINT type, SQLHANDLE handle, HRESULT code) {
  const Api& api = Odbc();
  AnsiString message, state;
  int native = 0;
  // Walks the records until an error is found or none is left. A null handle skips the loop, and
  // the text then comes from the result code.
  for (SQLSMALLINT rec = 1; handle != SQL_NULL_HANDLE; ++rec) {
    SQLWCHAR st[6] = {};
    SQLINTEGER nat = 0;
    SQLSMALLINT len = 0;
    std::u16string text(512, u'\0');
    SQLRETURN r = api.GetDiagRecW(type, handle, rec, st, &nat, reinterpret_cast<SQLWCHAR*>(text.data()),
                                  static_cast<SQLSMALLINT>(text.size()), &len);
    // The length excludes the terminator, so a text of 512 characters or more did not fit the
    // 512-character buffer. The same record is read again with room for len + 1.
    if (r == SQL_SUCCESS_WITH_INFO && len >= static_cast<SQLSMALLINT>(text.size())) {
      text.assign(static_cast<size_t>(len) + 1, u'\0');
      r = api.GetDiagRecW(type, handle, rec, st, &nat, reinterpret_cast<SQLWCHAR*>(text.data()),
                          static_cast<SQLSMALLINT>(text.size()), &len);
    }
    if (!SQL_SUCCEEDED(r)) break;
    text.resize(std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(len, 0)), text.size()));
    AnsiString recState = win::WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(st), 5));
    bool warning = recState.rfind("01", 0) == 0;
    // Record 1 is taken whatever it is, and a later one replaces it only if it is an error and the
    // kept one a warning. With states 01000, 28000 the result is 28000; with 01000, 01004 it stays
    // 01000.
    if (rec == 1 || (!warning && state.rfind("01", 0) == 0)) {
      message = TrimDescription(win::WideToAnsi(text));
      state = recState;
      native = nat;
    }
    if (!warning) break;
  }
  if (message.empty()) message = OleErrorText(code);
  throw EOleException(message, code, state, native);
}

// ---- connection strings ----

struct Pair {
  AnsiString key, value;
};

// Splits "key=value;key='value';..." (values may be quoted with ' or ", a doubled quote standing for one).
std::vector<Pair> ParseConnectionString(const AnsiString& s) {
  std::vector<Pair> pairs;
  size_t i = 0, n = s.size();
  while (i < n) {
    // Only the first "=" of a part separates, so later ones stay in the value. If a ";" comes
    // before it, as in "Foo;UID=app", the part "Foo" is skipped.
    size_t eq = s.find('=', i);
    size_t semi = s.find(';', i);
    if (eq == AnsiString::npos || (semi != AnsiString::npos && semi < eq)) {
      i = semi == AnsiString::npos ? n : semi + 1;  // a part without "=" carries nothing
      continue;
    }
    Pair p;
    p.key = Trim(std::string_view(s).substr(i, eq - i));
    i = eq + 1;
    while (i < n && s[i] == ' ') ++i;
    if (i < n && (s[i] == '\'' || s[i] == '"')) {
      char q = s[i++];
      while (i < n) {
        if (s[i] == q) {
          if (i + 1 < n && s[i + 1] == q) {
            p.value += q;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        p.value += s[i++];
      }
      size_t end = s.find(';', i);
      i = end == AnsiString::npos ? n : end + 1;
    } else {
      size_t end = s.find(';', i);
      if (end == AnsiString::npos) end = n;
      p.value = Trim(std::string_view(s).substr(i, end - i));
      // Without a further ";" this becomes n + 1, which still ends the loop.
      i = end + 1;
    }
    if (!p.key.empty()) pairs.push_back(std::move(p));
  }
  return pairs;
}

// The result points into pairs and is valid only while that vector lives unchanged; nullptr means
// the key is absent.
const AnsiString* FindKey(const std::vector<Pair>& pairs, const char* key) {
  const AnsiString* found = nullptr;
  for (const Pair& p : pairs)
    if (SameName(p.key, key)) found = &p.value;  // the last one counts
  return found;
}

// A value as the driver manager reads it: braced when it holds a separator or a brace.
AnsiString OdbcValue(const AnsiString& v) {
  if (v.size() >= 2 && v.front() == '{' && v.back() == '}') return v;  // braced already
  if (v.find_first_of(";{}") == AnsiString::npos && Trim(v) == v) return v;
  AnsiString out = "{";
  for (char c : v) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

// Accepts the bare name or the name with a version, in any case: "msdasql.1" passes, "MSDASQLX"
// does not.
bool IsOdbcProvider(const AnsiString& provider) {
  if (provider.empty()) return true;  // the default provider
  AnsiString p = UpperCase(provider);
  return p == "MSDASQL" || p.rfind("MSDASQL.", 0) == 0;
}

// The ODBC connection string for the pairs of a connection string of the provider for ODBC.
AnsiString OdbcConnectionString(const std::vector<Pair>& pairs) {
  static const char* const kProviderOnly[] = {"Provider",        "Persist Security Info", "Prompt",
                                              "Mode",            "Connect Timeout",       "General Timeout",
                                              "Location",        "Extended Properties"};
  AnsiString out;
  auto add = [&out](const AnsiString& key, const AnsiString& value) {
    out += key + "=" + OdbcValue(value) + ";";
  };
  for (const Pair& p : pairs) {
    if (std::any_of(std::begin(kProviderOnly), std::end(kProviderOnly),
                    [&](const char* k) { return SameName(p.key, k); }))
      continue;
    if (SameName(p.key, "Data Source"))
      add("DSN", p.value);
    else if (SameName(p.key, "User ID"))
      add("UID", p.value);
    else if (SameName(p.key, "Password"))
      add("PWD", p.value);
    else if (SameName(p.key, "Initial Catalog"))
      add("DATABASE", p.value);
    else
      add(p.key, p.value);
  }
  // Extended Properties can hold several keyword pairs of its own, so it is appended as it stands;
  // OdbcValue would brace it into a single value.
  if (const AnsiString* ext = FindKey(pairs, "Extended Properties"); ext && !ext->empty()) {
    out += *ext;
    if (out.back() != ';') out += ';';
  }
  return out;
}

}  // namespace

// ---- TADOConnection ----

TADOConnection::TADOConnection(TComponent* owner) : TComponent(owner) {
  if (ado::odbc::Load() == nullptr)
    throw EOleSysError(
        "Error creating object.  Please verify that the Microsoft Data Access Components 2.1 (or later) have "
        "been properly installed",
        ado::kClassNotRegistered);
}

// Queries can outlive the connection. Their pointers are cleared here so that a later Close or
// destructor of theirs does not reach a destroyed object.
TADOConnection::~TADOConnection() {
  DoDisconnect();
  for (TADOQuery* q : FDataSets) q->FConnection = nullptr;
  FDataSets.clear();
}

void TADOConnection::SetConnectionString(const AnsiString& value) {
  if (value == FConnectionString) return;
  if (Connected()) throw EOleException("Operation is not allowed when the object is open", ado::kObjectOpen);
  FConnectionString = value;
  const std::vector<Pair> pairs = ParseConnectionString(value);
  // A string without a Provider keyword leaves the current provider in place.
  if (const AnsiString* provider = FindKey(pairs, "Provider")) FProvider = *provider;
}

void TADOConnection::SetProvider(const AnsiString& value) {
  if (value == FProvider) return;
  if (Connected()) throw EOleException("Operation is not allowed when the object is open", ado::kObjectOpen);
  FProvider = value;
}

void TADOConnection::SetConnected(bool value) {
  // While a form loads, the connection string may not have been read yet, so the wish is only
  // recorded and Loaded carries it out.
  if (HasState(csLoading)) {
    FStreamedConnected = value;
    return;
  }
  if (value == Connected()) return;
  if (value)
    DoConnect();
  else
    DoDisconnect();
}

void TADOConnection::Loaded() {
  // The inherited method goes first: with csLoading still set, SetConnected would merely record
  // the value again.
  TComponent::Loaded();
  if (FStreamedConnected) SetConnected(true);
}

TADOQuery* TADOConnection::DataSets(int index) const {
  if (index < 0 || index >= DataSetCount()) throw EListError(Format("List index out of bounds (%d)", index));
  return FDataSets[static_cast<size_t>(index)];
}

// The handles stay in locals until the driver has connected, so after a failure Connected() is
// still false and a later attempt starts afresh.
void TADOConnection::DoConnect() {
  if (!IsOdbcProvider(FProvider))
    throw EOleException("Provider cannot be found. It may not be properly installed", ado::kProviderNotFound);
  const Api& api = Odbc();
  std::u16string text = win::AnsiToWide(OdbcConnectionString(ParseConnectionString(FConnectionString)));

  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(api.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    throw EOleException(OleErrorText(ado::kUnspecifiedError), ado::kUnspecifiedError);
  // Never returns normally. The diagnostic belongs to the handle, so it is read first; the handles
  // are freed while the exception passes, connection before environment.
  auto fail = [&](SQLSMALLINT type, SQLHANDLE handle) {
    try {
      RaiseDiagnostic(type, handle, ado::kUnspecifiedError);
    } catch (...) {
      if (dbc != SQL_NULL_HDBC) api.FreeHandle(SQL_HANDLE_DBC, dbc);
      api.FreeHandle(SQL_HANDLE_ENV, env);
      throw;
    }
  };
  // ODBC requires the version to be set before a connection handle can be allocated from the
  // environment.
  if (!SQL_SUCCEEDED(api.SetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
    fail(SQL_HANDLE_ENV, env);
  if (!SQL_SUCCEEDED(api.AllocHandle(SQL_HANDLE_DBC, env, &dbc))) fail(SQL_HANDLE_ENV, env);
  // Never prompts: the program has no login dialog, whatever LoginPrompt says.
  SQLSMALLINT outLen = 0;
  SQLRETURN r = api.DriverConnectW(dbc, nullptr, W(text), static_cast<SQLSMALLINT>(text.size()), nullptr, 0,
                                   &outLen, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(r)) fail(SQL_HANDLE_DBC, dbc);
  FEnv = env;
  FDbc = dbc;
}

// Queries close first because their statement handles depend on the connection. Closing a query
// calls back into DataSetClosed, which FDisconnecting turns into a no-op; without the flag it
// could start a second disconnect inside this one.
void TADOConnection::DoDisconnect() {
  if (FDisconnecting) return;
  FDisconnecting = true;
  // Loops over a copy, so a change to FDataSets during a Close cannot invalidate the iteration.
  std::vector<TADOQuery*> open(FDataSets);
  for (TADOQuery* q : open) q->Close();
  if (FDbc != nullptr) {
    const Api& api = Odbc();
    api.Disconnect(FDbc);
    api.FreeHandle(SQL_HANDLE_DBC, FDbc);
    api.FreeHandle(SQL_HANDLE_ENV, FEnv);
    FDbc = FEnv = nullptr;
  }
  FDisconnecting = false;
}

// A query is listed once however often it registers, and Unregister ignores one that is not
// listed.
void TADOConnection::Register(TADOQuery* query) {
  if (std::find(FDataSets.begin(), FDataSets.end(), query) == FDataSets.end()) FDataSets.push_back(query);
}

void TADOConnection::Unregister(TADOQuery* query) {
  FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), query), FDataSets.end());
}

// With KeepConnection off, the connection is dropped as soon as none of its queries is active.
void TADOConnection::DataSetClosed() {
  if (FKeepConnection || FDisconnecting || !Connected()) return;
  if (std::none_of(FDataSets.begin(), FDataSets.end(), [](TADOQuery* q) { return q->Active(); })) DoDisconnect();
}

// DoConnect raises on failure, so the caller never receives a null handle.
void* TADOConnection::Handle() {
  if (FDbc == nullptr) DoConnect();
  return FDbc;
}

// ---- parameters ----

TParameter* TParameters::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  return FItems[static_cast<size_t>(index)].get();
}

TParameter* TParameters::FindParam(const AnsiString& name) const {
  for (const auto& p : FItems)
    if (SameName(p->Name(), name)) return p.get();
  return nullptr;
}

TParameter* TParameters::ParamByName(const AnsiString& name) const {
  TParameter* p = FindParam(name);
  if (p == nullptr) throw EADOError(Format("Parameter '%s' not found", name.c_str()));
  return p;
}

// Builds the parameter list anew, so values set earlier are lost and TParameter pointers obtained
// before become invalid. A repeated name shares one parameter but gets a marker for each place: "x
// = :a OR y = :A" gives "x = ? OR y = ?", one parameter, and markers 0, 0.
AnsiString TParameters::ParseSQL(const AnsiString& sql, std::vector<int>& markers) {
  FItems.clear();
  markers.clear();
  auto lead = [&](size_t i) {
    return win::IsDBCSLeadByte(static_cast<unsigned char>(sql[i])) && i + 1 < sql.size();
  };
  auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  AnsiString out;
  char quote = 0;
  size_t i = 0, n = sql.size();
  while (i < n) {
    char c = sql[i];
    // Both bytes of a double-byte character are copied together, because a GBK trail byte can have
    // the value of "[" or "]" and would otherwise open or close a quoted stretch.
    if (lead(i)) {
      out.append(sql, i, 2);
      i += 2;
      continue;
    }
    // A doubled quote inside a literal needs no case of its own: the first ends the literal and
    // the second starts it again at once.
    if (quote != 0) {
      if (c == quote) quote = 0;
      out += c;
      ++i;
      continue;
    }
    if (c == '\'' || c == '"' || c == '[') {
      quote = c == '[' ? ']' : c;
      out += c;
      ++i;
      continue;
    }
    if (c != ':') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && sql[i + 1] == ':') {  // "::" is one colon
      out += ':';
      i += 2;
      continue;
    }
    // A name starts with a letter, "_" or a double-byte character, and goes on with digits too.
    size_t j = i + 1;
    if (j < n && (isAlpha(sql[j]) || lead(j))) {
      while (j < n) {
        if (lead(j))
          j += 2;
        else if (isAlpha(sql[j]) || (sql[j] >= '0' && sql[j] <= '9'))
          ++j;
        else
          break;
      }
    }
    // Also reached for a colon before a digit, so ":1" is copied unchanged.
    if (j == i + 1) {  // a colon alone
      out += ':';
      ++i;
      continue;
    }
    AnsiString name = sql.substr(i + 1, j - i - 1);
    int index = -1;
    for (size_t k = 0; k < FItems.size(); ++k)
      if (SameName(FItems[k]->Name(), name)) index = static_cast<int>(k);
    if (index < 0) {
      FItems.push_back(std::make_unique<TParameter>(name));
      index = Count() - 1;
    }
    markers.push_back(index);
    out += '?';
    i = j;
  }
  return out;
}

// ---- TADOQuery ----

TADOQuery::TADOQuery(TComponent* owner)
    : TDataSet(owner), FSQL(std::make_unique<TStringList>()), FParameters(std::make_unique<TParameters>()) {
  FSQL->OnChange = TNotifyEvent(this, &TADOQuery::SQLChanged);
}

// Closing has to happen here, while the object is still a TADOQuery: CloseCursor is virtual, and
// the base destructor could no longer reach this override.
TADOQuery::~TADOQuery() {
  Close();
  SetConnection(nullptr);
}

// Closes before switching, since the statement handle belongs to the old connection and
// CloseCursor reports to FConnection.
void TADOQuery::SetConnection(TADOConnection* value) {
  if (value == FConnection) return;
  Close();
  if (FConnection != nullptr) {
    FConnection->Unregister(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = value;
  if (value != nullptr) {
    value->Register(this);
    value->FreeNotification(this);
  }
}

void TADOQuery::SetSQL(TStrings* value) { FSQL->Assign(value); }

void TADOQuery::SQLChanged(TObject*) {
  Close();
  // Command text, markers and parameters come from the same parse, which keeps the indexes in
  // FMarkers valid for FParameters.
  FCommandText = FParameters->ParseSQL(FSQL->Text(), FMarkers);
}

void TADOQuery::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  if (operation == opRemove && component == FConnection && FConnection != nullptr) {
    if (FConnection->HasState(csDestroying))
      FConnection = nullptr;  // it has closed this query already
    else
      SetConnection(nullptr);
  }
}

void TADOQuery::OpenCursor() {
  if (FConnection == nullptr) DatabaseError("Missing Connection or ConnectionString");
  if (Trim(FCommandText).empty())
    throw EOleException("Command text was not set for the command object", ado::kNoCommand);
  SQLHDBC dbc = FConnection->Handle();
  const Api& api = Odbc();
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(api.AllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
    RaiseDiagnostic(SQL_HANDLE_DBC, dbc, ado::kUnspecifiedError);
  FStmt = stmt;  // released by CloseCursor, also when opening fails

  std::u16string text = win::AnsiToWide(FCommandText);
  if (!SQL_SUCCEEDED(api.PrepareW(stmt, W(text), static_cast<SQLINTEGER>(text.size()))))
    RaiseDiagnostic(SQL_HANDLE_STMT, stmt, ado::kErrorsInCommand);

  // Values are bound, never put into the statement's text. The buffers live until the query closes.
  FBound.assign(FMarkers.size(), std::u16string());
  FBoundLengths.assign(FMarkers.size(), 0);
  for (size_t k = 0; k < FMarkers.size(); ++k) {
    const std::optional<AnsiString>& value = FParameters->Items(FMarkers[k])->Data();
    FBound[k] = value ? win::AnsiToWide(*value) : std::u16string();
    // Lengths are in bytes: "abc" gives 6, an empty text 0. A parameter without a value is marked
    // SQL_NULL_DATA, which keeps NULL distinct from the empty text.
    FBoundLengths[k] = value ? static_cast<SQLLEN>(FBound[k].size() * sizeof(SQLWCHAR)) : SQL_NULL_DATA;
  }
  for (size_t k = 0; k < FMarkers.size(); ++k) {
    size_t chars = FBound[k].size();
    // Markers count from 1. Values above 4000 characters are sent as the long type, and the column
    // size is at least 1 because drivers may reject 0, which empty and NULL values would give.
    SQLRETURN r = api.BindParameter(stmt, static_cast<SQLUSMALLINT>(k + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                                    chars > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, std::max<size_t>(chars, 1), 0,
                                    FBound[k].data(), static_cast<SQLLEN>((chars + 1) * sizeof(SQLWCHAR)),
                                    &FBoundLengths[k]);
    if (!SQL_SUCCEEDED(r)) RaiseDiagnostic(SQL_HANDLE_STMT, stmt, ado::kErrorsInCommand);
  }

  SQLRETURN r = api.Execute(stmt);
  // SQL_NO_DATA is how ODBC 3 reports an update or delete that touched no row, so it is no error
  // here; the column count below decides.
  if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) RaiseDiagnostic(SQL_HANDLE_STMT, stmt, ado::kErrorsInCommand);
  SQLSMALLINT columns = 0;
  if (!SQL_SUCCEEDED(api.NumResultCols(stmt, &columns)))
    RaiseDiagnostic(SQL_HANDLE_STMT, stmt, ado::kErrorsInCommand);
  if (columns <= 0) DatabaseError("CommandText does not return a result set");
  // Fields are added in column order, so field index c - 1 belongs to ODBC column c; FetchRow
  // relies on this.
  for (SQLSMALLINT c = 1; c <= columns; ++c) {
    std::u16string name(256, u'\0');
    SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    r = api.DescribeColW(stmt, static_cast<SQLUSMALLINT>(c), W(name), static_cast<SQLSMALLINT>(name.size()), &len,
                         &type, &size, &digits, &nullable);
    // A name of 256 characters or more did not fit with its terminator and is fetched again in
    // full length.
    if (SQL_SUCCEEDED(r) && len >= static_cast<SQLSMALLINT>(name.size())) {
      name.assign(static_cast<size_t>(len) + 1, u'\0');
      r = api.DescribeColW(stmt, static_cast<SQLUSMALLINT>(c), W(name), static_cast<SQLSMALLINT>(name.size()),
                           &len, &type, &size, &digits, &nullable);
    }
    if (!SQL_SUCCEEDED(r)) RaiseDiagnostic(SQL_HANDLE_STMT, stmt, ado::kErrorsInCommand);
    name.resize(std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(len, 0)), name.size()));
    AddField(win::WideToAnsi(name));
  }
}

// Copes with a query that failed halfway through opening. The statement goes before the buffers
// whose addresses it holds, and DataSetClosed comes last because it may disconnect, which needs
// the statement gone.
void TADOQuery::CloseCursor() {
  if (FStmt != nullptr) {
    Odbc().FreeHandle(SQL_HANDLE_STMT, FStmt);
    FStmt = nullptr;
  }
  FBound.clear();
  FBoundLengths.clear();
  if (FConnection != nullptr) FConnection->DataSetClosed();
}

bool TADOQuery::FetchRow(std::vector<std::optional<AnsiString>>& row) {
  const Api& api = Odbc();
  SQLRETURN r = api.Fetch(FStmt);
  // Returns before row is touched, so at the end of the result the caller's row keeps its
  // contents.
  if (r == SQL_NO_DATA) return false;
  if (!SQL_SUCCEEDED(r)) RaiseDiagnostic(SQL_HANDLE_STMT, FStmt, ado::kUnspecifiedError);
  row.clear();
  // Columns are read in ascending order, as many drivers allow GetData only that way.
  for (int c = 0; c < FieldCount(); ++c) {
    bool isNull = false;
    AnsiString value = ReadColumn(c + 1, isNull);
    if (isNull)
      row.emplace_back(std::nullopt);
    else
      row.emplace_back(std::move(value));
  }
  return true;
}

// Repeated GetData calls on one column each return the next part. A value of 40000 characters
// first reports 80000 bytes, more than the 65536 of the buffer, and yields 32767 characters; the
// second call reports 14466 bytes, the remaining 7233 characters.
AnsiString TADOQuery::ReadColumn(int column, bool& isNull) {
  const Api& api = Odbc();
  constexpr size_t kChunkChars = 32768;
  if (!FChunk) FChunk.reset(new char16_t[kChunkChars]);  // left unfilled: every part is written first
  const SQLLEN bytes = static_cast<SQLLEN>(kChunkChars * sizeof(SQLWCHAR));
  // One place in each part goes to the terminator that the driver writes.
  const size_t full = kChunkChars - 1;  // characters in a part that does not end the value
  std::u16string text;
  isNull = false;
  for (;;) {
    SQLLEN ind = 0;
    SQLRETURN r = api.GetData(FStmt, static_cast<SQLUSMALLINT>(column), SQL_C_WCHAR, FChunk.get(), bytes, &ind);
    if (r == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(r)) RaiseDiagnostic(SQL_HANDLE_STMT, FStmt, ado::kUnspecifiedError);
    if (ind == SQL_NULL_DATA) {
      isNull = true;
      return AnsiString();
    }
    // The indicator is checked along with the return code, since SQL_SUCCESS_WITH_INFO can also
    // carry other warnings. A count equal to bytes is already too long, as the terminator needs
    // room too.
    bool truncated = r == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= bytes);
    size_t chars = truncated ? full : std::min(full, static_cast<size_t>(ind) / sizeof(SQLWCHAR));
    text.append(FChunk.get(), chars);
    if (!truncated) break;
  }
  // Converted only once the parts are joined, so a surrogate pair split between two parts is whole
  // again.
  return win::WideToAnsi(text);
}

// ---- form loader ----

void RegisterADODB() {
  // Makes repeated calls harmless: each class is registered once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TADOConnection, TComponent>("TADOConnection")
      .Str("Provider", &TADOConnection::SetProvider)
      .Str("ConnectionString", &TADOConnection::SetConnectionString)
      .Bool("LoginPrompt", &TADOConnection::SetLoginPrompt)
      .Bool("KeepConnection", &TADOConnection::SetKeepConnection)
      .Bool("Connected", &TADOConnection::SetConnected)
      .Ignore("Left")
      .Ignore("Top");
  RegisterClass<TADOQuery, TComponent>("TADOQuery")
      .Ref<TADOConnection>("Connection", &TADOQuery::SetConnection)
      .Strings("SQL", &TADOQuery::SQL)
      .Ignore("Left")
      .Ignore("Top");
}
