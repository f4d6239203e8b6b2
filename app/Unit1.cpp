/*
 * Runs the main window: registers the data source, fills the tree from the category and herb
 * tables, and shows the record of a clicked herb. FormShow drives the start by clicking two tool
 * buttons, registration before tree build, because the queries need the connection string that
 * registration sets. The handlers raise on database errors and catch nothing, so an error ends the
 * handler at that step and what it has shown so far stays. Each handler creates its own queries,
 * and they share ADOConnection1.
 */
#include "Unit1.h"

#include <memory>

#include "Settings.h"
#include "Unit2.h"
#include "vcl/SysUtils.h"
#include "win/OdbcInst.h"

extern const unsigned char Unit1_dfm[];

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {}

const char* TForm1::FormDefinition() const { return reinterpret_cast<const char*>(Unit1_dfm); }

// Ties each component name to the member that receives the component. The handlers use these
// members without a null test, so a component they need must be listed here.
void TForm1::DeclareFields(TFieldTable& Fields) {
  Fields.Add("ToolBar1", ToolBar1);
  Fields.Add("ToolButton1", ToolButton1);
  Fields.Add("ToolButton2", ToolButton2);
  Fields.Add("ToolButton3", ToolButton3);
  Fields.Add("ImageList1", ImageList1);
  Fields.Add("Panel1", Panel1);
  Fields.Add("RzSplitter1", RzSplitter1);
  Fields.Add("TreeView1", TreeView1);
  Fields.Add("Memo1", Memo1);
  Fields.Add("StatusBar1", StatusBar1);
  Fields.Add("ToolButton4", ToolButton4);
  Fields.Add("ADOConnection1", ADOConnection1);
  Fields.Add("ToolButton5", ToolButton5);
  Fields.Add("Edit1", Edit1);
  Fields.Add("Edit2", Edit2);
  Fields.Add("ToolButton6", ToolButton6);
  Fields.Add("XPBarMenu1", XPBarMenu1);
  Fields.Add("XPMenu1", XPMenu1);
}

// Handlers are bound by these strings, so the compiler does not notice a string that no longer
// matches the name used for the event.
void TForm1::DeclareMethods(TMethodTable& Methods) {
  Methods.Add("ToolButton4Click", &TForm1::ToolButton4Click);
  Methods.Add("ToolButton5Click", &TForm1::ToolButton5Click);
  Methods.Add("TreeView1GetImageIndex", &TForm1::TreeView1GetImageIndex);
  Methods.Add("TreeView1Click", &TForm1::TreeView1Click);
  Methods.Add("FormShow", &TForm1::FormShow);
  Methods.Add("ToolButton6Click", &TForm1::ToolButton6Click);
  Methods.Add("FormCreate", &TForm1::FormCreate);
  Methods.Add("ToolButton3Click", &TForm1::ToolButton3Click);
}

// Tree build: the categories and, for each category row, its herb names, loaded in one step.
void TForm1::ToolButton4Click(TObject* Sender) {
  (void)Sender;
  std::unique_ptr<TADOQuery> Query1(new TADOQuery(nullptr));
  std::unique_ptr<TADOQuery> Query2(new TADOQuery(nullptr));
  Query1->SetConnection(ADOConnection1);
  Query2->SetConnection(ADOConnection1);
  // Hidden while it is filled. An exception below skips the matching SetVisible(true), so after a
  // failed build the tree stays hidden.
  TreeView1->SetVisible(false);
  Query1->SQL()->SetText("Select TYPE From RK_XYYJC_TYPE order by TYPE ");
  Query1->Open();
  std::unique_ptr<TStringList> List(new TStringList);
  // The statement is set once; for each category the query is closed, given a new :lb and opened
  // again.
  Query2->SQL()->SetText("select TYPE,药物名称 from RK_XYYJC_CONTENT where TYPE=:lb order by 药物名称");
  while (!Query1->Eof()) {
    // The same trimmed text becomes the node and the query value, so a category stored as " 解表药"
    // finds the herbs stored under "解表药". A NULL category gives an empty node and looks for herbs
    // with an empty TYPE.
    List->Add(Trim(Query1->FieldByName("TYPE")->AsString()));
    Query2->Close();
    Query2->Parameters()->ParamByName("lb")->SetValue(Trim(Query1->FieldByName("TYPE")->AsString()));
    Query2->Open();
    while (!Query2->Eof()) {
      // The leading tab puts the herb one level below the category line before it. Trim works on
      // the ends only, so a line break inside a name starts a further line without a tab, which
      // becomes a root.
      List->Add("\t" + Trim(Query2->FieldByName("药物名称")->AsString()));
      Query2->Next();
    }
    Query1->Next();
  }
  std::unique_ptr<TStringStream> Stream(new TStringStream(List->Text()));
  TreeView1->LoadFromStream(*Stream);
  TreeView1->SetVisible(true);
  Query1->Close();
  Query2->Close();
}

void TForm1::ToolButton5Click(TObject* Sender) {
  (void)Sender;
  Application->Terminate();
}

void TForm1::TreeView1GetImageIndex(TObject* Sender, TTreeNode* Node) {
  (void)Sender;
  // Image 1 is for an expanded node, 0 for a collapsed one and 2 for a node without children,
  // which includes a category that has no herbs.
  if (Node->HasChildren()) {
    Node->SetImageIndex(Node->Expanded() ? 1 : 0);
  } else {
    Node->SetImageIndex(2);
  }
}

// Shows the record of the clicked herb.
void TForm1::TreeView1Click(TObject* Sender) {
  (void)Sender;
  if (TreeView1->Items()->Count() == 0 || TreeView1->Selected() == nullptr) return;
  // The root above the selection is the category; for a clicked category it is the selected node
  // itself.
  TTreeNode* Node = TreeView1->Selected();
  while (Node->Parent() != nullptr) Node = Node->Parent();
  Edit1->SetText(Node->Text());
  Edit2->SetText(TreeView1->Selected()->Text());
  // Texts are compared, not levels: a category click ends here, and so does a click on a herb that
  // bears its category's name. The pane keeps its content.
  if (Edit1->Text() == Edit2->Text()) return;

  std::unique_ptr<TADOQuery> Query(new TADOQuery(nullptr));
  Query->SetConnection(ADOConnection1);
  Query->SQL()->SetText("select * from RK_XYYJC_CONTENT where TYPE=:lb and 药物名称=:mc");
  Query->Parameters()->ParamByName("lb")->SetValue(Trim(Edit1->Text()));
  Query->Parameters()->ParamByName("mc")->SetValue(Trim(Edit2->Text()));
  Query->Open();
  // Collected in a local and shown at the end, so a missing column raises before Memo1 is touched.
  // No row is needed: without one the fields read as empty and the labels stand alone.
  AnsiString Details;
  Details += "【药物名称】：" + Trim(Query->FieldByName("药物名称")->AsString()) + "\r\n\r\n";
  Details += "【类    别】：" + Trim(Query->FieldByName("类别")->AsString()) + "\r\n\r\n";
  Details += "【英文名称】：" + Trim(Query->FieldByName("英文名称")->AsString()) + "\r\n\r\n";
  Details += "【别    名】：" + Trim(Query->FieldByName("别名")->AsString()) + "\r\n\r\n";
  Details += "【来    源】：" + Trim(Query->FieldByName("来源")->AsString()) + "\r\n\r\n";
  Details += "【植物形态】：" + Trim(Query->FieldByName("植物形态1")->AsString()) +
             Trim(Query->FieldByName("植物形态2")->AsString()) + "\r\n\r\n";
  Details += "【生 长 地】：" + Trim(Query->FieldByName("生长地")->AsString()) + "\r\n\r\n";
  Details += "【采    制】：" + Trim(Query->FieldByName("采制")->AsString()) + "\r\n\r\n";
  Details += "【化学成分】：" + Trim(Query->FieldByName("化学成分")->AsString()) + "\r\n\r\n";
  Details += "【性    味】：" + Trim(Query->FieldByName("性味")->AsString()) + "\r\n\r\n";
  Details += "【功能主治】：" + Trim(Query->FieldByName("功能主治")->AsString()) + "\r\n\r\n";
  Details += "【附    注】：" + Trim(Query->FieldByName("附注")->AsString());
  Memo1->SetText(Details);
  Query->Close();
}

// Show sequence: details pane cleared, data source registered, tree built, caption with the version.
void TForm1::FormShow(TObject* Sender) {
  (void)Sender;
  Memo1->Clear();
  ToolButton6->Click();
  ToolButton4->Click();
  // Reached only if the tree build raised nothing, so the version in the caption marks a completed
  // start.
  SetCaption("栖禾软件--岫云药鉴大全V3.0.3");
}

// Data source registration: the user data source for the herb database beside the executable.
void TForm1::ToolButton6Click(TObject* Sender) {
  (void)Sender;
  AnsiString Dir = ExtractFileDir(Application->ExeName());
  // For /opt/herb/herbref this gives DBQ=/opt/herb/QH_XYYJC.mdb and DefaultDir=/opt/herb.
  // DatabasePassword may raise here, before anything is registered.
  AnsiString Attributes = "DSN=VAVEDAR;DBQ=" + IncludeTrailingPathDelimiter(Dir) + "QH_XYYJC.mdb" +
                          ";DefaultDir=" + Dir +
                          ";FIL=MS Access;MaxBufferSize=2048;PageTimeout=5;Description=栖禾岫云药鉴系统;PWD=" +
                          DatabasePassword();
  // The result is not examined: after a failed registration the start goes on, and the error
  // appears when the first query opens.
  win::SQLConfigDataSource(reinterpret_cast<win::HWND>(1), ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)",
                           Attributes.c_str());
  ADOConnection1->SetConnectionString("Provider=MSDASQL.1;Persist Security Info=False;Data Source=VAVEDAR");
}

void TForm1::FormCreate(TObject* Sender) {
  (void)Sender;
  SetBorderStyle(bsSingle);
  SetWindowState(wsNormal);
  SetPosition(poMainFormCenter);
  SetBorderStyle(bsSingle);
  SetFormStyle(fsNormal);
}

// Opens the About box modally and frees it.
void TForm1::ToolButton3Click(TObject* Sender) {
  (void)Sender;
  Application->CreateForm(Form2);
  // Box owns the form before the dialog runs, so the form is deleted on every way out of the
  // handler, an exception included.
  std::unique_ptr<TForm2> Box(Form2);
  Form2->SetCaption("关于");
  Form2->ShowModal();
}
