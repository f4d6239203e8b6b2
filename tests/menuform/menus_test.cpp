// The class library's menus: shortcut texts, the item tree, the form loader, notices.
#include <gtest/gtest.h>

#include <memory>

#include "MenuForm.h"
#include "vcl/SysUtils.h"
#include "win/Windows.h"

namespace {

TEST(ShortCutText, TextsOfShortcutsAndBack) {
  struct Case {
    // Modifier bits are or-ed onto a virtual-key code in the low byte. Function keys run on from
    // 0x70 for F1, so 0x74 is F5 and 0x87, 23 further, is F24.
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
    // The same row is read backwards, which also fixes the order in which modifiers are written:
    // Shift, Ctrl, Alt, then the key.
    EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << c.text;
  }
  // No shortcut, a key without a name: no text.
  EXPECT_EQ(ShortCutToText(0), "");
  // A modifier does not rescue a nameless key: the result is empty, not a dangling "Ctrl+".
  EXPECT_EQ(ShortCutToText(scCtrl | 0xFF), "");
  // Reading ignores case, although writing always gives the capitalised form used in the table.
  EXPECT_EQ(TextToShortCut("ctrl+s"), scCtrl | 'S');
  // Zero doubles as the answer for text that cannot be read. "S+Ctrl" fails because a modifier has
  // to stand before the key.
  for (const char* bad : {"", "Ctrl+", "Ctrl+Foo", "Hyper+S", "S+Ctrl"}) EXPECT_EQ(TextToShortCut(bad), 0) << bad;
}

TEST(MenuItems, AddInsertDeleteRemove) {
  TMainMenu menu(nullptr);
  auto* a = new TMenuItem(&menu);
  auto* b = new TMenuItem(&menu);
  auto* c = new TMenuItem(&menu);
  menu.Items()->Add(a);
  menu.Items()->Add(c);
  // Goes between the two items already there, so c moves from index 1 to 2, which the checks on
  // Count and MenuIndex confirm.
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

  // Add does not move an item from one parent to another: it refuses, and sub stays under b.
  // Remove it from its old parent first.
  EXPECT_THROW(menu.Items()->Add(sub), EMenuError);  // it has a parent
  auto* loose = new TMenuItem(&menu);
  // The menu holds three items here, so index 5 lies beyond the end.
  EXPECT_THROW(menu.Items()->Insert(5, loose), EMenuError);
  EXPECT_THROW(menu.Items()->Remove(loose), EMenuError);
  // The parent menu is found through the chain of parents, not through the owner: loose is owned
  // by the menu but was never placed in it, and the failed Insert left it unplaced.
  EXPECT_EQ(loose->GetParentMenu(), nullptr);

  // Moves c to the front, turning a, b, c into c, a, b.
  c->SetMenuIndex(0);
  EXPECT_EQ(menu.Items()->Items(0), c);
  // Remove only detaches the item and does not free it, which is why a can still be read on the
  // next line.
  menu.Items()->Remove(a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(menu.Items()->Count(), 2);
  // Freeing an item takes it and its items out of the menu.
  delete b;
  EXPECT_EQ(menu.Items()->Count(), 1);
  EXPECT_EQ(menu.Items()->Items(0), c);
  // One item is left, so index 1, equal to the count, is already out of range.
  EXPECT_THROW(menu.Items()->Items(1), EMenuError);
}

TEST(MenuItems, RadioItemsOfOneGroupExcludeEachOther) {
  TPopupMenu menu(nullptr);
  TMenuItem* items[4];
  for (int i = 0; i < 4; ++i) {
    items[i] = new TMenuItem(&menu);
    // Items 0 to 2 are radio items and item 3 is a plain one. Item 2 sits alone in group 2, so
    // only items 0 and 1 compete; item 3 shares their group number without being a radio item.
    items[i]->SetRadioItem(i < 3);
    items[i]->SetGroupIndex(i == 2 ? 2 : 1);
    menu.Items()->Add(items[i]);
  }
  // Items 3 and 2 are checked first so that the later checks of 0 and 1 would show up here if they
  // cleared too much.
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
  // Looks the item up by its command number within this menu and clicks it; the result tells
  // whether the command was handled.
  EXPECT_TRUE(form->MainMenu1->DispatchCommand(form->ExitItem->Command()));
  EXPECT_FALSE(form->MainMenu1->DispatchCommand(form->CopyItem->Command()));  // not of this menu
  // Despite its name this does more than ask: a match also clicks the item, which is where the
  // second "NewItem" in the list below comes from.
  EXPECT_TRUE(form->MainMenu1->IsShortCut(scCtrl | 'N'));
  EXPECT_FALSE(form->MainMenu1->IsShortCut(scCtrl | 'D'));  // the disabled item's
  EXPECT_TRUE(form->PopupMenu1->IsShortCut(scCtrl | 'C'));
  // One entry for each click that got through, in order: Click, DispatchCommand, then the two
  // shortcuts. The disabled item appears for neither its Click nor its shortcut.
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
  // Counts separators and the hidden item too; the platform menu built from these items has only
  // 12.
  ASSERT_EQ(form->FileItem->Count(), 13);
  EXPECT_EQ(form->RecentItem->Count(), 2);
  EXPECT_EQ(form->Recent2Item->Parent(), form->RecentItem);
  // Ownership and nesting are separate: the form owns the item although its parent is another
  // item.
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
  // An image index of -1 means no picture from the image list; this item brings its own bitmap
  // instead.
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
  // An event is a pair of object and method, so the expected value is built from this very form
  // and its ItemClick.
  EXPECT_TRUE(form->NewItem->OnClick.SameRoutine(TNotifyEvent(form, &TMenuForm::ItemClick)));
  EXPECT_FALSE(form->N1->OnClick);
  EXPECT_FALSE(form->NewItem->OnDrawItem);
  delete form;
}

TEST(PlatformMenus, ItemsFromFlagsAndBack) {
  using namespace win;
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  // The submenu is filled before it is attached, and its single item is what the popup row's state
  // counts below.
  ASSERT_TRUE(AppendMenuA(sub, MF_STRING, 7, "&Inner"));
  struct Case {
    UINT flags;
    UINT_PTR id;
    const char* text;
    UINT state;  // GetMenuState
  } cases[] = {
      {MF_STRING, 1, "&Plain", 0},
      {MF_STRING | MF_CHECKED, 2, "Checked", MF_CHECKED},
      {MF_STRING | MF_GRAYED, 3, "Grayed", MF_GRAYED},
      {MF_STRING | MF_DEFAULT, 4, "Default", MF_DEFAULT},
      {MF_SEPARATOR, 0, nullptr, MF_SEPARATOR},
      {MF_OWNERDRAW, 5, reinterpret_cast<const char*>(0x1234), MF_OWNERDRAW},
      {MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub", MF_POPUP | (1u << 8)},
  };
  // The meaning of the last two arguments depends on the flags: with MF_POPUP the id is the
  // submenu's handle, and with MF_OWNERDRAW the text pointer is a plain value handed back as item
  // data, never read as a string.
  for (const Case& c : cases) ASSERT_TRUE(AppendMenuA(menu, c.flags, c.id, c.text));
  ASSERT_EQ(GetMenuItemCount(menu), 7);
  // For a popup item the state carries the number of its items in the high byte, above the flags:
  // one item gives MF_POPUP plus 0x100.
  for (UINT i = 0; i < 7; ++i) EXPECT_EQ(GetMenuState(menu, i, MF_BYPOSITION), cases[i].state) << i;
  EXPECT_EQ(GetMenuItemID(menu, 1), 2u);
  EXPECT_EQ(GetMenuItemID(menu, 6), static_cast<UINT>(-1));  // a popup item has no command
  EXPECT_EQ(GetSubMenu(menu, 6), sub);
  // By command, through the submenus.
  EXPECT_EQ(GetMenuState(menu, 7, MF_BYCOMMAND), 0u);
  char text[16];
  MENUITEMINFOA info;
  // The mask selects which fields the call fills in; the same structure serves for both queries
  // below.
  info.fMask = MIIM_STRING | MIIM_DATA | MIIM_FTYPE;
  info.dwTypeData = text;
  info.cch = sizeof text;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 0, TRUE, &info));
  EXPECT_STREQ(text, "&Plain");
  ASSERT_TRUE(GetMenuItemInfoA(menu, 5, TRUE, &info));
  EXPECT_EQ(info.dwItemData, 0x1234u);
  EXPECT_EQ(info.fType & MFT_OWNERDRAW, static_cast<UINT>(MFT_OWNERDRAW));
  // Inserted before an item named by its command.
  MENUITEMINFOA first;
  first.fMask = MIIM_ID | MIIM_STRING;
  first.wID = 9;
  first.dwTypeData = const_cast<char*>("First");
  // With FALSE the 1 is a command, not a position. It names "&Plain" at position 0, so the new
  // item lands at 0 and the others move down.
  ASSERT_TRUE(InsertMenuItemA(menu, 1, FALSE, &first));
  EXPECT_EQ(GetMenuItemID(menu, 0), 9u);
  ASSERT_TRUE(DeleteMenu(menu, 2, MF_BYCOMMAND));
  // Seven items, plus the one inserted, less the one deleted.
  EXPECT_EQ(GetMenuItemCount(menu), 7);
  EXPECT_FALSE(GetMenuItemInfoA(menu, 2, FALSE, &info));
  // Destroying a menu destroys its submenus.
  ASSERT_TRUE(DestroyMenu(menu));
  // A destroyed handle has to be recognised as dead, both here and when it is passed to
  // AppendMenuA again.
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 1, "x"));
}

TEST(PlatformMenus, TheClassLibraryBuildsThePlatformMenuFromTheVisibleItems) {
  using namespace win;
  TMenuForm* form = TMenuForm::Make();
  HMENU file = GetSubMenu(form->MainMenu1->Handle(), 0);
  ASSERT_EQ(GetMenuItemCount(form->MainMenu1->Handle()), 3);
  ASSERT_EQ(GetMenuItemCount(file), 12);  // the hidden item is left out
  char text[64];
  MENUITEMINFOA info;
  info.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE | MIIM_ID | MIIM_BITMAP | MIIM_DATA;
  info.dwTypeData = text;
  info.cch = sizeof text;
  ASSERT_TRUE(GetMenuItemInfoA(file, 0, TRUE, &info));
  // Caption and shortcut text travel as one string, with a tab between them.
  EXPECT_STREQ(text, "&New\tCtrl+N");
  EXPECT_EQ(info.wID, form->NewItem->Command());
  // The item data points back to the class library's item, linking a platform item to its object.
  EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(form->NewItem));
  EXPECT_NE(info.hbmpItem, nullptr);  // the image list's picture
  ASSERT_TRUE(GetMenuItemInfoA(file, 2, TRUE, &info));
  EXPECT_NE(info.hbmpItem, nullptr);  // the item's own bitmap
  // Positions count visible items only: New, Open, Save, separator, Tool bar, then Large at 5, the
  // checked radio item.
  ASSERT_TRUE(GetMenuItemInfoA(file, 5, TRUE, &info));
  EXPECT_EQ(info.fType, static_cast<UINT>(MFT_RADIOCHECK));
  EXPECT_EQ(info.fState, static_cast<UINT>(MFS_CHECKED));
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(file, 7, MF_BYPOSITION), static_cast<UINT>(MF_DEFAULT));
  EXPECT_EQ(GetMenuState(file, 8, MF_BYPOSITION), static_cast<UINT>(MFS_GRAYED));  // grayed and disabled
  // The recent-files item holds two entries, hence 2 in the high byte.
  EXPECT_EQ(GetMenuState(file, 9, MF_BYPOSITION), MF_POPUP | (2u << 8));
  // Owner drawing: every item, separators too, is owner-drawn and carries no text; a change of an
  // item makes the platform menu anew.
  form->MainMenu1->SetOwnerDraw(true);
  // The handle is fetched afresh, since the change has replaced the platform menu and the earlier
  // submenu handle went with it.
  file = GetSubMenu(form->MainMenu1->Handle(), 0);
  for (UINT i = 0; i < 12; ++i) EXPECT_TRUE(GetMenuState(file, i, MF_BYPOSITION) & MF_OWNERDRAW) << i;
  form->HiddenItem->SetVisible(true);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(form->MainMenu1->Handle(), 0)), 13);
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
    // Keeps the class name rather than the pointer, which would dangle after a removal. The cast
    // succeeds for opRemove only if the notice is sent while the object is still a TMenuItem,
    // before destruction has reached its base classes.
    if (dynamic_cast<TMenuItem*>(component)) Notices.push_back({component->ClassName(), operation});
  }
};

TEST(MenuNotices, InsertionAndRemovalReachEveryComponentOfTheForm) {
  TMenuForm* form = TMenuForm::Make();
  // Created after the form has loaded, so the notices for the loaded items are not in its list.
  auto* listener = new TListener(form);
  auto* item = new TMenuItem(form);  // owned by the form: the form's components hear of it
  form->FileItem->Add(item);
  auto* own = new TMenuItem(form->MainMenu1);  // owned by the menu: no notice reaches the form
  form->EditItem->Add(own);
  delete item;
  delete own;
  // Exactly one insertion and one removal, both from item: placing it under FileItem adds no
  // further notice.
  EXPECT_EQ(listener->Notices,
            (std::vector<std::pair<AnsiString, TOperation>>{{"TMenuItem", opInsert}, {"TMenuItem", opRemove}}));
  EXPECT_FALSE(listener->HasState(csDesigning));
  EXPECT_FALSE(form->MainMenu1->HasState(csDesigning));
  // Back to the loaded count, so the deleted item has also left its parent's list.
  EXPECT_EQ(form->FileItem->Count(), 13);
  delete form;
}

TEST(MenuNotices, FreedMenusAreForgotten) {
  TMenuForm* form = TMenuForm::Make();
  // Deleted directly while the form lives on. Both the panel's reference and the form's own field
  // must become null, or they would point at freed memory.
  delete form->PopupMenu1;
  EXPECT_EQ(form->Panel1->PopupMenu(), nullptr);
  EXPECT_EQ(form->PopupMenu1, nullptr);
  // Goes before the main menu, because the check that follows still reads the image list through
  // that menu.
  delete form->ImageList1;
  EXPECT_EQ(form->MainMenu1->Images(), nullptr);
  delete form->MainMenu1;
  EXPECT_EQ(form->Menu(), nullptr);
  // The items went with their menu.
  EXPECT_EQ(form->FindComponent("NewItem"), nullptr);
  // The form is destroyed last, with both menus and the image list already gone, so its cleanup
  // must not touch them again.
  delete form;
}

}  // namespace
