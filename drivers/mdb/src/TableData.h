// The rows of one table of the file, as far as statements have needed them: the place of every row
// in the file, the values of the columns that statements filter or sort on, and orders of the rows
// by such columns, each made when a statement first asks for it. Other values, and long values
// (Memo) always, are read from the row's place when a statement returns the row.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Collation.h"
#include "MdbFile.h"

namespace mdbodbc {

class TableData {
 public:
  TableData(MdbFile& file, const TableInfo& info, const Collation& order);

  const TableInfo& Info() const { return info_; }

  // Reads what is missing of the row places and of the given columns (true = wanted; long values
  // are never kept and are skipped) in one pass over the table. Throws OdbcError when the file
  // cannot be read; nothing is kept of a failed pass.
  void Load(const std::vector<bool>& columns);
  bool Kept(int column) const { return columns_[static_cast<size_t>(column)].loaded; }
  // Whether a column's values are kept at all (not a long value).
  bool Keepable(int column) const;

  // The number of rows; valid after Load.
  size_t Rows() const { return places_.size(); }
  bool IsNull(size_t row, int column) const;
  std::string_view Text(size_t row, int column) const;  // of a kept column
  // The wanted columns of one row, read from the file at the row's place.
  void ReadRow(size_t row, const std::vector<bool>& wanted, RowValues& values);

  // The rows sorted by the columns (kept Text columns), in the database's order, NULL first; rows
  // that compare equal stay in file order. Made and kept on first use (the columns are loaded).
  const std::vector<uint32_t>& OrderBy(const std::vector<int>& columns);
  // The rows [first, last) of OrderBy(columns) whose leading columns equal the texts of probe.
  std::pair<size_t, size_t> Range(const std::vector<int>& columns, const std::vector<std::string_view>& probe);

 private:
  struct Column {
    bool loaded = false;
    std::string text;            // the values one after the other
    std::vector<uint32_t> ends;  // where each row's value ends in text
    std::vector<bool> nulls;
    bool keyed = false;
    std::string keys;            // the sort keys, one after the other
    std::vector<uint32_t> keyEnds;
  };
  void MakeKeys(Column& c);
  std::string_view Key(const Column& c, size_t row) const;
  int CompareRows(const std::vector<int>& columns, uint32_t a, uint32_t b) const;

  MdbFile& file_;
  const TableInfo& info_;
  const Collation& order_;
  bool placed_ = false;  // places_ holds every row
  std::vector<RowPlace> places_;
  std::vector<Column> columns_;
  std::map<std::vector<int>, std::vector<uint32_t>> orders_;
};

}  // namespace mdbodbc
