// The file's tables as virtual tables of SQLite. A statement's columns are known when it is prepared:
// the module then loads the columns that it filters or sorts on and that are missing (one pass over
// the file), answers equality and ordering on Text columns from an order of the rows made on first
// use, and reads the other columns of a row, long values among them, from the row's place in the
// file only when the statement returns that row.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "Collation.h"
#include "Diag.h"
#include "MdbFile.h"
#include "TableData.h"

struct sqlite3;

namespace mdbodbc {

class TableModule {
 public:
  TableModule(MdbFile& file, const Collation& order);
  TableModule(const TableModule&) = delete;
  TableModule& operator=(const TableModule&) = delete;

  // Makes the module known to db and declares a table for each of the file's tables with columns.
  // Throws OdbcError.
  void Declare(sqlite3* db);

  // The error that made the last failing call of the module fail (taken: asked once).
  std::optional<OdbcError> TakeError();

  // Records the error of a call of the module; returns the SQLite code to give back.
  int Fail(const OdbcError& error);
  TableData& Data(size_t table) { return *tables_[table]; }
  size_t Count() const { return tables_.size(); }

 private:
  std::vector<std::unique_ptr<TableData>> tables_;
  std::optional<OdbcError> error_;
};

}  // namespace mdbodbc
