#include "MdbFile.h"

#include <mdbtools.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Diag.h"
#include "JetText.h"
#include "Text.h"

namespace mdbodbc {
namespace {

constexpr int kOffsetMask = 0x1FFF;     // the row-offset bits of a row pointer
constexpr int kDeletedFlag = 0x4000;    // a row pointer's mark of a deleted row
constexpr size_t kMemoOverhead = 12;    // length word and page pointer before a memo's text
constexpr size_t kDefaultBindSize = MDB_BIND_SIZE;

[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
  throw OdbcError("08001", "The database file '" + path + "' is damaged (" + what + ")", kErrDamaged);
}

// Damage found while reading a table, after the file was opened.
[[noreturn]] void DamagedRead(const std::string& path, const std::string& what) {
  throw OdbcError("HY000", "The database file '" + path + "' is damaged (" + what + ")", kErrDamaged);
}

// Runs a check of the file's structures for a table; damage is reported as found while reading.
template <class F>
auto CheckedRead(const std::string& path, const std::string& table, F check) {
  try {
    return check();
  } catch (const FileDamage& e) {
    DamagedRead(path, "table '" + table + "': " + e.what());
  }
}

// Access keeps dates from the year 100 to 9999.
bool IsDate(double days) { return std::isfinite(days) && days >= -657434.0 && days < 2958466.0; }

// Frees a table definition of libmdb when the scope ends.
struct TableDefGuard {
  MdbTableDef* t;
  ~TableDefGuard() {
    if (t) mdb_free_tabledef(t);
  }
};

std::string TakeGString(char* s) {
  if (s == nullptr) return {};
  std::string r(s);
  g_free(s);
  return r;
}

std::string Hex(const unsigned char* p, size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string r;
  r.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    r.push_back(digits[p[i] >> 4]);
    r.push_back(digits[p[i] & 15]);
  }
  return r;
}

// The output buffer that libmdb needs for a memo value, from the memo's length word: UTF-8 takes at
// most twice the stored bytes (three bytes for two of UCS-2, two for one compressed byte).
size_t MemoBindSize(const unsigned char* pg, const MdbField& f, size_t pageSize) {
  if (static_cast<size_t>(f.siz) < kMemoOverhead) return kDefaultBindSize;
  uint32_t word = static_cast<uint32_t>(mdb_get_int32(const_cast<unsigned char*>(pg), f.start));
  size_t stored;
  if (word & 0x80000000u) {
    stored = static_cast<size_t>(f.siz);      // inline in the row
  } else if (word & 0x40000000u) {
    stored = pageSize;                        // one row of a long-value page
  } else if ((word & 0xFF000000u) == 0) {
    stored = word;                            // a chain of long-value pages, at most 16 MB
  } else {
    return kDefaultBindSize;                  // flags libmdb does not read
  }
  return std::max(kDefaultBindSize, stored * 2 + 16);
}

}  // namespace

int TextSize(int mdbType, int storedSize) {
  switch (mdbType) {
    case MDB_BOOL:
      return 1;  // 0 or 1
    case MDB_BYTE:
      return 3;  // 255
    case MDB_INT:
      return 6;  // -32768
    case MDB_LONGINT:
    case MDB_COMPLEX:
      return 11;  // -2147483648
    case MDB_MONEY:
      return 21;  // -922337203685477.5808
    case MDB_FLOAT:
      return 14;  // -3.4028235e+38: 8 digits
    case MDB_DOUBLE:
      return 23;  // -1.797693134862316e+308: 16 digits
    case MDB_DATETIME:
      return 19;  // 9999-12-31 23:59:59
    case MDB_REPID:
      return 38;  // {00000000-0000-0000-0000-000000000000}
    case MDB_NUMERIC:
      return 41;  // 39 digits of the 128-bit value, sign and point, whatever the declared precision
    case MDB_BINARY:
      return std::max(2, storedSize * 2);  // hexadecimal
    default:
      return 1;  // no text (OLE objects read as NULL)
  }
}

std::unique_ptr<MdbFile> MdbFile::Open(const std::string& path, const std::string& password) {
  struct stat st{};
  if (path.empty()) throw OdbcError("08001", "No database file is given (DBQ)", kErrNoDatabase);
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      throw OdbcError("08001", "Could not find file '" + path + "'", kErrFileNotFound);
    throw OdbcError("08001", "Cannot open '" + path + "': " + std::strerror(errno), kErrFileNotFound);
  }
  if (!S_ISREG(st.st_mode))
    throw OdbcError("08001", "'" + path + "' is not an Access database file", kErrNotAccessFile);

  std::unique_ptr<MdbFile> file(new MdbFile);
  file->path_ = path;
  {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
      throw OdbcError("08001", "Cannot open '" + path + "': " + std::strerror(errno), kErrFileNotFound);
    uint8_t page0[jet::kPageSize];
    size_t got = std::fread(page0, 1, sizeof page0, f);
    std::fclose(f);
    try {
      if (got < sizeof page0) throw std::runtime_error("short");
      file->header_ = jet::DecodeHeader(page0, got);
    } catch (const jet::OtherFormat& format) {
      throw OdbcError("08001",
                      "'" + path + "' is an Access database file of a format that is not read (" + format.what() +
                          "); only Jet 4 files are read",
                      kErrNotAccessFile);
    } catch (const std::runtime_error&) {
      throw OdbcError("08001", "'" + path + "' is not an Access database file", kErrNotAccessFile);
    }
  }
  if (st.st_size % static_cast<off_t>(jet::kPageSize) != 0) Damaged(path, "the file is cut short");

  // A database without a password opens with any; otherwise the password must match exactly.
  const std::u16string& expected = file->header_.password;
  if (!expected.empty() && ToUtf16(password) != expected)
    throw OdbcError("28000", "Not a valid password", kErrWrongPassword);

  file->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file->fd_ < 0)
    throw OdbcError("08001", "Cannot open '" + path + "': " + std::strerror(errno), kErrFileNotFound);
  file->check_ = std::make_unique<FileCheck>(file->fd_, static_cast<uint64_t>(st.st_size), file->header_.dbKey);
  try {
    file->check_->Catalog();
  } catch (const FileDamage& e) {
    Damaged(path, e.what());
  }
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  file->handle_ = mdb;
  if (mdb == nullptr) Damaged(path, "libmdb cannot read it");
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_shortdate_fmt(mdb, "%Y-%m-%d");
  mdb_set_boolean_fmt_numbers(mdb);
  file->ReadCatalog();
  return file;
}

MdbFile::~MdbFile() {
  for (void* t : definitions_)
    if (t) mdb_free_tabledef(static_cast<MdbTableDef*>(t));
  if (handle_) mdb_close(static_cast<MdbHandle*>(handle_));
  if (fd_ >= 0) ::close(fd_);
}

void MdbFile::ReadCatalog() {
  auto* mdb_ = static_cast<MdbHandle*>(handle_);
  GPtrArray* catalog = mdb_read_catalog(mdb_, MDB_TABLE);
  if (catalog == nullptr) Damaged(path_, "the catalog cannot be read");
  for (unsigned i = 0; i < catalog->len; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
    if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
    CheckedTable checked;
    try {
      checked = check_->TableDefinition(static_cast<uint32_t>(entry->table_pg));
    } catch (const FileDamage& e) {
      Damaged(path_, std::string("table '") + entry->object_name + "': " + e.what());
    }
    TableDefGuard def{mdb_read_table(entry)};
    if (def.t == nullptr || mdb_read_columns(def.t) == nullptr)
      Damaged(path_, std::string("the definition of table '") + entry->object_name + "' cannot be read");
    TableInfo info;
    info.name = entry->object_name;
    info.entry = entry;
    for (unsigned c = 0; c < def.t->num_cols; ++c) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def.t->columns, c));
      ColumnInfo ci;
      ci.name = col->name;
      ci.mdbType = col->col_type;
      if (col->col_type == MDB_TEXT) {
        ci.kind = ColumnKind::Text;
        ci.chars = std::max(1, col->col_size / 2);  // Jet 4 stores the size in bytes of UCS-2
      } else if (col->col_type == MDB_MEMO) {
        ci.kind = ColumnKind::Memo;
        ci.chars = 0;
      } else {
        ci.kind = ColumnKind::Other;
        ci.chars = TextSize(col->col_type, col->col_size);
      }
      info.columns.push_back(std::move(ci));
    }
    tables_.push_back(std::move(info));
    checked_.push_back(std::move(checked));
    definitions_.push_back(def.t);  // kept for the table's scans
    def.t = nullptr;
  }
}

const TableInfo* MdbFile::FindTable(const std::string& name) const {
  for (const TableInfo& t : tables_)
    if (EqualsNoCase(t.name, name)) return &t;
  return nullptr;
}

void* MdbFile::Definition(const TableInfo& table) {
  size_t i = static_cast<size_t>(&table - tables_.data());
  if (i >= tables_.size()) throw std::logic_error("a table of another file");
  return definitions_[i];
}

void MdbFile::Crack(const TableInfo& table, void* def, unsigned n, const std::vector<bool>& wanted,
                    RowValues& row) {
  auto* mdb_ = static_cast<MdbHandle*>(handle_);
  auto* t = static_cast<MdbTableDef*>(def);
  // libmdb has found the row on the current page; crack it here to tell NULL from empty text.
  int start = 0;
  size_t size = 0;
  if (mdb_find_row(mdb_, static_cast<int>(n), &start, &size) != 0)
    DamagedRead(path_, "a row of table '" + table.name + "' cannot be found");
  start &= kOffsetMask;
  std::vector<MdbField> fields(t->num_cols);
  if (mdb_crack_row(t, start, size, fields.data()) < 0)
    DamagedRead(path_, "a row of table '" + table.name + "' cannot be read");
  Convert(table, def, fields.data(), wanted, row);
}

void MdbFile::Convert(const TableInfo& table, void* def, const void* cracked, const std::vector<bool>& wanted,
                      RowValues& row) {
  auto* mdb_ = static_cast<MdbHandle*>(handle_);
  auto* t = static_cast<MdbTableDef*>(def);
  const auto* fields = static_cast<const MdbField*>(cracked);
  const size_t pageSize = static_cast<size_t>(mdb_->fmt->pg_size);
  const unsigned numCols = t->num_cols;
  row.assign(numCols, std::nullopt);
  for (unsigned i = 0; i < numCols; ++i) {
    const MdbField& f = fields[i];
    if (f.colnum < 0 || static_cast<unsigned>(f.colnum) >= numCols) continue;
    if (static_cast<size_t>(f.colnum) >= wanted.size() || !wanted[f.colnum]) continue;
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, f.colnum));
    std::optional<std::string>& out = row[f.colnum];
    if (col->col_type == MDB_BOOL) {
      out = f.is_null ? "0" : "1";  // a yes/no value lives in the null mask
      continue;
    }
    if (f.is_null) continue;
    if (f.start < 0 || f.siz < 0 || static_cast<size_t>(f.start) + static_cast<size_t>(f.siz) > pageSize)
      DamagedRead(path_, "a value of table '" + table.name + "' lies outside its page");
    switch (col->col_type) {
      case MDB_OLE:
        break;  // OLE objects have no text form: NULL
      case MDB_BINARY:
        out = Hex(mdb_->pg_buf + f.start, static_cast<size_t>(f.siz));
        break;
      case MDB_NUMERIC:
        out = TakeGString(mdb_numeric_to_string(mdb_, f.start, col->col_scale, col->col_prec));
        break;
      case MDB_TEXT: {
        std::string text;
        if (DecodeJetText(mdb_->pg_buf + f.start, static_cast<size_t>(f.siz), text))
          out = std::move(text);
        else
          out = TakeGString(mdb_col_to_string(mdb_, mdb_->pg_buf, f.start, MDB_TEXT, f.siz));
        break;
      }
      case MDB_MEMO: {
        if (f.siz > 0 && static_cast<size_t>(f.siz) < kMemoOverhead)
          DamagedRead(path_, "a long value of table '" + table.name + "' is shorter than its pointer");
        if (f.siz > 0) {
          // The value as the checks have read it, chain and all; libmdb decodes only what the driver
          // cannot.
          std::string stored = CheckedRead(path_, table.name, [&] {
            return check_->LongValue(mdb_->pg_buf + f.start, static_cast<size_t>(f.siz));
          });
          std::string text;
          if (DecodeJetText(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), text)) {
            out = std::move(text);
            break;
          }
        }
        // libmdb cuts a memo at its bind size: make room for the whole value, then restore.
        mdb_set_bind_size(mdb_, MemoBindSize(mdb_->pg_buf, f, pageSize));
        out = TakeGString(mdb_col_to_string(mdb_, mdb_->pg_buf, f.start, MDB_MEMO, f.siz));
        mdb_set_bind_size(mdb_, kDefaultBindSize);
        break;
      }
      default:
        if (col->col_type == MDB_DATETIME && (f.siz != 8 || !IsDate(mdb_get_double(mdb_->pg_buf, f.start))))
          DamagedRead(path_, "a date of table '" + table.name + "' is out of range");
        out = TakeGString(mdb_col_to_string(mdb_, mdb_->pg_buf, f.start, col->col_type, f.siz));
        break;
    }
  }
}

bool MdbFile::UsedPages(const TableInfo& table, const unsigned char* map, size_t size, std::vector<uint32_t>& pages) {
  const size_t pageSize = static_cast<size_t>(static_cast<MdbHandle*>(handle_)->fmt->pg_size);
  auto bits = [&](const unsigned char* p, size_t n, uint64_t first) {
    for (size_t i = 0; i < n; ++i)
      for (int b = 0; p[i] != 0 && b < 8; ++b)
        if (p[i] & (1 << b)) {
          uint64_t page = first + i * 8 + static_cast<uint64_t>(b);
          if (page > UINT32_MAX) DamagedRead(path_, "the page map of table '" + table.name + "' reaches past 4 GB");
          if (page != 0) pages.push_back(static_cast<uint32_t>(page));
        }
  };
  if (size == 0) return true;
  if (map[0] == 0) {  // the first page that it describes, then one bit per page
    if (size < 5) return true;
    bits(map + 5, size - 5, static_cast<uint32_t>(mdb_get_int32(const_cast<unsigned char*>(map), 1)));
    return true;
  }
  if (map[0] != 1) return false;
  // A reference map: pointers to usage-map pages, each holding the bits of its block of pages after a
  // 4-byte header.
  const uint64_t perPage = (pageSize - 4) * 8;
  std::vector<unsigned char> page(pageSize);
  for (size_t k = 0; 1 + 4 * k + 4 <= size; ++k) {
    uint32_t mp = static_cast<uint32_t>(mdb_get_int32(const_cast<unsigned char*>(map), static_cast<int>(1 + 4 * k)));
    if (mp == 0) continue;
    ssize_t got = ::pread(fd_, page.data(), pageSize, static_cast<off_t>(mp) * static_cast<off_t>(pageSize));
    if (got == static_cast<ssize_t>(pageSize) && header_.dbKey != 0) FileCheck::Decrypt(header_.dbKey, mp, page.data());
    if (got != static_cast<ssize_t>(pageSize) || page[0] != 0x05)
      DamagedRead(path_, "a usage-map page of table '" + table.name + "' cannot be read");
    bits(page.data() + 4, pageSize - 4, k * perPage);
  }
  return true;
}

void MdbFile::Scan(const TableInfo& table, const std::vector<bool>& wanted,
                   const std::function<void(const RowPlace&, const RowValues&)>& onRow) {
  auto* mdb_ = static_cast<MdbHandle*>(handle_);
  auto* t = static_cast<MdbTableDef*>(Definition(table));
  if (t->num_rows == 0) return;
  // The table's data pages, from its usage map.
  std::vector<uint32_t> pages;
  if (!UsedPages(table, t->usage_map, static_cast<size_t>(t->map_sz), pages))
    return SlowScan(table, wanted, onRow);  // a map that libmdb reads another way
  // The pages are read in runs of neighbours, each with one read; the rows as libmdb takes them:
  // not those marked deleted, nor those that it cannot find or crack.
  const size_t pageSize = static_cast<size_t>(mdb_->fmt->pg_size);
  constexpr size_t kRun = 64;
  std::vector<uint8_t> buffer(kRun * pageSize);
  std::vector<MdbField> fields(t->num_cols);
  RowValues row;
  const CheckedTable& checked = checked_[static_cast<size_t>(&table - tables_.data())];
  const uint32_t tdef = static_cast<uint32_t>(t->entry->table_pg);
  for (size_t i = 0; i < pages.size();) {
    if (deadline_ && std::chrono::steady_clock::now() > *deadline_) throw OdbcError("HYT00", "Timeout expired");
    size_t n = 1;
    while (n < kRun && i + n < pages.size() && pages[i + n] == pages[i] + n) ++n;
    ssize_t got = ::pread(fd_, buffer.data(), n * pageSize, static_cast<off_t>(pages[i]) * static_cast<off_t>(pageSize));
    size_t whole = got > 0 ? static_cast<size_t>(got) / pageSize : 0;
    for (size_t k = 0; k < whole; ++k) {
      std::memcpy(mdb_->pg_buf, buffer.data() + k * pageSize, pageSize);
      if (header_.dbKey != 0) FileCheck::Decrypt(header_.dbKey, pages[i + k], mdb_->pg_buf);  // as libmdb reads it
      // Every page of the table's usage map is one of its data pages, with a sound row table.
      std::vector<RowSpan> spans = CheckedRead(path_, table.name, [&] {
        return check_->DataPage(mdb_->pg_buf, pages[i + k], tdef);
      });
      unsigned rows = static_cast<unsigned>(spans.size());
      for (unsigned r = 0; r < rows; ++r) {
        if (spans[r].deleted || spans[r].end == spans[r].start) continue;
        CheckedRead(path_, table.name, [&] { check_->Row(checked, mdb_->pg_buf, spans[r]); });
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb_, static_cast<int>(r), &start, &size) != 0 || size == 0 || (start & kDeletedFlag))
          continue;
        if (mdb_crack_row(t, start & kOffsetMask, size, fields.data()) < 0) continue;
        Convert(table, t, fields.data(), wanted, row);
        onRow(RowPlace{pages[i + k], static_cast<uint16_t>(r)}, row);
      }
    }
    if (whole < n)
      DamagedRead(path_, "table '" + table.name + "': its usage map names page " + std::to_string(pages[i] + whole) +
                             ", outside the file");
    i += n;
  }
}

void MdbFile::SlowScan(const TableInfo& table, const std::vector<bool>& wanted,
                       const std::function<void(const RowPlace&, const RowValues&)>& onRow) {
  auto* t = static_cast<MdbTableDef*>(Definition(table));
  RowValues row;
  mdb_rewind_table(t);
  while (mdb_fetch_row(t)) {
    if (t->cur_row == 0) DamagedRead(path_, "a row of table '" + table.name + "' cannot be found");
    RowPlace place{t->cur_phys_pg, static_cast<uint16_t>(t->cur_row - 1)};
    Crack(table, t, place.row, wanted, row);
    onRow(place, row);
  }
}

void MdbFile::ReadRow(const TableInfo& table, const RowPlace& place, const std::vector<bool>& wanted,
                      RowValues& row) {
  auto* mdb_ = static_cast<MdbHandle*>(handle_);
  auto* t = static_cast<MdbTableDef*>(Definition(table));
  // The place came from a scan of this table: its page is still one of the table's data pages.
  if (mdb_read_pg(mdb_, place.page) != mdb_->fmt->pg_size || mdb_->pg_buf[0] != 0x01 ||
      static_cast<uint32_t>(mdb_get_int32(mdb_->pg_buf, 4)) != t->entry->table_pg ||
      place.row >= static_cast<unsigned>(mdb_get_int16(mdb_->pg_buf, mdb_->fmt->row_count_offset)))
    DamagedRead(path_, "a row of table '" + table.name + "' is no longer where it was");
  const CheckedTable& checked = checked_[static_cast<size_t>(&table - tables_.data())];
  CheckedRead(path_, table.name, [&] {
    std::vector<RowSpan> spans = check_->DataPage(mdb_->pg_buf, place.page, static_cast<uint32_t>(t->entry->table_pg));
    if (spans[place.row].deleted || spans[place.row].end == spans[place.row].start)
      throw FileDamage("a row is no longer where it was");
    check_->Row(checked, mdb_->pg_buf, spans[place.row]);
  });
  Crack(table, t, place.row, wanted, row);
}

}  // namespace mdbodbc
