#include "Collation.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <stdexcept>

namespace mdbodbc {
namespace {

// Which ICU collation serves which sort-order id of a Jet 4 header (the ids are Windows LCIDs):
//   1033 (0x0409) General      -> the root collation: the Unicode order that the Latin alphabets share.
//   2052 (0x0804) Chinese PRC  -> "zh@collation=gb2312han": Han characters in the order of their
//                                 GB2312 codes, which is pinyin for the 3755 common (level 1)
//                                 characters and radical/stroke for level 2; other scripts as root.
//   any other id               -> the ICU locale of that LCID (uloc_getLocaleForLCID), root if none.
// Every collator compares at secondary strength: case (and width) do not count, accents do.
std::string LocaleFor(uint16_t sortOrder) {
  switch (sortOrder) {
    case 1033:
      return "root";
    case 2052:
      return "zh@collation=gb2312han";
    default: {
      char buf[ULOC_FULLNAME_CAPACITY] = {};
      UErrorCode err = U_ZERO_ERROR;
      int32_t n = uloc_getLocaleForLCID(sortOrder, buf, sizeof buf, &err);
      if (U_FAILURE(err) || n <= 0) return "root";
      return buf;
    }
  }
}

}  // namespace

Collation::Collation(uint16_t sortOrder) : locale_(LocaleFor(sortOrder)) {
  UErrorCode err = U_ZERO_ERROR;
  coll_ = ucol_open(locale_.c_str(), &err);
  if (U_FAILURE(err) || coll_ == nullptr) {
    err = U_ZERO_ERROR;
    locale_ = "root";
    coll_ = ucol_open("", &err);
    if (U_FAILURE(err) || coll_ == nullptr) throw std::runtime_error("ICU has no collator");
  }
  ucol_setStrength(coll_, UCOL_SECONDARY);
}

Collation::~Collation() { ucol_close(coll_); }

int Collation::Compare(std::string_view a, std::string_view b) const {
  UErrorCode err = U_ZERO_ERROR;
  UCollationResult r = ucol_strcollUTF8(coll_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), &err);
  if (U_FAILURE(err)) return a.compare(b);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

void Collation::AppendSortKey(std::string_view utf8, std::string& key) const {
  // The same reading of the bytes as ucol_strcollUTF8: ill-formed sequences become U+FFFD.
  UErrorCode err = U_ZERO_ERROR;
  int32_t units = 0;
  if (buffer_.size() < utf8.size() + 1) buffer_.resize(utf8.size() + 1);
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(buffer_.data()), static_cast<int32_t>(buffer_.size()), &units,
                       utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) units = 0;
  const UChar* text = reinterpret_cast<const UChar*>(buffer_.data());
  size_t at = key.size();
  key.resize(at + utf8.size() * 4 + 16);
  int32_t n = ucol_getSortKey(coll_, text, units, reinterpret_cast<uint8_t*>(key.data() + at),
                              static_cast<int32_t>(key.size() - at));
  if (static_cast<size_t>(n) > key.size() - at) {
    key.resize(at + static_cast<size_t>(n));
    n = ucol_getSortKey(coll_, text, units, reinterpret_cast<uint8_t*>(key.data() + at),
                        static_cast<int32_t>(key.size() - at));
  }
  key.resize(at + static_cast<size_t>(n > 0 ? n - 1 : 0));  // without the terminating 0
}

}  // namespace mdbodbc
