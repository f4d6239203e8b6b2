#include "IniText.h"

#include <vector>

#include "Text.h"

namespace mdbodbc {
namespace {

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

enum class Kind { Blank, Comment, Heading, Value, Other };

struct Line {
  std::string_view text;  // with its line end
  Kind kind = Kind::Other;
  std::string_view name;  // of a heading or a value
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    Line line{text.substr(pos, end - pos), Kind::Other, {}};
    std::string_view t = Trim(line.text);
    if (t.empty()) {
      line.kind = Kind::Blank;
    } else if (t[0] == '#' || t[0] == ';') {
      line.kind = Kind::Comment;
    } else if (t[0] == '[') {
      size_t close = t.find(']');
      line.kind = Kind::Heading;
      line.name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (size_t eq = t.find('='); eq != std::string_view::npos) {
      line.kind = Kind::Value;
      line.name = Trim(t.substr(0, eq));
    }
    lines.push_back(line);
    pos = end;
  }
  return lines;
}

// The line range [first, last) of the section starting at heading index h.
size_t SectionEnd(const std::vector<Line>& lines, size_t h) {
  size_t i = h + 1;
  while (i < lines.size() && lines[i].kind != Kind::Heading) ++i;
  return i;
}

bool IsSection(const Line& line, std::string_view section) {
  return line.kind == Kind::Heading && EqualsNoCase(line.name, section);
}

// The line end that the text uses ("\r\n" when its first line ends so).
std::string_view LineEnd(const std::vector<Line>& lines) {
  if (!lines.empty() && lines[0].text.size() >= 2 && lines[0].text.substr(lines[0].text.size() - 2) == "\r\n")
    return "\r\n";
  return "\n";
}

}  // namespace

bool HasIniSection(std::string_view text, std::string_view section) {
  for (const Line& line : SplitLines(text))
    if (IsSection(line, section)) return true;
  return false;
}

std::string SetIniValues(std::string_view text, std::string_view section, const Attributes& values) {
  std::vector<Line> lines = SplitLines(text);
  const std::string eol(LineEnd(lines));
  size_t h = 0;
  while (h < lines.size() && !IsSection(lines[h], section)) ++h;

  std::string out;
  if (h == lines.size()) {
    out = text;
    if (!out.empty() && out.back() != '\n') out += eol;
    if (!out.empty() && lines.back().kind != Kind::Blank) out += eol;
    out += "[" + std::string(section) + "]" + eol;
    for (const auto& [key, value] : values) out += key + "=" + value + eol;
    return out;
  }

  size_t end = SectionEnd(lines, h);
  size_t insertAfter = h;  // the section's last value line
  for (size_t i = h + 1; i < end; ++i)
    if (lines[i].kind == Kind::Value) insertAfter = i;
  std::vector<std::string> replaced(lines.size());
  std::vector<bool> isReplaced(lines.size(), false);
  std::string added;
  for (const auto& [key, value] : values) {
    size_t i = h + 1;
    while (i < end && !(lines[i].kind == Kind::Value && EqualsNoCase(lines[i].name, key))) ++i;
    if (i < end) {
      std::string_view lineEnd = lines[i].text.back() == '\n' ? std::string_view(eol) : std::string_view();
      replaced[i] = std::string(lines[i].name) + "=" + value + std::string(lineEnd);
      isReplaced[i] = true;
    } else {
      added += key + "=" + value + eol;
    }
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    out += isReplaced[i] ? std::string_view(replaced[i]) : lines[i].text;
    if (i == insertAfter && !added.empty()) {
      if (out.back() != '\n') out += eol;
      out += added;
    }
  }
  return out;
}

std::string RemoveIniSection(std::string_view text, std::string_view section) {
  std::vector<Line> lines = SplitLines(text);
  std::string out;
  for (size_t i = 0; i < lines.size();) {
    if (IsSection(lines[i], section)) {
      i = SectionEnd(lines, i);
      continue;
    }
    out += lines[i++].text;
  }
  return out;
}

bool IsIniValue(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

bool IsIniName(std::string_view name) {
  std::string_view t = Trim(name);
  return !t.empty() && IsIniValue(name) && name.find_first_of("=[]") == std::string_view::npos && t[0] != '#' &&
         t[0] != ';';
}

}  // namespace mdbodbc
