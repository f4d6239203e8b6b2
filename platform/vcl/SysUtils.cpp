/*
 * Trims, changes case, formats and takes apart file names on byte strings, returning new strings
 * and keeping no state. The Extract routines rest on LastDelimiter, which reads from the start so
 * that it can step over double-byte characters.
 */
#include "vcl/SysUtils.h"

#include <cstdio>
#include <vector>

#include "win/CodePage.h"

namespace {
// Without the cast a signed char would make bytes of 128 and more negative, and they would be
// trimmed as well.
bool Removable(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

AnsiString Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

AnsiString TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && Removable(s[i])) ++i;
  return AnsiString(s.substr(i));
}

AnsiString TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && Removable(s[n - 1])) --n;
  return AnsiString(s.substr(0, n));
}

AnsiString IntToStr(long long value) { return std::to_string(value); }

AnsiString UpperCase(std::string_view s) {
  AnsiString r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

AnsiString LowerCase(std::string_view s) {
  AnsiString r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool SameText(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

AnsiString Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures, on a copy because a va_list can't be read twice. An error or a
  // length of 0 gives an empty string.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  AnsiString out;
  if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    out.assign(buf.data(), static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

// A byte's value alone doesn't tell a trail byte from the others, so the types are followed from
// the start. An index past the end gives the type of the last byte, and an empty text gives
// mbSingleByte.
TMbcsByteType ByteType(std::string_view s, size_t index) {
  TMbcsByteType type = mbSingleByte;
  for (size_t i = 0; i <= index && i < s.size(); ++i) {
    if (type == mbLeadByte)
      type = mbTrailByte;
    else if (win::IsDBCSLeadByte(static_cast<unsigned char>(s[i])))
      type = mbLeadByte;
    else
      type = mbSingleByte;
  }
  return type;
}

size_t LastDelimiter(std::string_view delimiters, std::string_view s) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // A lead byte at the very end has no partner and is treated as a single byte.
    if (win::IsDBCSLeadByte(c) && i + 1 < s.size()) {
      ++i;  // skip the trail byte
      continue;
    }
    if (delimiters.find(static_cast<char>(c)) != std::string_view::npos) found = i;
  }
  return found;
}

AnsiString ExtractFilePath(std::string_view fileName) {
  size_t i = LastDelimiter(std::string_view(&PathDelim, 1), fileName);
  return i == std::string_view::npos ? AnsiString() : AnsiString(fileName.substr(0, i + 1));
}

AnsiString ExtractFileDir(std::string_view fileName) {
  size_t i = LastDelimiter(std::string_view(&PathDelim, 1), fileName);
  // Without a separator there is no folder: "b.txt" gives an empty string, while "/a/b.txt" gives
  // "/a" and "/b.txt" gives "/".
  if (i == std::string_view::npos) return AnsiString();
  // The root keeps its separator.
  if (i == 0) return AnsiString(fileName.substr(0, 1));
  return AnsiString(fileName.substr(0, i));
}

AnsiString IncludeTrailingPathDelimiter(std::string_view folder) {
  AnsiString r(folder);
  // An empty folder becomes "/". ByteType keeps the second half of a character from passing as a
  // separator.
  if (r.empty() || r.back() != PathDelim || ByteType(r, r.size() - 1) != mbSingleByte) r += PathDelim;
  return r;
}

AnsiString ExtractFileName(std::string_view fileName) {
  size_t i = LastDelimiter(std::string_view(&PathDelim, 1), fileName);
  return AnsiString(i == std::string_view::npos ? fileName : fileName.substr(i + 1));
}
