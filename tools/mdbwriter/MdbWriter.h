// Writes Jet 4 (.mdb) database files: tables of Text and Memo columns, the database password and
// the sort order in the header. The file is written to a temporary name beside the target and then
// renamed, so a failed write leaves an existing file untouched.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mdbw {

enum class ColumnType { Text, Memo };

struct Column {
  std::string name;                     // UTF-8
  ColumnType type = ColumnType::Text;
  int maxChars = 255;                   // Text only: 1..255 UTF-16 units
};

using Value = std::optional<std::string>;  // UTF-8 text; std::nullopt is NULL

struct Table {
  std::string name;  // UTF-8
  std::vector<Column> columns;
  std::vector<std::vector<Value>> rows;  // each row holds one value per column
};

struct Database {
  std::vector<Table> tables;
  std::string password;      // UTF-8, at most 20 chars
  uint16_t sortOrder = 2052;  // 1033 General, 2052 Chinese PRC
};

// Throws std::runtime_error with a clear text (bad name, value too long, invalid UTF-8, I/O error).
void WriteMdb(const std::string& path, const Database& db);
// The same, with raw property lists (LvProp) for the catalog entries of the tables named.
void WriteMdb(const std::string& path, const Database& db, const std::map<std::string, std::string>& properties);

}  // namespace mdbw
