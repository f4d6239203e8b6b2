/*
 * Builds a Jet 4 database in memory, page by page, and writes it out as one file at the end.
 * WriteMdb checks the names, then passes each table through a TableWriter, which reserves its
 * definition pages, packs rows into data and long-value pages through RowPages, and in Finish adds
 * the usage maps and the definition. All writers share one Pages object, so the order in which
 * they ask for pages decides the page numbers. The catalog is therefore set up before the tables
 * but gets its rows after them, when their definition pages are known. The page map and the header
 * come last, and a failure before the final write leaves the target file untouched.
 */
#include "MdbWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "JetPage.h"
#include "win/CodePage.h"

namespace mdbw {
namespace {

constexpr size_t kPage = jet::kPageSize;
using jet::kDataHeader;
// Row numbers thus run from 0 to 254 and fit the low byte of Pointer().
constexpr size_t kMaxRowsPerPage = 255;
// The 2 is the row's own entry in the offset list that follows the page header.
constexpr size_t kMaxRowBytes = kPage - kDataHeader - 2;  // one row alone on a page
constexpr size_t kChainChunk = kMaxRowBytes - 4;          // long-value chain row: next pointer + data
// Counted in encoded bytes: 500 Chinese characters stored as UCS-2 take 1000 bytes and may stay
// inline, 600 take 1200 and may not.
constexpr size_t kMaxInlineMemo = 1024;                   // larger memo data goes to long-value pages
// Counted in UTF-16 units before encoding; a longer memo is stored as plain UCS-2.
constexpr size_t kMaxCompressedMemoChars = 1024;
using jet::kMaxLongValue;
constexpr size_t kMaxNameChars = 64;
constexpr size_t kMaxColumns = 255;
// Each definition page spends its first 8 bytes on its own header, which Finish fills.
constexpr size_t kTdefChunk = kPage - 8;
using jet::kCatalogPage;
constexpr uint32_t kTablesContainerId = 0x0F000001;

// The values go into the file as the type byte of each column, so they are part of the format and
// cannot be renumbered.
enum class Kind : uint8_t { Int = 0x03, Long = 0x04, DateTime = 0x08, Text = 0x0A, Ole = 0x0B, Memo = 0x0C };

// Long columns keep a 12-byte field in the row and may have their data elsewhere. They still count
// as variable columns there.
bool IsLong(Kind k) { return k == Kind::Memo || k == Kind::Ole; }
bool IsFixed(Kind k) { return k == Kind::Int || k == Kind::Long || k == Kind::DateTime; }

// Low byte first, whatever the host's byte order: 0x1234 is appended as 34 12. The other Put and
// Set helpers do the same.
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
void Set16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Set32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// Overwrites four bytes that must already exist; the string is not grown.
void Set32(std::string& s, size_t at, uint32_t v) { Set32(reinterpret_cast<uint8_t*>(s.data()) + at, v); }

// Page 5, row 3 gives 0x503.
uint32_t Pointer(uint32_t page, uint32_t row) { return (page << 8) | row; }

// A column as stored: type, byte length, place in the row.
struct Col {
  std::u16string name;
  Kind kind;
  uint16_t length = 0;  // bytes: the fixed size, or the Text maximum; 0 for long values
  // This and the two fields below are assigned by the TableWriter constructor; values set by a
  // caller are overwritten.
  uint16_t number = 0;
  // Position among the variable columns only, long ones included; it stays 0 and unused for a
  // fixed column.
  uint16_t varIndex = 0;
  uint16_t fixedOffset = 0;
};

// A value as stored: the raw bytes of a fixed column, or the encoded text.
struct Cell {
  // Kept apart from the bytes because an empty string that is not null is a value of its own: it
  // sets the column's bit in the row mask, a null does not.
  bool null = true;
  std::string bytes;
};

std::string Ucs2(std::u16string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char16_t c : s) Put16(out, c);
  return out;
}

// Jet 4 text: UCS-2, or the compressed form (FF FE, then one byte per character below 256 and a
// 0 byte toggling to and from two-byte characters), whichever is shorter. Strings holding a
// character whose low byte is 0 and empty strings are never compressed.
std::string EncodeText(std::u16string_view s, bool mayCompress) {
  // A 0 byte is the mode toggle, so a character with a 0 low byte, such as U+4E00, rules out
  // compression for the whole string.
  bool compressible = mayCompress && !s.empty();
  for (char16_t c : s)
    if ((c & 0xFF) == 0) compressible = false;
  if (!compressible) return Ucs2(s);
  // Cheapest mode sequence: cost[m] is the bytes so far when the next character starts in mode m
  // (0 compressed, 1 two-byte); the string starts compressed after the two-byte mark.
  const size_t n = s.size();
  constexpr size_t kInf = SIZE_MAX / 4;
  std::vector<uint8_t> from(2 * n);  // from[2*i+m]: the mode before character i when it is in m
  // The mark costs 2 bytes; starting in two-byte mode costs one more for the toggle.
  size_t cost[2] = {2, 3};
  for (size_t i = 0; i < n; ++i) {
    size_t next[2] = {kInf, kInf};
    for (int m = 0; m < 2; ++m) {
      // A character from 0x100 up does not fit one byte, so mode 0 stays unreachable (kInf) here.
      if (m == 0 && s[i] >= 0x100) continue;
      size_t width = m == 0 ? 1 : 2;
      size_t stay = cost[m] == kInf ? kInf : cost[m] + width;
      // Changing mode before this character adds the toggle byte to its width.
      size_t sw = cost[1 - m] == kInf ? kInf : cost[1 - m] + 1 + width;
      if (stay <= sw) {
        next[m] = stay;
        from[2 * i + m] = static_cast<uint8_t>(m);
      } else {
        next[m] = sw;
        from[2 * i + m] = static_cast<uint8_t>(1 - m);
      }
    }
    cost[0] = next[0];
    cost[1] = next[1];
  }
  int mode = cost[0] <= cost[1] ? 0 : 1;
  // On a tie plain UCS-2 wins. "ABCD中" costs 2 + 4 + 1 + 2 = 9 bytes against 10 and is compressed;
  // "AB" costs 4 against 4 and is not.
  if (std::min(cost[0], cost[1]) >= 2 * n) return Ucs2(s);
  std::vector<uint8_t> modes(n);
  // Walks the recorded choices backwards from the cheaper final mode, since the best mode of a
  // character is known only once the rest of the string has been costed.
  for (size_t i = n; i-- > 0;) {
    modes[i] = static_cast<uint8_t>(mode);
    mode = from[2 * i + mode];
  }
  std::string out = "\xFF\xFE";
  int cur = 0;
  for (size_t i = 0; i < n; ++i) {
    if (modes[i] != cur) {
      out.push_back('\0');
      cur = modes[i];
    }
    if (cur == 0)
      out.push_back(static_cast<char>(s[i]));
    else
      Put16(out, s[i]);
  }
  return out;
}

// Detects bad input by a round trip: text that does not convert back to the very same bytes is
// refused instead of being stored altered. The caller's description starts the error message.
std::u16string Utf8ToUtf16Strict(const std::string& s, const std::string& what) {
  std::u16string w = win::Utf8ToWide(s);
  if (win::WideToUtf8(w) != s) throw std::runtime_error(what + " is not valid UTF-8");
  return w;
}

using jet::kPagesPerMapPage;
// The largest file the format allows (2 GB).
constexpr uint32_t kMaxPages = 0x80000000u / kPage;

// The pages of the file, kept in memory until written.
class Pages {
 public:
  // Returns the number of the new page. It is zero-filled, and the writers rely on that for the
  // header fields they leave alone.
  uint32_t Add() {
    if (Count() >= kMaxPages) throw std::runtime_error("the database is too large: more than 2 GB");
    bytes_.resize(bytes_.size() + kPage, 0);
    return static_cast<uint32_t>(bytes_.size() / kPage - 1);
  }
  // The pointer is good only until the next Add(), which may move the whole buffer; fetch it again
  // after anything that can add a page.
  uint8_t* At(uint32_t page) { return bytes_.data() + static_cast<size_t>(page) * kPage; }
  uint32_t Count() const { return static_cast<uint32_t>(bytes_.size() / kPage); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Fills pages of rows (data pages, long-value pages, usage-map pages): rows packed from the end of
// the page without gaps, at most 255 rows a page.
class RowPages {
 public:
  RowPages(Pages& pages, uint32_t owner, bool longValues) : pages_(pages), owner_(owner), lval_(longValues) {}

  // The largest row that still fits on the open page, with its 2-byte offset entry already
  // deducted. It is 0 when no page is open or the page has its 255 rows.
  size_t Room() const {
    if (!open_ || rows_ >= kMaxRowsPerPage) return 0;
    size_t used = kDataHeader + 2 * rows_ + used_;
    return kPage - used >= 2 ? kPage - used - 2 : 0;
  }

  // Page number that the next row goes to when it needs a fresh page.
  uint32_t NextNewPage() const { return pages_.Count(); }

  // Returns the pointer to the stored row. The row must not be empty: with no page open Room() is
  // 0, which is enough for an empty row, so no page would be opened. The callers in TableWriter
  // always pass at least one byte.
  uint32_t Add(const std::string& row, bool freshPage = false) {
    if (row.size() > kMaxRowBytes) throw std::logic_error("row larger than a page");
    if (freshPage || Room() < row.size()) Open();
    uint8_t* p = pages_.At(page_);
    used_ += row.size();
    // Rows grow down from the page end while their offsets grow up after the header, so the first
    // row of 100 bytes lies at kPage - 100.
    size_t at = kPage - used_;
    std::memcpy(p + at, row.data(), row.size());
    Set16(p + kDataHeader + 2 * rows_, static_cast<uint16_t>(at));
    ++rows_;
    Set16(p + 12, static_cast<uint16_t>(rows_));
    // Free bytes left between the offset list and the lowest row.
    Set16(p + 2, static_cast<uint16_t>(kPage - kDataHeader - 2 * rows_ - used_));
    return Pointer(page_, static_cast<uint32_t>(rows_ - 1));
  }

  // The pages this writer opened, in order; they become the input of UsageMap.
  const std::vector<uint32_t>& Owned() const { return owned_; }

 private:
  void Open() {
    page_ = pages_.Add();
    owned_.push_back(page_);
    open_ = true;
    rows_ = 0;
    used_ = 0;
    uint8_t* p = pages_.At(page_);
    p[0] = 0x01;
    p[1] = 0x01;
    if (lval_)
      std::memcpy(p + 4, "LVAL", 4);
    else
      Set32(p + 4, owner_);
    Set16(p + 2, static_cast<uint16_t>(kPage - kDataHeader));
  }

  Pages& pages_;
  uint32_t owner_;
  bool lval_;
  bool open_ = false;
  uint32_t page_ = 0;
  size_t rows_ = 0;
  size_t used_ = 0;
  std::vector<uint32_t> owned_;
};

// A usage map row for the pages: of type 0 (the first page it describes, then one bit per page) when
// that fits in a row, else of type 1 (a reference map: one pointer per block of kPagesPerMapPage
// pages to a usage-map page holding the bits of that block, 0 for a block without pages).
std::string UsageMap(Pages& file, const std::vector<uint32_t>& pages) {
  std::string row;
  // No pages still gives a full type 0 row: start page 0 and one byte without bits.
  if (pages.empty()) {
    row.push_back('\0');
    Put32(row, 0);
    row.push_back('\0');
    return row;
  }
  uint32_t first = pages.front(), last = pages.front();
  // The list need not be sorted; only its extremes matter.
  for (uint32_t p : pages) {
    first = std::min(first, p);
    last = std::max(last, p);
  }
  size_t bits = last - first + 1;
  if (5 + (bits + 7) / 8 <= kMaxRowBytes) {
    row.push_back('\0');
    Put32(row, first);
    // Pages 10, 12 and 19 give start page 10 and ten bits in two bytes: 05 for bits 0 and 2, 02
    // for bit 9.
    std::string map((bits + 7) / 8, '\0');
    for (uint32_t p : pages)
      map[(p - first) / 8] = static_cast<char>(map[(p - first) / 8] | (1 << ((p - first) % 8)));
    return row + map;
  }
  // One entry per block from page 0 up to the block of the last page, so the index of an entry
  // tells which pages it covers.
  std::vector<uint32_t> mapPages(last / kPagesPerMapPage + 1, 0);
  if (1 + 4 * mapPages.size() > kMaxRowBytes) throw std::logic_error("usage map larger than a row");
  for (uint32_t p : pages) {
    uint32_t& mp = mapPages[p / kPagesPerMapPage];
    if (mp == 0) {
      // Map pages are added to the file on first use of their block. This may move the page
      // buffer, so At() is called again after it and for each bit below.
      mp = file.Add();
      uint8_t* h = file.At(mp);
      h[0] = 0x05;
      h[1] = 0x01;
    }
    uint32_t bit = p % kPagesPerMapPage;
    file.At(mp)[4 + bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
  }
  row.push_back('\1');
  for (uint32_t mp : mapPages) Put32(row, mp);
  return row;
}

// One table on its way into the file.
class TableWriter {
 public:
  TableWriter(Pages& pages, std::vector<Col> cols, uint8_t tableType, uint16_t sortOrder)
      : pages_(pages), cols_(std::move(cols)), type_(tableType), sort_(sortOrder) {
    // Fixed columns get consecutive byte offsets, the others consecutive indexes. The catalog's
    // fixed columns, for instance, land at 0, 4, 8, 10, 18 and 26, 30 bytes in all.
    uint16_t var = 0, fixed = 0;
    for (size_t i = 0; i < cols_.size(); ++i) {
      Col& c = cols_[i];
      c.number = static_cast<uint16_t>(i);
      if (IsFixed(c.kind)) {
        c.fixedOffset = fixed;
        fixed = static_cast<uint16_t>(fixed + c.length);
      } else {
        c.varIndex = var++;
      }
    }
    fixedSize_ = fixed;
    numVar_ = var;
    // A trial definition with zeros for the row count and pointers has the final length already,
    // since these are of fixed width and only the columns and their names change the size. That
    // lets the definition pages be reserved now, although their content is known only in Finish().
    std::vector<LongMaps> sizing;
    for (const Col& c : cols_)
      if (IsLong(c.kind)) sizing.push_back({c.number, 0, 0});
    size_t tdefBytes = Definition(0, 0, 0, sizing).size();
    size_t tdefPages = (tdefBytes + kTdefChunk - 1) / kTdefChunk;
    for (size_t i = 0; i < tdefPages; ++i) tdefPages_.push_back(pages_.Add());
    // Data pages carry the first definition page as their owner, so this writer can exist only
    // once that page has a number; hence the optional.
    data_.emplace(pages_, tdefPages_.front(), false);
    for (const Col& c : cols_)
      if (IsLong(c.kind)) longValues_.emplace_back(pages_, 0, true);
  }

  uint32_t DefinitionPage() const { return tdefPages_.front(); }

  // Adds one row; cells hold one entry per column (encoded text, raw fixed bytes, or long data).
  void AddRow(const std::vector<Cell>& cells, const std::string& where) {
    // Memo fields are 12-byte headers, with their data inline when small and room allows.
    size_t size = 2 + fixedSize_ + (numVar_ ? 4 + 2 * numVar_ : 0) + (cols_.size() + 7) / 8;
    // Six Text and eight Memo columns need 2 + (4 + 28) + 2 = 36 bytes before any value; each Memo
    // that is not null adds 12, each Text its encoded bytes.
    for (size_t i = 0; i < cols_.size(); ++i) {
      if (cells[i].null || IsFixed(cols_[i].kind)) continue;
      size += IsLong(cols_[i].kind) ? 12 : cells[i].bytes.size();
    }
    if (size > kMaxRowBytes)
      throw std::runtime_error(where + " is too long for one record (" + std::to_string(size) +
                               " bytes, at most " + std::to_string(kMaxRowBytes) +
                               "); use Memo columns for long texts");
    std::vector<std::string> var(numVar_);
    std::string fixed(fixedSize_, '\0');
    size_t lv = 0;
    for (size_t i = 0; i < cols_.size(); ++i) {
      const Col& c = cols_[i];
      const Cell& v = cells[i];
      if (IsFixed(c.kind)) {
        // Copies c.length bytes, so the cell must hold at least that many. A null fixed column
        // keeps its zeros and is told apart by the mask alone.
        if (!v.null) std::memcpy(fixed.data() + c.fixedOffset, v.bytes.data(), c.length);
        continue;
      }
      if (!IsLong(c.kind)) {
        if (!v.null) var[c.varIndex] = v.bytes;
      } else {
        if (!v.null) {
          // Inline room is given out in column order: size grows with each memo kept in the row,
          // so a later one may go to its own pages though it is small.
          bool inl = v.bytes.size() <= kMaxInlineMemo && size + v.bytes.size() <= kMaxRowBytes;
          if (inl) size += v.bytes.size();
          var[c.varIndex] = LongValue(longValues_[lv], v.bytes, inl, where);
        }
        // Counts null memos too, because longValues_ has one writer per long column and the index
        // must stay in step with the columns.
        ++lv;
      }
    }
    std::string row;
    row.reserve(size);
    Put16(row, static_cast<uint16_t>(cols_.size()));
    row += fixed;
    std::vector<uint16_t> offsets(numVar_);
    // A null or empty value adds no bytes and shares its offset with whatever follows.
    for (size_t i = 0; i < numVar_; ++i) {
      offsets[i] = static_cast<uint16_t>(row.size());
      row += var[i];
    }
    // The offsets are stored last column first, after the end offset. Two Text columns holding "A"
    // and null give 02 00, 41 00, end 04 00, offsets 04 00 and 02 00, count 02 00 and mask 01: 13
    // bytes, as size foretold.
    if (numVar_ > 0) {
      Put16(row, static_cast<uint16_t>(row.size()));  // end of the variable data
      for (size_t i = numVar_; i-- > 0;) Put16(row, offsets[i]);
      Put16(row, numVar_);
    }
    std::string mask((cols_.size() + 7) / 8, '\0');
    for (size_t i = 0; i < cols_.size(); ++i)
      if (!cells[i].null) mask[i / 8] = static_cast<char>(mask[i / 8] | (1 << (i % 8)));
    row += mask;
    data_->Add(row);
    ++rows_;
  }

  // Writes the usage maps and the definition; call once, after the last row.
  void Finish() {
    // Holds the map rows of this table: used and free pages of the data, then the same pair for
    // each long column. The free maps are written empty.
    RowPages maps(pages_, tdefPages_.front(), false);
    uint32_t used = maps.Add(UsageMap(pages_, data_->Owned()));
    uint32_t free = maps.Add(UsageMap(pages_, {}));
    std::vector<LongMaps> lvMaps;
    size_t lv = 0;
    for (const Col& c : cols_) {
      if (!IsLong(c.kind)) continue;
      LongMaps m;
      m.column = c.number;
      m.used = maps.Add(UsageMap(pages_, longValues_[lv++].Owned()));
      m.free = maps.Add(UsageMap(pages_, {}));
      lvMaps.push_back(m);
    }
    std::string def = Definition(static_cast<uint32_t>(rows_), used, free, lvMaps);
    // Cuts the definition into the pages reserved by the constructor and links each to the next,
    // the last to 0. The page count fits because the length is the same as in the trial run.
    for (size_t i = 0; i < tdefPages_.size(); ++i) {
      uint8_t* p = pages_.At(tdefPages_[i]);
      size_t at = i * kTdefChunk;
      size_t n = std::min(kTdefChunk, def.size() - at);
      p[0] = 0x02;
      p[1] = 0x01;
      Set16(p + 2, static_cast<uint16_t>(kPage - 8 - n));
      Set32(p + 4, i + 1 < tdefPages_.size() ? tdefPages_[i + 1] : 0);
      std::memcpy(p + 8, def.data() + at, n);
    }
  }

 private:
  // The map pointers of one long column, as they follow the column names in the definition.
  struct LongMaps {
    uint16_t column;
    uint32_t used, free;
  };

  // The 12-byte memo field: length with the storage flag in the top byte, the pointer to the
  // long-value row, and then the inline data.
  std::string LongValue(RowPages& lv, const std::string& data, bool inl, const std::string& where) {
    // The length shares its 32-bit word with the storage flag in the two top bits: 0x80000000 for
    // inline data, 0x40000000 for a single row, neither for a chain.
    if (data.size() > kMaxLongValue) throw std::runtime_error(where + " is larger than 1 GB");
    std::string field;
    uint32_t len = static_cast<uint32_t>(data.size());
    if (inl) {
      Put32(field, len | 0x80000000u);
      Put32(field, 0);
      Put32(field, 0);
      return field + data;
    }
    if (data.size() <= kMaxRowBytes) {
      Put32(field, len | 0x40000000u);
      Put32(field, lv.Add(data));
      Put32(field, 0);
      return field;
    }
    // A chain of rows, each on a fresh page: the next row's pointer, then a part of the data.
    uint32_t first = 0;
    for (size_t at = 0; at < data.size(); at += kChainChunk) {
      size_t n = std::min(kChainChunk, data.size() - at);
      bool last = at + n >= data.size();
      std::string row;
      // Each row holds the pointer to its successor before that exists. The guess page + 1 holds
      // because every row opens exactly one page and nothing else adds pages during the loop; the
      // check below guards this.
      uint32_t page = lv.NextNewPage();
      Put32(row, last ? 0 : Pointer(page + 1, 0));
      row.append(data, at, n);
      uint32_t ptr = lv.Add(row, true);
      if (ptr != Pointer(page, 0)) throw std::logic_error("long-value chain out of order");
      if (at == 0) first = ptr;
    }
    Put32(field, len);
    Put32(field, first);
    Put32(field, 0);
    return field;
  }

  // Must give the same length for the same columns whatever the numbers are, as the constructor
  // reserves pages by it. The length is 55 bytes, 25 per column plus 2 and the UCS-2 name, 10 per
  // long column and 2 at the end: 92 for a single Text column named TYPE.
  std::string Definition(uint32_t numRows, uint32_t used, uint32_t free, const std::vector<LongMaps>& lvMaps) const {
    std::string d;
    Put32(d, 0);  // length, set below
    Put32(d, 0);
    Put32(d, numRows);
    Put32(d, 0);  // next autonumber
    d.append(4, '\0');
    Put32(d, 0);
    d.append(8, '\0');
    d.push_back(static_cast<char>(type_));
    Put16(d, static_cast<uint16_t>(cols_.size()));
    Put16(d, numVar_);
    Put16(d, static_cast<uint16_t>(cols_.size()));
    Put32(d, 0);  // logical indexes
    Put32(d, 0);  // index entries
    Put32(d, used);
    Put32(d, free);
    for (const Col& c : cols_) {
      bool text = c.kind == Kind::Text || c.kind == Kind::Memo;
      d.push_back(static_cast<char>(c.kind));
      Put32(d, 0);
      Put16(d, c.number);
      Put16(d, IsFixed(c.kind) ? 0 : c.varIndex);
      Put16(d, c.number);
      Put16(d, text ? sort_ : 0);
      Put16(d, 0);
      d.push_back(static_cast<char>(IsFixed(c.kind) ? 0x03 : 0x02));
      d.push_back(static_cast<char>(text ? 0x01 : 0x00));  // compressed text allowed
      Put32(d, 0);
      Put16(d, IsFixed(c.kind) ? c.fixedOffset : 0);
      Put16(d, c.length);
    }
    for (const Col& c : cols_) {
      Put16(d, static_cast<uint16_t>(c.name.size() * 2));
      d += Ucs2(c.name);
    }
    for (const LongMaps& m : lvMaps) {
      Put16(d, m.column);
      Put32(d, m.used);
      Put32(d, m.free);
    }
    Put16(d, 0xFFFF);
    // The total can be set only now; it counts its own four bytes as well.
    Set32(d, 0, static_cast<uint32_t>(d.size()));
    return d;
  }

  Pages& pages_;
  std::vector<Col> cols_;
  uint8_t type_;
  uint16_t sort_;
  uint16_t fixedSize_ = 0;
  uint16_t numVar_ = 0;
  std::vector<uint32_t> tdefPages_;
  std::optional<RowPages> data_;
  // One writer per long column, in column order, so that each column's pages can be mapped
  // separately.
  std::vector<RowPages> longValues_;
  size_t rows_ = 0;
};

// Days since 1899-12-30, with the time of day as the fraction.
double NowAsDate() {
  using namespace std::chrono;
  double secs = duration<double>(system_clock::now().time_since_epoch()).count();
  // 25569 is the number of days from 1899-12-30 to 1970-01-01, so noon UTC on that day gives
  // 25569.5.
  return 25569.0 + secs / 86400.0;
}

// Returns the name in UTF-16 or throws. The length is counted in UTF-16 units, so a character
// outside the basic plane counts as two.
std::u16string CheckName(const std::string& name, const std::string& what) {
  std::u16string w = Utf8ToUtf16Strict(name, what + " name '" + name + "'");
  if (w.empty()) throw std::runtime_error(what + " name is empty");
  if (w.size() > kMaxNameChars)
    throw std::runtime_error(what + " name '" + name + "' is longer than 64 characters");
  for (char16_t c : w)
    if (c < 0x20 || c == u'.' || c == u'!' || c == u'[' || c == u']' || c == u'`')
      throw std::runtime_error(what + " name '" + name + "' holds a character that names cannot hold");
  if (w.front() == u' ') throw std::runtime_error(what + " name '" + name + "' starts with a blank");
  return w;
}

// Key for comparing names without case. Only a to z are folded: "Type" equals "TYPE", while
// accented letters that differ in case remain different names.
std::u16string Folded(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

Cell Fixed32(uint32_t v) {
  Cell c{false, {}};
  Put32(c.bytes, v);
  return c;
}
Cell Fixed16(uint16_t v) {
  Cell c{false, {}};
  Put16(c.bytes, v);
  return c;
}
// Copies the double in the host's byte order, unlike the integer helpers.
Cell FixedDouble(double v) {
  Cell c{false, std::string(8, '\0')};
  std::memcpy(c.bytes.data(), &v, 8);
  return c;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  static std::atomic<unsigned> serial{0};
  // The temporary file lies beside the target so that the rename stays within one file system.
  // Process id and counter keep parallel writers apart, and O_EXCL refuses a name already present.
  std::string tmp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(serial++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("cannot create " + tmp + ": " + std::strerror(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved first, since close and unlink may change errno before the message is built.
      int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      throw std::runtime_error("cannot write " + tmp + ": " + std::strerror(e));
    }
    done += static_cast<size_t>(n);
  }
  // A write error may be reported only at close, so it is checked before the old file is replaced.
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    throw std::runtime_error("cannot write " + tmp + ": " + std::strerror(e));
  }
  // Replaces an existing file in one step; a reader that opens the path sees the old database or
  // the complete new one.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    throw std::runtime_error("cannot rename " + tmp + " to " + path + ": " + std::strerror(e));
  }
}

}  // namespace

// Without properties the LvProp column is null in all catalog rows.
void WriteMdb(const std::string& path, const Database& db) { WriteMdb(path, db, {}); }

// The properties are raw bytes looked up by the exact table name, case included. They go into the
// LvProp column unchanged, and entries that match no table are ignored.
void WriteMdb(const std::string& path, const Database& db, const std::map<std::string, std::string>& properties) {
  jet::Header header;
  header.password = Utf8ToUtf16Strict(db.password, "the database password");
  if (header.password.size() > 20) throw std::runtime_error("the database password is longer than 20 characters");
  if (db.sortOrder == 0) throw std::runtime_error("the sort order is 0");
  header.sortOrder = db.sortOrder;
  header.codePage = db.sortOrder == 2052 ? 936 : 1252;
  header.created = NowAsDate();

  // Names first, so that nothing is written for a database that cannot be.
  std::vector<std::u16string> tableNames;
  for (const Table& t : db.tables) {
    std::u16string name = CheckName(t.name, "table");
    std::u16string key = Folded(name);
    if (key.starts_with(u"MSYS")) throw std::runtime_error("table name '" + t.name + "' is reserved for system tables");
    for (const std::u16string& other : tableNames)
      if (Folded(other) == key) throw std::runtime_error("table name '" + t.name + "' is used twice");
    tableNames.push_back(name);
    if (t.columns.empty()) throw std::runtime_error("table '" + t.name + "' has no columns");
    if (t.columns.size() > kMaxColumns) throw std::runtime_error("table '" + t.name + "' has more than 255 columns");
  }

  Pages pages;
  pages.Add();  // 0: database definition
  pages.Add();  // 1: global page map
  std::vector<Col> catalogCols = {
      {u"Id", Kind::Long, 4},         {u"ParentId", Kind::Long, 4},   {u"Name", Kind::Text, 510},
      {u"Type", Kind::Int, 2},        {u"DateCreate", Kind::DateTime, 8}, {u"DateUpdate", Kind::DateTime, 8},
      {u"Flags", Kind::Long, 4},      {u"LvProp", Kind::Ole, 0},
  };
  // Has to be the first writer after the two pages above, so that its definition lands on the
  // fixed catalog page.
  TableWriter catalog(pages, catalogCols, 0x53, db.sortOrder);
  if (catalog.DefinitionPage() != kCatalogPage) throw std::logic_error("catalog not on page 2");

  struct Entry {
    std::u16string name;
    uint32_t page;
    std::string properties;
  };
  std::vector<Entry> entries;
  for (size_t ti = 0; ti < db.tables.size(); ++ti) {
    const Table& t = db.tables[ti];
    std::vector<Col> cols;
    std::vector<std::u16string> colNames;
    for (const Column& c : t.columns) {
      std::u16string name = CheckName(c.name, "column");
      for (const std::u16string& other : colNames)
        if (Folded(other) == Folded(name))
          throw std::runtime_error("column name '" + c.name + "' is used twice in table '" + t.name + "'");
      colNames.push_back(name);
      if (c.type == ColumnType::Text) {
        if (c.maxChars < 1 || c.maxChars > 255)
          throw std::runtime_error("column '" + c.name + "' of table '" + t.name + "': Text size must be 1 to 255");
        cols.push_back({name, Kind::Text, static_cast<uint16_t>(c.maxChars * 2)});
      } else {
        cols.push_back({name, Kind::Memo, 0});
      }
    }
    TableWriter w(pages, cols, 0x4E, db.sortOrder);
    // Reused for all rows of the table, so each value resets both the null flag and the bytes.
    std::vector<Cell> cells(t.columns.size());
    for (size_t r = 0; r < t.rows.size(); ++r) {
      const std::vector<Value>& row = t.rows[r];
      std::string where = "row " + std::to_string(r + 1) + " of table '" + t.name + "'";
      if (row.size() != t.columns.size())
        throw std::runtime_error(where + " has " + std::to_string(row.size()) + " values for " +
                                 std::to_string(t.columns.size()) + " columns");
      for (size_t i = 0; i < row.size(); ++i) {
        Cell& cell = cells[i];
        cell.null = !row[i].has_value();
        cell.bytes.clear();
        if (cell.null) continue;
        const Column& c = t.columns[i];
        std::string at = "the value of column '" + c.name + "' in " + where;
        std::u16string w16 = Utf8ToUtf16Strict(*row[i], at);
        // Measured in UTF-16 units before encoding; compression does not let a longer text
        // through.
        if (c.type == ColumnType::Text && w16.size() > static_cast<size_t>(c.maxChars))
          throw std::runtime_error(at + " is longer than " + std::to_string(c.maxChars) + " characters");
        bool compress = c.type == ColumnType::Text || w16.size() <= kMaxCompressedMemoChars;
        cell.bytes = EncodeText(w16, compress);
      }
      w.AddRow(cells, where);
    }
    w.Finish();
    auto props = properties.find(t.name);
    // The definition page is kept for the catalog, where it becomes the table's Id.
    entries.push_back({tableNames[ti], w.DefinitionPage(), props == properties.end() ? std::string() : props->second});
  }

  // Adds one table to the catalog; cells not set here stay null. Must run before catalog.Finish(),
  // which writes the row count and the usage maps.
  auto catalogRow = [&](uint32_t id, const std::u16string& name, uint32_t flags, const std::string& properties) {
    std::vector<Cell> cells(catalogCols.size());
    cells[0] = Fixed32(id);
    cells[1] = Fixed32(kTablesContainerId);
    cells[2] = Cell{false, EncodeText(name, true)};
    cells[3] = Fixed16(1);  // table
    cells[4] = FixedDouble(header.created);
    cells[5] = FixedDouble(header.created);
    cells[6] = Fixed32(flags);
    if (!properties.empty()) cells[7] = Cell{false, properties};
    catalog.AddRow(cells, "the catalog row of '" + win::WideToUtf8(name) + "'");
  };
  catalogRow(kCatalogPage, u"MSysObjects", 0x80000002u, "");
  for (const Entry& e : entries) catalogRow(e.page, e.name, 0, e.properties);
  catalog.Finish();

  // Page 1: the map of every page in use.
  {
    std::vector<uint32_t> all;
    // Runs after all writers have finished, as Finish() still adds pages. The limit is the number
    // of bits a type 0 row can hold, so UsageMap adds no page of its own here.
    for (uint32_t p = 0; p < pages.Count() && p < 8 * (kMaxRowBytes - 5); ++p) all.push_back(p);
    std::string map = UsageMap(pages, all);
    uint8_t* p = pages.At(1);
    p[0] = 0x01;
    p[1] = 0x01;
    Set16(p + 12, 1);
    Set16(p + kDataHeader, static_cast<uint16_t>(kPage - map.size()));
    std::memcpy(p + kPage - map.size(), map.data(), map.size());
    Set16(p + 2, static_cast<uint16_t>(kPage - kDataHeader - 2 - map.size()));
  }
  jet::EncodeHeader(header, pages.At(0));
  WriteFile(path, pages.Bytes());
}

}  // namespace mdbw
