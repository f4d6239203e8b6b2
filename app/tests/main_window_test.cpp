// The main window on real fixture databases: start-up, registration, tree and details.
#include <QKeyEvent>

#include <sys/stat.h>

#include "AppFixture.h"
#include "Settings.h"
#include "vcl/SysUtils.h"

namespace {

// Three categories and five herbs. Only 麻黄 has all twelve further values, so it serves the full
// record test; the other herbs have empty ones.
const std::vector<mdbw::Table> SmallHerbs() {
  return {CategoryTable({"解表药", "清热药", "补虚药"}),
          ContentTable({Herb("解表药", "麻黄", {"发散风寒药", "Herba Ephedrae", "龙沙", "麻黄科植物草麻黄的草质茎。",
                                                "草本状灌木，", "高20～40厘米。", "生于干燥荒地。", "秋季采割。",
                                                "含麻黄碱。", "辛、微苦，温。", "发汗散寒，宣肺平喘。", "孕妇慎用。"}),
                        Herb("解表药", "桂枝"), Herb("清热药", "石膏"), Herb("清热药", "知母"),
                        Herb("补虚药", "人参")})};
}

}  // namespace

// The reference for a start without errors: no message box, the version in the caption, an empty
// details pane and the designed layout.
TEST_F(AppTest, NormalStartShowsTheFilledWindow) {
  WriteDatabase(SmallHerbs());
  Start();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Form1->Caption(), G("栖禾软件--岫云药鉴大全V3.0.3"));
  EXPECT_EQ(Form1->Memo1->Text(), "");
  EXPECT_EQ(Form1->Left(), 247);
  EXPECT_EQ(Form1->Top(), 121);
  EXPECT_EQ(Form1->Width(), 749);
  EXPECT_EQ(Form1->Height(), 546);
  EXPECT_EQ(Form1->ClientWidth(), 741);
  EXPECT_EQ(Form1->ClientHeight(), 512);
  EXPECT_EQ(Form1->BorderStyle(), bsSingle);
  EXPECT_EQ(Form1->Position(), poDesigned);  // the centring rule has placed it and is spent

  struct Place { TControl* control; int left, top, width, height; };
  // Positions count from the parent's corner. The heights add up: 38 for the tool bar, 455 for the
  // panel and 19 for the status bar make the client height of 512. The splitter sits 2 inside the
  // panel, so 741 - 4 = 737 wide, and splits into 204 for the tree, 4 for the bar and 529 for the
  // details.
  for (const Place& p : {Place{Form1->ToolBar1, 0, 0, 741, 38}, Place{Form1->Panel1, 0, 38, 741, 455},
                         Place{Form1->RzSplitter1, 2, 2, 737, 451}, Place{Form1->TreeView1, 0, 0, 204, 451},
                         Place{Form1->Memo1, 0, 0, 529, 451}, Place{Form1->StatusBar1, 0, 493, 741, 19}}) {
    SCOPED_TRACE(p.control->Name());
    EXPECT_EQ(p.control->Left(), p.left);
    EXPECT_EQ(p.control->Top(), p.top);
    EXPECT_EQ(p.control->Width(), p.width);
    EXPECT_EQ(p.control->Height(), p.height);
  }
  // These four hold steps and values for the handlers and are not meant for the user; clicks from
  // code reach the buttons although they are hidden.
  for (TControl* hidden : std::initializer_list<TControl*>{Form1->ToolButton4, Form1->ToolButton6, Form1->Edit1,
                                                          Form1->Edit2})
    EXPECT_FALSE(hidden->Visible()) << hidden->Name();
  EXPECT_TRUE(Form1->TreeView1->Visible());
  EXPECT_EQ(Form1->ToolButton1->Caption(), G("查询"));
  EXPECT_EQ(Form1->ToolButton2->Caption(), G("维护"));
  EXPECT_EQ(Form1->ToolButton3->Caption(), G("    关于    "));
  EXPECT_EQ(Form1->ToolButton5->Caption(), G("退出"));
  EXPECT_EQ(Form1->ActiveControl(), Form1->TreeView1);
  EXPECT_EQ(QApplication::focusWidget(), Form1->TreeView1->Widget());  // the keyboard's, not only the form's
}

TEST_F(AppTest, MaximisedWindowKeepsTheTreePaneWidth) {
  WriteDatabase(SmallHerbs());
  Start();
  Form1->SetWindowState(wsMaximized);
  QApplication::processEvents();
  EXPECT_GT(Form1->Width(), 749);
  EXPECT_EQ(Form1->TreeView1->Width(), 204);
  // 208 is the tree's 204 and the bar's 4, so the details pane takes all the width gained.
  EXPECT_EQ(Form1->Memo1->Width(), Form1->RzSplitter1->Width() - 208);
}

TEST_F(AppTest, UnreachableDatabaseShowsTheErrorFirstAndNoTree) {
  Start();  // no database file beside the executable
  auto boxes = Boxes();
  // Exactly one box: the first failing query ends the show sequence, so no later step can fail as
  // well.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "herbref");
  EXPECT_FALSE(boxes[0].second.empty());
  // The caption of the form definition, without the version, because FormShow did not get to its
  // last line.
  EXPECT_EQ(Form1->Caption(), G("栖禾软件--岫云药鉴大全"));
  EXPECT_EQ(Form1->Memo1->Text(), "");
  EXPECT_FALSE(Form1->TreeView1->Visible());
  EXPECT_TRUE(Form1->Visible());
}

TEST_F(AppTest, WrongPasswordEndsInTheDriversErrorAtTheFirstQuery) {
  WriteDatabase(SmallHerbs());
  // Replaces the setting that SetUp wrote; the database keeps kPassword, so the two now differ.
  SetPassword("999-99999999");
  Start();
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The first letter is left out so that both "Password" and "password" match.
  EXPECT_NE(boxes[0].second.find("assword"), std::string::npos) << boxes[0].second;
  EXPECT_EQ(boxes[0].second.find("999-99999999"), std::string::npos) << "the password is never shown";
  EXPECT_FALSE(Form1->TreeView1->Visible());
}

// ---- data source registration ----

struct RegistrationCase {
  // Becomes part of the test's name, so it holds no blanks or punctuation.
  const char* name;
  const char* exe;        // UTF-8
  const char* dbq;        // expected, UTF-8
  const char* defaultDir;
};

class RegistrationTest : public AppTest, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(RegistrationTest, AttributesFollowTheExecutablesFolder) {
  const RegistrationCase& c = GetParam();
  // Must come before the handler runs, which takes the folder from ExeName. The path need not
  // exist, as nothing is opened.
  Application->SetExeName(G(c.exe));
  Application->CreateForm(Form1);
  // Called directly on a window that is not shown, so FormShow does not run and no query needs a
  // database.
  Form1->ToolButton6Click(Form1->ToolButton6);
  std::string ini = sandbox_.ReadUserIni();
  EXPECT_NE(ini.find("[VAVEDAR]"), std::string::npos) << ini;
  // Each line is looked for together with its line end, so a longer value fails:
  // "DefaultDir=/opt/herb" alone would also be found in "DefaultDir=/opt/herb/sub".
  for (std::string line : {std::string("DBQ=") + c.dbq, std::string("DefaultDir=") + c.defaultDir,
                           std::string("FIL=MS Access"), std::string("MaxBufferSize=2048"),
                           std::string("PageTimeout=5"), std::string("Description=栖禾岫云药鉴系统"),
                           std::string("PWD=") + kPassword})
    EXPECT_NE(ini.find(line + "\n"), std::string::npos) << line << "\n" << ini;
  EXPECT_EQ(Form1->ADOConnection1->ConnectionString(),
            "Provider=MSDASQL.1;Persist Security Info=False;Data Source=VAVEDAR");
  // The file now holds the password in its PWD line, so group and others must have no rights to
  // it.
  EXPECT_EQ(std::filesystem::status(sandbox_.UserIni()).permissions() &
                (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

// In the Root case the folder "/" already ends in the delimiter, and a second one would give
// "//QH_XYYJC.mdb". The ChineseFolder case takes a blank and Chinese characters through the
// program's GBK text and expects them in the file as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Folders, RegistrationTest,
    ::testing::Values(RegistrationCase{"Folder", "/opt/herb/herbref", "/opt/herb/QH_XYYJC.mdb", "/opt/herb"},
                      RegistrationCase{"Root", "/herbref", "/QH_XYYJC.mdb", "/"},
                      RegistrationCase{"ChineseFolder", "/srv/药鉴 大全/herbref", "/srv/药鉴 大全/QH_XYYJC.mdb",
                                       "/srv/药鉴 大全"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, SecondStartRegistersTheSameDataSource) {
  Application->CreateForm(Form1);
  Form1->ToolButton6Click(Form1->ToolButton6);
  std::string first = sandbox_.ReadUserIni();
  Form1->ToolButton6Click(Form1->ToolButton6);
  // The whole file is compared, so a repeated section or a doubled line would show up as well as a
  // changed value.
  EXPECT_EQ(sandbox_.ReadUserIni(), first);
}

TEST_F(AppTest, FailedRegistrationDoesNotStopTheStart) {
  WriteDatabase(SmallHerbs());
  // Only the registration loses its driver; the database itself is in order, which separates this
  // case from the one without a database file.
  std::ofstream(sandbox_.SystemIni(), std::ios::trunc) << "[ODBC]\n";  // the driver is unknown now
  Start();
  EXPECT_TRUE(Form1->Visible());
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);  // the error comes from the category query
  EXPECT_EQ(Form1->Caption(), G("栖禾软件--岫云药鉴大全"));
  EXPECT_FALSE(Form1->TreeView1->Visible());
}

// A password setting with ";" would add attributes to the registration: it is refused with an error box,
// nothing is registered, and the window keeps running.
TEST_F(AppTest, PasswordSettingWithASemicolonIsRefused) {
  WriteDatabase(SmallHerbs());
  // Passed on unchecked, the part after ";" would count as a second DBQ attribute and name another
  // file.
  SetPassword("204-1;DBQ=/etc/passwd");
  Start();
  EXPECT_TRUE(Form1->Visible());
  auto boxes = Boxes();
  // The number is left open; only the first box has to be the refusal.
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_NE(boxes[0].second.find("holds \";\""), std::string::npos) << boxes[0].second;
  EXPECT_NE(boxes[0].second.find("database-password"), std::string::npos) << boxes[0].second;
  EXPECT_EQ(boxes[0].second.find("204-1"), std::string::npos) << "the password is never shown";
  // DatabasePassword raises while the attribute text is still being put together, so the
  // registration call is not reached.
  EXPECT_EQ(sandbox_.ReadUserIni().find("VAVEDAR"), std::string::npos);
}

// A setting that other users can open is used, with a warning on the error output that names the file
// and never the password.
TEST_F(AppTest, PasswordSettingOpenToOthersIsWarnedAbout) {
  std::string file = DatabasePasswordFile();
  // Any right for group or others counts, for reading or writing: 0604 leaves 004 under the mask
  // 077 and warns, while 0400 leaves nothing. SetUp has already created the file, so only its mode
  // changes from round to round.
  for (auto [mode, warned] : {std::pair{0600, false}, {0400, false}, {0640, true}, {0604, true}, {0660, true}}) {
    ::chmod(file.c_str(), static_cast<mode_t>(mode));
    ::testing::internal::CaptureStderr();
    // The warning does not reject the setting: the password comes back in every mode.
    EXPECT_EQ(DatabasePassword(), kPassword);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("database-password") != std::string::npos, warned) << std::oct << mode << ": " << err;
    EXPECT_EQ(err.find(kPassword), std::string::npos);
  }
}

// ---- category tree ----

struct TreeCase {
  const char* name;
  std::vector<mdbw::Table> tables;
  std::vector<std::string> lines;  // expected tree, a tab per level
};

// Parameters print as their names in the test list.
void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }
// GoogleTest finds PrintTo through the namespace of its argument, so these functions have to stay
// in the same namespace as the case types.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class TreeTest : public AppTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(TreeTest, TreeHoldsTheCategoriesAndTheirHerbs) {
  WriteDatabase(GetParam().tables);
  Start();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Form1->TreeView1->Visible());
  EXPECT_EQ(TreeLines(), GetParam().lines);
}

// Herbs are read per category row, so an empty category table gives no tree, and 孤儿, whose
// category has no row, does not appear. Categories come in Chinese order: 安, 补, 解, 清. Two equal
// category rows with two equal herbs give two roots with two children each. The NULL category
// sorts first, becomes an empty root and finds the herb stored with an empty category. 麻黄\r\n桂枝
// splits into two lines; 桂枝 has no tab and becomes a root, so the next herb, 紫苏, hangs below it.
INSTANTIATE_TEST_SUITE_P(
    Databases, TreeTest,
    ::testing::Values(
        TreeCase{"EmptyCategoryTable", {CategoryTable({}), ContentTable({Herb("解表药", "麻黄")})}, {}},
        TreeCase{"ChineseOrderAndCategoryWithoutHerbs",
                 {CategoryTable({"清热药", "补虚药", "解表药", "安神药"}),
                  ContentTable({Herb("清热药", "知母"), Herb("解表药", "麻黄"), Herb("清热药", "石膏"),
                                Herb("补虚药", "人参"), Herb("别的", "孤儿")})},
                 {"安神药", "补虚药", "\t人参", "解表药", "\t麻黄", "清热药", "\t石膏", "\t知母"}},
        TreeCase{"SameCategoryTwiceAndDuplicateHerbs",
                 {CategoryTable({"解表药", "解表药"}),
                  ContentTable({Herb("解表药", "麻黄"), Herb("解表药", "麻黄")})},
                 {"解表药", "\t麻黄", "\t麻黄", "解表药", "\t麻黄", "\t麻黄"}},
        TreeCase{"ValuesAreTrimmed",
                 {CategoryTable({" 解表药\t\r\n", std::nullopt}),
                  ContentTable({Herb("解表药", "  麻 黄\r\n"), Herb("", std::nullopt)})},
                 {"", "\t", "解表药", "\t麻 黄"}},
        TreeCase{"LineBreakInsideMakesANewRoot",
                 {CategoryTable({"解表药"}), ContentTable({Herb("解表药", "麻黄\r\n桂枝"), Herb("解表药", "紫苏")})},
                 {"解表药", "\t麻黄", "桂枝", "\t紫苏"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, LevelErrorLeavesTheTreeHidden) {
  // Trim leaves the inner line break and tabs alone, so the loader meets a line of level 2
  // directly after one of level 0. A node can be at most one level deeper than the line before it.
  WriteDatabase({CategoryTable({"解表药\n\t\t深"}), ContentTable({})});
  Start();
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, "Invalid level (2) for item \"深\"");  // no "." after a quote
  EXPECT_FALSE(Form1->TreeView1->Visible());
  EXPECT_EQ(Form1->Caption(), G("栖禾软件--岫云药鉴大全"));
}

// A database file damaged where the herbs lie: the driver reports the damage, the program shows its
// error box for the failed query, and the window keeps running.
TEST_F(AppTest, DamagedDatabaseShowsTheErrorAndKeepsRunning) {
  WriteDatabase(SmallHerbs());
  std::string path = dir_ + "/QH_XYYJC.mdb";
  std::string bytes;
  {
    // Read in a block of its own so that the stream is closed before the file is written again.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The definition of the herb table (it names the column 药物名称), then its first data page.
  std::u16string name = u"药物名称";
  // The name as raw bytes, two for each of its four characters, in the byte order of the machine
  // that runs the test.
  std::string ucs2(reinterpret_cast<const char*>(name.data()), name.size() * 2);
  const size_t page = 4096;
  // Puts together the number of the table definition page that a data page belongs to, low byte
  // first: the bytes 05 00 give page 5.
  auto owner = [&](size_t p) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[p * page + 4]) |
                                 (static_cast<uint8_t>(bytes[p * page + 5]) << 8));
  };
  // Page 0 stands for "not found" in both searches, which works because they start at page 3.
  size_t tdef = 0, data = 0;
  // Type 0x02 marks a table definition. The category table has such a page too, so the column name
  // picks out the one for the herbs.
  for (size_t p = 3; p < bytes.size() / page && !tdef; ++p)
    if (bytes[p * page] == 0x02 && bytes.substr(p * page, page).find(ucs2) != std::string::npos) tdef = p;
  for (size_t p = 3; p < bytes.size() / page && !data; ++p)
    if (bytes[p * page] == 0x01 && owner(p) == tdef) data = p;
  ASSERT_NE(data, 0u);
  // The count is stored low byte first, so FF 7F reads as 0x7FFF, 32767 rows in a page of 4096
  // bytes.
  bytes[data * page + 12] = '\xFF';  // the page declares more rows than it can hold
  bytes[data * page + 13] = '\x7F';
  // The temporary stream closes at the end of the statement, so the damaged file is complete on
  // disk before the window starts.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  Start();
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].second.find("is damaged"), std::string::npos) << boxes[0].second;
  EXPECT_TRUE(Form1->Visible());
  // A further round of events shows that the window also outlives the error box, not just the call
  // to Start.
  QApplication::processEvents();
  EXPECT_TRUE(Form1->Visible());
}

TEST_F(AppTest, NodeImagesFollowChildrenAndExpansion) {
  WriteDatabase({CategoryTable({"解表药", "安神药"}), ContentTable({Herb("解表药", "麻黄")})});
  Start();
  TTreeNode* withHerbs = FindNode("解表药", 0);
  TTreeNode* empty = FindNode("安神药", 0);
  TTreeNode* herb = FindNode("麻黄", 1);
  ASSERT_TRUE(withHerbs && empty && herb);
  // Calls the handler itself and reads back what it stored, so the result does not depend on when
  // the tree paints.
  auto image = [](TTreeNode* n) {
    Form1->TreeView1GetImageIndex(Form1->TreeView1, n);
    return n->ImageIndex();
  };
  EXPECT_EQ(image(withHerbs), 0);
  withHerbs->Expand(false);
  EXPECT_EQ(image(withHerbs), 1);
  withHerbs->Collapse(false);
  EXPECT_EQ(image(withHerbs), 0);
  // A category without herbs has no children and gets the same image as a herb.
  EXPECT_EQ(image(empty), 2);
  EXPECT_EQ(image(herb), 2);
  // The handler sets ImageIndex alone, so the index for the selected state keeps its 0.
  EXPECT_EQ(herb->SelectedIndex(), 0);
}

// ---- herb details ----

TEST_F(AppTest, ClickOnAHerbShowsItsFullRecord) {
  WriteDatabase(SmallHerbs());
  Start();
  ClickNode(FindNode("麻黄", 1));
  // Twelve labels for thirteen columns, since 植物形态1 and 植物形态2 are joined under one label without a
  // separator. A blank line follows each entry but the last.
  const std::string expected =
      "【药物名称】：麻黄\r\n\r\n【类    别】：发散风寒药\r\n\r\n【英文名称】：Herba Ephedrae\r\n\r\n"
      "【别    名】：龙沙\r\n\r\n【来    源】：麻黄科植物草麻黄的草质茎。\r\n\r\n"
      "【植物形态】：草本状灌木，高20～40厘米。\r\n\r\n【生 长 地】：生于干燥荒地。\r\n\r\n"
      "【采    制】：秋季采割。\r\n\r\n【化学成分】：含麻黄碱。\r\n\r\n【性    味】：辛、微苦，温。\r\n\r\n"
      "【功能主治】：发汗散寒，宣肺平喘。\r\n\r\n【附    注】：孕妇慎用。";
  EXPECT_EQ(Form1->Memo1->Text(), G(expected));
  EXPECT_EQ(Form1->Edit1->Text(), G("解表药"));
  EXPECT_EQ(Form1->Edit2->Text(), G("麻黄"));
  EXPECT_TRUE(Boxes().empty());
}

// The twelve labels with empty values.
std::string EmptyDetails() {
  return "【药物名称】：\r\n\r\n【类    别】：\r\n\r\n【英文名称】：\r\n\r\n【别    名】：\r\n\r\n【来    源】：\r\n\r\n"
         "【植物形态】：\r\n\r\n【生 长 地】：\r\n\r\n【采    制】：\r\n\r\n【化学成分】：\r\n\r\n【性    味】：\r\n\r\n"
         "【功能主治】：\r\n\r\n【附    注】：";
}

TEST_F(AppTest, ClicksThatShowNothingKeepThePane) {
  // The 类别 values tell the records apart: if the query ran for the herb named 解表药, the pane would
  // show 同名.
  WriteDatabase({CategoryTable({"解表药", "Herbs"}),
                 ContentTable({Herb("解表药", "麻黄", {"发散风寒药"}), Herb("解表药", "解表药", {"同名"}),
                               Herb("Herbs", "herbs", {"case"})})});
  Start();
  ClickNode(FindNode("麻黄", 1));
  AnsiString shown = Form1->Memo1->Text();
  // Makes sure that the pane holds a record first; otherwise the comparisons below could succeed
  // on an empty pane.
  ASSERT_NE(shown.find(G("发散风寒药")), AnsiString::npos);

  ClickNode(FindNode("解表药", 0));  // a category
  EXPECT_EQ(Form1->Memo1->Text(), shown);
  EXPECT_EQ(Form1->Edit1->Text(), G("解表药"));
  EXPECT_EQ(Form1->Edit2->Text(), G("解表药"));

  ClickNode(FindNode("解表药", 1));  // a herb named as its category
  EXPECT_EQ(Form1->Memo1->Text(), shown);

  ClickNode(FindNode("herbs", 1));  // differs only in case: shown
  EXPECT_NE(Form1->Memo1->Text().find("case"), AnsiString::npos);
}

TEST_F(AppTest, HerbWithoutMatchingRecordShowsTheLabelsAlone) {
  // The stored name has a trailing blank: the tree shows it trimmed and the details query finds no row.
  WriteDatabase({CategoryTable({"解表药"}), ContentTable({Herb("解表药", "麻黄 ", {"发散风寒药"})})});
  Start();
  ClickNode(FindNode("麻黄", 1));
  // A query without rows raises nothing here: each field reads as empty text, and the old pane
  // content gives way to the bare labels.
  EXPECT_EQ(Form1->Memo1->Text(), G(EmptyDetails()));
}

TEST_F(AppTest, MissingColumnShowsTheFieldErrorAndKeepsThePane) {
  std::vector<std::string> columns = mdbw::HerbColumns();
  columns.pop_back();  // no 附注
  // Drops the last value so that the row is as long as the shortened column list.
  auto herb = [](const char* name) {
    auto row = Herb("解表药", name);
    row.pop_back();
    return row;
  };
  WriteDatabase({CategoryTable({"解表药"}), ContentTable({herb("麻黄"), herb("桂枝")}, columns)});
  Start();
  ClickNode(FindNode("麻黄", 1));
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // 附注 is the last field read, so the error comes after the other entries were put together.
  EXPECT_EQ(boxes[0].second, "Field '附注' not found.");
  // The text built so far was lost with the handler's local variable, while Edit2 below was set
  // before the query and keeps the new name.
  EXPECT_EQ(Form1->Memo1->Text(), "");
  EXPECT_EQ(Form1->Edit2->Text(), G("麻黄"));
}

TEST_F(AppTest, ArrowKeysDoNotChangeThePane) {
  WriteDatabase(SmallHerbs());
  Start();
  ClickNode(FindNode("麻黄", 1));
  AnsiString shown = Form1->Memo1->Text();
  TTreeNode* before = Form1->TreeView1->Selected();
  QWidget* w = Form1->TreeView1->Widget();
  w->setFocus();
  QTest::keyClick(w, Qt::Key_Down);
  QApplication::processEvents();
  // Proves that the key did move the selection; without this the next check would hold even if the
  // key had no effect.
  EXPECT_NE(Form1->TreeView1->Selected(), before);
  EXPECT_EQ(Form1->Memo1->Text(), shown);
}

TEST_F(AppTest, ClickOnTheSplitterBarLeavesTheFocusInTheTree) {
  WriteDatabase(SmallHerbs());
  Start();
  QWidget* tree = Form1->TreeView1->Widget();
  tree->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), tree);
  QWidget* splitter = Form1->RzSplitter1->Widget();
  // The bar covers 204 to 208 in the splitter, so x = 206 hits it. If no child widget lies there,
  // the splitter itself gets the click.
  QTest::mouseClick(splitter->childAt(206, 200) ? splitter->childAt(206, 200) : splitter, Qt::LeftButton,
                    Qt::NoModifier, QPoint(1, 1));
  // The splitter starts at (2, 2), so (1, 1) is the strip of the panel that stays uncovered.
  QTest::mouseClick(Form1->Panel1->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), tree);
}

// Every value is read as text and trimmed of the bytes 0 to 32 at both ends.
TEST_F(AppTest, DetailsFollowTheReadingRules) {
  struct Value { mdbw::Value stored; std::string shown; };
  // In the order of the columns after the name. These seven fill 类别 to 生长地, and Herb adds empty
  // text for the remaining five.
  const std::vector<Value> values = {
      {std::nullopt, ""},                        // 类别: NULL
      {std::string(), ""},                       // 英文名称: empty
      {" \t\r\n \t", ""},                        // 别名: only blanks, tabs and line breaks
      {"  Radix  Ginseng  ", "Radix  Ginseng"},  // 来源: inner blanks kept
      {"\t多年生草本，", "多年生草本，"},        // 植物形态1: leading tab
      {"高30～60厘米。\r\n", "高30～60厘米。"},  // 植物形态2: trailing line break
      {"第一行\r\n第二行", "第一行\r\n第二行"},  // 生长地: a line break inside stays
  };
  std::vector<mdbw::Value> rest;
  for (const Value& v : values) rest.push_back(v.stored);
  WriteDatabase({CategoryTable({"补虚药"}), ContentTable({Herb("补虚药", "人参", rest)})});
  Start();
  ClickNode(FindNode("人参", 1));
  const std::string expected =
      "【药物名称】：人参\r\n\r\n【类    别】：\r\n\r\n【英文名称】：\r\n\r\n【别    名】：\r\n\r\n"
      "【来    源】：Radix  Ginseng\r\n\r\n【植物形态】：多年生草本，高30～60厘米。\r\n\r\n"
      "【生 长 地】：第一行\r\n第二行\r\n\r\n【采    制】：\r\n\r\n【化学成分】：\r\n\r\n【性    味】：\r\n\r\n"
      "【功能主治】：\r\n\r\n【附    注】：";
  // The whole text is compared, so a blank trimmed too much or too little in any entry makes the
  // test fail.
  EXPECT_EQ(Form1->Memo1->Text(), G(expected));
}

TEST_F(AppTest, ClickEdgeCases) {
  // Two records share one name and differ in 类别, and one herb has no name at all. The tree shows
  // 麻黄 twice, and FindNode returns the first of the two nodes.
  WriteDatabase({CategoryTable({"解表药", "补虚药"}),
                 ContentTable({Herb("解表药", "麻黄", {"第一条"}), Herb("解表药", "麻黄", {"第二条"}),
                               Herb("解表药", "", {"无名"})})});
  Start();
  // Several matching rows: the first that the database returns.
  TTreeNode* first = FindNode("麻黄", 1);
  ClickNode(first);
  // The handler reads its fields without moving on from the first row, so 第二条 cannot be reached by
  // a click on either node.
  EXPECT_NE(Form1->Memo1->Text().find(G("第一条")), AnsiString::npos);
  // A click that leaves the selection where it is reads the record again.
  Form1->Memo1->SetText("x");
  ClickNode(first);
  // The marker "x" is gone only if the query ran again, even though the selected node did not
  // change.
  EXPECT_NE(Form1->Memo1->Text().find(G("第一条")), AnsiString::npos);
  // A leaf with empty text: the details query looks for the empty name.
  ClickNode(FindNode("", 1));
  // The empty text differs from the category's, so the handler does not stop at its comparison and
  // runs the query.
  EXPECT_NE(Form1->Memo1->Text().find(G("无名")), AnsiString::npos);
  // The tool buttons without an action do nothing.
  AnsiString shown = Form1->Memo1->Text();
  Form1->ToolButton1->Click();
  Form1->ToolButton2->Click();
  EXPECT_EQ(Form1->Memo1->Text(), shown);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AppTest, ClickInAnEmptyTreeDoesNothing) {
  WriteDatabase({CategoryTable({}), ContentTable({})});
  Start();
  QWidget* widget = Form1->TreeView1->Widget();
  QWidget* target = qobject_cast<QAbstractScrollArea*>(widget) ? static_cast<QAbstractScrollArea*>(widget)->viewport()
                                                                : widget;
  // The point lies where a first row would be; with no nodes the handler returns before it writes
  // anything.
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  QApplication::processEvents();
  EXPECT_EQ(Form1->Memo1->Text(), "");
  // The text from the form definition is still there, which shows that the handler did not get as
  // far as setting the category.
  EXPECT_EQ(Form1->Edit1->Text(), "Edit1");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AppTest, MenuSideBarComponentHoldsItsStoredSettings) {
  WriteDatabase(SmallHerbs());
  Start();
  TXPBarMenu* bar = Form1->XPBarMenu1;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Owner(), Form1);
  // ComponentIndex is the place in the owner's list: the connection, this component and XPMenu1
  // must follow one another directly.
  EXPECT_EQ(bar->ComponentIndex(), Form1->ADOConnection1->ComponentIndex() + 1);
  EXPECT_EQ(Form1->XPMenu1->ComponentIndex(), bar->ComponentIndex() + 1);
  EXPECT_EQ(bar->BarCaption(), G("栖禾软件--岫云药鉴大全"));
  EXPECT_EQ(bar->BarFont()->Name(), G("宋体"));
  // A negative height gives the size of the characters without the leading above them, as usual
  // for VCL fonts.
  EXPECT_EQ(bar->BarFont()->Height(), -12);
  EXPECT_EQ(bar->BarFont()->Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(bar->BarFont()->Color(), clWhite);
  EXPECT_EQ(bar->BarFont()->Style(), 0u);
  EXPECT_EQ(bar->Font()->Name(), G("宋体"));
  EXPECT_EQ(bar->Font()->Height(), -12);
  EXPECT_EQ(bar->Font()->Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(bar->Font()->Color(), clMenuText);
  EXPECT_EQ(bar->CheckedColor(), clHighlight);
  EXPECT_EQ(bar->IconWidth(), 24);
  EXPECT_TRUE(bar->DrawSelect());
  EXPECT_TRUE(bar->UseSystemColors());
  EXPECT_FALSE(bar->OverrideOwnerDraw());
  EXPECT_TRUE(bar->FlatMenu());
  EXPECT_TRUE(bar->AutoDetect());
  EXPECT_TRUE(bar->Active());
  // The rest as the component makes them.
  EXPECT_EQ(bar->BarStyle(), TBarStyle::bsText);
  EXPECT_EQ(bar->BarWidth(), 22);
  EXPECT_EQ(bar->BarColorStep(), 100);
  EXPECT_TRUE(bar->Gradient());
  EXPECT_EQ(bar->Color(), clMenu);
  // The window owns no menu: nothing to attach, nothing drawn.
  EXPECT_EQ(Form1->Menu(), nullptr);
}
