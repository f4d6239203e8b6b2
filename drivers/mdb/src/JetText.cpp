#include "JetText.h"

namespace mdbodbc {
namespace {

// Appends one character of the Basic Multilingual Plane; false for those left to libmdb.
bool Put(uint32_t u, std::string& out) {
  if (u == 0 || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE) return false;
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
  return true;
}

}  // namespace

bool DecodeJetText(const uint8_t* p, size_t n, std::string& out) {
  const size_t mark = out.size();
  bool ok = true;
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    bool compressed = true;
    for (size_t i = 2; ok && i < n;) {
      if (p[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        ok = Put(p[i], out);
        ++i;
      } else if (i + 1 < n) {
        ok = Put(static_cast<uint32_t>(p[i] | (p[i + 1] << 8)), out);
        i += 2;
      } else {
        ok = false;
      }
    }
  } else if (n % 2 != 0) {
    ok = false;
  } else {
    out.reserve(out.size() + n + n / 2);
    for (size_t i = 0; ok && i < n; i += 2) ok = Put(static_cast<uint32_t>(p[i] | (p[i + 1] << 8)), out);
  }
  if (!ok) out.resize(mark);
  return ok;
}

}  // namespace mdbodbc
