// A Jet 4 database file opened read-only through libmdb: the header check (format and password),
// the user tables with their columns, and a scan of a table's rows as UTF-8 text.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

using RowValues = std::vector<std::optional<std::string>>;  // nullopt = NULL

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

  // Calls onRow for every row of the table, in file order. Throws OdbcError when the table's
  // definition cannot be read.
  void Scan(const TableInfo& table, const std::function<void(const RowValues&)>& onRow);

 private:
  MdbFile() = default;
  void ReadCatalog();

  std::string path_;
  jet::Header header_;
  void* handle_ = nullptr;  // libmdb's MdbHandle
  std::vector<TableInfo> tables_;
};

}  // namespace mdbodbc
