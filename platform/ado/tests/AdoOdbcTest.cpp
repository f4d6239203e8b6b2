// The ADO layer on the real path: the unixODBC driver manager and installer, the project's Access
// driver, and .mdb files written for each test, in a private ODBC configuration.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HerbTables.h"
#include "OdbcSandbox.h"
#include "RawOdbc.h"
#include "ado/ADODB.h"
#include "win/CodePage.h"
#include "win/OdbcInst.h"

namespace {

// Points to a local of main, which outlives the test run; it is set before the first test starts.
OdbcSandbox* gSandbox = nullptr;

// Test texts are written in UTF-8 and handed to the layer in GBK, as the program's texts are.
AnsiString G(const std::string& utf8) { return win::Utf8ToAnsi(utf8); }
std::string U(const AnsiString& gbk) { return win::AnsiToUtf8(gbk); }

constexpr const char* kPassword = "123-45678901";  // of the fixture databases only

// Positions matter here: 0 is the category, 1 the herb name, and the fixture below overwrites 3,
// 4, 5, 12 and 13 by index.
const std::vector<std::string>& kContentColumns = mdbw::HerbColumns();

// Each segment carries its own number, so a lost, repeated or swapped chunk changes the text. The
// loop stops at the first size of 300000 bytes or more, and the closing character shows that the
// end was not cut off.
std::string LongText() {
  std::string s;
  for (int i = 0; s.size() < 300000; ++i) s += "第" + std::to_string(i) + "段：补气养血，abc；";
  return s + "完";
}

// Fills every column from the third on with the tag followed by the column's own name, so a value
// read from the wrong row or column is recognised. With the tag "甘草的", the column 附注 holds
// "甘草的附注".
std::vector<mdbw::Value> Herb(const std::string& type, const std::string& name, const std::string& tag) {
  std::vector<mdbw::Value> row{type, name};
  for (size_t i = 2; i < kContentColumns.size(); ++i) row.push_back(tag + kContentColumns[i]);
  return row;
}

// The herb database's two tables with a few categories and herbs, and the values the tests look at.
mdbw::Database HerbDatabase() {
  mdbw::Table types{"RK_XYYJC_TYPE", {{"TYPE", mdbw::ColumnType::Text, 50}}, {}};
  // Stored out of sorted order, so the queries with "order by" have something to sort. 空部 gets no
  // herb below and serves as the category with an empty result.
  for (const char* t : {"藤部", "草部", "木部", "空部", "引号部"}) types.rows.push_back({std::string(t)});

  mdbw::Table content{"RK_XYYJC_CONTENT", {}, {}};
  // Columns 0 to 5, 8, 9 and 11 are Text and the others Memo. Column 12 has to be Memo, since the
  // long text is far beyond the 255 characters of a Text column.
  for (size_t i = 0; i < kContentColumns.size(); ++i)
    content.columns.push_back({kContentColumns[i], i < 6 || i == 8 || i == 9 || i == 11 ? mdbw::ColumnType::Text
                                                                                         : mdbw::ColumnType::Memo,
                               255});
  content.rows.push_back(Herb("草部", "人参", "人参的"));
  content.rows.push_back(Herb("草部", "甘草", "甘草的"));
  content.rows.push_back(Herb("草部", "黄芪", "黄芪的"));
  content.rows.push_back(Herb("木部", "肉桂", "肉桂的"));
  auto quoted = Herb("引号部", "O'Brien \"x\"; --", "引号的");
  content.rows.push_back(quoted);
  // With an empty tag, the columns that are not overwritten below hold just their column name.
  auto blanks = Herb("木部", "空值", "");
  blanks[3] = "  inner  blanks  ";  // 英文名称
  blanks[4] = "";                   // 别名: empty
  blanks[5] = " \t\r\n";            // 来源: blanks and line breaks only
  blanks[13] = std::nullopt;        // 附注: NULL
  content.rows.push_back(blanks);
  auto longRow = Herb("藤部", "长文", "长文的");
  longRow[12] = LongText();  // 功能主治
  content.rows.push_back(longRow);

  mdbw::Database db;
  db.tables = {types, content};
  db.password = kPassword;
  db.sortOrder = 2052;
  return db;
}

// A folder with double-byte characters in its name, holding the fixture files.
std::string FixtureFolder() {
  std::string dir = gSandbox->Folder() + "/药鉴 数据";
  std::filesystem::create_directories(dir);
  return dir;
}

// The file is written only when it is absent, so the tests share it: they may read it, but a test
// that changed it would disturb those that run later.
std::string WriteHerbDatabase(const std::string& fileName = "QH_XYYJC.mdb") {
  std::string path = FixtureFolder() + "/" + fileName;
  if (!std::filesystem::exists(path)) mdbw::WriteMdb(path, HerbDatabase());
  return path;
}

// The attribute string of the program's registration, for a database file (UTF-8 path).
AnsiString Attributes(const std::string& dsn, const std::string& mdbPath, const std::string& password) {
  std::string dir = std::filesystem::path(mdbPath).parent_path().string();
  return G("DSN=" + dsn + ";DBQ=" + mdbPath + ";DefaultDir=" + dir +
           ";FIL=MS Access;MaxBufferSize=2048;PageTimeout=5;Description=栖禾岫云药鉴系统;PWD=" + password);
}

// The password can be replaced to register a data source whose connection must fail later; the
// registration itself is still expected to return true.
win::BOOL Register(const std::string& dsn, const std::string& mdbPath, const std::string& password = kPassword) {
  return win::SQLConfigDataSource(reinterpret_cast<win::HWND>(1), ODBC_ADD_DSN, OdbcSandbox::kDriverName,
                                  Attributes(dsn, mdbPath, password).c_str());
}

// Holds no password and no file: both come from the attributes stored under the data source name
// by Register.
AnsiString ByDsn(const std::string& dsn) {
  return G("Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + dsn);
}

// Names the driver and the file directly, so tests that use it need no registered data source.
AnsiString ByFile(const std::string& mdbPath, const std::string& password = kPassword) {
  return G("Provider=MSDASQL.1;Driver={" + std::string(OdbcSandbox::kDriverName) + "};DBQ=" + mdbPath +
           ";PWD=" + password);
}

// Reads from the current row to the end and leaves the query there, so a second call without
// reopening gives an empty list.
std::vector<std::string> Column(TADOQuery& q, const char* field) {
  std::vector<std::string> values;
  for (; !q.Eof(); q.Next()) values.push_back(U(q.FieldByName(G(field))->AsString()));
  return values;
}

// Each test gets a new connection that is configured but not opened. The queries are locals of the
// test body, so they are destroyed before the connection they are bound to.
class AdoDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = WriteHerbDatabase();
    connection_ = std::make_unique<TADOConnection>(nullptr);
    connection_->SetConnectionString(ByFile(path_));
  }
  // Returns a query that is bound but not open, which leaves the test room to fill the parameters
  // by name before Open.
  std::unique_ptr<TADOQuery> Query(const char* sql) {
    auto q = std::make_unique<TADOQuery>(nullptr);
    q->SetConnection(connection_.get());
    q->SQL()->SetText(G(sql));
    return q;
  }
  std::string path_;
  std::unique_ptr<TADOConnection> connection_;
};

// ---- registration ----

TEST(AdoRegistration, RegisteredDataSourceLeadsTheConnectionToTheDatabase) {
  std::string path = WriteHerbDatabase();
  ASSERT_TRUE(Register("VAVEDAR", path));
  std::string ini = gSandbox->ReadUserIni();
  EXPECT_NE(ini.find("[VAVEDAR]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("栖禾岫云药鉴系统"), std::string::npos) << ini;  // the Chinese text arrived whole
  EXPECT_NE(ini.find(path), std::string::npos) << ini;

  TADOConnection connection(nullptr);
  connection.SetProvider("MSDASQL.1");
  connection.SetConnectionString(ByDsn("VAVEDAR"));
  TADOQuery q(nullptr);
  q.SetConnection(&connection);
  q.SQL()->SetText("Select TYPE From RK_XYYJC_TYPE order by TYPE ");
  q.Open();
  // The expected order is by pinyin: cao, kong, mu, teng, yin.
  EXPECT_EQ(Column(q, "TYPE"), (std::vector<std::string>{"草部", "空部", "木部", "藤部", "引号部"}));
}

TEST(AdoRegistration, RegisteringAgainLeavesTheSameDataSource) {
  std::string path = WriteHerbDatabase();
  ASSERT_TRUE(Register("VAVEDAR", path));
  std::string first = gSandbox->ReadUserIni();
  ASSERT_TRUE(Register("VAVEDAR", path));
  // Comparing the whole file also catches a section or an entry that was written twice.
  EXPECT_EQ(gSandbox->ReadUserIni(), first);
}

TEST(AdoRegistration, FailedRegistrationReturnsFalseAndChangesNothing) {
  std::string path = WriteHerbDatabase();
  ASSERT_TRUE(Register("VAVEDAR", path));
  std::string before = gSandbox->ReadUserIni();
  // Same data source name but another file, so a write by either refused call would show up in the
  // configuration text.
  AnsiString attributes = Attributes("VAVEDAR", FixtureFolder() + "/other.mdb", kPassword);
  EXPECT_FALSE(win::SQLConfigDataSource(reinterpret_cast<win::HWND>(1), ODBC_ADD_DSN, "No Such Driver (*.xyz)",
                                        attributes.c_str()));
  // The driver name is valid this time; the request code alone has to cause the refusal.
  EXPECT_FALSE(win::SQLConfigDataSource(reinterpret_cast<win::HWND>(1), 99, OdbcSandbox::kDriverName,
                                        attributes.c_str()));
  EXPECT_EQ(gSandbox->ReadUserIni(), before);

  // The data source left from before still works.
  TADOConnection connection(nullptr);
  connection.SetConnectionString(ByDsn("VAVEDAR"));
  TADOQuery q(nullptr);
  q.SetConnection(&connection);
  q.SQL()->SetText("Select TYPE From RK_XYYJC_TYPE order by TYPE ");
  q.Open();
  EXPECT_FALSE(q.Eof());
}

// ---- queries ----

TEST_F(AdoDriverTest, HerbNameQueryBindsTheCategoryAsAValue) {
  auto q = Query("select TYPE,药物名称 from RK_XYYJC_CONTENT where TYPE=:lb order by 药物名称");
  q->Parameters()->ParamByName("lb")->SetValue(G("草部"));
  q->Open();
  // Pinyin order again: gan, huang, ren. The two herbs of 木部 and the other categories must not
  // appear.
  EXPECT_EQ(Column(*q, "药物名称"), (std::vector<std::string>{"甘草", "黄芪", "人参"}));
  // Closed, given another value and opened again, as the tree build does for each category.
  q->Close();
  q->Parameters()->ParamByName("lb")->SetValue(G("木部"));
  q->Open();
  EXPECT_EQ(Column(*q, "药物名称"), (std::vector<std::string>{"空值", "肉桂"}));
  q->Close();
  q->Parameters()->ParamByName("lb")->SetValue(G("空部"));
  q->Open();
  // The category exists in the type table, but no herb row carries it, so the query opens without
  // an error and stands at its end at once.
  EXPECT_TRUE(q->Eof());
}

TEST_F(AdoDriverTest, DetailsQueryReadsEveryColumnOfTheFirstRow) {
  auto q = Query("select * from RK_XYYJC_CONTENT where TYPE=:lb and 药物名称=:mc");
  q->Parameters()->ParamByName("lb")->SetValue(G("草部"));
  q->Parameters()->ParamByName("mc")->SetValue(G("甘草"));
  q->Open();
  ASSERT_FALSE(q->Eof());
  ASSERT_EQ(q->FieldCount(), static_cast<int>(kContentColumns.size()));
  // Starts at 2 because the first two columns hold the category and the name instead of the tag
  // pattern.
  for (size_t i = 2; i < kContentColumns.size(); ++i)
    EXPECT_EQ(U(q->FieldByName(G(kContentColumns[i]))->AsString()), "甘草的" + kContentColumns[i]);
  EXPECT_EQ(U(q->FieldByName("type")->AsString()), "草部");  // names match without regard to case
  // Only one row has both this category and this name, so a single step reaches the end.
  q->Next();
  EXPECT_TRUE(q->Eof());
}

TEST_F(AdoDriverTest, AValueWithQuotesIsOnlyData) {
  auto q = Query("select 药物名称 from RK_XYYJC_CONTENT where 药物名称=:mc");
  struct Case {
    const char* value;
    std::vector<std::string> rows;
  } cases[] = {
      {"O'Brien \"x\"; --", {"O'Brien \"x\"; --"}},
      {"' or '1'='1", {}},
      {"人参' --", {}},
      {"人参", {"人参"}},
  };
  // Were the value pasted into the statement, "' or '1'='1" would turn the condition into one that
  // is true for every row. Bound as a value, it is compared as a name that no herb has, and the
  // result is empty.
  for (const Case& c : cases) {
    // On the first pass the query was never opened, so this also expects Close to be harmless on a
    // closed query.
    q->Close();
    q->Parameters()->ParamByName("mc")->SetValue(G(c.value));
    q->Open();
    EXPECT_EQ(Column(*q, "药物名称"), c.rows) << c.value;
  }
}

TEST_F(AdoDriverTest, NullAndEmptyValuesBothReadAsEmptyText) {
  auto q = Query("select * from RK_XYYJC_CONTENT where 药物名称=:mc");
  q->Parameters()->ParamByName("mc")->SetValue(G("空值"));
  q->Open();
  ASSERT_FALSE(q->Eof());
  struct Case {
    const char* field;
    bool isNull;
    const char* text;
  } cases[] = {
      {"附注", true, ""},
      {"别名", false, ""},
      {"来源", false, " \t\r\n"},  // the layer returns the value; trimming is the reader's rule
      {"英文名称", false, "  inner  blanks  "},
  };
  // AsString gives the same empty text for 附注 and 别名; IsNull is what tells the missing value from
  // the empty one.
  for (const Case& c : cases) {
    TField* f = q->FieldByName(G(c.field));
    EXPECT_EQ(f->IsNull(), c.isNull) << c.field;
    EXPECT_EQ(U(f->AsString()), c.text) << c.field;
  }
}

TEST_F(AdoDriverTest, AnEmptyResultHasFieldsButNoValues) {
  auto q = Query("select * from RK_XYYJC_CONTENT where TYPE=:lb and 药物名称=:mc");
  q->Parameters()->ParamByName("lb")->SetValue(G("草部"));
  q->Parameters()->ParamByName("mc")->SetValue(G("没有"));
  q->Open();
  EXPECT_TRUE(q->Eof());
  // The fields describe the result's columns and exist without a row, so a reader can look them up
  // before it tests Eof.
  for (const std::string& column : kContentColumns) {
    TField* f = q->FieldByName(G(column));
    EXPECT_EQ(f->AsString(), "") << column;
    EXPECT_TRUE(f->IsNull()) << column;
  }
  q->Next();  // at the end already: nothing happens
  EXPECT_TRUE(q->Eof());
}

TEST_F(AdoDriverTest, AMissingFieldNamesItself) {
  auto q = Query("select TYPE from RK_XYYJC_TYPE");
  q->Open();
  try {
    q->FieldByName(G("附注"));
    FAIL() << "found";
  } catch (const EDatabaseError& e) {
    // The query has no name, so the message starts without one; a named query puts its name and a
    // colon in front.
    EXPECT_EQ(U(e.Message()), "Field '附注' not found");
  }
}

TEST_F(AdoDriverTest, ALongValueIsReadWhole) {
  auto q = Query("select 功能主治 from RK_XYYJC_CONTENT where 药物名称=:mc");
  q->Parameters()->ParamByName("mc")->SetValue(G("长文"));
  q->Open();
  ASSERT_FALSE(q->Eof());
  std::string value = U(q->FieldByName(G("功能主治"))->AsString());
  // The size is compared first so that a truncated value is reported as two numbers. The text
  // itself is compared inside EXPECT_TRUE, which keeps some 300000 bytes out of the failure
  // output.
  EXPECT_EQ(value.size(), LongText().size());
  EXPECT_TRUE(value == LongText());
}

TEST_F(AdoDriverTest, ChangingTheStatementClosesTheQuery) {
  auto q = Query("select TYPE from RK_XYYJC_TYPE");
  q->Open();
  ASSERT_TRUE(q->Active());
  // The added line continues the statement, which then reads "select TYPE from RK_XYYJC_TYPE order
  // by TYPE". The open result belongs to the old text and has to be closed.
  q->SQL()->Add("order by TYPE");
  EXPECT_FALSE(q->Active());
  q->Open();
  EXPECT_EQ(Column(*q, "TYPE").front(), "草部");
  q->SQL()->Clear();
  EXPECT_FALSE(q->Active());
}

TEST_F(AdoDriverTest, DriverErrorsRaiseTheDriversTrimmedDescription) {
  const char* statements[] = {
      "select * from NO_SUCH_TABLE",
      "select NO_SUCH_COLUMN from RK_XYYJC_TYPE",
      "selec TYPE frm RK_XYYJC_TYPE",
  };
  // The same driver, file and password as in ByFile but without the Provider entry, because this
  // string goes straight to the driver manager.
  AnsiString odbc = G("Driver={" + std::string(OdbcSandbox::kDriverName) + "};DBQ=" + path_ + ";PWD=" + kPassword);
  for (const char* sql : statements) {
    SCOPED_TRACE(sql);
    // Runs the statement outside the layer to get the expected text, so the test does not depend
    // on the driver's wording. The string is converted back, since this helper takes UTF-8.
    std::string raw = RawStatementError(U(odbc), sql);
    ASSERT_FALSE(raw.empty());
    auto q = Query(sql);
    try {
      q->Open();
      FAIL() << "opened";
    } catch (const EOleException& e) {
      EXPECT_EQ(U(e.Message()), U(TrimDescription(G(raw))));
      EXPECT_FALSE(e.Message().empty());
      EXPECT_NE(e.Message().back(), '.');
      // An SQLSTATE is always five characters long.
      EXPECT_EQ(e.SqlState().size(), 5u);
    }
    EXPECT_FALSE(q->Active());
  }
  // The connection is still good.
  auto q = Query("select TYPE from RK_XYYJC_TYPE");
  q->Open();
  EXPECT_FALSE(q->Eof());
}

// ---- the connection ----

TEST_F(AdoDriverTest, TheConnectionOpensOnFirstUseAndStaysOpen) {
  EXPECT_FALSE(connection_->Connected());
  auto q1 = Query("select TYPE from RK_XYYJC_TYPE");
  auto q2 = Query("select 药物名称 from RK_XYYJC_CONTENT");
  // Binding a query and setting its text must not connect; the first Open does.
  EXPECT_FALSE(connection_->Connected());
  q1->Open();
  EXPECT_TRUE(connection_->Connected());
  q2->Open();  // two open results on the one connection
  EXPECT_FALSE(q1->Eof());
  EXPECT_FALSE(q2->Eof());
  q1->Close();
  q2->Close();
  EXPECT_TRUE(connection_->Connected());  // KeepConnection

  // The same connection string again changes nothing; another one is refused while open.
  connection_->SetConnectionString(ByFile(path_));
  // The path differs by one letter, which is enough to make it another connection string.
  EXPECT_THROW(connection_->SetConnectionString(ByFile(path_ + "x")), EOleException);

  // Closing the connection closes its queries.
  q1->Open();
  // Only q1 is open here, and nobody closes it: the connection has to do so, since the result
  // cannot live on without it.
  connection_->Close();
  EXPECT_FALSE(q1->Active());
  EXPECT_FALSE(connection_->Connected());
}

TEST_F(AdoDriverTest, WithoutKeepConnectionTheLastClosedQueryClosesTheConnection) {
  connection_->SetKeepConnection(false);
  auto q1 = Query("select TYPE from RK_XYYJC_TYPE");
  auto q2 = Query("select TYPE from RK_XYYJC_TYPE");
  q1->Open();
  q2->Open();
  q1->Close();
  // q2 is still open, so closing q1 must leave the connection alone; the close of the last open
  // query ends it.
  EXPECT_TRUE(connection_->Connected());
  q2->Close();
  EXPECT_FALSE(connection_->Connected());
}

TEST(AdoConnectionFailure, FailuresRaiseWhenTheFirstQueryOpens) {
  std::string path = WriteHerbDatabase();
  // Both registrations succeed although one has a wrong password and the other names a file that
  // does not exist. The errors have to surface at Open.
  ASSERT_TRUE(Register("WRONGPWD", path, "999-99999999"));
  ASSERT_TRUE(Register("NOFILE", FixtureFolder() + "/missing.mdb"));
  struct Case {
    const char* what;
    AnsiString connectionString;
    const char* sqlState;
  } cases[] = {
      {"wrong password", ByDsn("WRONGPWD"), "28000"},
      {"missing file", ByDsn("NOFILE"), "08001"},
      {"unknown data source", ByDsn("NO_SUCH_DSN"), "IM002"},  // the driver manager's own error
      {"wrong password without a data source", ByFile(path, "000-00000000"), "28000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TADOConnection connection(nullptr);
    connection.SetConnectionString(c.connectionString);  // does not connect
    TADOQuery q(nullptr);
    q.SetConnection(&connection);
    q.SQL()->SetText("Select TYPE From RK_XYYJC_TYPE order by TYPE ");
    try {
      q.Open();
      FAIL() << "opened";
    } catch (const EOleException& e) {
      EXPECT_FALSE(e.Message().empty());
      // Trimming again changes nothing, which shows that the layer trimmed the message already.
      EXPECT_EQ(e.Message(), TrimDescription(e.Message()));
      // All three passwords are searched for in every case, so the real one may not leak through a
      // message about a wrong one either.
      for (const char* password : {kPassword, "999-99999999", "000-00000000"})
        EXPECT_EQ(e.Message().find(password), AnsiString::npos);  // no secret in the text
      EXPECT_EQ(e.SqlState(), c.sqlState) << U(e.Message());
    }
    EXPECT_FALSE(q.Active());
    // A failed Open must leave nothing half open, neither the query nor the connection it tried to
    // make.
    EXPECT_FALSE(connection.Connected());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The private ODBC configuration comes before the first ODBC call of the process.
  OdbcSandbox sandbox;
  // Has to be set before RUN_ALL_TESTS, because the fixture helpers use it without testing for
  // null.
  gSandbox = &sandbox;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
