/*
 * Runs SELECT statements on a database file through an in-memory SQLite connection, to which the
 * file's tables are declared as virtual tables. The constructor sets up the collation, the
 * authorizer and the progress handler before the tables. Prepare compiles a text or takes an idle
 * statement with the same text, and Release puts a finished one back among the idle ones. Failures
 * pass through Error, which prefers the file's own error to SQLite's message and maps the rest to
 * SQLSTATEs. The collation, the authorizer and the progress handler hold pointers into the Engine,
 * so it must stay at one address while the connection is open.
 */
#include "Engine.h"

#include <sqlite3.h>

#include <cstring>

#include "Diag.h"
#include "Text.h"

namespace mdbodbc {
namespace {

// SQLite passes lengths and does not promise a terminating NUL, so the views are built from n1 and
// n2.
int CompareUtf8(void* order, int n1, const void* s1, int n2, const void* s2) {
  return static_cast<const Collation*>(order)->Compare(
      std::string_view(static_cast<const char*>(s1), static_cast<size_t>(n1)),
      std::string_view(static_cast<const char*>(s2), static_cast<size_t>(n2)));
}

// The part of an SQLite message after "prefix: ", or empty.
std::string After(const std::string& msg, const char* prefix) {
  // For example, "no such table: Orders" with the prefix "no such table: " gives "Orders"; a
  // message that starts otherwise gives an empty string.
  size_t n = std::strlen(prefix);
  if (msg.compare(0, n, prefix) != 0) return {};
  return msg.substr(n);
}

bool OnlyBlanks(const char* p) {
  for (; p && *p; ++p)
    if (!(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';')) return false;
  return true;
}

}  // namespace

// Wraps the name in double quotes and doubles those inside it, so a"b becomes "a""b" and cannot
// end the quoted name early.
std::string QuoteName(const std::string& name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r.push_back('"');
    r.push_back(c);
  }
  r.push_back('"');
  return r;
}

Engine::Engine(std::unique_ptr<MdbFile> file)
    : file_(std::move(file)), order_(file_->Header().sortOrder), tables_(*file_, order_) {
  int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                           nullptr);
  if (rc != SQLITE_OK) {
    // SQLite can hand out a connection even when opening fails, and it must still be closed. The
    // destructor does not run for a constructor that throws, so this is done here and again below.
    sqlite3_close(db_);
    db_ = nullptr;
    throw OdbcError("HY001", "The SQL engine cannot start");
  }
  sqlite3_create_collation_v2(db_, kOrderCollation, SQLITE_UTF8, &order_, CompareUtf8, nullptr);
  sqlite3_set_authorizer(db_, &Engine::Authorize, this);
  // SQLite calls Progress about every 1000 of its virtual machine instructions, which is how often
  // a running statement looks at the deadline.
  sqlite3_progress_handler(db_, 1000, &Engine::Progress, this);
  try {
    tables_.Declare(db_);
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

Engine::~Engine() {
  // Idle statements belong to the Engine and are finalized before the connection that they were
  // compiled on is closed.
  for (auto& [sql, st] : idle_) sqlite3_finalize(st);
  if (db_) sqlite3_close_v2(db_);
}

void Engine::SetTimeLimit(unsigned long seconds) {
  limited_ = seconds > 0;
  deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The file gets the same deadline, because the progress handler is not called while SQLite waits
  // for a virtual table to read.
  file_->SetDeadline(limited_ ? std::optional(deadline_) : std::nullopt);
}

int Engine::Progress(void* self) {
  auto* e = static_cast<Engine*>(self);
  // A nonzero result makes SQLite stop with SQLITE_INTERRUPT, which Error turns into HYT00.
  return e->limited_ && std::chrono::steady_clock::now() > e->deadline_ ? 1 : 0;
}

// Functions that reach outside the data: fts3_tokenizer() shows and replaces the engine's pointers,
// load_extension() runs code from a file.
bool IsUnsafeFunction(const char* name) {
  // The comparison ignores ASCII case, as SQLite does when it looks up a function.
  for (const char* unsafe : {"fts3_tokenizer", "load_extension"})
    if (name && sqlite3_stricmp(name, unsafe) == 0) return true;
  return false;
}

int Engine::Authorize(void* self, int action, const char*, const char* name, const char*, const char*) {
  auto* e = static_cast<Engine*>(self);
  // Only the application's text is restricted. Declare runs with checking_ false, and its
  // statements would be denied by the default case below.
  if (!e->checking_) return SQLITE_OK;
  switch (action) {
    case SQLITE_FUNCTION:
      if (!IsUnsafeFunction(name)) return SQLITE_OK;
      // Remembered because SQLite's own message would not let Prepare tell this refusal from that
      // of a changing statement.
      e->refusedFunction_ = name;
      return SQLITE_DENY;
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

sqlite3_stmt* Engine::Prepare(const std::string& sql) {
  if (auto idle = idle_.find(sql); idle != idle_.end()) {
    sqlite3_stmt* st = idle->second;
    // Taken out of the map, so a second Prepare of the same text compiles its own statement and
    // two users never share one. An idle statement has passed the checks below already.
    idle_.erase(idle);
    return st;
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // Drops an error left by an earlier statement, which Error would otherwise report for this one.
  tables_.TakeError();
  checking_ = true;
  refusedFunction_.clear();
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
  checking_ = false;
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    if (!refusedFunction_.empty())
      throw OdbcError("42000", "The function " + refusedFunction_ + "() cannot be used", kErrReadOnly);
    throw Error(rc);
  }
  // SQLite succeeds with a null statement when the text holds only blanks or comments.
  if (stmt == nullptr) throw OdbcError("42000", "The SQL statement is empty", kErrSyntax);
  // Statements that the authorizer is not asked about (VACUUM, REINDEX) are refused here: only a
  // statement that reads and gives a result runs.
  if (!sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0) {
    sqlite3_finalize(stmt);
    throw Error(SQLITE_AUTH);
  }
  // SQLite compiles just the first statement and points tail behind it. "SELECT 1; " passes, while
  // "SELECT 1; SELECT 2" is refused instead of losing its second half.
  if (!OnlyBlanks(tail)) {
    sqlite3_finalize(stmt);
    throw OdbcError("42000", "Characters found after the end of the SQL statement", kErrSyntax);
  }
  return stmt;
}

void Engine::Release(sqlite3_stmt* stmt) {
  constexpr size_t kIdle = 16;
  sqlite3_reset(stmt);
  // sqlite3_reset keeps the bound values, so without this call the next user of the statement
  // would start with old parameters.
  sqlite3_clear_bindings(stmt);
  const char* sql = sqlite3_sql(stmt);
  // At most 16 statements are kept, and further ones are freed at once. The same text may be
  // stored more than once.
  if (idle_.size() >= kIdle || sql == nullptr) {
    sqlite3_finalize(stmt);
    return;
  }
  idle_.emplace(sql, stmt);
}

OdbcError Engine::Error(int rc) const {
  if (std::optional<OdbcError> e = tables_.TakeError()) return *e;
  std::string msg = db_ ? sqlite3_errmsg(db_) : "SQL engine error";
  // The low byte of an extended code is the primary one: SQLITE_IOERR_READ, 266 or 0x10A, gives
  // 10, SQLITE_IOERR.
  int primary = rc & 0xFF;
  if (primary == SQLITE_NOMEM) return OdbcError("HY001", "Memory allocation error");
  if (primary == SQLITE_INTERRUPT) return OdbcError("HYT00", "Timeout expired");
  // A table of the file has no way to be changed: SQLite says so before it asks the authorizer.
  if (primary == SQLITE_AUTH || msg.find("may not be modified") != std::string::npos)
    return OdbcError("42000", "Only SELECT statements can be run: the database is opened read-only",
                     kErrReadOnly);
  std::string name = After(msg, "no such table: ");
  if (!name.empty()) return OdbcError("42S02", "Table '" + name + "' not found", kErrNoTable);
  name = After(msg, "no such column: ");
  if (!name.empty()) return OdbcError("42S22", "Column '" + name + "' not found", kErrNoColumn);
  if (msg.find("syntax error") != std::string::npos || msg.find("incomplete input") != std::string::npos ||
      msg.find("unrecognized token") != std::string::npos)
    return OdbcError("42000", "Syntax error in SQL statement (" + msg + ")", kErrSyntax);
  return OdbcError("HY000", msg);
}

const ColumnInfo* Engine::FindColumn(const char* table, const char* column) const {
  // SQLite names no table or column for a computed result such as a+1, so null names are an
  // ordinary case.
  if (!table || !column) return nullptr;
  const TableInfo* t = file_->FindTable(table);
  if (!t) return nullptr;
  for (const ColumnInfo& c : t->columns)
    if (EqualsNoCase(c.name, column)) return &c;
  return nullptr;
}

}  // namespace mdbodbc
