#include "Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Diag.h"
#include "win/CodePage.h"

namespace mdbodbc {

std::string FromAnsi(const SQLCHAR* s, SQLLEN len) {
  if (s == nullptr) return {};
  const char* p = reinterpret_cast<const char*>(s);
  if (len == SQL_NTS) return std::string(p);
  // Tested after SQL_NTS, which is itself negative; other negative lengths give an empty string.
  if (len < 0) return {};
  return std::string(p, static_cast<size_t>(len));
}

std::string FromWide(const SQLWCHAR* s, SQLLEN len) {
  if (s == nullptr) return {};
  size_t n = 0;
  if (len == SQL_NTS) {
    while (s[n] != 0) ++n;
  } else if (len > 0) {
    n = static_cast<size_t>(len);
  }
  // A length of zero, or a negative one other than SQL_NTS, leaves n at 0 and gives an empty
  // string.
  return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(s), n));
}

namespace {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) decoded straight into
// UTF-16; false for anything else, which the code-page layer converts with its replacements.
bool WellFormedToUtf16(std::string_view utf8, std::u16string& out) {
  out.clear();
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    unsigned c = p[i];
    if (c < 0x80) {
      out.push_back(static_cast<char16_t>(c));
      ++i;
      continue;
    }
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (len == 0 || c > 0xF4 || i + len > n) return false;
    uint32_t u = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      u = (u << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 3 && (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))) || (len == 4 && (u < 0x10000 || u > 0x10FFFF)))
      return false;
    if (u >= 0x10000) {
      u -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (u >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (u & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(u));
    }
    i += len;
  }
  return true;
}

}  // namespace

std::u16string ToUtf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::u16string out;
  if (WellFormedToUtf16(utf8, out)) return out;
  return win::Utf8ToWide(utf8);
}

std::string ToUtf8(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  return win::WideToUtf8(utf16);
}

size_t Utf8Boundary(std::string_view s, size_t max) {
  if (max >= s.size()) return s.size();
  // s[n] is the first byte left out. With "药物" (six bytes) and max 4, s[4] continues the second
  // character, so n drops to 3.
  size_t n = max;
  // Step back over continuation bytes so that no character is cut.
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

SQLRETURN PutText(std::string_view utf8, SQLPOINTER buf, SQLLEN bufLen, OutKind kind, SQLLEN* outLen,
                  DiagList* diag) {
  bool truncated = false;
  if (kind == OutKind::Ansi) {
    if (outLen) *outLen = static_cast<SQLLEN>(utf8.size());
    if (buf != nullptr && bufLen > 0) {
      size_t n = Utf8Boundary(utf8, static_cast<size_t>(bufLen - 1));
      std::memcpy(buf, utf8.data(), n);
      static_cast<char*>(buf)[n] = '\0';
      truncated = n < utf8.size();
    } else if (buf != nullptr) {
      // With no room even for the terminator nothing is written, but non-empty text still counts
      // as cut.
      truncated = !utf8.empty();
    }
  } else {
    std::u16string w = ToUtf16(utf8);
    // An odd byte count rounds down: 5 bytes make 2 units, one for text and one for the
    // terminator.
    SQLLEN unitsCap = kind == OutKind::WideBytes ? bufLen / 2 : bufLen;
    if (outLen) *outLen = static_cast<SQLLEN>(kind == OutKind::WideBytes ? w.size() * 2 : w.size());
    if (buf != nullptr && unitsCap > 0) {
      size_t n = std::min(w.size(), static_cast<size_t>(unitsCap - 1));
      // A surrogate pair is never split.
      if (n > 0 && n < w.size() && w[n - 1] >= 0xD800 && w[n - 1] <= 0xDBFF) --n;
      std::memcpy(buf, w.data(), n * 2);
      static_cast<SQLWCHAR*>(buf)[n] = 0;
      truncated = n < w.size();
    } else if (buf != nullptr) {
      truncated = !w.empty();
    }
  }
  if (truncated) {
    if (diag) diag->Add("01004", "String data, right truncated", 0);
    return SQL_SUCCESS_WITH_INFO;
  }
  return SQL_SUCCESS;
}

}  // namespace mdbodbc
