// The component, its settings and the attachment of the owner form's menu items.
#include <functional>
#include <gtest/gtest.h>

#include <memory>

#include "XPBarMenuAccess.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "win/CodePage.h"
#include "win/TestSeams.h"

namespace {

// Whose handlers an item carries.
bool DrawsWith(TMenuItem* item, TXPBarMenu* menu) {
  // The expected event is built from both the component and its method, so that with two
  // components on one form a test can name the one an item belongs to.
  return item->OnDrawItem == TMenuDrawItemEvent(menu, &TXPBarMenu::HandleDrawItem);
}
bool MeasuresWith(TMenuItem* item, TXPBarMenu* menu) {
  return item->OnMeasureItem == TMenuMeasureItemEvent(menu, &TXPBarMenu::HandleMeasureItem);
}
bool AttachedTo(TMenuItem* item, TXPBarMenu* menu) { return DrawsWith(item, menu) && MeasuresWith(item, menu); }
// Both events must be empty. An item with one handler left is neither free nor attached, which is
// why the tests with own handlers look at the two events one by one.
bool Free(TMenuItem* item) { return !item->OnDrawItem && !item->OnMeasureItem; }

// Handlers of the program's own.
struct TOwnHandlers : TObject {
  // The bodies are empty because the tests compare which handler an event holds and never need it
  // to do anything.
  void Draw(TObject*, TCanvas*, TRect, bool) {}
  void Measure(TObject*, TCanvas*, int&, int&) {}
};

// Builds a form with a main menu (File with Open and Recent, Recent with One, then Help), a popup
// menu with Copy, and a popup menu without items. The component is left to each test, so that a
// test can first set handlers or OwnerDraw and then see what the attach walk in the constructor
// makes of them.
class XPBarMenuAttach : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->SetCaption("Herbs");
    // The main menu comes first and File second, which makes them Components(0) and Components(1)
    // of the form. The insertion test picks them by these indexes, so a component created earlier
    // here would change what its cases do.
    Main = new TMainMenu(Form);
    File = AddItem(Main->Items(), "File");
    Open = AddItem(File, "Open");
    Recent = AddItem(File, "Recent");
    Recent1 = AddItem(Recent, "One");
    Help = AddItem(Main->Items(), "Help");
    Popup = new TPopupMenu(Form);
    Copy = AddItem(Popup->Items(), "Copy");
    Empty = new TPopupMenu(Form);
  }
  // The form owns the menus, the items and any component a test puts on it, so this one delete
  // frees them all.
  void TearDown() override { delete Form; }

  // An item owned by the form, added under the parent.
  TMenuItem* AddItem(TMenuItem* parent, const char* caption) {
    // The form is the owner, so it hears of the item in the constructor, before Add links the item
    // to a parent. That makes no difference in SetUp, where no component exists yet, but it does
    // when a test adds items later.
    auto* item = new TMenuItem(Form);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
  // Lists what SetUp made, not what a test adds. The pointers are not cleared when an item is
  // deleted, so a test that frees one must not walk this list afterwards.
  std::vector<TMenuItem*> AllItems() const { return {File, Open, Recent, Recent1, Help, Copy}; }

  TForm* Form;
  TMainMenu* Main;
  TMenuItem *File, *Open, *Recent, *Recent1, *Help, *Copy;
  TPopupMenu* Popup;
  TPopupMenu* Empty;
  // Being a member, this object outlives TearDown, so events bound to it stay valid until the
  // form's items are gone.
  TOwnHandlers Own;
};

TEST_F(XPBarMenuAttach, CreateGivesTheDefaultsAndAttachesEveryItem) {
  auto* bar = new TXPBarMenu(Form);
  EXPECT_EQ(bar->Owner(), Form);
  EXPECT_TRUE(bar->BarStretch());
  EXPECT_FALSE(bar->Frame3D());
  EXPECT_EQ(bar->BarWidth(), 22);
  // The test never sets a bar caption. This is the form's caption, which SetUp gives before the
  // component is created.
  EXPECT_EQ(bar->BarCaption(), "Herbs");
  EXPECT_TRUE(bar->BarBitmap()->Empty());
  EXPECT_EQ(bar->BarColorStart(), clBlue);
  EXPECT_EQ(bar->BarColorEnd(), clBlack);
  EXPECT_EQ(bar->BarColorStep(), 100);
  EXPECT_EQ(bar->BarStyle(), TBarStyle::bsText);
  EXPECT_EQ(bar->ItemHeight(), 0);
  EXPECT_FALSE(bar->OnDrawItem || bar->OnMeasureItem || bar->OnDrawBar || bar->OnMeasureBar);
  // The system menu font, and the bar font a copy of it in white.
  EXPECT_EQ(bar->Font()->Name(), win::Utf8ToAnsi("宋体"));
  // A negative height is the character height in pixels without internal leading; 12 pixels are 9
  // points at 96 dots per inch.
  EXPECT_EQ(bar->Font()->Height(), -12);
  EXPECT_EQ(bar->Font()->Charset(), GB2312_CHARSET);
  EXPECT_EQ(bar->Font()->Color(), clMenuText);
  EXPECT_EQ(bar->BarFont()->Name(), bar->Font()->Name());
  EXPECT_EQ(bar->BarFont()->Height(), -12);
  EXPECT_EQ(bar->BarFont()->Color(), clWhite);
  struct Colour {
    const char* name;
    TColor value, expected;
  } colours[] = {
      {"Color", bar->Color(), clMenu},
      {"IconBackColor", bar->IconBackColor(), clMenu},
      {"MenuBarColor", bar->MenuBarColor(), clMenu},
      {"SelectColor", bar->SelectColor(), clHighlight},
      {"SelectBorderColor", bar->SelectBorderColor(), clActiveBorder},
      {"SelectFontColor", bar->SelectFontColor(), clHighlightText},
      {"DisabledColor", bar->DisabledColor(), clGray},
      {"SeparatorColor", bar->SeparatorColor(), clGray},
      {"CheckedColor", bar->CheckedColor(), clHighlight},
  };
  for (const Colour& c : colours) EXPECT_EQ(c.value, c.expected) << c.name;
  // The high byte 0xFF marks a system colour and the rest is its index, here 4 for COLOR_MENU.
  // Such a value has to be resolved before its red, green and blue can be used.
  EXPECT_EQ(static_cast<uint32_t>(clMenu), 0xFF000004u);
  EXPECT_EQ(bar->IconWidth(), 24);
  EXPECT_TRUE(bar->DrawSelect());
  EXPECT_TRUE(bar->UseSystemColors());
  EXPECT_FALSE(bar->OverrideOwnerDraw());
  EXPECT_TRUE(bar->Gradient());
  EXPECT_TRUE(bar->FlatMenu());
  EXPECT_TRUE(bar->AutoDetect());
  EXPECT_TRUE(bar->Active());
  // Working colours stay zero until the first item paint.
  TXPBarMenuAccess a{bar};
  for (TColor c : a.WorkColors()) EXPECT_EQ(c, 0);
  EXPECT_FALSE(a.IsHighColor());

  // The attach walk reached every item of both menus, depth first; the menu without items is untouched.
  EXPECT_TRUE(Main->OwnerDraw());
  EXPECT_TRUE(Popup->OwnerDraw());
  EXPECT_FALSE(Empty->OwnerDraw());
  for (TMenuItem* item : AllItems()) EXPECT_TRUE(AttachedTo(item, bar)) << item->Caption();
  // Creating the component repaints no menu bar, so the form has no window yet.
  EXPECT_FALSE(Form->HandleAllocated());
}

TEST_F(XPBarMenuAttach, MenusWithoutItemsKeepTheirOwnerDraw) {
  // Switched on by hand, since with the default False a detach that wrongly wrote to this menu
  // would go unnoticed. The value has to survive both the attach walk and the detach.
  Empty->SetOwnerDraw(true);
  auto* bar = new TXPBarMenu(Form);
  EXPECT_TRUE(Empty->OwnerDraw());
  bar->SetActive(false);
  EXPECT_TRUE(Empty->OwnerDraw());
  EXPECT_FALSE(Main->OwnerDraw());
  EXPECT_FALSE(Popup->OwnerDraw());
  for (TMenuItem* item : AllItems()) EXPECT_TRUE(Free(item)) << item->Caption();
}

TEST_F(XPBarMenuAttach, OwnHandlersStayAndOnlyTheFreeEventIsTaken) {
  // Open brings its own draw handler and Help its own measure handler, so between them they show
  // that each of the two events is decided separately: the occupied one stays and the empty one is
  // filled.
  Open->OnDrawItem = TMenuDrawItemEvent(&Own, &TOwnHandlers::Draw);
  Help->OnMeasureItem = TMenuMeasureItemEvent(&Own, &TOwnHandlers::Measure);
  auto* bar = new TXPBarMenu(Form);
  EXPECT_EQ(Open->OnDrawItem, TMenuDrawItemEvent(&Own, &TOwnHandlers::Draw));
  EXPECT_TRUE(MeasuresWith(Open, bar));
  EXPECT_TRUE(DrawsWith(Help, bar));
  EXPECT_EQ(Help->OnMeasureItem, TMenuMeasureItemEvent(&Own, &TOwnHandlers::Measure));
  // Detaching clears the component's handlers only.
  bar->SetActive(false);
  EXPECT_EQ(Open->OnDrawItem, TMenuDrawItemEvent(&Own, &TOwnHandlers::Draw));
  EXPECT_FALSE(Open->OnMeasureItem);
  EXPECT_FALSE(Help->OnDrawItem);
  EXPECT_EQ(Help->OnMeasureItem, TMenuMeasureItemEvent(&Own, &TOwnHandlers::Measure));
}

TEST_F(XPBarMenuAttach, OverrideOwnerDrawTakesOverAndGivesNothingBack) {
  // Both events are occupied before the component exists. With the override off, its first walk
  // has to leave this item alone altogether.
  Open->OnDrawItem = TMenuDrawItemEvent(&Own, &TOwnHandlers::Draw);
  Open->OnMeasureItem = TMenuMeasureItemEvent(&Own, &TOwnHandlers::Measure);
  auto* bar = new TXPBarMenu(Form);
  EXPECT_FALSE(DrawsWith(Open, bar));
  EXPECT_FALSE(MeasuresWith(Open, bar));
  // The component is active, so the new value takes effect at once, through a walk that also
  // replaces handlers of the program's own.
  bar->SetOverrideOwnerDraw(true);
  EXPECT_TRUE(AttachedTo(Open, bar));
  EXPECT_TRUE(Form->HandleAllocated());  // the walks end in a repaint of the menu bar
  // The replaced handlers are not kept anywhere the item could get them back from, so switching
  // the override off leaves Open with the component.
  bar->SetOverrideOwnerDraw(false);
  EXPECT_TRUE(AttachedTo(Open, bar));

  // While inactive the value only waits for the next attach walk.
  bar->SetActive(false);
  // Copy is given its own handler after the detach, so the next two steps can tell a stored
  // setting from an applied one: the override alone changes nothing here, and SetActive(true) then
  // takes the item over.
  Copy->OnDrawItem = TMenuDrawItemEvent(&Own, &TOwnHandlers::Draw);
  bar->SetOverrideOwnerDraw(true);
  EXPECT_FALSE(bar->Active());
  EXPECT_TRUE(Free(Open));
  EXPECT_FALSE(MeasuresWith(Copy, bar));
  bar->SetActive(true);
  EXPECT_TRUE(AttachedTo(Copy, bar));
}

TEST_F(XPBarMenuAttach, TwoComponentsOnOneForm) {
  // The first component fills every event in its constructor. The second is created with the
  // override off and so finds nothing to take.
  auto* first = new TXPBarMenu(Form);
  auto* second = new TXPBarMenu(Form);
  // The items' events were not free for the second.
  for (TMenuItem* item : AllItems()) EXPECT_TRUE(AttachedTo(item, first)) << item->Caption();
  // Writing Active True detaches (both, since only the routine counts) and attaches again.
  second->SetActive(true);
  for (TMenuItem* item : AllItems()) EXPECT_TRUE(AttachedTo(item, second)) << item->Caption();
  // The items carry the second component's handlers by now, yet the first one's detach clears
  // them, as it goes by the method and not by the object.
  first->SetActive(false);
  for (TMenuItem* item : AllItems()) EXPECT_TRUE(Free(item)) << item->Caption();
  EXPECT_FALSE(Main->OwnerDraw());
  // Active is a flag of each component; the detach run by the other one does not change it.
  EXPECT_TRUE(second->Active());
}

TEST_F(XPBarMenuAttach, InsertionsIntoTheFormWhileAutoDetect) {
  // One expected value serves three checks: the Active flag, the OwnerDraw of the main menu and
  // the handlers of Copy must all agree on whether the insertion woke the component.
  struct Case {
    const char* what;
    bool autoDetect;
    std::function<void(TForm*)> insert;
    bool activated;
  } cases[] = {
      {"menu item, AutoDetect on", true, [](TForm* f) { new TMenuItem(f); }, true},
      {"tool button, AutoDetect on", true, [](TForm* f) { new TToolButton(f); }, true},
      {"panel, AutoDetect on", true, [](TForm* f) { new TPanel(f); }, false},
      {"menu item owned by its menu", true, [](TForm* f) { new TMenuItem(f->Components(0)); }, false},
      {"menu item, AutoDetect off", false, [](TForm* f) { new TMenuItem(f); }, false},
      {"removal of a menu item, AutoDetect on", true, [](TForm* f) { delete f->Components(1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes the form, so it gets a new one by calling the fixture's own steps. The
    // form of the last case is left to the framework's regular TearDown.
    TearDown();
    SetUp();
    auto* bar = new TXPBarMenu(Form);
    // Detached first, so that an Active of True after the insertion can come only from the form's
    // notice.
    bar->SetActive(false);
    bar->SetAutoDetect(c.autoDetect);
    c.insert(Form);
    EXPECT_EQ(bar->Active(), c.activated);
    EXPECT_EQ(Main->OwnerDraw(), c.activated);
    // Copy is checked because it sits in the popup menu, which no case touches. The removal case
    // deletes File, so an item below File could not be read here.
    EXPECT_EQ(AttachedTo(Copy, bar), c.activated);
  }
}

TEST_F(XPBarMenuAttach, AnItemLinkedAfterItsNoticeWaitsForTheNextWalk) {
  auto* bar = new TXPBarMenu(Form);
  // Created with the form as owner: the notice's walk comes before the item joins its menu.
  TMenuItem* save = AddItem(File, "Save");
  EXPECT_TRUE(Free(save));
  // Created with the menu as owner: no walk at all; painting a sibling's level attaches it.
  auto* close = new TMenuItem(Main);
  close->SetCaption("Close");
  File->Add(close);
  // A child below the unattached item shows that the later walk goes down into submenus and does
  // not stop at the level being painted.
  auto* sub = new TMenuItem(Main);
  close->Add(sub);
  EXPECT_TRUE(Free(close));
  // Painting a sibling ends in the walk of its level.
  TBitmap surface;
  surface.SetSize(200, 100);
  // Open is a sibling of Save and Close under File, so painting it is enough to reach both of them
  // and the child of Close.
  bar->HandleDrawItem(Open, surface.Canvas(), Rect(0, 0, 150, 20), false);
  for (TMenuItem* item : {save, close, sub}) EXPECT_TRUE(AttachedTo(item, bar)) << item->Caption();
  // Never a level above.
  auto* top = new TMenuItem(Main);
  Main->Items()->Add(top);
  // The walk starts at the level of Recent1, inside Recent. The new item sits on the menu's top
  // level, two steps up, and has to stay free.
  bar->AttachMenuFamily(Recent1);
  EXPECT_TRUE(Free(top));
  // A top-level item's level is the whole main menu.
  bar->AttachMenuFamily(Help);
  EXPECT_TRUE(AttachedTo(top, bar));

  // An item that draws with the component already is left as it is, own measuring handler and all.
  auto* own = new TMenuItem(Main);
  File->Add(own);
  // Only the draw event is set to the component, next to a foreign measure event. The walk over
  // the level of Open takes the draw event as the sign that the item is done.
  own->OnDrawItem = TMenuDrawItemEvent(bar, &TXPBarMenu::HandleDrawItem);
  own->OnMeasureItem = TMenuMeasureItemEvent(&Own, &TOwnHandlers::Measure);
  bar->SetOverrideOwnerDraw(false);  // inactive components never reach here; override stays off
  bar->AttachMenuFamily(Open);
  EXPECT_EQ(own->OnMeasureItem, TMenuMeasureItemEvent(&Own, &TOwnHandlers::Measure));
}

TEST_F(XPBarMenuAttach, SettersThatRepaintTheMenuBarCreateTheWindow) {
  // The window is the visible trace of a repaint: a setter that redraws the menu bar asks for the
  // form's handle, and asking creates it. Setters that matter only when a popup is painted must
  // leave the form without one.
  struct Case {
    const char* what;
    std::function<void(TXPBarMenu*)> write;
    bool createsWindow;
  } cases[] = {
      {"MenuBarColor", [](TXPBarMenu* b) { b->SetMenuBarColor(clRed); }, true},
      {"UseSystemColors", [](TXPBarMenu* b) { b->SetUseSystemColors(false); }, true},
      {"Font", [](TXPBarMenu* b) { TFont f; b->SetFont(&f); }, true},
      {"Active", [](TXPBarMenu* b) { b->SetActive(true); }, true},
      {"OverrideOwnerDraw while active", [](TXPBarMenu* b) { b->SetOverrideOwnerDraw(true); }, true},
      {"Color", [](TXPBarMenu* b) { b->SetColor(clRed); }, false},
      {"BarFont", [](TXPBarMenu* b) { TFont f; b->SetBarFont(&f); }, false},
      {"BarBitmap", [](TXPBarMenu* b) { b->SetBarBitmap(nullptr); }, false},
      {"BarColorStep", [](TXPBarMenu* b) { b->SetBarColorStep(3); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A window once created stays, so a case that creates one would spoil the next unless the form
    // is new.
    TearDown();
    SetUp();
    auto* bar = new TXPBarMenu(Form);
    // A window that existed before the write would make the check below pass or fail for the wrong
    // reason, so the case stops here.
    ASSERT_FALSE(Form->HandleAllocated());
    c.write(bar);
    EXPECT_EQ(Form->HandleAllocated(), c.createsWindow);
  }
}

TEST_F(XPBarMenuAttach, BarColorStepIsClamped) {
  auto* bar = new TXPBarMenu(Form);
  // The range is 1 to 255 with both ends allowed. Values outside are moved to the nearer end and
  // not refused: 0 and -5 are held as 1, 256 and 1000 as 255.
  struct Case {
    int written, held;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {100, 100}, {255, 255}, {256, 255}, {1000, 255}};
  for (const Case& c : cases) {
    bar->SetBarColorStep(c.written);
    EXPECT_EQ(bar->BarColorStep(), c.held) << c.written;
  }
}

TEST_F(XPBarMenuAttach, HasSideBar) {
  auto* bar = new TXPBarMenu(Form);
  TBitmap picture;
  picture.SetSize(4, 8);
  // The style decides which content counts. Text needs a caption that is not empty, and one blank
  // is enough, which the painting fixture uses to get a bar without visible letters. Bitmap needs
  // a picture and ignores the caption. None shows no bar even when both are there.
  struct Case {
    TBarStyle style;
    const char* caption;
    bool withPicture;
    bool expected;
  } cases[] = {
      {TBarStyle::bsText, "", false, false},    {TBarStyle::bsText, " ", false, true},
      {TBarStyle::bsText, "Bar", true, true},   {TBarStyle::bsText, "", true, false},
      {TBarStyle::bsBitmap, "Bar", false, false}, {TBarStyle::bsBitmap, "", true, true},
      {TBarStyle::bsNone, "Bar", true, false},
  };
  for (const Case& c : cases) {
    // All three settings are written in each round, so no case depends on what the one before it
    // left; a null picture empties the bitmap.
    bar->SetBarStyle(c.style);
    bar->SetBarCaption(c.caption);
    bar->SetBarBitmap(c.withPicture ? &picture : nullptr);
    EXPECT_EQ(bar->HasSideBar(), c.expected)
        << static_cast<int>(c.style) << " '" << c.caption << "' " << c.withPicture;
  }
}

TEST_F(XPBarMenuAttach, FontsAndBitmapsAreCopiedAndNoFontIsRefused) {
  auto* bar = new TXPBarMenu(Form);
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-20);
  font.SetStyle(fsBold);
  font.SetColor(clRed);
  bar->SetBarFont(&font);
  EXPECT_EQ(bar->BarFont()->Name(), "Arial");
  EXPECT_EQ(bar->BarFont()->Color(), clRed);
  // The component keeps its own font object and takes over the values, so the caller's font may go
  // out of scope after the call.
  EXPECT_NE(bar->BarFont(), &font);
  EXPECT_FALSE(Form->HandleAllocated());

  // The address is kept to show that neither a refused nor an accepted write replaces the font
  // object. Pointers obtained from Font() stay good across SetFont.
  TFont* before = bar->Font();
  // The two setters share a signature, so one loop over member pointers covers them both.
  for (auto write : {&TXPBarMenu::SetFont, &TXPBarMenu::SetBarFont}) {
    try {
      (bar->*write)(nullptr);
      // Reached only when the setter did not throw; without it a missing error would pass
      // silently.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Cannot assign a nil to a TFont");
    }
  }
  EXPECT_EQ(bar->Font(), before);
  EXPECT_EQ(bar->Font()->Height(), -12);
  EXPECT_EQ(bar->BarFont()->Name(), "Arial");
  EXPECT_FALSE(Form->HandleAllocated());  // the refused Font repainted nothing

  bar->SetFont(&font);
  EXPECT_EQ(bar->Font()->Name(), "Arial");
  EXPECT_EQ(bar->Font()->Style(), fsBold);
  EXPECT_EQ(bar->Font(), before);

  TBitmap picture;
  picture.SetSize(3, 5);
  bar->SetBarBitmap(&picture);
  EXPECT_EQ(bar->BarBitmap()->Width(), 3);
  EXPECT_EQ(bar->BarBitmap()->Height(), 5);
  // Null is a valid value here and clears the picture, unlike for the fonts, where it raises an
  // error.
  bar->SetBarBitmap(nullptr);
  EXPECT_TRUE(bar->BarBitmap()->Empty());
}

TEST_F(XPBarMenuAttach, FreeingTheComponentDetachesTheMenus) {
  // A foreign handler is in place before the component comes, so the test can also show that
  // freeing the component leaves it alone.
  Open->OnDrawItem = TMenuDrawItemEvent(&Own, &TOwnHandlers::Draw);
  auto* bar = new TXPBarMenu(Form);
  // Counted while the component is still in the form's list. The delete must take it out, or the
  // form would free it a second time in TearDown.
  const int count = Form->ComponentCount();
  delete bar;
  EXPECT_EQ(Form->ComponentCount(), count - 1);
  EXPECT_FALSE(Main->OwnerDraw());
  EXPECT_FALSE(Popup->OwnerDraw());
  // Only the measure event is checked for every item, because Open rightly keeps its own draw
  // handler.
  for (TMenuItem* item : AllItems())
    EXPECT_FALSE(item->OnMeasureItem) << item->Caption();
  EXPECT_EQ(Open->OnDrawItem, TMenuDrawItemEvent(&Own, &TOwnHandlers::Draw));
}

TEST(XPBarMenuCreate, AnOwnerThatIsNoFormIsRefused) {
  // A panel is a component but not a form, so it gets as far as the constructor's cast and fails
  // there.
  TPanel owner(nullptr);
  try {
    new TXPBarMenu(&owner);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "Invalid class typecast");
  }
  // The failed constructor must leave no entry in the owner's list; otherwise the panel's
  // destructor would free an object that never came to be.
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(XPBarMenuCreate, WithoutAnOwnerItWorksAlone) {
  // Without an owner there is no form to lend a caption or to walk. The two setters below would
  // normally repaint the form's menu bar and must cope with having none.
  TXPBarMenu bar(nullptr);
  EXPECT_EQ(bar.BarCaption(), "");
  bar.SetActive(true);
  bar.SetMenuBarColor(clRed);
  EXPECT_TRUE(bar.Active());
}

TEST(XPBarMenuHandlers, ASenderThatIsNoMenuItemIsRefused) {
  TXPBarMenu bar(nullptr);
  TBitmap picture;
  picture.SetSize(40, 20);
  TPanel sender(nullptr);
  // The handlers take different arguments, so each call is wrapped to let one loop check that both
  // refuse the sender with the same error.
  const std::function<void()> calls[] = {
      [&] { bar.HandleDrawItem(&sender, picture.Canvas(), Rect(0, 0, 40, 20), false); },
      [&] {
        int width = 0, height = 0;
        bar.HandleMeasureItem(&sender, picture.Canvas(), width, height);
      },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const EInvalidCast& e) {
      EXPECT_EQ(e.Message(), "Invalid class typecast");
    }
  }
}

}  // namespace

namespace {

TEST(XPBarMenuSystemFont, MenuFontOfTheSystem) {
  // The replacement by Tahoma applies to the exact name only: other letter case or a longer name
  // passes through unchanged.
  struct Case {
    const char* systemFace;  // nullptr: the system's own
    const char* expected;
  } cases[] = {
      {nullptr, "\xCB\xCE\xCC\xE5"},  // GBK
      {"MS Sans Serif", "Tahoma"},
      {"ms sans serif", "ms sans serif"},
      {"MS Sans Serif Bold", "MS Sans Serif Bold"},
      {"Arial", "Arial"},
  };
  for (const Case& c : cases) {
    win::seams::SetMenuFontFace(c.systemFace);
    TFont font;
    // Name and colour start out different from what is expected, so a value that the function
    // failed to write would show.
    font.SetName("Courier");
    font.SetColor(clRed);
    LoadSystemMenuFont(&font);
    EXPECT_EQ(font.Name(), c.expected);
    EXPECT_EQ(font.Height(), -12);
    EXPECT_EQ(font.Charset(), GB2312_CHARSET);
    EXPECT_EQ(font.Color(), clMenuText);
  }
  // The face is set for the whole process, so later tests would otherwise load the last one of the
  // table.
  win::seams::SetMenuFontFace(nullptr);

  // Without the system's metrics: a new font of the class library.
  win::seams::SetNonClientMetricsAvailable(false);
  // The fresh font is the yardstick: the loaded one must lose its name, height and colour and
  // match a font just constructed.
  TFont font, fresh;
  font.SetName("Courier");
  font.SetHeight(-30);
  font.SetColor(clRed);
  LoadSystemMenuFont(&font);
  // Restored before the checks, so that the metrics are back for other tests whatever the checks
  // find.
  win::seams::SetNonClientMetricsAvailable(true);
  EXPECT_EQ(font.Name(), fresh.Name());
  EXPECT_EQ(font.Height(), fresh.Height());
  // The fallback has the ordinary text colour and not clMenuText, which belongs to the path with
  // metrics.
  EXPECT_EQ(font.Color(), clWindowText);
}

}  // namespace
