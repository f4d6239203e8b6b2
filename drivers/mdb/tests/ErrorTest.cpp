// Failures: each gives a diagnostic with its SQLSTATE and a clear text; a damaged file never crashes
// the process; the file is never written.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "OdbcClient.h"

namespace {

// The file is written at the first call and shared by the tests below. Those that need damage
// change a copy of its bytes and write that under another name, so this one must stay as it is.
const std::string& GoodFile() {
  static const std::string path = WriteDatabase("errors.mdb", HerbDatabase());
  return path;
}

// One statement that must fail: state is compared whole, text only has to occur somewhere in the
// message.
struct StatementCase {
  const char* sql;
  const char* state;
  const char* text;  // part of the message
};

class StatementErrors : public ::testing::TestWithParam<StatementCase> {};

std::string StatementCaseName(const ::testing::TestParamInfo<StatementCase>& info) {
  // Names go by position and must keep the order of the Values list below: a case put in the
  // middle needs its name at the same place, or the later cases take the wrong names. A case past
  // the end is named by its number, the seventeenth as "Case16". GoogleTest needs the names to be
  // unique.
  static const char* const names[] = {"NoTable",    "NoColumn", "NoColumnInWhere", "Syntax", "Unfinished",
                                      "Delete",     "SecondStatement", "Attach", "Empty", "Vacuum",
                                      "Reindex",    "ReindexTable", "Pragma", "Fts3Tokenizer",
                                      "Fts3TokenizerReplace", "LoadExtension"};
  return info.index < std::size(names) ? names[info.index] : "Case" + std::to_string(info.index);
}

TEST_P(StatementErrors, ReportStateAndText) {
  const StatementCase& c = GetParam();
  // Both sets of ODBC functions must report the same state and text, each on a connection of its
  // own.
  for (Api api : {Api::Wide, Api::Ansi}) {
    OdbcClient client(api);
    ASSERT_FALSE(client.Connect(FileConnection(GoodFile())));
    auto f = client.Fails(c.sql);
    // Fatal, because f is empty when the statement succeeds and the lines below read through it.
    ASSERT_TRUE(f) << c.sql;
    EXPECT_EQ(f->rc, SQL_ERROR);
    EXPECT_EQ(f->diag.state, c.state) << f->diag.message;
    EXPECT_NE(f->diag.message.find(c.text), std::string::npos) << f->diag.message;
    // The connection stays usable.
    EXPECT_EQ(client.Query("select count(*) from RK_XYYJC_TYPE")[0][0], "8");
  }
}

// "select 1; delete ..." must fail for the text after the first statement, not for the delete, so
// its expected text differs from the plain delete. The tokenizer function is tried in small
// letters with one argument and in capitals with two, and both must give the same message.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatementErrors,
    ::testing::Values(StatementCase{"select * from NO_SUCH_TABLE", "42S02", "Table 'NO_SUCH_TABLE' not found"},
                      StatementCase{"select 药名 from RK_XYYJC_CONTENT", "42S22", "Column '药名' not found"},
                      StatementCase{"select TYPE from RK_XYYJC_TYPE where NOPE=?", "42S22", "Column 'NOPE' not found"},
                      StatementCase{"selec TYPE from RK_XYYJC_TYPE", "42000", "Syntax error"},
                      StatementCase{"select TYPE from RK_XYYJC_TYPE order by", "42000", "Syntax error"},
                      StatementCase{"delete from RK_XYYJC_TYPE", "42000", "read-only"},
                      StatementCase{"select 1; delete from RK_XYYJC_TYPE", "42000", "after the end"},
                      StatementCase{"attach database 'x.db' as x", "42000", "read-only"},
                      StatementCase{"", "42000", "empty"},
                      StatementCase{"vacuum", "42000", "read-only"},
                      StatementCase{"reindex", "42000", "read-only"},
                      StatementCase{"reindex RK_XYYJC_TYPE", "42000", "read-only"},
                      StatementCase{"pragma writable_schema=1", "42000", "read-only"},
                      StatementCase{"select fts3_tokenizer('simple')", "42000", "fts3_tokenizer() cannot be used"},
                      StatementCase{"select FTS3_TOKENIZER('simple', x'0102030405060708')", "42000",
                                    "fts3_tokenizer() cannot be used"},
                      StatementCase{"select load_extension('/tmp/x.so')", "42000", "load_extension() cannot be used"}),
    StatementCaseName);

struct ConnectCase {
  const char* name;
  // A function and not a path, so the file is made when the test runs and not when the list of
  // cases is built.
  std::string (*makeFile)();  // returns the DBQ path
  const char* password;
  const char* state;
  const char* text;
};

std::string Missing() { return SandboxPath("no-such-file.mdb"); }
std::string TextFile() {
  WriteBytes(SandboxPath("text.mdb"), "this is not a database\n");
  return SandboxPath("text.mdb");
}
std::string EmptyFile() {
  WriteBytes(SandboxPath("empty.mdb"), "");
  return SandboxPath("empty.mdb");
}
std::string Truncated() {
  std::string bytes = ReadBytes(GoodFile());
  // Half of a file of whole 4096-byte pages is a multiple of 2048, so the extra 100 bytes put the
  // cut inside a page.
  WriteBytes(SandboxPath("truncated.mdb"), bytes.substr(0, bytes.size() / 2 + 100));
  return SandboxPath("truncated.mdb");
}
std::string CutAtPage() {
  std::string bytes = ReadBytes(GoodFile());
  // Keeps pages 0 and 1, 8192 bytes. The size is still a whole number of pages, but page 2 with
  // the catalog's table definition is gone.
  WriteBytes(SandboxPath("cut.mdb"), bytes.substr(0, 4096 * 2));
  return SandboxPath("cut.mdb");
}
std::string FlippedSignature() {
  std::string bytes = ReadBytes(GoodFile());
  bytes[4] ^= 0x01;  // "Standard Jet DB" becomes "Rtandard Jet DB"
  WriteBytes(SandboxPath("flipped-signature.mdb"), bytes);
  return SandboxPath("flipped-signature.mdb");
}
std::string FlippedCatalog() {
  std::string bytes = ReadBytes(GoodFile());
  // Byte 8192 is the first of page 2. The header page stays intact, so the file is still
  // recognised and the damage has to be found in the catalog.
  bytes[2 * 4096] ^= 0x02;  // the page type of the catalog's table definition
  WriteBytes(SandboxPath("flipped-catalog.mdb"), bytes);
  return SandboxPath("flipped-catalog.mdb");
}
std::string Jet3() {
  std::string bytes = ReadBytes(GoodFile());
  // Everything else stays as in the good file, so the error must come from this byte.
  bytes[0x14] = 0;  // the version of the format: 0 is Jet 3, 1 Jet 4
  WriteBytes(SandboxPath("jet3.mdb"), bytes);
  return SandboxPath("jet3.mdb");
}
// A path that exists but is no file: the expected text is that of a wrong file, not of a missing
// one.
std::string Folder() { return Sandbox().Folder(); }
std::string Good() { return GoodFile(); }

class ConnectErrors : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectErrors, ReportStateAndText) {
  const ConnectCase& c = GetParam();
  std::string path = c.makeFile();
  for (Api api : {Api::Wide, Api::Ansi}) {
    OdbcClient client(api);
    auto f = client.Connect(FileConnection(path, c.password));
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(f->diag.state, c.state) << f->diag.message;
    EXPECT_NE(f->diag.message.find(c.text), std::string::npos) << f->diag.message;
    // The password never appears in a message.
    if (*c.password) {
      // The empty password is left out because find("") gives 0 for any text, and the check would
      // fail.
      EXPECT_EQ(f->diag.message.find(c.password), std::string::npos);
    }
  }
}

// Password failures give 28000 and the other cases 08001. The damaged files and the Jet 3 file are
// opened with the right password, so that a password error cannot hide the one expected.
// "PasswordPrefix" lacks only the last character, which catches a comparison that stops at the
// shorter text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectErrors,
    ::testing::Values(ConnectCase{"WrongPassword", Good, "246-13579087", "28000", "Not a valid password"},
                      ConnectCase{"NoPassword", Good, "", "28000", "Not a valid password"},
                      ConnectCase{"PasswordPrefix", Good, "246-1357908", "28000", "Not a valid password"},
                      ConnectCase{"MissingFile", Missing, "975-31086420", "08001", "Could not find file"},
                      ConnectCase{"Folder", Folder, "975-31086420", "08001", "not an Access database file"},
                      ConnectCase{"TextFile", TextFile, "975-31086420", "08001", "not an Access database file"},
                      ConnectCase{"EmptyFile", EmptyFile, "975-31086420", "08001", "not an Access database file"},
                      ConnectCase{"Truncated", Truncated, "246-13579086", "08001", "damaged"},
                      ConnectCase{"CutAtAPage", CutAtPage, "246-13579086", "08001", "damaged"},
                      ConnectCase{"FlippedSignature", FlippedSignature, "975-31086420", "08001", "not an Access database file"},
                      ConnectCase{"FlippedCatalog", FlippedCatalog, "246-13579086", "08001", "damaged"},
                      ConnectCase{"Jet3", Jet3, "246-13579086", "08001", "format that is not read (Jet 3)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every single-bit damage of the file, sampled across all pages, gives an error or a result, never a
// crash (a crash ends this test process).
TEST(DamagedFile, BitFlipsAnywhereNeverCrash) {
  const std::string good = ReadBytes(GoodFile());
  const std::string path = SandboxPath("flip.mdb");
  int failures = 0, runs = 0;
  // Starts after the header page. The step of 61 is odd, so pos % 8 goes 0, 5, 2, 7, 4, 1, 6, 3
  // and all eight bits get their turn; it makes about 67 flips in each page of 4096 bytes.
  for (size_t pos = 4096; pos < good.size(); pos += 61) {
    // A new copy each time, so that one bit alone is wrong in each run.
    std::string bytes = good;
    bytes[pos] = static_cast<char>(bytes[pos] ^ (1 << (pos % 8)));
    WriteBytes(path, bytes);
    OdbcClient c(Api::Wide);
    ++runs;
    // A refused connection counts as one failure and leaves no statements to try; after a
    // connection each of the two statements can add one.
    if (c.Connect(FileConnection(path))) {
      ++failures;
      continue;
    }
    for (const char* sql : {"select TYPE from RK_XYYJC_TYPE order by TYPE", "select * from RK_XYYJC_CONTENT"})
      if (c.Fails(sql)) ++failures;
  }
  // Guards against a loop that hardly ran: 101 runs need a file longer than 4096 + 100 * 61 =
  // 10196 bytes.
  EXPECT_GT(runs, 100);
  // Only recorded in the test report, since both an error and a result are accepted.
  RecordProperty("failures", failures);
}

TEST(Diagnostics, StayReadableUntilTheNextCallOnTheHandle) {
  OdbcClient c(Api::Wide);
  ASSERT_FALSE(c.Connect(FileConnection(GoodFile())));
  // Two statements on one connection: the diagnostics belong to the handle, so success on one must
  // leave the record of the other alone.
  SQLHSTMT bad, other;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.Dbc(), &bad), SQL_SUCCESS);
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.Dbc(), &other), SQL_SUCCESS);
  std::u16string sql = U16("select * from NOPE");
  ASSERT_EQ(SQLExecDirectW(bad, reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS), SQL_ERROR);
  std::u16string ok = U16("select TYPE from RK_XYYJC_TYPE");
  ASSERT_EQ(SQLExecDirectW(other, reinterpret_cast<SQLWCHAR*>(ok.data()), SQL_NTS), SQL_SUCCESS);
  // Read twice, because reading a record must not use it up.
  for (int i = 0; i < 2; ++i) {
    Diag d = OdbcClient::FirstDiag(SQL_HANDLE_STMT, bad, Api::Wide);
    EXPECT_EQ(d.state, "42S02");
    SQLINTEGER count = 0;
    // Record 0 is the header of the diagnostics, which holds the number of records.
    EXPECT_EQ(SQLGetDiagFieldW(SQL_HANDLE_STMT, bad, 0, SQL_DIAG_NUMBER, &count, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(count, 1);
  }
  // The ANSI form of the same record.
  Diag a = OdbcClient::FirstDiag(SQL_HANDLE_STMT, bad, Api::Ansi);
  EXPECT_EQ(a.state, "42S02");
  EXPECT_NE(a.message.find("Table 'NOPE' not found"), std::string::npos);
  // The next call on the handle clears them.
  ASSERT_EQ(SQLExecDirectW(bad, reinterpret_cast<SQLWCHAR*>(ok.data()), SQL_NTS), SQL_SUCCESS);
  // An empty state means that there is no record.
  EXPECT_EQ(OdbcClient::FirstDiag(SQL_HANDLE_STMT, bad, Api::Wide).state, "");
  SQLFreeHandle(SQL_HANDLE_STMT, bad);
  SQLFreeHandle(SQL_HANDLE_STMT, other);
}

TEST(ReadOnly, TheFileIsNeverWritten) {
  std::string path = WriteDatabase("untouched.mdb", HerbDatabase());
  std::string before = ReadBytes(path);
  {
    // The block ends the connection before the bytes are compared, so a write made while
    // disconnecting would show as well.
    OdbcClient c(Api::Wide);
    ASSERT_FALSE(c.Connect(FileConnection(path)));
    c.Query("select * from RK_XYYJC_CONTENT");
    EXPECT_TRUE(c.Fails("delete from RK_XYYJC_CONTENT"));
    EXPECT_TRUE(c.Fails("update RK_XYYJC_TYPE set TYPE='x'"));
    EXPECT_TRUE(c.Fails("insert into RK_XYYJC_TYPE values ('x')"));
    EXPECT_TRUE(c.Fails("drop table RK_XYYJC_TYPE"));
    EXPECT_EQ(c.Query("select count(*) from RK_XYYJC_TYPE")[0][0], "8");
  }
  // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
  EXPECT_TRUE(ReadBytes(path) == before);
}

}  // namespace

namespace {

// SQL_ATTR_QUERY_TIMEOUT: a statement that would run for minutes stops with HYT00; the connection
// and the statement handle stay usable, and without a limit statements run to their end.
TEST(QueryTimeout, StopsALongStatement) {
  OdbcClient c(Api::Wide);
  ASSERT_FALSE(c.Connect(FileConnection(GoodFile())));
  SQLHSTMT st;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.Dbc(), &st), SQL_SUCCESS);
  // The attribute is an integer passed in place of the pointer: 1 second.
  ASSERT_EQ(SQLSetStmtAttrW(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0), SQL_SUCCESS);
  // Ten billion numbers joined with the 8 rows of the table make 80 billion rows to count, far
  // more than one second allows.
  std::u16string endless = U16(
      "with recursive n(x) as (select 1 union all select x + 1 from n where x < 10000000000) "
      "select count(*) from n, RK_XYYJC_TYPE");
  EXPECT_EQ(SQLExecDirectW(st, reinterpret_cast<SQLWCHAR*>(endless.data()), SQL_NTS), SQL_ERROR);
  Diag d = OdbcClient::FirstDiag(SQL_HANDLE_STMT, st, Api::Wide);
  EXPECT_EQ(d.state, "HYT00") << d.message;
  std::u16string quick = U16("select count(*) from RK_XYYJC_TYPE");
  // The limit of one second still holds on this handle; the quick statement has to end within it.
  EXPECT_EQ(SQLExecDirectW(st, reinterpret_cast<SQLWCHAR*>(quick.data()), SQL_NTS), SQL_SUCCESS);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  EXPECT_EQ(c.Query("select count(*) from RK_XYYJC_CONTENT")[0][0], "11");
}

}  // namespace
