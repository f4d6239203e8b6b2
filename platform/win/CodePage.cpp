#include "CodePage.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>
#include <vector>

namespace win {
namespace {

// An encoding as iconv names it, with the size of its input unit and its '?'.
struct Encoding {
  int index;  // its place among the converters
  const char* name;
  size_t unit;
  std::string_view question;
};
constexpr Encoding kAnsi{0, "CP936", 1, "?"};
constexpr Encoding kUtf8{1, "UTF-8", 1, "?"};
constexpr Encoding kUtf16{2, "UTF-16LE", 2, std::string_view("?\0", 2)};
constexpr int kEncodings = 3;

// Each thread keeps one converter per pair of encodings, opened on first use.
struct Converters {
  iconv_t cd[kEncodings][kEncodings];
  Converters() {
    for (auto& row : cd)
      for (iconv_t& c : row) c = reinterpret_cast<iconv_t>(-1);
  }
  ~Converters() {
    for (auto& row : cd)
      for (iconv_t c : row)
        if (c != reinterpret_cast<iconv_t>(-1)) iconv_close(c);
  }
  iconv_t Get(const Encoding& to, const Encoding& from) {
    iconv_t& c = cd[to.index][from.index];
    if (c == reinterpret_cast<iconv_t>(-1)) {
      c = iconv_open(to.name, from.name);
      if (c == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert code page");
    } else {
      iconv(c, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    }
    return c;
  }
};

// One conversion through iconv; an input sequence that cannot be converted yields one '?' (in the
// target encoding) and the converter skips past it.
std::string Convert(const Encoding& to, const Encoding& from, const char* in, size_t inLen) {
  thread_local Converters converters;
  iconv_t cd = converters.Get(to, from);
  std::string out;
  out.resize(inLen * 4 + 16);
  char* inp = const_cast<char*>(in);
  size_t inLeft = inLen;
  char* outp = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = outp - out.data();
      out.resize(out.size() * 2);
      outp = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: replace one input unit (a whole double-byte pair where it is one).
    size_t skip = from.unit;
    if (from.unit == 1 && inLeft >= 2 && IsDBCSLeadByte(static_cast<unsigned char>(*inp))) skip = 2;
    if (from.unit == 2 && inLeft >= 4) {
      char16_t u = static_cast<char16_t>(static_cast<unsigned char>(inp[0]) |
                                         (static_cast<unsigned char>(inp[1]) << 8));
      if (u >= 0xD800 && u <= 0xDBFF) skip = 4;
    }
    if (from.unit == 1 && errno == EILSEQ && from.index == kUtf8.index) {
      // Skip one whole UTF-8 sequence.
      unsigned char c = static_cast<unsigned char>(*inp);
      skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    }
    if (skip > inLeft) skip = inLeft;
    inp += skip;
    inLeft -= skip;
    if (outLeft < to.question.size() + 8) {
      size_t used = outp - out.data();
      out.resize(out.size() * 2 + 16);
      outp = out.data() + used;
      outLeft = out.size() - used;
    }
    for (char q : to.question) { *outp++ = q; --outLeft; }
  }
  out.resize(outp - out.data());
  return out;
}

std::u16string FromBytes(const std::string& bytes) {
  std::u16string w(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < w.size(); ++i)
    w[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return w;
}

std::u16string AnsiToWideByConverter(std::string_view ansi) {
  return FromBytes(Convert(kUtf16, kAnsi, ansi.data(), ansi.size()));
}

std::string WideToAnsiByConverter(std::u16string_view wide) {
  return Convert(kAnsi, kUtf16, reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
}

// The code page is stateless: a text converts character by character, a character (one byte, or a
// lead byte with the byte after it) as the converter converts it alone. Each thread keeps what the
// converter gave for each character met so far. An entry holds the length in its top byte and up to
// three bytes (or one UTF-16 unit) below; 0 is a character not met yet.
struct CharTables {
  std::vector<uint32_t> toAnsi = std::vector<uint32_t>(0x10000, 0);      // by UTF-16 unit
  std::vector<uint32_t> toWide = std::vector<uint32_t>(0x10000, 0);      // by (lead << 8 | next), or byte
  static constexpr uint32_t kUnfit = 0xFF000000u;                         // left to the converter
};

CharTables& Tables() {
  thread_local CharTables tables;
  return tables;
}

// The bytes of one UTF-16 unit (not a surrogate), from the table.
uint32_t AnsiOf(CharTables& t, char16_t u) {
  uint32_t& e = t.toAnsi[u];
  if (e == 0) {
    std::string b = WideToAnsiByConverter(std::u16string_view(&u, 1));
    e = b.empty() || b.size() > 3 ? CharTables::kUnfit : static_cast<uint32_t>(b.size()) << 24;
    for (size_t i = 0; e != CharTables::kUnfit && i < b.size(); ++i)
      e |= static_cast<uint32_t>(static_cast<unsigned char>(b[i])) << (8 * i);
  }
  return e;
}

// The UTF-16 unit of one character of one or two bytes, from the table.
uint32_t WideOf(CharTables& t, const char* p, size_t n) {
  size_t key = n == 1 ? static_cast<unsigned char>(p[0])
                      : (static_cast<size_t>(static_cast<unsigned char>(p[0])) << 8) | static_cast<unsigned char>(p[1]);
  uint32_t& e = t.toWide[key];
  if (e == 0) {
    std::u16string w = AnsiToWideByConverter(std::string_view(p, n));
    e = w.size() != 1 ? CharTables::kUnfit : (1u << 24) | w[0];
  }
  return e;
}

}  // namespace

std::u16string AnsiToWide(std::string_view ansi) {
  CharTables& t = Tables();
  std::u16string out;
  out.reserve(ansi.size());
  for (size_t i = 0; i < ansi.size();) {
    size_t n = IsDBCSLeadByte(static_cast<unsigned char>(ansi[i])) && i + 1 < ansi.size() ? 2 : 1;
    uint32_t e = WideOf(t, ansi.data() + i, n);
    if (e == CharTables::kUnfit) return AnsiToWideByConverter(ansi);
    out.push_back(static_cast<char16_t>(e & 0xFFFF));
    i += n;
  }
  return out;
}

std::string WideToAnsi(std::u16string_view wide) {
  CharTables& t = Tables();
  std::string out;
  out.reserve(wide.size() * 2);
  for (char16_t u : wide) {
    if (u >= 0xD800 && u <= 0xDFFF) return WideToAnsiByConverter(wide);
    uint32_t e = AnsiOf(t, u);
    if (e == CharTables::kUnfit) return WideToAnsiByConverter(wide);
    for (uint32_t i = 0; i < (e >> 24); ++i) out.push_back(static_cast<char>((e >> (8 * i)) & 0xFF));
  }
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  return Convert(kUtf8, kAnsi, ansi.data(), ansi.size());
}

std::string Utf8ToAnsi(std::string_view utf8) {
  return Convert(kAnsi, kUtf8, utf8.data(), utf8.size());
}

std::string WideToUtf8(std::u16string_view wide) {
  return Convert(kUtf8, kUtf16, reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
}

std::u16string Utf8ToWide(std::string_view utf8) {
  return FromBytes(Convert(kUtf16, kUtf8, utf8.data(), utf8.size()));
}

}  // namespace win
