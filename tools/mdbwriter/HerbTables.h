// The two tables of the herb database as the sample tests, the fixtures and the benchmarks write them:
// RK_XYYJC_TYPE (TYPE) and RK_XYYJC_CONTENT (category, herb name and twelve values; the first six
// columns Text, the eight descriptions Memo).
#pragma once
#include <string>
#include <vector>

#include "MdbWriter.h"

namespace mdbw {

// The columns of a herb record in table order.
inline const std::vector<std::string>& HerbColumns() {
  static const std::vector<std::string> columns = {"TYPE", "药物名称", "类别", "英文名称", "别名", "来源",
                                                   "植物形态1", "植物形态2", "生长地", "采制", "化学成分",
                                                   "性味", "功能主治", "附注"};
  return columns;
}

inline Table HerbTypeTable() { return Table{"RK_XYYJC_TYPE", {{"TYPE", ColumnType::Text, 50}}, {}}; }

// The record table without rows, with the given columns of HerbColumns() (all by default).
inline Table HerbContentTable(const std::vector<std::string>& columns = HerbColumns()) {
  Table t{"RK_XYYJC_CONTENT", {}, {}};
  const std::vector<std::string>& all = HerbColumns();
  for (const std::string& name : columns) {
    bool text = false;
    for (size_t i = 0; i < 6; ++i) text = text || all[i] == name;
    t.columns.push_back(text ? Column{name, ColumnType::Text, 255} : Column{name, ColumnType::Memo, 0});
  }
  return t;
}

}  // namespace mdbw
