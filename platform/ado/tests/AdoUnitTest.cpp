// The parts of the ADO layer that work without a data source.
#include <gtest/gtest.h>

#include "ado/ADODB.h"
#include "ado/DriverManager.h"
#include "win/CodePage.h"

namespace {

AnsiString G(const char* utf8) { return win::Utf8ToAnsi(utf8); }

struct ParseCase {
  const char* sql;
  const char* expected;
  std::vector<const char*> names;  // the parameters, in order of first use
  // One entry for each "?" in the resulting text, holding the index of its parameter: "a=:p or
  // b=:P or c=:q" has the names p and q and the markers 0, 0, 1.
  std::vector<int> markers;
};

TEST(AdoParameters, ParseSQLReplacesNamesByMarkers) {
  // The cases fix where a colon starts a parameter. Inside quotes, brackets or a #...# literal it
  // is plain text, a doubled colon becomes a single one, and a colon without a name after it
  // stays. A name may contain double-byte characters and ends at a sign such as ")".
  const ParseCase cases[] = {
      {"select * from T where TYPE=:lb order by X", "select * from T where TYPE=? order by X", {"lb"}, {0}},
      {"where TYPE=:lb and 药物名称=:mc", "where TYPE=? and 药物名称=?", {"lb", "mc"}, {0, 1}},
      {"a=:p or b=:P or c=:q", "a=? or b=? or c=?", {"p", "q"}, {0, 0, 1}},
      {"x=:名称1)", "x=?)", {"名称1"}, {0}},
      {"x=':lb' and y=\":lb\" and [a:b]=:c", "x=':lb' and y=\":lb\" and [a:b]=?", {"c"}, {0}},
      {"x='it''s :no' and y=:yes", "x='it''s :no' and y=?", {"yes"}, {0}},
      {"t=#12:30:00# and u=::v and w=: and z=:", "t=#12:30:00# and u=:v and w=: and z=:", {}, {}},
      {"", "", {}, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.sql);
    TParameters params;
    std::vector<int> markers;
    EXPECT_EQ(params.ParseSQL(G(c.sql), markers), G(c.expected));
    // Asserted, since the loop below uses the expected count to index the parameters.
    ASSERT_EQ(params.Count(), static_cast<int>(c.names.size()));
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(params.Items(static_cast<int>(i))->Name(), G(c.names[i]));
    EXPECT_EQ(markers, c.markers);
  }
}

TEST(AdoParameters, ATrailByteNeverEndsABracketedName) {
  // 81 5D is a double-byte character whose second byte is "]".
  AnsiString sql = "[" + AnsiString("\x81\x5D") + "]=:v";
  TParameters params;
  std::vector<int> markers;
  EXPECT_EQ(params.ParseSQL(sql, markers), "[" + AnsiString("\x81\x5D") + "]=?");
  EXPECT_EQ(params.Count(), 1);
}

TEST(AdoParameters, ParamByNameFindsWithoutCaseAndRaisesForAnUnknownName) {
  TParameters params;
  std::vector<int> markers;
  params.ParseSQL("a=:Lb", markers);
  TParameter* p = params.ParamByName("LB");
  // Both spellings must lead to the same object, so a value set through one is seen through the
  // other.
  EXPECT_EQ(p, params.ParamByName("lb"));
  EXPECT_TRUE(p->IsNull());
  // An empty string is a value: the parameter stops being null, and only Clear makes it null
  // again.
  p->SetValue("");
  EXPECT_FALSE(p->IsNull());
  EXPECT_EQ(p->Value(), "");
  p->Clear();
  EXPECT_TRUE(p->IsNull());
  try {
    params.ParamByName("mc");
    FAIL() << "no error";
  } catch (const EADOError& e) {
    EXPECT_EQ(e.Message(), "Parameter 'mc' not found");
  }
}

// The comparison does not trim either, so "TYPE " with a trailing blank is another name than
// "TYPE".
TEST(AdoNames, SameNameFoldsAsciiLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"TYPE", "type", true},
      {"药物名称", "药物名称", true},
      {"药物名称", "药物名稱", false},
      {"Ａ", "ａ", false},  // full-width letters are not ASCII
      {"TYPE ", "TYPE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameName(G(c.a), G(c.b)), c.same) << c.a << " / " << c.b;
  // A trail byte that looks like a letter compares exactly: 81 61 and 81 41 are different characters.
  EXPECT_FALSE(SameName("\x81\x61", "\x81\x41"));
}

TEST(AdoErrors, DescriptionsLoseTrailingBlanksControlsAndFullStops) {
  // The trailing run may mix blanks, controls and full stops in any order: "Wait... .\t. " shrinks
  // to "Wait", and a text made of nothing else becomes empty. The point inside "3.5 inch" is not
  // at the end and stays.
  struct Case {
    const char* raw;
    const char* text;
  } cases[] = {
      {"[drv] No such table: X.", "[drv] No such table: X"},
      {"Not a valid password. \r\n", "Not a valid password"},
      {"Wait... .\t. ", "Wait"},
      {"3.5 inch", "3.5 inch"},
      {" . \n", ""},
      {"文件不存在。", "文件不存在。"},  // a full-width stop stays
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimDescription(G(c.raw)), G(c.text)) << c.raw;
  // The code is printed as eight upper-case hexadecimal digits, so a negative HRESULT shows its
  // unsigned form and 1 is padded with zeros.
  EXPECT_EQ(OleErrorText(static_cast<HRESULT>(0x80040E14u)), "OLE error 80040E14");
  EXPECT_EQ(OleErrorText(1), "OLE error 00000001");
}

TEST(AdoConnection, CreationFailsWithoutTheDriverManager) {
  const std::string original = ado::odbc::LibraryName();
  ado::odbc::SetLibraryName("libodbc-not-installed.so.2");
  TComponent owner(nullptr);
  try {
    // The constructor itself raises, so the owner must not keep an entry for an object that never
    // came to life.
    new TADOConnection(&owner);
    FAIL() << "created";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.Message(),
              "Error creating object.  Please verify that the Microsoft Data Access Components 2.1 (or later) "
              "have been properly installed");
    // HRESULT is signed and this code is negative in it; the cast allows a comparison with the
    // familiar hexadecimal form.
    EXPECT_EQ(static_cast<uint32_t>(e.ErrorCode()), 0x80040154u);
  }
  EXPECT_EQ(owner.ComponentCount(), 0);  // nothing left behind
  // Put back before the second creation, which has to open the real library and succeed under the
  // same owner.
  ado::odbc::SetLibraryName(original);
  TADOConnection* c = new TADOConnection(&owner);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_FALSE(c->Connected());
}

TEST(AdoQuery, OpenRaisesBeforeAnyDriverCallWhenTheQueryCannotRun) {
  TADOQuery q(nullptr);
  q.SQL()->SetText("select 1");
  try {
    q.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Missing Connection or ConnectionString");
  }
  // From here on the messages of the query itself begin with "Query1: "; those raised as
  // EOleException carry no name.
  q.SetName("Query1");
  TADOConnection c(nullptr);
  c.SetConnectionString("Provider=SQLOLEDB.1;Data Source=x");
  // The provider is taken over from the connection string without a call to SetProvider.
  EXPECT_EQ(c.Provider(), "SQLOLEDB.1");
  q.SetConnection(&c);
  try {
    q.Open();
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Provider cannot be found. It may not be properly installed");
  }
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(c.Connected());
  // The connection still names the unknown provider, so getting this message shows that the empty
  // command text is noticed before the provider is.
  q.SQL()->Clear();
  try {
    q.Open();
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Command text was not set for the command object");
  }
  // A closed query: at its end, with no fields.
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.FieldCount(), 0);
  try {
    q.FieldByName("TYPE");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Query1: Field 'TYPE' not found");
  }
  // Unlike Eof and FieldCount, which answer quietly on a closed query, Next raises.
  try {
    q.Next();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Query1: Cannot perform this operation on a closed dataset");
  }
}

TEST(AdoQuery, ConnectionDestroyedFirstUnbindsItsQueries) {
  TADOQuery q(nullptr);
  {
    // The inner scope destroys the connection while the query lives on, so the query has to lose
    // its pointer. The second half turns the order round: there the connection has to forget the
    // query.
    TADOConnection c(nullptr);
    q.SetConnection(&c);
    EXPECT_EQ(c.DataSetCount(), 1);
  }
  EXPECT_EQ(q.Connection(), nullptr);
  TADOConnection c2(nullptr);
  {
    TADOQuery q2(nullptr);
    q2.SetConnection(&c2);
    EXPECT_EQ(c2.DataSetCount(), 1);
  }
  EXPECT_EQ(c2.DataSetCount(), 0);
}

// The outer object stands for the holder that the test already created; only the connection inside
// it is made by the loader.
constexpr const char* kDefinition =
    "object Holder: TComponent\n"
    "  object ADOConnection1: TADOConnection\n"
    "    Provider = 'MSDASQL.1'\n"
    "    LoginPrompt = False\n"
    "    KeepConnection = True\n"
    "    Left = 592\n"
    "    Top = 8\n"
    "  end\n"
    "end\n";

TEST(AdoLoader, TheFormLoaderCreatesTheConnectionFromItsStoredSettings) {
  TComponent holder(nullptr);
  TADOConnection* connection = nullptr;
  TFieldTable fields;
  // Ties the component's name to the local pointer, which the loader sets when it creates an
  // object of that name.
  fields.Add("ADOConnection1", connection);
  TMethodTable methods(&holder);
  ReadComponentText(&holder, kDefinition, fields, methods);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->Owner(), &holder);
  EXPECT_EQ(connection->Name(), "ADOConnection1");
  EXPECT_EQ(connection->Provider(), "MSDASQL.1");
  EXPECT_FALSE(connection->LoginPrompt());
  EXPECT_TRUE(connection->KeepConnection());
  // Reading the stored settings must not connect.
  EXPECT_FALSE(connection->Connected());
}

TEST(AdoLoader, WithoutTheDriverManagerTheDefinitionCannotBeRead) {
  const std::string original = ado::odbc::LibraryName();
  ado::odbc::SetLibraryName("libodbc-not-installed.so.2");
  TComponent holder(nullptr);
  TADOConnection* connection = nullptr;
  TFieldTable fields;
  fields.Add("ADOConnection1", connection);
  TMethodTable methods(&holder);
  try {
    ReadComponentText(&holder, kDefinition, fields, methods);
    FAIL() << "read";
  } catch (const EOleSysError& e) {
    // rfind with position 0 can match only at the start, so this tests how the message begins and
    // leaves the rest open.
    EXPECT_EQ(e.Message().rfind("Error creating object.  Please verify", 0), 0u) << e.Message();
  }
  // The failed component must not stay behind in the holder.
  EXPECT_EQ(holder.ComponentCount(), 0);
  ado::odbc::SetLibraryName(original);
}

}  // namespace
