#include "VirtualTable.h"

#include <mdbtools.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "Engine.h"

namespace mdbodbc {
namespace {

constexpr const char* kModuleName = "jet";

// Whole numbers keep an integer column type so that they sort as numbers; every other value stays
// the text that the file gives.
bool IsWholeNumber(const ColumnInfo& c) {
  if (c.kind != ColumnKind::Other) return false;
  switch (c.mdbType) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
      return true;
    default:
      return false;
  }
}

const char* DeclaredType(const ColumnInfo& c) {
  if (c.kind != ColumnKind::Other) return "TEXT COLLATE JETORDER";
  return IsWholeNumber(c) ? "INTEGER" : "TEXT";
}

// Equality and ordering are answered from an order of the rows for kept Text columns.
bool Orderable(const ColumnInfo& c) { return c.kind == ColumnKind::Text; }

// How a statement reads a table, from xBestIndex to xFilter: the number of equality arguments, the
// direction, the columns of the order used (equality columns first), and the columns that the
// statement only returns and that are read row by row at the row's place.
struct Plan {
  int equalities = 0;
  bool descending = false;
  std::vector<int> order;
  std::vector<int> rowColumns;

  std::string Encode() const {
    std::string s = std::to_string(equalities) + ";" + (descending ? "1" : "0") + ";";
    for (size_t i = 0; i < order.size(); ++i) s += (i ? "," : "") + std::to_string(order[i]);
    s += ";";
    for (size_t i = 0; i < rowColumns.size(); ++i) s += (i ? "," : "") + std::to_string(rowColumns[i]);
    return s;
  }
  static Plan Decode(const char* s) {
    Plan p;
    if (s == nullptr) return p;
    std::vector<int>* list = nullptr;
    int field = 0;
    std::string number;
    auto flush = [&] {
      if (number.empty()) return;
      int v = std::atoi(number.c_str());
      if (field == 0) p.equalities = v;
      else if (field == 1) p.descending = v != 0;
      else if (list) list->push_back(v);
      number.clear();
    };
    for (const char* c = s;; ++c) {
      if (*c == ';' || *c == ',' || *c == '\0') {
        flush();
        if (*c == ';') {
          ++field;
          list = field == 2 ? &p.order : field == 3 ? &p.rowColumns : nullptr;
        }
        if (*c == '\0') break;
      } else {
        number.push_back(*c);
      }
    }
    return p;
  }
};

struct Table : sqlite3_vtab {
  TableModule* module = nullptr;
  TableData* data = nullptr;
};

struct Cursor : sqlite3_vtab_cursor {
  const std::vector<uint32_t>* order = nullptr;  // the rows in order, or null for file order
  size_t first = 0, last = 0, at = 0;            // positions [first, last) of order or of the file
  bool descending = false;
  std::vector<bool> rowColumns;                  // the columns read from the row's place
  size_t readRow = SIZE_MAX;                     // the row whose rowColumns are in values
  RowValues values;

  uint32_t Row() const {
    size_t pos = descending ? first + last - 1 - at : at;
    return order ? (*order)[pos] : static_cast<uint32_t>(pos);
  }
};

Table* TableOf(sqlite3_vtab* vt) { return static_cast<Table*>(vt); }
Cursor* CursorOf(sqlite3_vtab_cursor* c) { return static_cast<Cursor*>(c); }

int Failed(sqlite3_vtab* vt, const OdbcError& e) {
  sqlite3_free(vt->zErrMsg);
  vt->zErrMsg = sqlite3_mprintf("%s", e.what());
  return TableOf(vt)->module->Fail(e);
}

int Connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** err) {
  auto* module = static_cast<TableModule*>(aux);
  size_t index = argc > 3 ? static_cast<size_t>(std::strtoul(argv[3], nullptr, 10)) : SIZE_MAX;
  if (index >= module->Count()) {
    *err = sqlite3_mprintf("no such table of the file");
    return SQLITE_ERROR;
  }
  TableData& data = module->Data(index);
  int rc = SQLITE_NOMEM;
  try {
    std::string sql = "CREATE TABLE x (";
    const std::vector<ColumnInfo>& cols = data.Info().columns;
    for (size_t i = 0; i < cols.size(); ++i) {
      if (i) sql += ", ";
      sql += QuoteName(cols[i].name) + " " + DeclaredType(cols[i]);
    }
    sql += ")";
    rc = sqlite3_declare_vtab(db, sql.c_str());
  } catch (const std::exception&) {
    return SQLITE_NOMEM;
  }
  if (rc != SQLITE_OK) return rc;
  auto* t = new (std::nothrow) Table;
  if (t == nullptr) return SQLITE_NOMEM;
  t->module = module;
  t->data = &data;
  *out = t;
  return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* vt) {
  sqlite3_free(vt->zErrMsg);
  delete TableOf(vt);
  return SQLITE_OK;
}

int BestIndex(sqlite3_vtab* vt, sqlite3_index_info* info) {
  TableData& data = *TableOf(vt)->data;
  const std::vector<ColumnInfo>& cols = data.Info().columns;
  const int n = static_cast<int>(cols.size());
  // Columns that the statement filters or sorts on are loaded whole; those that it only returns are
  // read from the places of the rows that it returns, unless they are in memory already.
  std::vector<bool> filtered(cols.size(), false);
  for (int i = 0; i < info->nConstraint; ++i) {
    int col = info->aConstraint[i].iColumn;
    if (col >= 0 && col < n) filtered[static_cast<size_t>(col)] = true;
  }
  for (int i = 0; i < info->nOrderBy; ++i) {
    int col = info->aOrderBy[i].iColumn;
    if (col >= 0 && col < n) filtered[static_cast<size_t>(col)] = true;
  }
  Plan plan;
  std::vector<bool> kept(cols.size(), false);
  for (int i = 0; i < n; ++i) {
    if (!(info->colUsed & (sqlite3_uint64{1} << (i >= 63 ? 63 : i)))) continue;
    if (data.Keepable(i) && (filtered[static_cast<size_t>(i)] || data.Kept(i)))
      kept[static_cast<size_t>(i)] = true;
    else
      plan.rowColumns.push_back(i);
  }
  try {
    data.Load(kept);  // the statement's own columns, when it is prepared
  } catch (const OdbcError& e) {
    return Failed(vt, e);
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  } catch (const std::exception& e) {
    return Failed(vt, OdbcError("HY000", e.what()));
  }

  // Equalities on Text columns compared in the database's order, by column number.
  std::vector<int> byColumn(cols.size(), -1);  // the constraint of each column
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn < 0 || c.iColumn >= n) continue;
    if (!Orderable(cols[static_cast<size_t>(c.iColumn)]) || byColumn[static_cast<size_t>(c.iColumn)] >= 0) continue;
    const char* coll = sqlite3_vtab_collation(info, i);
    if (coll == nullptr || sqlite3_stricmp(coll, kOrderCollation) != 0) continue;
    byColumn[static_cast<size_t>(c.iColumn)] = i;
  }
  for (int col = 0; col < n; ++col) {
    int cons = byColumn[static_cast<size_t>(col)];
    if (cons < 0) continue;
    plan.order.push_back(col);
    info->aConstraintUsage[cons].argvIndex = ++plan.equalities;
    info->aConstraintUsage[cons].omit = 1;  // the order finds exactly the rows that are equal
  }

  // An ORDER BY of Text columns in one direction is served by the same order, after the equalities.
  bool ordered = info->nOrderBy > 0;
  std::vector<int> withOrder = plan.order;
  for (int i = 0; ordered && i < info->nOrderBy; ++i) {
    const auto& o = info->aOrderBy[i];
    if (o.iColumn < 0 || o.iColumn >= n || !Orderable(cols[static_cast<size_t>(o.iColumn)]) ||
        (o.desc != 0) != (info->aOrderBy[0].desc != 0)) {
      ordered = false;
      break;
    }
    if (std::find(withOrder.begin(), withOrder.end(), o.iColumn) == withOrder.end()) withOrder.push_back(o.iColumn);
  }
  if (ordered) {
    plan.order = withOrder;
    plan.descending = info->aOrderBy[0].desc != 0;
    info->orderByConsumed = 1;
  }

  double rows = static_cast<double>(std::max<size_t>(data.Rows(), 1));
  if (plan.equalities > 0) {
    double found = std::max(1.0, rows / std::pow(10.0, plan.equalities + 1));
    info->estimatedRows = static_cast<sqlite3_int64>(found);
    info->estimatedCost = std::log2(rows + 1) * plan.equalities + found;
  } else {
    info->estimatedRows = static_cast<sqlite3_int64>(rows);
    info->estimatedCost = rows;
  }
  info->idxNum = plan.order.empty() ? 0 : 1;
  info->idxStr = sqlite3_mprintf("%s", plan.Encode().c_str());
  if (info->idxStr == nullptr) return SQLITE_NOMEM;
  info->needToFreeIdxStr = 1;
  return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* c = new (std::nothrow) Cursor;
  if (c == nullptr) return SQLITE_NOMEM;
  *out = c;
  return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* c) {
  delete CursorOf(c);
  return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* cur, int, const char* idxStr, int argc, sqlite3_value** argv) {
  Cursor& c = *CursorOf(cur);
  TableData& data = *TableOf(cur->pVtab)->data;
  Plan plan = Plan::Decode(idxStr);
  c.rowColumns.assign(data.Info().columns.size(), false);
  for (int col : plan.rowColumns)
    if (col >= 0 && static_cast<size_t>(col) < c.rowColumns.size()) c.rowColumns[static_cast<size_t>(col)] = true;
  c.readRow = SIZE_MAX;
  c.descending = plan.descending;
  c.order = nullptr;
  c.at = c.first = 0;
  c.last = 0;
  try {
    data.Load({});  // the row places, also for a statement that reads no column
    if (plan.order.empty()) {
      c.last = data.Rows();
      return SQLITE_OK;
    }
    c.order = &data.OrderBy(plan.order);
    if (plan.equalities == 0 || argc < plan.equalities) {
      c.last = c.order->size();
      return SQLITE_OK;
    }
    std::vector<std::string_view> probe;
    for (int i = 0; i < plan.equalities; ++i) {
      // = NULL is never true, nor is text ever equal to a blob; a number compares as its text, as
      // the column's text type makes SQLite compare it.
      int type = sqlite3_value_type(argv[i]);
      if (type == SQLITE_NULL || type == SQLITE_BLOB) return SQLITE_OK;
      const unsigned char* text = sqlite3_value_text(argv[i]);
      if (text == nullptr) return SQLITE_NOMEM;
      probe.emplace_back(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(argv[i])));
    }
    auto [first, last] = data.Range(plan.order, probe);
    c.at = c.first = first;
    c.last = last;
  } catch (const OdbcError& e) {
    return Failed(cur->pVtab, e);
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  } catch (const std::exception& e) {
    return Failed(cur->pVtab, OdbcError("HY000", e.what()));
  }
  return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cur) {
  ++CursorOf(cur)->at;
  return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* cur) {
  const Cursor& c = *CursorOf(cur);
  return c.at >= c.last;
}

// A whole number as SQLite's integer column type keeps it; other text as it is.
void ResultNumberOrText(sqlite3_context* ctx, std::string_view text) {
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (!s.empty() && end == s.c_str() + s.size() && errno == 0 && s[0] != ' ' && s[0] != '+')
    sqlite3_result_int64(ctx, v);
  else
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

int Column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
  Cursor& c = *CursorOf(cur);
  TableData& data = *TableOf(cur->pVtab)->data;
  const ColumnInfo& info = data.Info().columns[static_cast<size_t>(col)];
  const uint32_t row = c.Row();
  try {
    if (!data.Kept(col)) {
      // Read at the row's place, with the row's other columns that the statement returns.
      bool asked = c.rowColumns[static_cast<size_t>(col)];
      c.rowColumns[static_cast<size_t>(col)] = true;
      if (c.readRow != row || !asked) {
        data.ReadRow(row, c.rowColumns, c.values);
        c.readRow = row;
      }
      const std::optional<std::string>& v = c.values[static_cast<size_t>(col)];
      if (!v)
        sqlite3_result_null(ctx);
      else if (IsWholeNumber(info))
        ResultNumberOrText(ctx, *v);
      else
        sqlite3_result_text(ctx, v->data(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
    } else if (data.IsNull(row, col)) {
      sqlite3_result_null(ctx);
    } else if (IsWholeNumber(info)) {
      ResultNumberOrText(ctx, data.Text(row, col));
    } else {
      std::string_view text = data.Text(row, col);  // kept until the connection closes
      sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
  } catch (const OdbcError& e) {
    Failed(cur->pVtab, e);
    sqlite3_result_error(ctx, e.what(), -1);
    return SQLITE_ERROR;
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
    return SQLITE_NOMEM;
  } catch (const std::exception& e) {
    Failed(cur->pVtab, OdbcError("HY000", e.what()));
    sqlite3_result_error(ctx, e.what(), -1);
    return SQLITE_ERROR;
  }
  return SQLITE_OK;
}

int RowId(sqlite3_vtab_cursor* cur, sqlite3_int64* id) {
  *id = static_cast<sqlite3_int64>(CursorOf(cur)->Row()) + 1;
  return SQLITE_OK;
}

sqlite3_module MakeModule() {
  sqlite3_module m{};
  m.iVersion = 1;
  m.xCreate = Connect;
  m.xConnect = Connect;
  m.xBestIndex = BestIndex;
  m.xDisconnect = Disconnect;
  m.xDestroy = Disconnect;
  m.xOpen = Open;
  m.xClose = Close;
  m.xFilter = Filter;
  m.xNext = Next;
  m.xEof = Eof;
  m.xColumn = Column;
  m.xRowid = RowId;
  return m;
}

const sqlite3_module kModule = MakeModule();

}  // namespace

TableModule::TableModule(MdbFile& file, const Collation& order) {
  for (const TableInfo& t : file.Tables()) tables_.push_back(std::make_unique<TableData>(file, t, order));
}

void TableModule::Declare(sqlite3* db) {
  int rc = sqlite3_create_module_v2(db, kModuleName, &kModule, this, nullptr);
  if (rc != SQLITE_OK) throw OdbcError("HY000", sqlite3_errmsg(db));
  for (size_t i = 0; i < tables_.size(); ++i) {
    const TableInfo& t = tables_[i]->Info();
    if (t.columns.empty()) continue;
    std::string sql = "CREATE VIRTUAL TABLE " + QuoteName(t.name) + " USING " + kModuleName + "(" +
                      std::to_string(i) + ")";
    char* err = nullptr;
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    if (rc != SQLITE_OK) throw OdbcError("HY000", msg);
  }
}

int TableModule::Fail(const OdbcError& error) {
  error_ = error;
  return SQLITE_ERROR;
}

std::optional<OdbcError> TableModule::TakeError() {
  std::optional<OdbcError> e = std::move(error_);
  error_.reset();
  return e;
}

}  // namespace mdbodbc
