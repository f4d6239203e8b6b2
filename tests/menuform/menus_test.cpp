// The class library's menus: shortcut texts, the item tree, the form loader, notices.
#include <gtest/gtest.h>

#include <memory>

#include "MenuForm.h"
#include "vcl/SysUtils.h"

namespace {

TEST(ShortCutText, TextsOfShortcutsAndBack) {
  struct Case {
    TShortCut shortCut;
    const char* text;
  } cases[] = {
      {scCtrl | 'S', "Ctrl+S"},       {scShift | scCtrl | 0x70, "Shift+Ctrl+F1"}, {scAlt | 'X', "Alt+X"},
      {0x2E, "Del"},                  {scShift | 0x0D, "Shift+Enter"},           {0x74, "F5"},
      {scCtrl | '0', "Ctrl+0"},       {0x87, "F24"},                             {scCtrl | 0x21, "Ctrl+PgUp"},
      {scShift | scCtrl | scAlt | 'Z', "Shift+Ctrl+Alt+Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << c.text;
  }
  // No shortcut, a key without a name: no text.
  EXPECT_EQ(ShortCutToText(0), "");
  EXPECT_EQ(ShortCutToText(scCtrl | 0xFF), "");
  EXPECT_EQ(TextToShortCut("ctrl+s"), scCtrl | 'S');
  for (const char* bad : {"", "Ctrl+", "Ctrl+Foo", "Hyper+S", "S+Ctrl"}) EXPECT_EQ(TextToShortCut(bad), 0) << bad;
}

TEST(MenuItems, AddInsertDeleteRemove) {
  TMainMenu menu(nullptr);
  auto* a = new TMenuItem(&menu);
  auto* b = new TMenuItem(&menu);
  auto* c = new TMenuItem(&menu);
  menu.Items()->Add(a);
  menu.Items()->Add(c);
  menu.Items()->Insert(1, b);
  ASSERT_EQ(menu.Items()->Count(), 3);
  EXPECT_EQ(menu.Items()->Items(1), b);
  EXPECT_EQ(c->MenuIndex(), 2);
  EXPECT_EQ(b->Parent(), menu.Items());
  EXPECT_EQ(b->GetParentMenu(), &menu);
  // A top-level item's parent component is the menu; a sub-item's is its parent item.
  auto* sub = new TMenuItem(&menu);
  b->Add(sub);
  EXPECT_EQ(b->GetParentComponent(), &menu);
  EXPECT_EQ(sub->GetParentComponent(), b);
  EXPECT_EQ(sub->GetParentMenu(), &menu);

  EXPECT_THROW(menu.Items()->Add(sub), EMenuError);  // it has a parent
  auto* loose = new TMenuItem(&menu);
  EXPECT_THROW(menu.Items()->Insert(5, loose), EMenuError);
  EXPECT_THROW(menu.Items()->Remove(loose), EMenuError);
  EXPECT_EQ(loose->GetParentMenu(), nullptr);

  c->SetMenuIndex(0);
  EXPECT_EQ(menu.Items()->Items(0), c);
  menu.Items()->Remove(a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(menu.Items()->Count(), 2);
  // Freeing an item takes it and its items out of the menu.
  delete b;
  EXPECT_EQ(menu.Items()->Count(), 1);
  EXPECT_EQ(menu.Items()->Items(0), c);
  EXPECT_THROW(menu.Items()->Items(1), EMenuError);
}

TEST(MenuItems, RadioItemsOfOneGroupExcludeEachOther) {
  TPopupMenu menu(nullptr);
  TMenuItem* items[4];
  for (int i = 0; i < 4; ++i) {
    items[i] = new TMenuItem(&menu);
    items[i]->SetRadioItem(i < 3);
    items[i]->SetGroupIndex(i == 2 ? 2 : 1);
    menu.Items()->Add(items[i]);
  }
  items[3]->SetChecked(true);  // not a radio item
  items[2]->SetChecked(true);  // another group
  items[0]->SetChecked(true);
  items[1]->SetChecked(true);
  EXPECT_FALSE(items[0]->Checked());
  EXPECT_TRUE(items[1]->Checked());
  EXPECT_TRUE(items[2]->Checked());
  EXPECT_TRUE(items[3]->Checked());
}

TEST(MenuItems, ClickFiresOnlyForEnabledItems) {
  TMenuForm* form = TMenuForm::Make();
  form->NewItem->Click();
  form->DisabledItem->Click();
  EXPECT_TRUE(form->MainMenu1->DispatchCommand(form->ExitItem->Command()));
  EXPECT_FALSE(form->MainMenu1->DispatchCommand(form->CopyItem->Command()));  // not of this menu
  EXPECT_TRUE(form->MainMenu1->IsShortCut(scCtrl | 'N'));
  EXPECT_FALSE(form->MainMenu1->IsShortCut(scCtrl | 'D'));  // the disabled item's
  EXPECT_TRUE(form->PopupMenu1->IsShortCut(scCtrl | 'C'));
  EXPECT_EQ(form->Clicks, (std::vector<AnsiString>{"NewItem", "ExitItem", "NewItem", "CopyItem"}));
  delete form;
}

TEST(MenuLoader, TheTestWindowsMenus) {
  TMenuForm* form = TMenuForm::Make();
  ASSERT_NE(form->MainMenu1, nullptr);
  EXPECT_EQ(form->Menu(), form->MainMenu1);
  EXPECT_EQ(form->Panel1->PopupMenu(), form->PopupMenu1);
  EXPECT_EQ(form->MainMenu1->Images(), form->ImageList1);
  EXPECT_FALSE(form->MainMenu1->OwnerDraw());
  EXPECT_FALSE(form->MainMenu1->IsRightToLeft());

  // Three top-level items, the items nested as stored, each owned by the form.
  TMenuItem* top = form->MainMenu1->Items();
  ASSERT_EQ(top->Count(), 3);
  EXPECT_EQ(top->Items(0), form->FileItem);
  EXPECT_EQ(top->Items(2), form->HelpItem);
  ASSERT_EQ(form->FileItem->Count(), 13);
  EXPECT_EQ(form->RecentItem->Count(), 2);
  EXPECT_EQ(form->Recent2Item->Parent(), form->RecentItem);
  EXPECT_EQ(form->Recent2Item->Owner(), form);
  EXPECT_EQ(form->Recent2Item->GetParentMenu(), form->MainMenu1);

  EXPECT_EQ(form->FileItem->Caption(), "&File");
  EXPECT_TRUE(form->N1->IsLine());
  EXPECT_EQ(form->NewItem->ShortCut(), scCtrl | 'N');
  EXPECT_EQ(ShortCutToText(form->RefreshItem->ShortCut()), "F5");
  EXPECT_TRUE(form->ToolBarItem->Checked());
  EXPECT_TRUE(form->LargeItem->Checked() && form->LargeItem->RadioItem());
  EXPECT_EQ(form->SmallItem->GroupIndex(), 1);
  EXPECT_TRUE(form->RefreshItem->Default());
  EXPECT_FALSE(form->DisabledItem->Enabled());
  EXPECT_FALSE(form->HiddenItem->Visible());
  EXPECT_EQ(form->OpenItem->ImageIndex(), 1);
  EXPECT_EQ(form->SaveItem->ImageIndex(), -1);
  EXPECT_EQ(form->SaveItem->Bitmap()->Width(), 16);
  EXPECT_EQ(form->SaveItem->Bitmap()->Height(), 16);
  // An item without a picture still has a bitmap, an empty one.
  EXPECT_EQ(form->OpenItem->Bitmap()->Width(), 0);
  EXPECT_EQ(form->PopupMenu1->Items()->Count(), 4);
  EXPECT_FALSE(form->PasteItem->Enabled());
  delete form;
}

TEST(MenuLoader, EventsBoundByName) {
  TMenuForm* form = TMenuForm::Make();
  EXPECT_TRUE(form->NewItem->OnClick.SameRoutine(TNotifyEvent(form, &TMenuForm::ItemClick)));
  EXPECT_FALSE(form->N1->OnClick);
  EXPECT_FALSE(form->NewItem->OnDrawItem);
  delete form;
}

// Hears every notice that the owner passes on.
class TListener : public TComponent {
 public:
  using TComponent::TComponent;
  std::vector<std::pair<AnsiString, TOperation>> Notices;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (dynamic_cast<TMenuItem*>(component)) Notices.push_back({component->ClassName(), operation});
  }
};

TEST(MenuNotices, InsertionAndRemovalReachEveryComponentOfTheForm) {
  TMenuForm* form = TMenuForm::Make();
  auto* listener = new TListener(form);
  auto* item = new TMenuItem(form);  // owned by the form: the form's components hear of it
  form->FileItem->Add(item);
  auto* own = new TMenuItem(form->MainMenu1);  // owned by the menu: no notice reaches the form
  form->EditItem->Add(own);
  delete item;
  delete own;
  EXPECT_EQ(listener->Notices,
            (std::vector<std::pair<AnsiString, TOperation>>{{"TMenuItem", opInsert}, {"TMenuItem", opRemove}}));
  EXPECT_FALSE(listener->HasState(csDesigning));
  EXPECT_FALSE(form->MainMenu1->HasState(csDesigning));
  EXPECT_EQ(form->FileItem->Count(), 13);
  delete form;
}

TEST(MenuNotices, FreedMenusAreForgotten) {
  TMenuForm* form = TMenuForm::Make();
  delete form->PopupMenu1;
  EXPECT_EQ(form->Panel1->PopupMenu(), nullptr);
  EXPECT_EQ(form->PopupMenu1, nullptr);
  delete form->ImageList1;
  EXPECT_EQ(form->MainMenu1->Images(), nullptr);
  delete form->MainMenu1;
  EXPECT_EQ(form->Menu(), nullptr);
  // The items went with their menu.
  EXPECT_EQ(form->FindComponent("NewItem"), nullptr);
  delete form;
}

}  // namespace
