#include "Engine.h"

#include <mdbtools.h>
#include <sqlite3.h>

#include <cstring>

#include "Diag.h"
#include "Text.h"

namespace mdbodbc {
namespace {

constexpr const char* kCollationName = "JETORDER";
// From this many rows on, a loaded table gets an index on each of its Text columns (the columns that
// Jet itself can index; memo columns it cannot), so that lookups by value do not scan the table.
constexpr int kIndexFromRows = 1000;

int CompareUtf8(void* order, int n1, const void* s1, int n2, const void* s2) {
  return static_cast<const Collation*>(order)->Compare(
      std::string_view(static_cast<const char*>(s1), static_cast<size_t>(n1)),
      std::string_view(static_cast<const char*>(s2), static_cast<size_t>(n2)));
}

// The part of an SQLite message after "prefix: ", or empty.
std::string After(const std::string& msg, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (msg.compare(0, n, prefix) != 0) return {};
  return msg.substr(n);
}

bool OnlyBlanks(const char* p) {
  for (; p && *p; ++p)
    if (!(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';')) return false;
  return true;
}

// Whole numbers keep an integer column affinity so that they sort as numbers; every other value
// stays the text that the file gives.
const char* DeclaredType(const ColumnInfo& c) {
  if (c.kind != ColumnKind::Other) return "TEXT COLLATE JETORDER";
  switch (c.mdbType) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
      return "INTEGER";
    default:
      return "TEXT";
  }
}

}  // namespace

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
    : file_(std::move(file)), order_(file_->Header().sortOrder) {
  int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                           nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw OdbcError("HY001", "The SQL engine cannot start");
  }
  sqlite3_create_collation_v2(db_, kCollationName, SQLITE_UTF8, &order_, CompareUtf8, nullptr);
  sqlite3_set_authorizer(db_, &Engine::Authorize, this);
  try {
    CreateSchema();
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

Engine::~Engine() {
  if (db_) sqlite3_close_v2(db_);
}

// Functions that reach outside the data: fts3_tokenizer() shows and replaces the engine's pointers,
// load_extension() runs code from a file.
bool IsUnsafeFunction(const char* name) {
  for (const char* unsafe : {"fts3_tokenizer", "load_extension"})
    if (name && sqlite3_stricmp(name, unsafe) == 0) return true;
  return false;
}

int Engine::Authorize(void* self, int action, const char*, const char* name, const char*, const char*) {
  auto* e = static_cast<Engine*>(self);
  if (!e->checking_) return SQLITE_OK;
  switch (action) {
    case SQLITE_FUNCTION:
      if (!IsUnsafeFunction(name)) return SQLITE_OK;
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

void Engine::Exec(const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc != SQLITE_OK) throw Error(rc);
}

void Engine::CreateSchema() {
  for (const TableInfo& t : file_->Tables()) {
    if (t.columns.empty()) continue;
    std::string sql = "CREATE TABLE " + QuoteName(t.name) + " (";
    for (size_t i = 0; i < t.columns.size(); ++i) {
      if (i) sql += ", ";
      sql += QuoteName(t.columns[i].name) + " " + DeclaredType(t.columns[i]);
    }
    sql += ")";
    Exec(sql);
  }
  ReadRootPages();
}

void Engine::ReadRootPages() {
  rootPages_.clear();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT rootpage, tbl_name FROM sqlite_schema WHERE type IN ('table', 'index')", -1,
                         &st, nullptr) != SQLITE_OK)
    throw Error(sqlite3_errcode(db_));
  while (sqlite3_step(st) == SQLITE_ROW)
    rootPages_[sqlite3_column_int(st, 0)] = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  sqlite3_finalize(st);
}

// The tables whose b-trees the compiled statement opens (a count(*) reads no column, so the program
// of the statement is asked, not the columns it names).
std::set<std::string> Engine::TablesRead(const std::string& sql) {
  std::set<std::string> tables;
  sqlite3_stmt* st = nullptr;
  std::string explain = "EXPLAIN " + sql;
  if (sqlite3_prepare_v2(db_, explain.c_str(), static_cast<int>(explain.size()), &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    throw Error(sqlite3_errcode(db_));
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* op = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    if (op && std::strcmp(op, "OpenRead") == 0) {
      auto it = rootPages_.find(sqlite3_column_int(st, 3));
      if (it != rootPages_.end()) tables.insert(it->second);
    }
  }
  sqlite3_finalize(st);
  return tables;
}

void Engine::Load(const TableInfo& table) {
  if (loaded_.count(&table) || table.columns.empty()) return;
  int rows = 0;
  std::string sql = "INSERT INTO " + QuoteName(table.name) + " VALUES (";
  for (size_t i = 0; i < table.columns.size(); ++i) sql += i ? ",?" : "?";
  sql += ")";
  sqlite3_stmt* insert = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &insert, nullptr);
  if (rc != SQLITE_OK) throw Error(rc);
  Exec("BEGIN");
  try {
    file_->Scan(table, [&](const RowValues& row) {
      for (size_t i = 0; i < row.size() && i < table.columns.size(); ++i) {
        int c = static_cast<int>(i + 1);
        if (row[i])
          sqlite3_bind_text(insert, c, row[i]->data(), static_cast<int>(row[i]->size()), SQLITE_STATIC);
        else
          sqlite3_bind_null(insert, c);
      }
      int r = sqlite3_step(insert);
      sqlite3_reset(insert);
      if (r != SQLITE_DONE) throw Error(r);
      ++rows;
    });
    sqlite3_finalize(insert);
    insert = nullptr;
    if (rows >= kIndexFromRows) {
      for (size_t i = 0; i < table.columns.size(); ++i) {
        if (table.columns[i].kind != ColumnKind::Text) continue;
        std::string index = "jet_index_" + std::to_string(loaded_.size()) + "_" + std::to_string(i);
        Exec("CREATE INDEX " + QuoteName(index) + " ON " + QuoteName(table.name) + " (" +
             QuoteName(table.columns[i].name) + ")");
      }
    }
    Exec("COMMIT");
  } catch (...) {
    sqlite3_finalize(insert);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  loaded_.insert(&table);
  ReadRootPages();
}

sqlite3_stmt* Engine::Prepare(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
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
  if (stmt == nullptr) throw OdbcError("42000", "The SQL statement is empty", kErrSyntax);
  // Statements that the authorizer is not asked about (VACUUM, REINDEX) are refused here: only a
  // statement that reads and gives a result runs.
  if (!sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0) {
    sqlite3_finalize(stmt);
    throw Error(SQLITE_AUTH);
  }
  if (!OnlyBlanks(tail)) {
    sqlite3_finalize(stmt);
    throw OdbcError("42000", "Characters found after the end of the SQL statement", kErrSyntax);
  }
  try {
    for (const std::string& name : TablesRead(sql))
      if (const TableInfo* t = file_->FindTable(name)) Load(*t);
  } catch (...) {
    sqlite3_finalize(stmt);
    throw;
  }
  return stmt;
}

OdbcError Engine::Error(int rc) const {
  std::string msg = db_ ? sqlite3_errmsg(db_) : "SQL engine error";
  int primary = rc & 0xFF;
  if (primary == SQLITE_NOMEM) return OdbcError("HY001", "Memory allocation error");
  if (primary == SQLITE_AUTH)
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
  if (!table || !column) return nullptr;
  const TableInfo* t = file_->FindTable(table);
  if (!t) return nullptr;
  for (const ColumnInfo& c : t->columns)
    if (EqualsNoCase(c.name, column)) return &c;
  return nullptr;
}

}  // namespace mdbodbc
