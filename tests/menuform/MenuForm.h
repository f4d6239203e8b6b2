// The test window with a main menu and a popup menu that the menu tests (of the class library and of
// the menu side-bar component) load.
#pragma once
#include <vector>

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"

class TMenuForm : public TForm {
 public:
  TPanel* Panel1 = nullptr;
  TImageList* ImageList1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* FileItem = nullptr;
  TMenuItem* NewItem = nullptr;
  TMenuItem* OpenItem = nullptr;
  TMenuItem* SaveItem = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* ToolBarItem = nullptr;
  TMenuItem* LargeItem = nullptr;
  TMenuItem* SmallItem = nullptr;
  TMenuItem* RefreshItem = nullptr;
  TMenuItem* DisabledItem = nullptr;
  TMenuItem* HiddenItem = nullptr;
  TMenuItem* RecentItem = nullptr;
  TMenuItem* Recent1Item = nullptr;
  TMenuItem* Recent2Item = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* ExitItem = nullptr;
  TMenuItem* EditItem = nullptr;
  TMenuItem* CutItem = nullptr;
  TMenuItem* FindItem = nullptr;
  TMenuItem* HelpItem = nullptr;
  TMenuItem* AboutItem = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* CopyItem = nullptr;
  TMenuItem* PasteItem = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* PropertiesItem = nullptr;

  // The names of the items clicked, in order.
  std::vector<AnsiString> Clicks;
  void ItemClick(TObject* Sender);

  explicit TMenuForm(TComponent* AOwner) : TForm(AOwner) {}
  // Makes the window from its definition, owned by the application.
  static TMenuForm* Make();

 protected:
  const char* FormDefinition() const override;
  void DeclareFields(TFieldTable& t) override;
  void DeclareMethods(TMethodTable& t) override;
};
