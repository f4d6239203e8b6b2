/*
 * Checks the structure of a database file's catalog and throws FileDamage at the first
 * inconsistency. Catalog drives the work: it reads the catalog's table definition, follows its
 * usage map to the data pages, checks each live row there and then the property list that a row
 * points to. Page bytes come through Page, which reads, decrypts and caches them. The checks build
 * on each other: lengths and offsets are tested before they are used to read, so a step may rely
 * on what an earlier one has established.
 */
#include "FileCheck.h"

#include <unistd.h>

#include <cstring>
#include <set>

#include "JetPage.h"

namespace mdbodbc {
namespace {

constexpr size_t kPage = jet::kPageSize;
using jet::kDataHeader;
// The two top bits of the 16-bit entry and bit 13 lie outside this mask and must be stripped
// before the entry is used as an offset.
constexpr int kOffsetMask = 0x1FFF;   // the offset bits of a row-table entry
constexpr int kDeleted = 0x4000;
using jet::kCatalogPage;
using jet::kMaxLongValue;
using jet::kPagesPerMapPage;
// When this many pages are held, Page empties the whole cache.
constexpr size_t kCachedPages = 256;

// Column types (as the file stores them).
constexpr uint8_t kOle = 0x0B, kMemo = 0x0C;
// The highest type code that TableDefinition accepts.
constexpr uint8_t kLastType = 0x12;

// Little-endian, byte by byte, so neither alignment nor the host's byte order matters: 34 12 reads
// as 0x1234. The caller must have checked that the bytes exist.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  // Each byte is widened before the shift, because a plain int could not hold a top byte of 0x80
  // or more shifted by 24.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// A row's layout: its column count first, its null mask at the end and, before the mask, the count
// of its variable columns and their offsets, the first column's last.
struct RowLayout {
  // Points into the page's bytes and does not own them, so the page must be held as long as the
  // layout is used.
  const uint8_t* r;
  size_t cols;
  size_t varTable;  // where the null mask starts
  // One mask bit per column, rounded up to bytes: 10 columns in a row of 40 bytes need 2, so
  // varTable is 38. A false column count can make the subtraction wrap around, which is why Row
  // tests the count before it uses varTable.
  RowLayout(const uint8_t* row, size_t size) : r(row), cols(Get16(row)), varTable(size - (cols + 7) / 8) {}
  // Whether the column numbered n holds a value (a column added after the row was written holds none).
  bool HasValue(size_t n) const { return n < cols && ((r[varTable + n / 8] >> (n % 8)) & 1); }
  size_t VarCount() const { return Get16(r + varTable - 2); }
  // Offsets are stored backwards: number 0 lies 4 bytes before the mask, number 1 lies 6 before
  // it. Number VarCount() is valid too and gives the end of the last column's data.
  size_t VarOffset(size_t i) const { return Get16(r + varTable - 4 - 2 * i); }
};

[[noreturn]] void Fail(const std::string& what) { throw FileDamage(what); }

std::string PageName(uint32_t page) { return "page " + std::to_string(page); }

// A pointer holds the row in its low byte and the page above it: 0x00012A03 is row 3 of page 298.
std::string PointerName(uint32_t pointer) {
  return "row " + std::to_string(pointer & 0xFF) + " of page " + std::to_string(pointer >> 8);
}

// Good enough for messages and for comparing with ASCII names, since a replaced character becomes
// '?' and cannot match a letter.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

// The division drops an incomplete page at the end of the file, so such a page counts as outside.
// A dbKey of 0 means that pages are not encrypted.
FileCheck::FileCheck(int fd, uint64_t fileSize, uint32_t dbKey)
    : fd_(fd), pages_(static_cast<uint32_t>(fileSize / kPage)), dbKey_(dbKey) {}

FileCheck::PageBytes FileCheck::Page(uint32_t page) {
  // Page 0 is refused along with numbers past the end, so a zero pointer followed by mistake is
  // reported as damage.
  if (page == 0 || page >= pages_) Fail(PageName(page) + " is outside the file");
  auto it = cache_.find(page);
  if (it != cache_.end()) return it->second;
  // Callers hold pages through shared pointers, so bytes in use survive the clearing; only the
  // cache's own references go.
  if (cache_.size() >= kCachedPages) cache_.clear();
  std::vector<uint8_t> bytes(kPage);
  ssize_t got = ::pread(fd_, bytes.data(), kPage, static_cast<off_t>(page) * static_cast<off_t>(kPage));
  if (got != static_cast<ssize_t>(kPage)) Fail(PageName(page) + " cannot be read");
  // Decrypted before it enters the cache, so a cached page must not be decrypted again.
  if (dbKey_ != 0) Decrypt(dbKey_, page, bytes.data());
  auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  cache_.emplace(page, shared);
  return shared;
}

void FileCheck::Decrypt(uint32_t dbKey, uint32_t page, uint8_t* bytes) {
  // Every page has its own RC4 key, the database key XOR the page number, in little-endian bytes.
  // Key 0x01020304 and page 5 give 0x01020301, used as 01 03 02 01. Pages can therefore be
  // decrypted in any order.
  uint32_t k = dbKey ^ page;
  uint8_t key[4] = {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(k >> 16),
                    static_cast<uint8_t>(k >> 24)};
  jet::Rc4(key, sizeof key, bytes, kPage);
}

std::vector<RowSpan> FileCheck::DataPage(uint32_t page, uint32_t tdefPage) {
  // The temporary pointer from Page lives until the call returns, and the spans hold offsets
  // rather than addresses, so nothing refers to the page afterwards.
  return DataPage(Page(page)->data(), page, tdefPage);
}

// Returns the span of every row, deleted ones included, so that the index in the result is the row
// number. A nonzero tdefPage demands a page owned by that table; 0 demands a long-value page.
std::vector<RowSpan> FileCheck::DataPage(const uint8_t* p, uint32_t page, uint32_t tdefPage) {
  const std::string where = PageName(page);
  if (p[0] != 0x01) Fail(where + " is no data page");
  // A long-value page carries this mark in the four bytes where a table's data page names its
  // definition page.
  bool longValues = std::memcmp(p + 4, "LVAL", 4) == 0;
  if (tdefPage != 0 && (longValues || Get32(p + 4) != tdefPage))
    Fail(where + " is no data page of the table on " + PageName(tdefPage));
  if (tdefPage == 0 && !longValues) Fail(where + " is no long-value page");
  size_t rows = Get16(p + 12);
  // Must come before the loop, which reads a 2-byte entry for each declared row.
  if (kDataHeader + 2 * rows > kPage) Fail(where + " declares " + std::to_string(rows) + " rows, more than it can hold");
  size_t tableEnd = kDataHeader + 2 * rows;
  std::vector<RowSpan> spans(rows);
  // Rows fill the page from its end downwards, so each one ends where the previous one starts.
  // With 4096-byte pages, entries 4000 and 3900 give row 0 the bytes 4000 to 4095 and row 1 the
  // bytes 3900 to 3999.
  size_t end = kPage;
  for (size_t r = 0; r < rows; ++r) {
    int entry = Get16(p + kDataHeader + 2 * r);
    size_t start = static_cast<size_t>(entry & kOffsetMask);
    if (start < tableEnd || start > kPage)
      Fail("row " + std::to_string(r) + " of " + where + " starts outside the page");
    // Cannot be true for row 0, whose end is the page size tested just above, so r - 1 does not
    // wrap. Equal values are allowed and make an empty row.
    if (start > end) Fail("rows " + std::to_string(r - 1) + " and " + std::to_string(r) + " of " + where + " overlap");
    spans[r] = RowSpan{start, end, (entry & kDeleted) != 0};
    // Done for deleted rows too, because they still bound the row that follows.
    end = start;
  }
  return spans;
}

// Fetches a row of a long-value page by its pointer; what names the pointing item in messages. The
// result is a copy, independent of the page cache.
std::string FileCheck::PointedRow(uint32_t pointer, const char* what) {
  uint32_t page = pointer >> 8, row = pointer & 0xFF;
  if (page == 0) Fail(std::string(what) + " names page 0");
  PageBytes bytes = Page(page);
  const uint8_t* p = bytes->data();
  std::vector<RowSpan> spans = DataPage(p, page, 0);
  if (row >= spans.size()) Fail(std::string(what) + " names " + PointerName(pointer) + ", which is missing");
  const RowSpan& s = spans[row];
  if (s.deleted) Fail(std::string(what) + " names " + PointerName(pointer) + ", which is deleted");
  return std::string(reinterpret_cast<const char*>(p) + s.start, s.end - s.start);
}

// Lists the page numbers whose bits are set in a usage map. The numbers are not compared with the
// file's size here; Page does that when one is read.
std::vector<uint32_t> FileCheck::UsageMap(uint32_t pointer) {
  uint32_t page = pointer >> 8, row = pointer & 0xFF;
  const std::string where = "the usage map at " + PointerName(pointer);
  PageBytes bytes = Page(page);
  const uint8_t* p = bytes->data();
  if (p[0] != 0x01) Fail(where + " is on no data page");
  size_t rows = Get16(p + 12);
  if (kDataHeader + 2 * rows > kPage || row >= rows) Fail(where + " is missing");
  std::vector<RowSpan> spans = DataPage(p, page, Get32(p + 4));
  const RowSpan& s = spans[row];
  size_t len = s.end - s.start;
  if (len < 1) Fail(where + " is empty");
  const uint8_t* m = p + s.start;
  std::vector<uint32_t> named;
  // Type 0 keeps the bits in the row itself, after the type byte and a 4-byte first page. With
  // first page 100 and a bitmap byte of 0x05, pages 100 and 102 are named.
  if (m[0] == 0) {
    if (len < 5) Fail(where + " is too short");
    uint32_t start = Get32(m + 1);
    for (size_t i = 0; i < (len - 5) * 8; ++i)
      if ((m[5 + i / 8] >> (i % 8)) & 1) named.push_back(start + static_cast<uint32_t>(i));
  } else if (m[0] == 1) {
    if ((len - 1) % 4 != 0) Fail(where + " has a broken page list");
    for (size_t i = 1; i + 4 <= len; i += 4) {
      uint32_t mapPage = Get32(m + i);
      // A zero entry has no map page and names nothing, but it keeps its place in the list, since
      // the range of pages follows from the position.
      if (mapPage == 0) continue;
      if (mapPage >= pages_) Fail(where + " names " + PageName(mapPage) + ", outside the file");
      PageBytes map = Page(mapPage);
      if ((*map)[0] != 0x05) Fail(where + " names " + PageName(mapPage) + ", which is no usage-map page");
      // The third entry, at i = 9, covers the range that starts at 2 * kPagesPerMapPage.
      uint32_t base = static_cast<uint32_t>((i - 1) / 4) * kPagesPerMapPage;
      // The bits start behind the map page's 4-byte header.
      for (uint32_t b = 0; b < kPagesPerMapPage; ++b)
        if (((*map)[4 + b / 8] >> (b % 8)) & 1) named.push_back(base + b);
    }
  } else {
    Fail(where + " has an unknown type " + std::to_string(m[0]));
  }
  return named;
}

CheckedTable FileCheck::TableDefinition(uint32_t first) {
  const std::string where = "the table definition on " + PageName(first);
  // The definition: its first page whole, then each continuation page after its 8-byte header.
  std::string def;
  // Remembers the pages visited, since a chain that returns to one of them would otherwise make
  // def grow without end.
  std::set<uint32_t> seen;
  for (uint32_t page = first; page != 0;) {
    if (!seen.insert(page).second) Fail(where + " continues in a loop");
    PageBytes bytes = Page(page);
    const uint8_t* p = bytes->data();
    if (p[0] != 0x02) Fail(where + " continues on " + PageName(page) + ", which is no definition page");
    if (page == first)
      def.append(reinterpret_cast<const char*>(p), kPage);
    else
      def.append(reinterpret_cast<const char*>(p) + 8, kPage - 8);
    page = Get32(p + 4);
  }
  // Points into def, which must not change from here on. Offsets below count from the start of the
  // joined definition, so an entry may run across a page boundary.
  const auto* d = reinterpret_cast<const uint8_t*>(def.data());
  CheckedTable t;
  t.page = first;
  uint16_t maxCols = Get16(d + 41);
  t.numVar = Get16(d + 43);
  uint16_t numCols = Get16(d + 45);
  uint32_t numRealIdx = Get32(d + 51);
  if (numCols == 0) Fail(where + " has no columns");
  if (numRealIdx > 1000) Fail(where + " declares " + std::to_string(numRealIdx) + " indexes");
  // Column entries of 25 bytes follow 63 bytes of header and 12 for each index. With 2 indexes and
  // 3 columns they start at 87 and the names at 162.
  size_t at = 63 + static_cast<size_t>(numRealIdx) * 12;
  // Covers all column entries at once, so the loop reads them without further tests.
  if (at + static_cast<size_t>(numCols) * 25 > def.size()) Fail(where + " ends inside its columns");
  uint16_t vars = 0;
  for (uint16_t c = 0; c < numCols; ++c, at += 25) {
    CheckedColumn col;
    col.type = d[at];
    col.number = Get16(d + at + 5);
    col.varIndex = Get16(d + at + 7);
    col.fixed = (d[at + 15] & 0x01) != 0;
    col.fixedOffset = Get16(d + at + 21);
    col.size = Get16(d + at + 23);
    if (col.type == 0 || col.type > kLastType) Fail(where + " has a column of unknown type " + std::to_string(col.type));
    // Numbers can run past the present count of columns, up to the separately stored maximum, so
    // the larger of the two is the limit.
    if (col.number >= std::max(numCols, maxCols)) Fail(where + " has a column numbered past its columns");
    if (!col.fixed) {
      ++vars;  // its place among the row's variable columns is checked against each row
    } else if (static_cast<size_t>(col.fixedOffset) + col.size > kPage) {
      Fail(where + " has a fixed column past any row");
    }
    t.columns.push_back(col);
  }
  // Row relies on numVar as the upper limit for a row's own count of variable columns, so it has
  // to agree with the entries.
  if (vars != t.numVar)
    Fail(where + " counts " + std::to_string(t.numVar) + " variable columns but has " + std::to_string(vars));
  // Names follow in the order of the column entries, each behind its length in bytes. They are
  // UTF-16, so the length must be even: a name of 6 characters has 12.
  for (CheckedColumn& col : t.columns) {
    if (at + 2 > def.size()) Fail(where + " ends inside its column names");
    size_t len = Get16(d + at);
    at += 2;
    if (len == 0 || len % 2 != 0 || at + len > def.size()) Fail(where + " has a broken column name");
    for (size_t i = 0; i < len; i += 2) col.name.push_back(static_cast<char16_t>(Get16(d + at + i)));
    at += len;
  }
  // Both maps are read only for the checks that UsageMap makes; their page lists are dropped.
  UsageMap(Get32(d + 55));
  UsageMap(Get32(d + 59));
  return t;
}

// Checks one row against its table's definition without returning anything. Catalog relies on it
// before reading the same row through RowLayout.
void FileCheck::Row(const CheckedTable& table, const uint8_t* page, const RowSpan& span) {
  const uint8_t* r = page + span.start;
  const size_t size = span.end - span.start;
  const std::string where = "a row of the table on " + PageName(table.page);
  if (size < 2) Fail(where + " is too short");
  const RowLayout row(r, size);
  size_t cols = row.cols;
  size_t mask = (cols + 7) / 8;
  // The 2-byte count and the mask must fit into the row. Until this has passed, varTable may be
  // meaningless.
  if (cols == 0 || cols > 4096 || 2 + mask > size) Fail(where + " declares more columns than it holds");
  // The null mask at the end; before it the count of variable columns, their offsets and the end
  // of their data.
  size_t varTable = row.varTable;
  size_t numVar = 0;
  // Fixed columns must end here: at the mask, or at the first variable column's data when the
  // table has variable columns.
  size_t fixedEnd = varTable;
  std::vector<size_t> offsets;
  if (table.numVar > 0) {
    if (varTable < 4) Fail(where + " has no room for its variable columns");
    numVar = row.VarCount();
    // Counts the column count, numVar + 1 offsets and the variable count: 2 variable columns need
    // 2 + 6 + 2 = 10 bytes before the mask. A row may hold fewer variable columns than the table.
    if (numVar > table.numVar || 2 + 2 * (numVar + 1) + 2 > varTable) Fail(where + " declares more variable columns than it holds");
    size_t tableStart = varTable - 2 - 2 * (numVar + 1);
    for (size_t i = 0; i <= numVar; ++i) offsets.push_back(row.VarOffset(i));
    for (size_t i = 0; i <= numVar; ++i) {
      // Offsets may not decrease or reach into their own table. That makes every later difference
      // of neighbouring offsets zero or more; equal ones mean an empty value.
      if (offsets[i] < 2 || offsets[i] > tableStart || (i > 0 && offsets[i] < offsets[i - 1]))
        Fail(where + " has columns that run past the row");
    }
    fixedEnd = offsets[0];
  }
  for (const CheckedColumn& c : table.columns) {
    if (c.number >= cols) continue;  // a column added after the row was written
    bool present = row.HasValue(c.number);
    if (c.fixed) {
      // A fixed offset counts from behind the 2-byte column count: offset 4 and size 4 take bytes
      // 6 to 9 of the row. The test applies to null columns as well.
      if (2 + static_cast<size_t>(c.fixedOffset) + c.size > fixedEnd) Fail(where + " has columns that run past the row");
      continue;
    }
    if (!present || c.varIndex >= numVar) continue;
    size_t from = offsets[c.varIndex], to = offsets[c.varIndex + 1];
    // A memo or OLE field is empty or begins with 12 bytes that hold its length word and pointer.
    if ((c.type == kMemo || c.type == kOle) && to > from && to - from < 12)
      Fail(where + " has a long value shorter than its pointer");
  }
}

// Fetches the text behind a memo or OLE field. The field must have at least 12 bytes, which the
// caller checks, as size - 12 would wrap around otherwise.
std::string FileCheck::LongValue(const uint8_t* field, size_t size) {
  uint32_t word = Get32(field);
  // The low 30 bits are the length and the top two say where the data lies: 0x8000000A means 10
  // bytes directly behind the 12-byte head. With 0x40000000 they are in one other row, and with
  // neither bit in a chain of rows.
  size_t len = word & 0x3FFFFFFF;
  uint32_t pointer = Get32(field + 4);
  if (word & 0x80000000u) {
    if (len > size - 12) Fail("a long value is longer than its row");
    return std::string(reinterpret_cast<const char*>(field) + 12, len);
  }
  if (word & 0x40000000u) {
    std::string row = PointedRow(pointer, "a long value");
    if (len > row.size()) Fail("a long value is longer than its row on " + PageName(pointer >> 8));
    return row.substr(0, len);
  }
  if (word & 0xC0000000u) Fail("a long value has unknown flags");
  if (len > kMaxLongValue) Fail("a long value is longer than the format allows");
  std::string value;
  std::set<uint32_t> seen;
  // Each row of the chain starts with the pointer to the next one, followed by data. A length of 0
  // returns an empty value without following the pointer.
  while (value.size() < len) {
    if (pointer == 0) Fail("a long value's chain ends before its length");
    // The length alone would not end a loop, because a row of exactly 4 bytes adds no data.
    if (!seen.insert(pointer).second) Fail("a long value's chain runs in a loop at " + PointerName(pointer));
    std::string row = PointedRow(pointer, "a long value's chain");
    if (row.size() < 4) Fail("a long value's chain has a row too short for its pointer");
    pointer = Get32(reinterpret_cast<const uint8_t*>(row.data()));
    value.append(row, 4, std::string::npos);
  }
  // The last row may hold more than the value still needs.
  value.resize(len);
  return value;
}

// Walks the blocks of a property list: a 4-byte mark, then blocks with a 4-byte length, a 2-byte
// type and a body. Value blocks refer to names by index, so a name block has to come first.
void FileCheck::PropertyList(const std::string& bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t len = bytes.size();
  if (len < 4 || (std::memcmp(b, "MR2\0", 4) != 0 && std::memcmp(b, "KKD\0", 4) != 0))
    Fail("a property list has no valid header");
  size_t names = 0;
  bool haveNames = false;
  for (size_t pos = 4; pos < len;) {
    if (len - pos < 6) Fail("a property list ends inside a block");
    size_t blockLen = Get32(b + pos);
    uint16_t type = Get16(b + pos + 4);
    // The length includes the block's own 6-byte head. A smaller one would make n wrap around, and
    // 0 would keep pos where it is for ever.
    if (blockLen < 6 || blockLen > len - pos) Fail("a property block has a length of " + std::to_string(blockLen));
    const uint8_t* blk = b + pos + 6;
    size_t n = blockLen - 6;
    if (type == 0x80) {
      // A new name block replaces the earlier names, so indexes in later entries count from it
      // alone.
      names = 0;
      for (size_t at = 0; at < n;) {
        if (n - at < 2) Fail("a property name is cut");
        size_t nameLen = Get16(blk + at);
        if (nameLen == 0 || nameLen > n - at - 2) Fail("a property name has a length of " + std::to_string(nameLen));
        at += 2 + nameLen;
        ++names;
      }
      haveNames = true;
    } else if (type <= 0x02) {
      if (!haveNames) Fail("property values come before their names");
      if (n < 6) Fail("a property value block is too short");
      size_t nameLen = Get16(blk + 4);
      // The first field counts itself, the name length and the name: a name of 8 bytes gives 14.
      if (Get32(blk) != 6 + nameLen || nameLen > n - 6) Fail("a property value block has a broken name");
      for (size_t at = 6 + nameLen; at < n;) {
        if (n - at < 8) Fail("a property entry is cut");
        size_t entryLen = Get16(blk + at);
        size_t dataLen = Get16(blk + at + 6);
        // Indexes start at 0, so with 3 names 2 is the last valid one.
        if (Get16(blk + at + 4) >= names) Fail("a property entry names no property");
        // The length includes the entry's 8-byte head, so 2 bytes of data make 10. As it is at
        // least 8, every round moves forward.
        if (entryLen != 8 + dataLen || entryLen > n - at) Fail("a property entry has a length of " + std::to_string(entryLen));
        at += entryLen;
      }
    } else {
      Fail("a property block has an unknown type " + std::to_string(type));
    }
    pos += blockLen;
  }
}

void FileCheck::Catalog() {
  CheckedTable catalog = TableDefinition(kCatalogPage);
  // Stays null when the catalog has no variable column of that name; the rows are then still
  // checked, but no property list is. It points into catalog.columns, which must not change while
  // it is used.
  const CheckedColumn* props = nullptr;
  for (const CheckedColumn& c : catalog.columns)
    if (Narrow(c.name) == "LvProp" && !c.fixed) props = &c;
  // The data pages of the catalog, as its usage map names them, and every row on them.
  PageBytes first = Page(kCatalogPage);
  for (uint32_t page : UsageMap(Get32(first->data() + 55))) {
    PageBytes bytes = Page(page);
    const uint8_t* p = bytes->data();
    for (const RowSpan& s : DataPage(p, page, kCatalogPage)) {
      // Deleted and empty rows have no layout to check, and Row would report an empty one as too
      // short.
      if (s.deleted || s.end == s.start) continue;
      Row(catalog, p, s);
      // The row's property list (its layout has passed the check above).
      const RowLayout row(p + s.start, s.end - s.start);
      // A null property column, or one that the row was written without, is no damage. VarCount
      // can be read because props is a variable column, so Row has checked this part of the row.
      if (props == nullptr || !row.HasValue(props->number) || props->varIndex >= row.VarCount()) continue;
      size_t from = row.VarOffset(props->varIndex), to = row.VarOffset(props->varIndex + 1u);
      // Leaves out empty values and meets LongValue's demand for 12 bytes.
      if (to - from < 12) continue;
      std::string list = LongValue(row.r + from, to - from);
      if (!list.empty()) PropertyList(list);
    }
  }
}

}  // namespace mdbodbc
