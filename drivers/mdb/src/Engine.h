// SQL over a database file: SQLite holds a copy of each table as text, loaded from the file the first
// time a statement reads the table, with text columns compared in the database's sort order.
// Only reading statements are accepted.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Collation.h"
#include "Diag.h"
#include "MdbFile.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mdbodbc {

class Engine {
 public:
  explicit Engine(std::unique_ptr<MdbFile> file);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Compiles one SELECT statement and loads the tables it reads; throws OdbcError (42S02 no such
  // table, 42S22 no such column, 42000 syntax error or a statement that would change data).
  sqlite3_stmt* Prepare(const std::string& sql);

  // The OdbcError for a failed SQLite call.
  OdbcError Error(int rc) const;

  const MdbFile& File() const { return *file_; }
  const Collation& Order() const { return order_; }
  // The file's column behind a result column (by table and column name), or null.
  const ColumnInfo* FindColumn(const char* table, const char* column) const;

 private:
  static int Authorize(void* self, int action, const char* a, const char* b, const char* db,
                       const char* trigger);
  void CreateSchema();
  void ReadRootPages();
  void Load(const TableInfo& table);
  void Exec(const std::string& sql);
  std::set<std::string> TablesRead(const std::string& sql);

  std::unique_ptr<MdbFile> file_;
  Collation order_;
  sqlite3* db_ = nullptr;
  std::set<const TableInfo*> loaded_;
  bool checking_ = false;                 // true while a statement of the application is compiled
  std::string refusedFunction_;           // the unsafe function that the authorizer refused
  std::map<int, std::string> rootPages_;  // root page of each table's b-tree -> table name
};

// A name quoted for SQLite.
std::string QuoteName(const std::string& name);

}  // namespace mdbodbc
