// The text order of a database: an ICU collator chosen by the sort-order id in the file's header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct UCollator;

namespace mdbodbc {

// The name under which SQL statements know the database's text order.
inline constexpr const char* kOrderCollation = "JETORDER";

class Collation {
 public:
  explicit Collation(uint16_t sortOrder);
  ~Collation();
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  // <0, 0, >0 as a sorts before, with, or after b (both UTF-8).
  int Compare(std::string_view a, std::string_view b) const;
  // Bytes whose plain byte order (memcmp) is the order of Compare: equal keys for texts that
  // compare equal. Appended to key.
  void AppendSortKey(std::string_view utf8, std::string& key) const;
  // The ICU locale that serves the sort order (for diagnostics and tests).
  const std::string& Locale() const { return locale_; }

 private:
  UCollator* coll_ = nullptr;
  std::string locale_;
  mutable std::u16string buffer_;  // the text being keyed, as UTF-16
};

}  // namespace mdbodbc
