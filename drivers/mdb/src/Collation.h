// The text order of a database: an ICU collator chosen by the sort-order id in the file's header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct UCollator;

namespace mdbodbc {

class Collation {
 public:
  explicit Collation(uint16_t sortOrder);
  ~Collation();
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  // <0, 0, >0 as a sorts before, with, or after b (both UTF-8).
  int Compare(std::string_view a, std::string_view b) const;
  // The ICU locale that serves the sort order (for diagnostics and tests).
  const std::string& Locale() const { return locale_; }

 private:
  UCollator* coll_ = nullptr;
  std::string locale_;
};

}  // namespace mdbodbc
