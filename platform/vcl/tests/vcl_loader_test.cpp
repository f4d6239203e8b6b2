// The form loader: parsing, creation and setter order, fields, handlers, references, texts, errors.
#include <gtest/gtest.h>

#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "win/CodePage.h"

namespace {

// Feeds form definition texts to the form loader and checks the objects, property values,
// references and error messages that come out. Each test reaches TLoadForm::Read, which stores the
// text in Definition and then loads it; FormDefinition hands that text to the loader, while
// DeclareFields and DeclareMethods supply the names it can bind. TProbe notes its creation, most
// of its setter calls and Loaded in the shared Log, so a test can compare the whole order of
// events. The fixture registers the probe classes, empties Log and makes a new form before each
// test, then deletes the form.
std::vector<std::string> Log;

// A component that logs every write, so that the order of creation and of the setters shows.
class TProbe : public TComponent {
 public:
  // No name can be logged here, because the loader sets it only after construction: Log shows
  // "create" and then "name First".
  explicit TProbe(TComponent* owner) : TComponent(owner) { Log.push_back("create"); }
  // The other setters put Name() in front of their entries, so an entry such as "First.Number=1"
  // also proves that the name was written before the properties.
  void SetName(const AnsiString& name) override {
    TComponent::SetName(name);
    Log.push_back("name " + name);
  }
  void SetNumber(int n) {
    Number = n;
    Log.push_back(Name() + ".Number=" + std::to_string(n));
  }
  void SetLabel(const AnsiString& s) {
    Label = s;
    Log.push_back(Name() + ".Label=" + s);
  }
  // A null link is logged as "nil", so clearing a reference never dereferences p.
  void SetLink(TProbe* p) {
    Link = p;
    Log.push_back(Name() + ".Link=" + (p ? p->Name() : "nil"));
  }
  // The entry shows only when the list arrived; its contents are checked through Peers.
  void SetPeers(const std::vector<TProbe*>& peers) {
    Peers = peers;
    Log.push_back(Name() + ".Peers");
  }
  // The assignment copies the bytes by the length of the view, so zero bytes inside survive and
  // Data does not depend on the loader's buffer.
  void SetData(std::string_view bytes) { Data = bytes; }
  // Runs once the references are in place: the expected log has it after "First.Link=Second" and
  // before "OnCreate".
  void Loaded() override {
    TComponent::Loaded();
    Log.push_back("loaded " + Name());
  }
  TStrings* Items() { return &FItems; }
  int Number = 0;
  AnsiString Label;
  TProbe* Link = nullptr;
  std::vector<TProbe*> Peers;
  std::string Data;
  TNotifyEvent OnPing;
  // Takes an int besides the sender, so that Ping, which takes only the sender, can serve as a
  // handler with the wrong parameters.
  TClosure<TObject*, int> OnCount;
  // A collection item has no name and no owner, so its setters write nothing to Log.
  struct Entry : TPersistent {
    int Width = 0;
    AnsiString Text;
    void SetWidth(int w) { Width = w; }
    void SetText(const AnsiString& t) { Text = t; }
  };
  // Held by pointer so that an entry keeps its address when the vector grows; the add callback
  // hands out that address.
  std::vector<std::unique_ptr<Entry>> Entries;
  TStringList FItems;
};

// Shares only TComponent with TProbe, so it can be created but fits no field or reference of type
// TProbe.
class TOtherProbe : public TComponent {
 public:
  using TComponent::TComponent;
};

// Ties the property names used in the texts to the setters. SetUp calls it before each test, so
// the registration must bear being repeated within one process.
void RegisterProbes() {
  RegisterClass<TProbe::Entry>("TProbeEntry").Int("Width", &TProbe::Entry::SetWidth).Str("Text", &TProbe::Entry::SetText);
  RegisterClass<TProbe, TComponent>("TProbe")
      .Int("Number", &TProbe::SetNumber)
      .Str("Label", &TProbe::SetLabel)
      .Ref<TProbe>("Link", &TProbe::SetLink)
      .RefList<TProbe>("Peers", &TProbe::SetPeers)
      .Binary("Data", &TProbe::SetData)
      .Strings("Items", &TProbe::Items)
      .Event("OnPing", &TProbe::OnPing)
      .Event("OnCount", &TProbe::OnCount)
      .Items(
          "Entries",
          [](TProbe* p) -> TPersistent* {
            // The returned raw pointer still belongs to Entries; the second callback empties the
            // list and destroys the entries with it.
            p->Entries.push_back(std::make_unique<TProbe::Entry>());
            return p->Entries.back().get();
          },
          [](TProbe* p) { p->Entries.clear(); });
  RegisterClass<TOtherProbe, TComponent>("TOtherProbe");
}

// A form whose definition is chosen at run time instead of being fixed in the class. The component
// pointers start as null, so a test can tell whether the loader filled them.
class TLoadForm : public TForm {
 public:
  explicit TLoadForm(TComponent* owner) : TForm(owner) {}
  TProbe* First = nullptr;
  TProbe* Second = nullptr;
  TPanel* Panel1 = nullptr;
  TEdit* Edit1 = nullptr;
  std::string Definition;
  std::vector<std::string> Pings;
  // The sender must be a TComponent, since its name is what gets recorded.
  void Ping(TObject* sender) { Pings.push_back(dynamic_cast<TComponent*>(sender)->Name()); }
  void Count(TObject*, int) {}
  // Logged so that the place of OnCreate among the other events can be checked.
  void FormCreate(TObject*) { Log.push_back("OnCreate"); }
  // Definition has to be set first, because the load fetches its text through FormDefinition.
  void Read(const std::string& text) {
    Definition = text;
    LoadDefinition();
  }
  using TCustomForm::LoadDefinition;

 protected:
  // The pointer leads into Definition and holds until the next Read changes that string.
  const char* FormDefinition() const override { return Definition.c_str(); }
  // The declared type of each member counts as well as its name: a component of another class
  // under the name First is a cast error.
  void DeclareFields(TFieldTable& t) override {
    t.Add("First", First);
    t.Add("Second", Second);
    t.Add("Panel1", Panel1);
    t.Add("Edit1", Edit1);
  }
  // The parameters of each method are known from its pointer, which lets the loader refuse Ping
  // for OnCount.
  void DeclareMethods(TMethodTable& t) override {
    t.Add("Ping", &TLoadForm::Ping);
    t.Add("Count", &TLoadForm::Count);
    t.Add("FormCreate", &TLoadForm::FormCreate);
  }
};

class LoaderTest : public ::testing::Test {
 protected:
  // Log is emptied before the form is made, so nothing from an earlier test remains. The form has
  // no owner, so TearDown has to delete it.
  void SetUp() override {
    RegisterProbes();
    Log.clear();
    form = new TLoadForm(nullptr);
  }
  void TearDown() override { delete form; }
  // Gives the message of a failed load, or "no error" when the text loads, so a missing error
  // shows up as a plain text mismatch.
  std::string ErrorOf(const std::string& text) {
    try {
      form->Read(text);
    } catch (const Exception& e) {
      return e.Message();
    }
    return "no error";
  }
  TLoadForm* form = nullptr;
};

// Number is written twice, as 1 and then 11, and both writes must reach the setter. Link stands
// before the second Number in the text but is logged after all of Second's properties, since
// Second does not exist yet while First is being read.
TEST_F(LoaderTest, CreatesInStoredOrderAndWritesInStoredOrder) {
  form->Read(R"(object LoadForm: TLoadForm
  Caption = 'x'
  OnCreate = FormCreate
  object First: TProbe
    Number = 1
    Label = 'one'
    Link = Second
    Number = 11
  end
  object Second: TProbe
    Label = 'two'
    Number = 2
  end
end
)");
  std::vector<std::string> expected = {
      "create", "name First", "First.Number=1", "First.Label=one", "First.Number=11",
      "create", "name Second", "Second.Label=two", "Second.Number=2",
      "First.Link=Second",  // references are resolved after the whole file
      "loaded First", "loaded Second", "OnCreate"};
  EXPECT_EQ(Log, expected);
  ASSERT_NE(form->First, nullptr);
  ASSERT_NE(form->Second, nullptr);
  EXPECT_EQ(form->First->Link, form->Second);
  EXPECT_EQ(form->First->Owner(), form);
  EXPECT_EQ(form->Name(), "LoadForm");
  EXPECT_EQ(form->Caption(), "x");
  EXPECT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(form->Components(0), form->First);
}

// The second handler is spelled "ping" and still binds to Ping, so method names are matched
// without regard to case.
TEST_F(LoaderTest, BindsHandlersByName) {
  form->Read(R"(object LoadForm: TLoadForm
  object First: TProbe
    OnPing = Ping
  end
  object Second: TProbe
    OnPing = ping
  end
end)");
  form->First->OnPing(form->First);
  form->Second->OnPing(form->Second);
  EXPECT_EQ(form->Pings, (std::vector<std::string>{"First", "Second"}));
  // An event holds the object and the routine separately, so both halves are checked.
  EXPECT_EQ(form->First->OnPing.Data, form);
  EXPECT_TRUE(form->First->OnPing.SameRoutine(TNotifyEvent(form, &TLoadForm::Ping)));
}

// Each body is placed inside a LoadForm object. Property errors carry the full path, as in
// First.Font.Height, while the reason names the part that failed, here Font, which TProbe does not
// register.
TEST_F(LoaderTest, ErrorsNameWhatIsWrong) {
  struct Case {
    const char* body;
    const char* message;
  } cases[] = {
      {"object X: TNoSuchClass\nend", "Class TNoSuchClass not found"},
      {"object First: TProbe\n Colour = 1\nend", "Error reading First.Colour: Property Colour does not exist"},
      {"object First: TProbe\n OnPing = Pong\nend", "Error reading First.OnPing: Method Pong not found"},
      {"object First: TProbe\n OnCount = Ping\nend",
       "Error reading First.OnCount: Method Ping has parameters that do not match the event"},
      {"object First: TProbe\n Number = 'text'\nend", "Error reading First.Number: Invalid property value"},
      {"object First: TProbe\n Link = Nowhere\nend", "Error reading First.Link: Component Nowhere not found"},
      {"object First: TProbe\n Font.Height = 1\nend", "Error reading First.Font.Height: Property Font does not exist"},
  };
  // Every case gets a new form, so nothing that a failed load may have left behind can affect the
  // next one. The last form is left for TearDown.
  for (const Case& c : cases) {
    delete form;
    form = new TLoadForm(nullptr);
    std::string text = std::string("object LoadForm: TLoadForm\n") + c.body + "\nend\n";
    EXPECT_EQ(ErrorOf(text), c.message) << c.body;
  }
}

// The class is registered and the name is declared, but the field is a TProbe pointer. The message
// comes without the "Error reading" prefix.
TEST_F(LoaderTest, FieldOfAnotherClassIsAnInvalidCast) {
  EXPECT_EQ(ErrorOf("object LoadForm: TLoadForm\n object First: TOtherProbe\n end\nend"), "Invalid class typecast");
}

// Other does exist, so this is a cast error and not the "Component ... not found" of an unknown
// name.
TEST_F(LoaderTest, ReferenceOfAnotherClassIsAnInvalidCast) {
  EXPECT_EQ(ErrorOf("object LoadForm: TLoadForm\n object First: TProbe\n Link = Other\n end\n"
                    " object Other: TOtherProbe\n end\nend"),
            "Invalid class typecast");
}

TEST_F(LoaderTest, SyntaxErrorsGiveTheLine) {
  EXPECT_EQ(ErrorOf("object LoadForm: TLoadForm\n  Caption = 'open\nend"), "Form file line 2: unterminated string");
  EXPECT_EQ(ErrorOf("object LoadForm: TLoadForm\n  Caption 'x'\nend"), "Form file line 2: '=' expected");
  EXPECT_EQ(ErrorOf("object LoadForm: TLoadForm\n"), "Form file line 2: 'end' expected");
}

// The numbers after # are decimal UTF-16 codes: #26646#31166 gives 栖禾 and #36719 gives 软. A plus
// sign joins the string on the next line, and a doubled quote stands for one quote. UTF-8 and raw
// GBK strings occur in the same text, and both must end up as GBK.
TEST_F(LoaderTest, TextsBecomeGbk) {
  form->Read("object LoadForm: TLoadForm\n"
             "  Caption = #26646#31166'--关于'#36719 + \n    'x''y'\n"
             "  object First: TProbe\n"
             "    Label = '\xB9\xD8\xD3\xDA'\n"  // GBK bytes stay as they are
             "    Items.Strings = (\n      ''\n      '电  话：'\n      #21019'ACCESS')\n"
             "  end\n"
             "end\n");
  EXPECT_EQ(form->Caption(), win::Utf8ToAnsi("栖禾--关于软x'y"));
  EXPECT_EQ(form->First->Label, win::Utf8ToAnsi("关于"));
  // Text ends every string with CR LF, the empty first one included, so three strings give three
  // line ends.
  EXPECT_EQ(form->First->FItems.Text(), win::Utf8ToAnsi("\r\n电  话：\r\n创ACCESS\r\n"));
}

// Covers sets, dotted properties, named constants, hex numbers, binary data in mixed case over two
// lines, reference lists and collections. Peers names Second before it exists and First while it
// is still being read.
TEST_F(LoaderTest, ValuesOfEveryKind) {
  form->Read(R"(object LoadForm: TLoadForm
  BorderIcons = [biSystemMenu, biMaximize]
  Font.Height = -13
  Font.Style = [fsBold]
  Font.Color = clHighlight
  Font.Charset = GB2312_CHARSET
  object First: TProbe
    Number = $FF
    Data = {
      424D
      00ff}
    Peers = (
      Second
      First)
    Entries = <
      item
        Width = 100
      end
      item
        Text = 'b'
        Width = 600
      end>
  end
  object Second: TProbe
    Number = -7
  end
end)");
  EXPECT_EQ(form->BorderIcons(), biSystemMenu | biMaximize);
  EXPECT_EQ(form->Font()->Height(), -13);
  EXPECT_EQ(form->Font()->Style(), fsBold);
  EXPECT_EQ(form->Font()->Color(), clHighlight);
  EXPECT_EQ(form->Font()->Charset(), GB2312_CHARSET);
  EXPECT_EQ(form->First->Number, 255);
  EXPECT_EQ(form->Second->Number, -7);
  // The length is given because the third byte is zero; without it the expected string would end
  // after two bytes.
  EXPECT_EQ(form->First->Data, std::string("\x42\x4D\x00\xFF", 4));
  EXPECT_EQ(form->First->Peers, (std::vector<TProbe*>{form->Second, form->First}));
  ASSERT_EQ(form->First->Entries.size(), 2u);
  EXPECT_EQ(form->First->Entries[0]->Width, 100);
  EXPECT_EQ(form->First->Entries[1]->Text, "b");
  EXPECT_EQ(form->First->Entries[1]->Width, 600);
}

// Parent and owner differ for a nested control: Edit1 sits on Panel1, but the form owns it.
TEST_F(LoaderTest, ControlsGetTheEnclosingParentAndAlign) {
  form->Read(R"(object LoadForm: TLoadForm
  Left = 10
  Top = 20
  Width = 392
  Height = 210
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 384
    Height = 176
    Align = alClient
    BevelInner = bvLowered
    TabOrder = 0
    object Edit1: TEdit
      Left = 2
      Top = 2
      Width = 50
      Height = 20
      Align = alClient
      Text = 'Edit1'
    end
  end
end)");
  ASSERT_NE(form->Panel1, nullptr);
  ASSERT_NE(form->Edit1, nullptr);
  EXPECT_EQ(form->Panel1->Parent(), form);
  EXPECT_EQ(form->Edit1->Parent(), form->Panel1);
  EXPECT_EQ(form->Edit1->Owner(), form);
  // The stored Width and Height are the outer size. The window frame takes 8 and 34 pixels: 392 -
  // 8 = 384 and 210 - 34 = 176.
  EXPECT_EQ(form->ClientWidth(), 384);
  EXPECT_EQ(form->ClientHeight(), 176);
  EXPECT_EQ(form->Panel1->BoundsRect(), Bounds(0, 0, 384, 176));
  // alClient overrides the stored 50 by 20: 384 - 2 * 2 = 380 and 176 - 2 * 2 = 172.
  EXPECT_EQ(form->Edit1->BoundsRect(), Bounds(2, 2, 380, 172));  // inside the 2-pixel frame
  EXPECT_EQ(form->Edit1->Text(), "Edit1");
}

TEST_F(LoaderTest, AboutBoxDefinitionLoads) {
  // The stored About box: GBK texts, a glyph from hex data.
  std::string text = R"(object LoadForm: TLoadForm
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 384
    Height = 176
    object Memo1: TMemo
      Lines.Strings = (
        ''
        '网  址：www.example.com')
    end
    object BitBtn1: TBitBtn
      Glyph.Data = {
      424D360100000000000076000000280000001500000010000000010004000000
      0000C00000000000000000000000100000000000000000000000000080000080
      000000808000800000008000800080800000C0C0C000808080000000FF0000FF
      000000FFFF00FF000000FF00FF00FFFF0000FFFFFF0033333333333333333333
      3000333333333333333333333000333333333333333333333000333339933333
      3399333330003333399933333999333330003333339993339993333330003333
      3339993999333333300033333333999993333333300033333333399933333333
      3000333333339999933333333000333333399939993333333000333333999333
      9993333330003333399933333999333330003333399333333399333330003333
      33333333333333333000333333333333333333333000}
    end
  end
end)";
  form->Read(text);
  // TLoadForm declares no field for these two controls and the load still succeeds, so they are
  // looked up by name. The form finds them although their parent is the panel.
  auto* memo = dynamic_cast<TMemo*>(form->FindComponent("Memo1"));
  auto* button = dynamic_cast<TBitBtn*>(form->FindComponent("BitBtn1"));
  ASSERT_NE(memo, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(memo->Text(), win::Utf8ToAnsi("\r\n网  址：www.example.com\r\n"));
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(button->Glyph()->Width(), 21);
  EXPECT_EQ(button->Glyph()->Height(), 16);
  EXPECT_EQ(button->NumGlyphs(), 1);
  EXPECT_EQ(button->Glyph()->TransparentColor(), clOlive);  // bottom-left pixel: palette index 3
}

// Only the class is objected to; the message says nothing about the object name Form9.
TEST_F(LoaderTest, RootClassMustMatch) {
  EXPECT_EQ(ErrorOf("object Form9: TOtherForm\nend"), "The form file is for class TOtherForm, not TLoadForm");
}

}  // namespace
