// The readable source form and the mdbwrite tool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "JetHeader.h"
#include "Readers.h"
#include "SourceFile.h"

namespace fs = std::filesystem;
using mdbw::ColumnType;
using mdbw::Database;
using mdbw::Value;

namespace {

// Starts with a UTF-8 byte order mark and uses CRLF line ends. It mixes the value forms: plain,
// quoted with escapes, a << block, NULL, nothing after the equals sign, and a column left out of a
// row. Names with an inner space, padded names and varying letter case are in there on purpose;
// the expected rows below depend on every one of these bytes.
const char kSource[] =
    "\xEF\xBB\xBF# sample\r\n"
    "[database]\r\n"
    "password = 318-20261221\r\n"
    "Sort Order = Chinese PRC\r\n"
    "\r\n"
    "[table 类别表]\r\n"
    "TYPE = text 50\r\n"
    "  注 释 =  MEMO  \r\n"
    "名称 = text\r\n"
    "\r\n"
    "[row]\r\n"
    "TYPE = 解表药\r\n"
    "注 释 = <<END\r\n"
    "first line\r\n"
    "\r\n"
    "# not a comment inside a block\r\n"
    "  indented = kept\r\n"
    "END\r\n"
    "名称 = NULL\r\n"
    "[ row ]\r\n"
    "TYPE = \"  a \\\"quoted\\\" text\\t\\\\ \\n\\r \"\r\n"
    "注 释 =\r\n"
    "[row]\r\n"
    "名称 =   plain text, with \"quotes\" inside = and # too   \r\n"
    "[table Second]\r\n"
    "A = text 1\r\n";

TEST(SourceFile, ParsesSettingsTablesAndEveryKindOfValue) {
  Database db = mdbw::ParseSource(kSource, "s.txt");
  EXPECT_EQ(db.password, "318-20261221");
  // The name "Chinese PRC" and the default give the same number, 2052.
  EXPECT_EQ(db.sortOrder, 2052);
  ASSERT_EQ(db.tables.size(), 2u);
  const mdbw::Table& t = db.tables[0];
  EXPECT_EQ(t.name, "类别表");
  ASSERT_EQ(t.columns.size(), 3u);
  EXPECT_EQ(t.columns[0].name, "TYPE");
  EXPECT_EQ(t.columns[0].type, ColumnType::Text);
  EXPECT_EQ(t.columns[0].maxChars, 50);
  EXPECT_EQ(t.columns[1].name, "注 释");
  EXPECT_EQ(t.columns[1].type, ColumnType::Memo);
  // Plain 'text' without a size means 255 characters.
  EXPECT_EQ(t.columns[2].maxChars, 255);
  // In the first row the block's lines are joined with CRLF, without one after the last line, and
  // lines that look like comments or settings stay text. In the second, "注 释 =" gives an empty
  // string while the omitted 名称 gives nullopt. In the third, outer spaces are trimmed but the
  // quotes stay, because the value does not begin with one.
  std::vector<std::vector<Value>> rows = {
      {"解表药", "first line\r\n\r\n# not a comment inside a block\r\n  indented = kept", std::nullopt},
      {"  a \"quoted\" text\t\\ \n\r ", "", std::nullopt},
      {std::nullopt, std::nullopt, "plain text, with \"quotes\" inside = and # too"},
  };
  EXPECT_EQ(t.rows, rows);
  EXPECT_EQ(db.tables[1].name, "Second");
  EXPECT_TRUE(db.tables[1].rows.empty());
}

// Uses bare LF line ends, where the other source has CRLF.
TEST(SourceFile, DefaultsWithoutDatabaseSection) {
  Database db = mdbw::ParseSource("[table T]\nA = memo\n[row]\nA = <<X\nX\n", "s");
  EXPECT_EQ(db.password, "");
  EXPECT_EQ(db.sortOrder, 2052);
  ASSERT_EQ(db.tables.at(0).rows.size(), 1u);
  // A block whose end marker follows at once is an empty text, not NULL.
  EXPECT_EQ(db.tables[0].rows[0][0], Value(""));
  // A sort order may be given by name in any of the tested letter cases or by number; "general"
  // and "1033" lead to the same value.
  EXPECT_EQ(mdbw::ParseSource("[database]\nsort order = general\n", "s").sortOrder, 1033);
  EXPECT_EQ(mdbw::ParseSource("[database]\nsort order = 1033\npassword =\n", "s").sortOrder, 1033);
}

// Each text is parsed under the name s.txt, and the message must begin with that name and the
// number of the line at fault.
TEST(SourceFile, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"A = b\n", "s.txt:1: 'A' outside of a section"},
      {"[database]\n\nsecret = x\n", "s.txt:3: unknown database setting 'secret'"},
      {"[database]\nsort order = 936\n", "s.txt:2: unknown sort order '936'"},
      {"[database]\n[database]\n", "s.txt:2: a second [database] section"},
      {"[tables x]\n", "s.txt:1: unknown section '[tables x]'"},
      {"[table x\n", "s.txt:1: a section line must end with ']'"},
      {"[table]\n", "s.txt:1: [table] needs a table name"},
      {"[row]\n", "s.txt:1: [row] before any [table]"},
      {"[table T]\n[row]\n", "s.txt:2: table 'T' has no columns"},
      {"[table T]\nA = number\n", "s.txt:2: column 'A': expected 'text', 'text N' or 'memo'"},
      {"[table T]\nA = text 0\n", "s.txt:2: Text size '0' is not a number from 1 to 255"},
      {"[table T]\nA = text 256\n", "s.txt:2: Text size '256'"},
      {"[table T]\nA = text x\n", "s.txt:2: Text size 'x'"},
      {"[table T]\nA = memo 5\n", "s.txt:2: column 'A': expected"},
      {"[table T]\nA = text\na = memo\n", "s.txt:3: column 'a' is given twice"},
      {"[table T]\nA = text\n[row]\nA = 1\n[table T]\nB = text\n", nullptr},
      {"[table T]\nA = text\n[row]\nB = 1\n", "s.txt:4: table 'T' has no column 'B'"},
      {"[table T]\nA = text\n[row]\nA = 1\nA = 2\n", "s.txt:5: column 'A' is given twice in this row"},
      {"[table T]\nA = text\n[row]\nA = 1\nB = text\n", "s.txt:5: table 'T' has no column 'B'"},
      {"[table T]\nA = text\n[row]\nno equals sign\n", "s.txt:4: expected 'name = value'"},
      {"[table T]\nA = text\n[row]\n = x\n", "s.txt:4: a name is missing"},
      {"[table T]\nA = memo\n[row]\nA = <<END\nline\nEND \n", "s.txt:4: no line 'END' ends this block"},
      {"[table T]\nA = memo\n[row]\nA = <<\n", "s.txt:4: '<<' needs an end marker"},
      {"[table T]\nA = text\n[row]\nA = \"open\n", "s.txt:4: the quoted text has no closing"},
      {"[table T]\nA = text\n[row]\nA = \"a\" b\n", "s.txt:4: text after the closing"},
      {"[table T]\nA = text\n[row]\nA = \"\\x\"\n", "s.txt:4: unknown escape '\\x'"},
      {"[table T]\nA = memo\n[row]\nA = <<E\nE\nA = 2\n", "s.txt:6: column 'A' is given twice in this row"},
  };
  for (const Case& c : cases) {
    if (!c.message) {
      EXPECT_NO_THROW(mdbw::ParseSource(c.text, "s.txt")) << c.text;
      continue;
    }
    try {
      mdbw::ParseSource(c.text, "s.txt");
      // Reached only when the parser did not throw.
      ADD_FAILURE() << c.text << ": accepted";
    } catch (const std::runtime_error& e) {
      // Only the start is compared, so some cases list a shortened message.
      EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << c.text << "\n" << e.what();
    }
  }
}

// Gives each test its own temporary directory, removed with its contents afterwards, so tests
// cannot see each other's files.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "mdbwrite-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so tmpl holds the real directory name only after
    // this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    // Binary mode keeps CRLF as written. The temporary stream closes at the end of this statement,
    // so the file is complete before a tool reads it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(ToolTest, WritesTheDatabaseOfTheSource) {
  std::string src = Write("s.txt", kSource);
  std::string out = (dir_ / "out.mdb").string();
  readers::Run r = readers::Exec({MDBWRITE, src, out});
  ASSERT_EQ(r.status, 0) << r.err;
  // Success is silent on standard output.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readers::MdbTables(out), (std::vector<std::string>{"类别表", "Second"}));
  Database db = mdbw::ParseSource(kSource, "s.txt");
  readers::LibTable lib = readers::LibMdbRead(out, "类别表");
  // Read through libmdb rather than mdb-export, because the second row holds an empty memo that
  // must not come back as NULL.
  EXPECT_EQ(lib.rows, db.tables[0].rows);
  std::string bytes = Read(out);
  jet::Header h = jet::DecodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // The header must hold the password as wide text, equal to the one in the source.
  EXPECT_EQ(h.password, u"318-20261221");
  EXPECT_EQ(h.sortOrder, 2052);
}

TEST_F(ToolTest, PrintsThePassword) {
  std::string src = Write("s.txt", kSource);
  readers::Run r = readers::Exec({MDBWRITE, "--print-password", src});
  ASSERT_EQ(r.status, 0) << r.err;
  // Exact match: the password and one line break, with nothing around them for a caller to strip.
  EXPECT_EQ(r.out, "318-20261221\n");
}

// The output file starts as "old" and is read again after each failing run, so a tool that
// truncates it before checking its input would be caught.
TEST_F(ToolTest, BadSourceFailsAndKeepsTheOldFile) {
  std::string out = Write("out.mdb", "old");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  // This one has valid syntax but a value of three characters for a column of two; the next names
  // an unknown column type and fails while being parsed.
  std::string bad = Write("bad.txt", "[table T]\nA = text 2\n[row]\nA = abc\n");
  std::string broken = Write("broken.txt", "[table T]\nA = blob\n");
  // Status 1 stands for input that cannot be used, 2 for wrong arguments, which print the usage
  // text.
  const Case cases[] = {
      {{MDBWRITE, bad, out}, 1, "mdbwrite: the value of column 'A' in row 1 of table 'T' is longer than 2 characters"},
      {{MDBWRITE, broken, out}, 1, "mdbwrite: "},
      {{MDBWRITE, (dir_ / "missing.txt").string(), out}, 1, "mdbwrite: cannot read "},
      {{MDBWRITE, "--print-password", broken}, 1, "mdbwrite: "},
      {{MDBWRITE, bad}, 2, "usage: mdbwrite SOURCE.txt OUT.mdb"},
      {{MDBWRITE}, 2, "usage:"},
      {{MDBWRITE, "--other", bad}, 2, "usage:"},
  };
  for (const Case& c : cases) {
    readers::Run r = readers::Exec(c.args);
    // The last argument identifies the case when a check fails.
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Read(out), "old");
  }
  // Searched for anywhere in the message, because the temporary directory's path may come before
  // the file name.
  EXPECT_NE(readers::Exec({MDBWRITE, broken, out}).err.find("broken.txt:2: column 'A'"), std::string::npos);
}

}  // namespace
