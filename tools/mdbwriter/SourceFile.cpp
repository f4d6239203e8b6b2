/*
 * Turns the line-based source text into a Database in one forward pass. The text is first split
 * into lines; Run then walks them, and the current section decides whether a "name = value" line
 * is a setting, a column or a cell of the newest row. Section lines change that state and append
 * tables and rows. A value may be a block of several lines, in which case reading it moves the
 * shared line index on. That index also gives the position in error texts, so it must point at the
 * offending line when Fail is called.
 */
#include "SourceFile.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace mdbw {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Changes ASCII letters alone. The bytes of multi-byte UTF-8 characters are 0x80 or above, so they
// pass through intact.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

class Parser {
 public:
  Parser(const std::string& text, std::string file) : file_(std::move(file)) {
    // A byte order mark left in place would stick to the first line, and a "[database]" there
    // would no longer start with '['.
    std::string t = text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
    std::istringstream in(t);
    std::string line;
    while (std::getline(in, line)) {
      // getline splits at LF, so the CR of a CR LF ending is still there. Left in, it would keep a
      // block's end marker from matching.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
  }

  Database Run() {
    // Value can set line_ to the end marker of a block; the increment then continues with the line
    // after it.
    for (line_ = 0; line_ < lines_.size(); ++line_) {
      std::string l = Trim(lines_[line_]);
      if (l.empty() || l[0] == '#') continue;
      if (l.front() == '[') {
        Section(l);
        continue;
      }
      // Splitting at the first '=' lets a value contain '=' but not a name.
      size_t eq = l.find('=');
      if (eq == std::string::npos) Fail("expected 'name = value' or a [section]");
      std::string key = Trim(l.substr(0, eq));
      std::string rest = Trim(l.substr(eq + 1));
      if (key.empty()) Fail("a name is missing before '='");
      switch (section_) {
        case In::None: Fail("'" + key + "' outside of a section");
        case In::Database: DatabaseSetting(key, rest); break;
        case In::Table: ColumnLine(key, rest); break;
        case In::Row: RowValue(key, rest); break;
      }
    }
    // The result is moved out, so a Parser is good for one Run.
    return std::move(db_);
  }

 private:
  enum class In { None, Database, Table, Row };

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(file_ + ":" + std::to_string(line_ + 1) + ": " + what);
  }

  void Section(const std::string& l) {
    if (l.back() != ']') Fail("a section line must end with ']'");
    // A lone "[" has already failed the test above, so the length is at least 2 here.
    std::string inner = Trim(l.substr(1, l.size() - 2));
    std::string word = inner.substr(0, inner.find_first_of(" \t"));
    // The argument keeps its case and inner blanks: "[Table My Data]" gives the word "table" and
    // the name "My Data".
    std::string arg = Trim(inner.substr(word.size()));
    word = Lower(word);
    if (word == "database" && arg.empty()) {
      if (sawDatabase_) Fail("a second [database] section");
      sawDatabase_ = true;
      section_ = In::Database;
    } else if (word == "table") {
      if (arg.empty()) Fail("[table] needs a table name");
      db_.tables.push_back(Table{arg, {}, {}});
      section_ = In::Table;
    } else if (word == "row" && arg.empty()) {
      if (db_.tables.empty()) Fail("[row] before any [table]");
      // Columns must be complete before the first row. A later [table] line starts a new table, so
      // rows and given_ keep the size of the column list.
      if (db_.tables.back().columns.empty()) Fail("table '" + db_.tables.back().name + "' has no columns");
      Table& t = db_.tables.back();
      // The new row starts with NULL in each column, which is what a column left out keeps.
      t.rows.emplace_back(t.columns.size());
      given_.assign(t.columns.size(), false);
      section_ = In::Row;
    } else {
      Fail("unknown section '" + l + "' (expected [database], [table NAME] or [row])");
    }
  }

  void DatabaseSetting(const std::string& key, const std::string& rest) {
    std::string k = Lower(key);
    if (k == "password") {
      // An unquoted NULL gives the empty password.
      db_.password = Value(rest).value_or("");
    } else if (k == "sort order") {
      std::string v = Lower(rest);
      if (v == "2052" || v == "chinese prc")
        db_.sortOrder = 2052;
      else if (v == "1033" || v == "general")
        db_.sortOrder = 1033;
      else
        Fail("unknown sort order '" + rest + "' (expected 2052, Chinese PRC, 1033 or General)");
    } else {
      Fail("unknown database setting '" + key + "' (expected password or sort order)");
    }
  }

  void ColumnLine(const std::string& key, const std::string& rest) {
    Table& t = db_.tables.back();
    std::istringstream in(rest);
    std::string type, size, extra;
    in >> type >> size >> extra;
    type = Lower(type);
    Column c{key, ColumnType::Text, 255};
    if (type == "memo" && size.empty()) {
      c.type = ColumnType::Memo;
    } else if (type == "text" && extra.empty()) {
      if (!size.empty()) {
        // At most three digits reach stoi, so it can neither overflow nor see a sign.
        if (size.find_first_not_of("0123456789") != std::string::npos || size.size() > 3)
          Fail("Text size '" + size + "' is not a number from 1 to 255");
        c.maxChars = std::stoi(size);
        if (c.maxChars < 1 || c.maxChars > 255) Fail("Text size '" + size + "' is not a number from 1 to 255");
      }
    } else {
      Fail("column '" + key + "': expected 'text', 'text N' or 'memo'");
    }
    // Names that differ just in ASCII case clash here, while RowValue wants the exact spelling.
    for (const Column& other : t.columns)
      if (Lower(other.name) == Lower(key)) Fail("column '" + key + "' is given twice");
    t.columns.push_back(c);
  }

  void RowValue(const std::string& key, const std::string& rest) {
    Table& t = db_.tables.back();
    size_t i = 0;
    while (i < t.columns.size() && t.columns[i].name != key) ++i;
    if (i == t.columns.size()) Fail("table '" + t.name + "' has no column '" + key + "'");
    // The row itself cannot tell this, since an explicit NULL looks like a column not yet given.
    if (given_[i]) Fail("column '" + key + "' is given twice in this row");
    given_[i] = true;
    t.rows.back()[i] = Value(rest);
  }

  // A value: NULL, a quoted text, a block up to an end marker, or the plain rest of the line.
  mdbw::Value Value(const std::string& rest) {
    if (rest == "NULL") return std::nullopt;
    if (rest.starts_with("<<")) {
      std::string marker = Trim(rest.substr(2));
      if (marker.empty()) Fail("'<<' needs an end marker, as in '<<END'");
      size_t start = line_;
      std::string v;
      for (size_t n = line_ + 1;; ++n) {
        if (n >= lines_.size()) {
          line_ = start;
          Fail("no line '" + marker + "' ends this block");
        }
        // The marker was trimmed but the line is not, so an indented "END" still belongs to the
        // text.
        if (lines_[n] == marker) {
          line_ = n;
          return v;
        }
        // The break goes between lines: "a" and "b" give "a\r\nb", and a marker directly below the
        // opening gives the empty text.
        if (n > start + 1) v += "\r\n";
        v += lines_[n];
      }
    }
    if (rest.starts_with("\"")) {
      std::string v;
      size_t i = 1;
      for (; i < rest.size() && rest[i] != '"'; ++i) {
        if (rest[i] != '\\') {
          v += rest[i];
          continue;
        }
        // A backslash as the last character ends the loop with i at the end, which is reported as
        // a missing closing quote.
        if (++i >= rest.size()) break;
        switch (rest[i]) {
          case '\\': v += '\\'; break;
          case '"': v += '"'; break;
          case 'n': v += '\n'; break;
          case 'r': v += '\r'; break;
          case 't': v += '\t'; break;
          default: Fail(std::string("unknown escape '\\") + rest[i] + "' (known: \\\\ \\\" \\n \\r \\t)");
        }
      }
      if (i >= rest.size()) Fail("the quoted text has no closing '\"'");
      if (i + 1 != rest.size()) Fail("text after the closing '\"'");
      return v;
    }
    return rest;
  }

  std::string file_;
  std::vector<std::string> lines_;
  size_t line_ = 0;
  In section_ = In::None;
  bool sawDatabase_ = false;
  std::vector<bool> given_;
  Database db_;
};

}  // namespace

Database ParseSource(const std::string& text, const std::string& fileName) {
  return Parser(text, fileName).Run();
}

Database ReadSourceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return ParseSource(s.str(), path);
}

}  // namespace mdbw
