// SQL over a database file: SQLite reads the file's tables as virtual tables (VirtualTable.h), which
// load from the file what statements read, with text columns compared in the database's sort order.
// Only reading statements are accepted.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Collation.h"
#include "Diag.h"
#include "MdbFile.h"
#include "VirtualTable.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mdbodbc {

class Engine {
 public:
  explicit Engine(std::unique_ptr<MdbFile> file);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Compiles one SELECT statement and loads the columns it reads; throws OdbcError (42S02 no such
  // table, 42S22 no such column, 42000 syntax error or a statement that would change data, 08001
  // when the file cannot be read).
  sqlite3_stmt* Prepare(const std::string& sql);
  // Takes back a statement of Prepare that is no longer used: a later Prepare of the same text gets
  // it again instead of compiling it anew (applications prepare the same statements over and over).
  void Release(sqlite3_stmt* stmt);

  // A time limit for the call that runs now, from now on (0: none); past it the statement stops with
  // HYT00 (SQL_ATTR_QUERY_TIMEOUT).
  void SetTimeLimit(unsigned long seconds);

  // The OdbcError for a failed SQLite call (the file's own error when reading it failed).
  OdbcError Error(int rc) const;

  const MdbFile& File() const { return *file_; }
  const Collation& Order() const { return order_; }
  // The file's column behind a result column (by table and column name), or null.
  const ColumnInfo* FindColumn(const char* table, const char* column) const;

 private:
  static int Progress(void* self);
  static int Authorize(void* self, int action, const char* a, const char* b, const char* db,
                       const char* trigger);

  std::unique_ptr<MdbFile> file_;
  Collation order_;
  mutable TableModule tables_;
  sqlite3* db_ = nullptr;
  std::chrono::steady_clock::time_point deadline_{};
  bool limited_ = false;
  std::multimap<std::string, sqlite3_stmt*> idle_;  // released statements by their text
  bool checking_ = false;                 // true while a statement of the application is compiled
  std::string refusedFunction_;           // the unsafe function that the authorizer refused
};

// A name quoted for SQLite.
std::string QuoteName(const std::string& name);

}  // namespace mdbodbc
