// A Jet 4 database file opened read-only through libmdb: the header check (format and password),
// the user tables with their columns, a scan of a table's rows and the reading of one row at its
// place, both giving only the columns asked for, as UTF-8 text.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileCheck.h"
#include "JetHeader.h"

namespace mdbodbc {

enum class ColumnKind { Text, Memo, Other };

struct ColumnInfo {
  std::string name;
  ColumnKind kind = ColumnKind::Text;
  int mdbType = 0;
  int chars = 0;  // declared size in characters (Text), display size otherwise
};

struct TableInfo {
  std::string name;
  std::vector<ColumnInfo> columns;
  void* entry = nullptr;  // libmdb's catalog entry (MdbCatalogEntry)
};

// The most characters that the text of a value of a libmdb column type can have (storedSize: the
// column's size in the file, for binary columns).
int TextSize(int mdbType, int storedSize);

using RowValues = std::vector<std::optional<std::string>>;  // nullopt = NULL

// Where a row lies in the file: its data page and its number on that page.
struct RowPlace {
  uint32_t page = 0;
  uint16_t row = 0;
};

class MdbFile {
 public:
  // Opens path read-only and checks password (UTF-8) against the file's; throws OdbcError with the
  // SQLSTATE and native error of the failure (file not found, not an Access file, wrong password,
  // damaged file).
  static std::unique_ptr<MdbFile> Open(const std::string& path, const std::string& password);
  ~MdbFile();
  MdbFile(const MdbFile&) = delete;
  MdbFile& operator=(const MdbFile&) = delete;

  const std::string& Path() const { return path_; }
  const jet::Header& Header() const { return header_; }
  const std::vector<TableInfo>& Tables() const { return tables_; }
  const TableInfo* FindTable(const std::string& name) const;  // ASCII case-insensitive

  // Calls onRow for every row of the table, in file order, with its place and the values of the
  // columns that wanted marks (the others stay NULL). Throws OdbcError when the table's definition or
  // a row cannot be read.
  void Scan(const TableInfo& table, const std::vector<bool>& wanted,
            const std::function<void(const RowPlace&, const RowValues&)>& onRow);
  // Past the deadline a scan stops with HYT00 (the statement's time limit).
  void SetDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) { deadline_ = deadline; }
  // The values of the wanted columns of the row at place (the others NULL), as Scan gives them.
  void ReadRow(const TableInfo& table, const RowPlace& place, const std::vector<bool>& wanted, RowValues& row);

 private:
  MdbFile() = default;
  void ReadCatalog();
  void* Definition(const TableInfo& table);  // libmdb's MdbTableDef with its columns
  // Cracks row number n of the page that libmdb holds and converts the wanted columns into row.
  void Crack(const TableInfo& table, void* def, unsigned n, const std::vector<bool>& wanted, RowValues& row);
  // Converts the wanted columns of a cracked row (libmdb's MdbField array) into row.
  void Convert(const TableInfo& table, void* def, const void* fields, const std::vector<bool>& wanted,
               RowValues& row);
  // The pages that a usage map (of type 0 or 1) marks, in increasing order; false for another type.
  bool UsedPages(const TableInfo& table, const unsigned char* map, size_t size, std::vector<uint32_t>& pages);
  // Scan through libmdb's own row reading, for page maps that Scan does not walk itself.
  void SlowScan(const TableInfo& table, const std::vector<bool>& wanted,
                const std::function<void(const RowPlace&, const RowValues&)>& onRow);

  std::string path_;
  jet::Header header_;
  void* handle_ = nullptr;  // libmdb's MdbHandle
  int fd_ = -1;             // the file, for reading runs of data pages
  std::unique_ptr<FileCheck> check_;  // the structures are checked before libmdb follows them
  std::vector<TableInfo> tables_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::vector<CheckedTable> checked_;  // per table, its definition as the checks read it
  std::vector<void*> definitions_;  // per table, read with the catalog and kept open
};

}  // namespace mdbodbc
