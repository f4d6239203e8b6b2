// Checks of the structures of a Jet 4 file, made on the file's own bytes before libmdb follows them:
// libmdb trusts them, and a damaged file would make it read past its buffers, follow a null pointer,
// loop or allocate without end. Each check throws FileDamage naming what is wrong; a structure that
// passes can be followed safely.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mdbodbc {

struct FileDamage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a table definition says about its columns, as the checks of its rows need it.
struct CheckedColumn {
  uint8_t type = 0;
  uint16_t number = 0;     // place in the row's null mask
  uint16_t varIndex = 0;   // for variable-length columns
  uint16_t fixedOffset = 0;
  uint16_t size = 0;
  bool fixed = false;
  std::u16string name;
};

struct CheckedTable {
  uint32_t page = 0;  // its definition's first page
  uint16_t numVar = 0;
  std::vector<CheckedColumn> columns;
};

// Where a row lies on its page, once the page's row table has been checked.
struct RowSpan {
  size_t start = 0, end = 0;  // byte offsets in the page
  bool deleted = false;
};

class FileCheck {
 public:
  // fd: the open file; dbKey: the header's key of encrypted pages (0: none).
  FileCheck(int fd, uint64_t fileSize, uint32_t dbKey);

  // The definition starting at page: its chain of pages, its column counts and entries, its names
  // and both usage maps.
  CheckedTable TableDefinition(uint32_t page);
  // A usage-map pointer (row number in the low byte, page above it) of a table definition; returns
  // the pages that the map names.
  std::vector<uint32_t> UsageMap(uint32_t pointer);

  // A data page of the table: its type, its owner and its row table. Returns the rows' places.
  std::vector<RowSpan> DataPage(uint32_t page, uint32_t tdefPage);
  // A page as libmdb sees it (decrypted), checked as DataPage checks it.
  std::vector<RowSpan> DataPage(const uint8_t* bytes, uint32_t page, uint32_t tdefPage);
  // The row's layout: its column count, fixed area, variable-offset table and null mask (the long
  // values it points to are checked when they are read: LongValue).
  void Row(const CheckedTable& table, const uint8_t* page, const RowSpan& row);
  // A 12-byte long-value field of size bytes: inline, one long-value row, or a chain of them that
  // ends, without loops, where its length says. Returns the value's bytes.
  std::string LongValue(const uint8_t* field, size_t size);
  // A property list (the catalog's LvProp value): its blocks, names and entries.
  static void PropertyList(const std::string& bytes);

  // The catalog: the definition on page 2, the pages of its usage map, its rows with their property
  // lists.
  void Catalog();

  uint32_t PageCount() const { return pages_; }

  // Decrypts a page of a file whose header has a database key (RC4, keyed by the key and the page).
  static void Decrypt(uint32_t dbKey, uint32_t page, uint8_t* bytes);

 private:
  using PageBytes = std::shared_ptr<const std::vector<uint8_t>>;
  PageBytes Page(uint32_t page);
  // The bytes of the row that a pointer (row in the low byte, page above it) names on a page with
  // the signature given (tdef page, or 0 for long-value pages).
  std::string PointedRow(uint32_t pointer, const char* what);

  int fd_;
  uint32_t pages_;
  uint32_t dbKey_;
  std::map<uint32_t, PageBytes> cache_;
};

}  // namespace mdbodbc
