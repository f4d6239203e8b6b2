#include "TableData.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "Diag.h"

namespace mdbodbc {

TableData::TableData(MdbFile& file, const TableInfo& info, const Collation& order)
    : file_(file), info_(info), order_(order), columns_(info.columns.size()) {}

bool TableData::Keepable(int column) const {
  return info_.columns[static_cast<size_t>(column)].kind != ColumnKind::Memo;
}

void TableData::Load(const std::vector<bool>& wanted) {
  std::vector<bool> missing(columns_.size(), false);
  bool any = !placed_;
  for (size_t i = 0; i < columns_.size() && i < wanted.size(); ++i) {
    missing[i] = wanted[i] && !columns_[i].loaded && Keepable(static_cast<int>(i));
    any = any || missing[i];
  }
  if (!any) return;
  std::vector<RowPlace> places;
  std::vector<Column> fresh(columns_.size());
  file_.Scan(info_, missing, [&](const RowPlace& place, const RowValues& row) {
    if (!placed_) places.push_back(place);
    for (size_t i = 0; i < fresh.size(); ++i) {
      if (!missing[i]) continue;
      Column& c = fresh[i];
      const std::optional<std::string>& v = i < row.size() ? row[i] : std::nullopt;
      if (v) c.text += *v;
      if (c.text.size() > UINT32_MAX) throw OdbcError("HY001", "Memory allocation error");
      c.ends.push_back(static_cast<uint32_t>(c.text.size()));
      c.nulls.push_back(!v);
    }
  });
  if (!placed_) {
    places_ = std::move(places);
    placed_ = true;
  }
  for (size_t i = 0; i < fresh.size(); ++i) {
    if (!missing[i]) continue;
    if (fresh[i].ends.size() != places_.size())
      throw OdbcError("08001", "The rows of table '" + info_.name + "' changed while they were read", kErrDamaged);
    fresh[i].text.shrink_to_fit();
    fresh[i].loaded = true;
    columns_[i] = std::move(fresh[i]);
  }
}

bool TableData::IsNull(size_t row, int column) const { return columns_[static_cast<size_t>(column)].nulls[row]; }

std::string_view TableData::Text(size_t row, int column) const {
  const Column& c = columns_[static_cast<size_t>(column)];
  size_t from = row == 0 ? 0 : c.ends[row - 1];
  return std::string_view(c.text).substr(from, c.ends[row] - from);
}

void TableData::ReadRow(size_t row, const std::vector<bool>& wanted, RowValues& values) {
  file_.ReadRow(info_, places_[row], wanted, values);
}

void TableData::MakeKeys(Column& c) {
  if (c.keyed) return;
  c.keyEnds.reserve(c.ends.size());
  size_t from = 0;
  std::string_view last;  // the value of the row before, whose key ends the keys so far
  bool lastKeyed = false;
  for (size_t r = 0; r < c.ends.size(); ++r) {
    std::string_view value = std::string_view(c.text).substr(from, c.ends[r] - from);
    if (!c.nulls[r]) {
      // Rows of one group often follow each other: an equal value takes the key made before.
      if (lastKeyed && value == last) {
        size_t keyFrom = r >= 2 ? c.keyEnds[r - 2] : 0, n = c.keyEnds[r - 1] - keyFrom;
        c.keys.append(c.keys, keyFrom, n);
      } else {
        order_.AppendSortKey(value, c.keys);
      }
      last = value;
    }
    lastKeyed = !c.nulls[r];
    from = c.ends[r];
    if (c.keys.size() > UINT32_MAX) throw OdbcError("HY001", "Memory allocation error");
    c.keyEnds.push_back(static_cast<uint32_t>(c.keys.size()));
  }
  c.keys.shrink_to_fit();
  c.keyed = true;
}

std::string_view TableData::Key(const Column& c, size_t row) const {
  size_t from = row == 0 ? 0 : c.keyEnds[row - 1];
  return std::string_view(c.keys).substr(from, c.keyEnds[row] - from);
}

int TableData::CompareRows(const std::vector<int>& columns, uint32_t a, uint32_t b) const {
  for (int col : columns) {
    const Column& c = columns_[static_cast<size_t>(col)];
    bool na = c.nulls[a], nb = c.nulls[b];
    if (na || nb) {
      if (na != nb) return na ? -1 : 1;
      continue;
    }
    int r = Key(c, a).compare(Key(c, b));
    if (r != 0) return r;
  }
  return 0;
}

const std::vector<uint32_t>& TableData::OrderBy(const std::vector<int>& columns) {
  auto it = orders_.find(columns);
  if (it != orders_.end()) return it->second;
  std::vector<bool> wanted(columns_.size(), false);
  for (int col : columns) {
    if (!Keepable(col)) throw std::logic_error("an order over a long value");
    wanted[static_cast<size_t>(col)] = true;
  }
  Load(wanted);
  for (int col : columns) MakeKeys(columns_[static_cast<size_t>(col)]);
  std::vector<uint32_t> rows(places_.size());
  std::iota(rows.begin(), rows.end(), 0u);
  std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
    int r = CompareRows(columns, a, b);
    return r != 0 ? r < 0 : a < b;
  });
  return orders_.emplace(columns, std::move(rows)).first->second;
}

std::pair<size_t, size_t> TableData::Range(const std::vector<int>& columns,
                                           const std::vector<std::string_view>& probe) {
  const std::vector<uint32_t>& rows = OrderBy(columns);
  std::vector<std::string> keys(probe.size());
  for (size_t i = 0; i < probe.size(); ++i) order_.AppendSortKey(probe[i], keys[i]);
  // <0, 0, >0 as the row's leading columns sort before, with or after the probe.
  auto compare = [&](uint32_t row) {
    for (size_t i = 0; i < probe.size(); ++i) {
      const Column& c = columns_[static_cast<size_t>(columns[i])];
      if (c.nulls[row]) return -1;
      int r = Key(c, row).compare(keys[i]);
      if (r != 0) return r;
    }
    return 0;
  };
  auto first = std::partition_point(rows.begin(), rows.end(), [&](uint32_t r) { return compare(r) < 0; });
  auto last = std::partition_point(first, rows.end(), [&](uint32_t r) { return compare(r) == 0; });
  return {static_cast<size_t>(first - rows.begin()), static_cast<size_t>(last - rows.begin())};
}

}  // namespace mdbodbc
