// Reading .mdb files back with the readers we do not own: the mdbtools programs (run as processes)
// and libmdb.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace readers {

using Value = std::optional<std::string>;
using Rows = std::vector<std::vector<Value>>;

struct Run {
  int status = -1;  // exit code, or -1 when the program did not end normally
  std::string out;
  std::string err;
};

// Runs a program with arguments (no shell) and collects its output.
Run Exec(const std::vector<std::string>& argv);

// `mdb-tables -1`: the user tables, one per line.
std::vector<std::string> MdbTables(const std::string& file);

// `mdb-export` of a table as rows (header dropped); NULL comes back as std::nullopt. mdb-export
// prints an empty text as it prints NULL, so an empty text also comes back as std::nullopt.
Rows MdbExport(const std::string& file, const std::string& table);

// `mdb-schema` output for the file.
std::string MdbSchema(const std::string& file);

// libmdb: every row of a table, NULL and empty told apart by the row's null mask.
struct LibTable {
  std::vector<std::string> columns;
  std::vector<int> types;  // libmdb column types (MDB_TEXT, MDB_MEMO, ...)
  std::vector<int> sizes;
  Rows rows;
};
LibTable LibMdbRead(const std::string& file, const std::string& table, size_t bindSize = 1 << 16);

// What mdb-export gives for a value written by us.
inline Value AsExported(const Value& v) {
  if (!v || v->empty()) return std::nullopt;
  return v;
}

}  // namespace readers
