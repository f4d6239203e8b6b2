#include "Collation.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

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

}  // namespace mdbodbc
