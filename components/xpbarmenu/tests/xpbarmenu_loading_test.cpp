// Loading the component from a stored window definition.
#include <gtest/gtest.h>

#include <memory>

#include "XPBarMenuAccess.h"

namespace {

// Loads a form from stored text and compares what the component, its events and the surrounding
// menus hold afterwards with what the text says. The field and method tables of TLoadForm connect
// names in the text to its members, so the names must agree in both places. The order of the
// objects matters as much as their properties: MainMenu1 stands before XPBarMenu1 and PopupMenu1
// after it, and the test expects a different result for each.
const char* const kDefinition = R"(object LoadForm: TLoadForm
  Caption = 'Loaded'
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = 'File'
      object Open1: TMenuItem
        Caption = 'Open'
      end
    end
  end
  object XPBarMenu1: TXPBarMenu
    BarStretch = False
    BarWidth = 30
    BarCaption = 'Side'
    BarBitmap.Data = {
      424D4E0000000000000036000000280000000200000003000000010018000000
      000018000000130B0000130B00000000000000000000FF00000000FF00000000
      FFFF00000000FF00000000FF0000}
    BarColorStep = 0
    BarStyle = bsBitmap
    BarFont.Charset = DEFAULT_CHARSET
    BarFont.Color = clYellow
    BarFont.Height = -14
    BarFont.Name = 'Arial'
    BarFont.Style = [fsBold]
    ItemHeight = 21
    OnDrawItem = BarDrawItem
    OnMeasureItem = BarMeasureItem
    OnDrawBar = BarDrawBar
    OnMeasureBar = BarMeasureBar
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clMenuText
    Font.Height = -12
    Font.Name = 'Tahoma'
    Font.Style = []
    Color = clWhite
    MenuBarColor = clRed
    CheckedColor = clGreen
    IconWidth = 20
    DrawSelect = False
    UseSystemColors = False
    OverrideOwnerDraw = True
    Gradient = False
    FlatMenu = False
    AutoDetect = True
    Active = True
    Left = 10
    Top = 10
  end
  object PopupMenu1: TPopupMenu
    object Cut1: TMenuItem
      Caption = 'Cut'
    end
    object Paste1: TMenuItem
      Caption = 'Paste'
    end
  end
end
)";

class TLoadForm : public TForm {
 public:
  // The null defaults let the test tell a field that loading filled from one it did not reach.
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* File1 = nullptr;
  TMenuItem* Open1 = nullptr;
  TXPBarMenu* XPBarMenu1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Cut1 = nullptr;
  TMenuItem* Paste1 = nullptr;
  // The handlers stay empty because the test compares which object and method an event holds and
  // does not depend on what a call does.
  void BarDrawItem(TObject*, TCanvas*, TRect, bool) {}
  void BarMeasureItem(TObject*, TCanvas*, int&, int&) {}
  void BarDrawBar(TObject*, TCanvas*, TRect, bool&) {}
  void BarMeasureBar(TObject*, TCanvas*, TRect&, TRect&) {}
  explicit TLoadForm(TComponent* AOwner) : TForm(AOwner) {}

 protected:
  const char* FormDefinition() const override { return kDefinition; }
  // Each string repeats an object name from kDefinition; renaming an object there means changing
  // its entry here too.
  void DeclareFields(TFieldTable& t) override {
    t.Add("MainMenu1", MainMenu1);
    t.Add("File1", File1);
    t.Add("Open1", Open1);
    t.Add("XPBarMenu1", XPBarMenu1);
    t.Add("PopupMenu1", PopupMenu1);
    t.Add("Cut1", Cut1);
    t.Add("Paste1", Paste1);
  }
  // These strings are the values of the four On... properties in the definition, and the
  // signatures have to fit the event types compared in the test.
  void DeclareMethods(TMethodTable& t) override {
    t.Add("BarDrawItem", &TLoadForm::BarDrawItem);
    t.Add("BarMeasureItem", &TLoadForm::BarMeasureItem);
    t.Add("BarDrawBar", &TLoadForm::BarDrawBar);
    t.Add("BarMeasureBar", &TLoadForm::BarMeasureBar);
  }
};

// Compares both the receiving object and the method of the two events, so an item served by
// another TXPBarMenu, or with just one event set, counts as not attached.
bool AttachedTo(TMenuItem* item, TXPBarMenu* bar) {
  return item->OnDrawItem == TMenuDrawItemEvent(bar, &TXPBarMenu::HandleDrawItem) &&
         item->OnMeasureItem == TMenuMeasureItemEvent(bar, &TXPBarMenu::HandleMeasureItem);
}

TEST(XPBarMenuLoading, StoredSettingsAndTheMenusAroundTheComponent) {
  TLoadForm* form = nullptr;
  Application->CreateForm(form);
  // Deletes the form when the test ends, including when the ASSERT_NE below returns early.
  std::unique_ptr<TLoadForm> owner(form);
  TXPBarMenu* bar = form->XPBarMenu1;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Owner(), form);

  EXPECT_FALSE(bar->BarStretch());
  EXPECT_EQ(bar->BarWidth(), 30);
  EXPECT_EQ(bar->BarCaption(), "Side");
  EXPECT_EQ(bar->BarBitmap()->Width(), 2);
  EXPECT_EQ(bar->BarBitmap()->Height(), 3);
  EXPECT_EQ(bar->BarColorStep(), 1);  // clamped on the way in
  EXPECT_EQ(bar->BarStyle(), TBarStyle::bsBitmap);
  // The picture loaded from BarBitmap.Data matters here: the measure tests show that bsBitmap
  // without a picture gives no side bar, even with a caption.
  EXPECT_TRUE(bar->HasSideBar());
  EXPECT_EQ(bar->BarFont()->Name(), "Arial");
  EXPECT_EQ(bar->BarFont()->Height(), -14);
  EXPECT_EQ(bar->BarFont()->Color(), clYellow);
  EXPECT_EQ(bar->BarFont()->Style(), fsBold);
  EXPECT_EQ(bar->ItemHeight(), 21);
  // Two levels of events are in play: the component's own events lead to the form's handlers,
  // while the menu items' events, checked further down, lead to the component.
  EXPECT_EQ(bar->OnDrawItem, TMenuDrawItemEvent(form, &TLoadForm::BarDrawItem));
  EXPECT_EQ(bar->OnMeasureItem, TMenuMeasureItemEvent(form, &TLoadForm::BarMeasureItem));
  EXPECT_EQ(bar->OnDrawBar, TDrawBarEvent(form, &TLoadForm::BarDrawBar));
  EXPECT_EQ(bar->OnMeasureBar, TMeasureBarEvent(form, &TLoadForm::BarMeasureBar));
  EXPECT_EQ(bar->Font()->Name(), "Tahoma");
  EXPECT_EQ(bar->Font()->Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(bar->Color(), clWhite);
  EXPECT_EQ(bar->MenuBarColor(), clRed);
  EXPECT_EQ(bar->CheckedColor(), clGreen);
  EXPECT_EQ(bar->IconBackColor(), clMenu);  // not stored: as Create left it
  EXPECT_EQ(bar->IconWidth(), 20);
  EXPECT_FALSE(bar->DrawSelect());
  EXPECT_FALSE(bar->UseSystemColors());
  EXPECT_TRUE(bar->OverrideOwnerDraw());
  EXPECT_FALSE(bar->Gradient());
  EXPECT_FALSE(bar->FlatMenu());
  EXPECT_TRUE(bar->AutoDetect());
  EXPECT_TRUE(bar->Active());
  // The menu bar was repainted while the definition was read: the window exists.
  EXPECT_TRUE(form->HandleAllocated());

  // The main menu stored before the component is attached.
  EXPECT_TRUE(form->MainMenu1->OwnerDraw());
  // File1 is a top-level item and Open1 sits one level deeper, so the pair shows that attaching
  // goes down into submenus.
  EXPECT_TRUE(AttachedTo(form->File1, bar));
  EXPECT_TRUE(AttachedTo(form->Open1, bar));
  // The popup menu stored after it: each item's insertion notice ran a walk before the item joined the
  // menu, so every item but the last is attached.
  EXPECT_TRUE(form->PopupMenu1->OwnerDraw());
  // Paste1's insertion starts the walk that finds Cut1 already in the menu, and no insertion
  // follows Paste1. A third item added after it in kDefinition would be the unattached one
  // instead.
  EXPECT_TRUE(AttachedTo(form->Cut1, bar));
  EXPECT_FALSE(form->Paste1->OnDrawItem);
  EXPECT_FALSE(form->Paste1->OnMeasureItem);
}

}  // namespace
