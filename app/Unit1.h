// The main window: tool bar, category tree, herb details and status bar.
#pragma once
#include "ado/ADODB.h"
#include "raize/RzSplit.h"
#include "vcl/ComCtrls.h"
#include "vcl/Controls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"
#include "xpbarmenu/XPBarMenu.h"
#include "xpmenu/XPMenu.h"

// The component members start null and are filled by name through the table from DeclareFields;
// the handlers are looked up by name through DeclareMethods. Renaming a member or handler
// therefore means changing its string in those tables too.
class TForm1 : public TForm {
 public:
  TToolBar* ToolBar1 = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TToolButton* ToolButton2 = nullptr;
  TToolButton* ToolButton3 = nullptr;
  TImageList* ImageList1 = nullptr;
  TPanel* Panel1 = nullptr;
  TRzSplitter* RzSplitter1 = nullptr;
  TTreeView* TreeView1 = nullptr;
  TMemo* Memo1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  // Hidden button; FormShow clicks it to build the tree.
  TToolButton* ToolButton4 = nullptr;
  TADOConnection* ADOConnection1 = nullptr;
  TToolButton* ToolButton5 = nullptr;
  // Hidden, as is Edit2. TreeView1Click puts the category here and the selected text in Edit2,
  // then reads both back as query values.
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  // Hidden button; FormShow clicks it to register the data source, before ToolButton4.
  TToolButton* ToolButton6 = nullptr;
  TXPBarMenu* XPBarMenu1 = nullptr;
  TXPMenu* XPMenu1 = nullptr;

  void ToolButton4Click(TObject* Sender);
  void ToolButton5Click(TObject* Sender);
  void TreeView1GetImageIndex(TObject* Sender, TTreeNode* Node);
  void TreeView1Click(TObject* Sender);
  void FormShow(TObject* Sender);
  void ToolButton6Click(TObject* Sender);
  void FormCreate(TObject* Sender);
  void ToolButton3Click(TObject* Sender);

  explicit TForm1(TComponent* Owner);

 protected:
  const char* FormDefinition() const override;
  void DeclareFields(TFieldTable& Fields) override;
  void DeclareMethods(TMethodTable& Methods) override;
};

extern TForm1* Form1;
