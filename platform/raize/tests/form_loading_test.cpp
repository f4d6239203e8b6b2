// A window definition with the tool bar, the splitter with the tree and the memo, the status bar,
// the image list and the menu skinning component, read by the form loader.
#include <gtest/gtest.h>

#include <QFile>

#include "raize/RzSplit.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"
#include "xpmenu/XPMenu.h"

namespace {

// Returns the picture file as upper-case hex digits, the form in which the Bitmap block of the
// definition holds its data. If the file cannot be opened the result is empty, and the block then
// has no digits between its braces.
std::string PngHex() {
  QFile f(VCLB_RESOURCES "/images.png");
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toHex().toUpper().toStdString();
}

// Builds the text in three parts, because the picture data must stand inside the braces of Bitmap:
// a raw literal up to the opening brace, the hex digits, and a second literal that starts with the
// closing brace. The tests below repeat numbers from this text, so a change here needs the
// matching change there.
std::string Definition() {
  return R"(object Form1: TForm1
  Left = 247
  Top = 121
  Width = 749
  Height = 546
  Caption = 'Form1'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 741
    Height = 38
    AutoSize = True
    ButtonHeight = 36
    ButtonWidth = 73
    Caption = 'ToolBar1'
    Flat = True
    Images = ImageList1
    ShowCaptions = True
    TabOrder = 0
    object ToolButton1: TToolButton
      Left = 0
      Top = 0
      Caption = #26597#35810
      ImageIndex = 3
    end
    object ToolButton3: TToolButton
      Left = 73
      Top = 0
      AutoSize = True
      Caption = '    关于    '
      ImageIndex = 6
    end
    object ToolButton4: TToolButton
      Left = 132
      Top = 0
      Caption = 'hidden'
      Visible = False
    end
    object Edit1: TEdit
      Left = 205
      Top = 0
      Width = 66
      Height = 36
      TabOrder = 0
      Text = 'Edit1'
      Visible = False
    end
    object ToolButton5: TToolButton
      Left = 271
      Top = 0
      Caption = #36864#20986
      ImageIndex = 5
    end
  end
  object Panel1: TPanel
    Left = 0
    Top = 38
    Width = 741
    Height = 455
    Align = alClient
    BevelInner = bvLowered
    TabOrder = 1
    object RzSplitter1: TRzSplitter
      Left = 2
      Top = 2
      Width = 737
      Height = 451
      Position = 204
      Percent = 28
      UpperLeftControls = (
        TreeView1)
      LowerRightControls = (
        Memo1)
      Align = alClient
      TabOrder = 0
      BarSize = (
        204
        0
        208
        451)
      object TreeView1: TTreeView
        Left = 0
        Top = 0
        Width = 204
        Height = 451
        Align = alClient
        Font.Charset = ANSI_CHARSET
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = #23435#20307
        Font.Style = []
        Images = ImageList1
        Indent = 19
        ParentFont = False
        ReadOnly = True
        TabOrder = 0
        OnGetImageIndex = TreeView1GetImageIndex
      end
      object Memo1: TMemo
        Left = 0
        Top = 0
        Width = 529
        Height = 451
        Align = alClient
        Lines.Strings = (
          'Memo1')
        ReadOnly = True
        TabOrder = 0
      end
    end
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 493
    Width = 741
    Height = 19
    Panels = <
      item
        Width = 100
      end
      item
        Alignment = taCenter
        BiDiMode = bdRightToLeft
        ParentBiDiMode = False
        Text = '栖禾 000'
        Width = 600
      end
      item
        Width = 100
      end>
    SimplePanel = False
  end
  object ImageList1: TImageList
    Left = 584
    Top = 64
    Bitmap = {
      )" + PngHex() + R"(}
  end
  object XPMenu1: TXPMenu
    DimLevel = 30
    GrayLevel = 10
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clMenuText
    Font.Height = -12
    Font.Name = #23435#20307
    Font.Style = []
    Color = clBtnFace
    DrawMenuBar = False
    IconBackColor = clBtnFace
    MenuBarColor = clBtnFace
    SelectColor = clHighlight
    SelectBorderColor = clHighlight
    SelectFontColor = clMenuText
    DisabledColor = clInactiveCaption
    SeparatorColor = clBtnFace
    CheckedColor = clHighlight
    IconWidth = 24
    DrawSelect = True
    UseSystemColors = True
    UseDimColor = False
    OverrideOwnerDraw = False
    Gradient = False
    FlatMenu = False
    AutoDetect = False
    Active = False
    Left = 680
    Top = 8
  end
end
)";
}

}  // namespace

// The form class of the definition (its class name must be TForm1).
class TForm1 : public TForm {
 public:
  // These pointers are null until Load has run. Load enters each of them in the field table under
  // its component name, so a new component that a test wants to reach needs both a member here and
  // an entry there. Panel1 is in the definition without either.
  TToolBar* ToolBar1 = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TToolButton* ToolButton3 = nullptr;
  TToolButton* ToolButton4 = nullptr;
  TToolButton* ToolButton5 = nullptr;
  TEdit* Edit1 = nullptr;
  TRzSplitter* RzSplitter1 = nullptr;
  TTreeView* TreeView1 = nullptr;
  TMemo* Memo1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TImageList* ImageList1 = nullptr;
  TXPMenu* XPMenu1 = nullptr;
  // Counts the calls of the handler below, so that a test can tell that the event named in the
  // text reached this object.
  int Asked = 0;

  explicit TForm1(TComponent* owner) : TForm(owner) {}
  void TreeView1GetImageIndex(TObject*, TTreeNode*) { ++Asked; }
  // Fills both tables before reading starts, since the reader gets them as its means of turning
  // names in the text into members of this form. The strings must match the names in the
  // definition exactly. The form itself is passed as the root, so the outermost object of the text
  // sets up this instance instead of creating another.
  void Load(const std::string& text) {
    TFieldTable fields;
    fields.Add("ToolBar1", ToolBar1);
    fields.Add("ToolButton1", ToolButton1);
    fields.Add("ToolButton3", ToolButton3);
    fields.Add("ToolButton4", ToolButton4);
    fields.Add("ToolButton5", ToolButton5);
    fields.Add("Edit1", Edit1);
    fields.Add("RzSplitter1", RzSplitter1);
    fields.Add("TreeView1", TreeView1);
    fields.Add("Memo1", Memo1);
    fields.Add("StatusBar1", StatusBar1);
    fields.Add("ImageList1", ImageList1);
    fields.Add("XPMenu1", XPMenu1);
    TMethodTable methods(this);
    methods.Add("TreeView1GetImageIndex", &TForm1::TreeView1GetImageIndex);
    ReadComponentText(this, text, fields, methods);
  }
};

namespace {

class FormLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form has no owner, so TearDown has to delete it. Each test gets a newly read form and
    // may change it freely.
    form = new TForm1(nullptr);
    form->Load(Definition());
  }
  void TearDown() override { delete form; }
  TForm1* form = nullptr;
};

// Checks positions worked out by the tool bar against those stored in the text. They agree up to
// ToolButton3 and part after it, because hidden controls take up no room.
TEST_F(FormLoadingTest, ToolBarLaysOutItsVisibleButtons) {
  TToolBar* bar = form->ToolBar1;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Images(), form->ImageList1);
  EXPECT_EQ(bar->BoundsRect(), Bounds(0, 0, 741, 38));
  EXPECT_TRUE(bar->Flat());
  EXPECT_TRUE(bar->ShowCaptions());
  EXPECT_EQ(form->ToolButton1->Left(), 0);
  // The text gives this caption as two decimal character codes; the property returns it as four
  // GBK bytes, two for each character.
  EXPECT_EQ(form->ToolButton1->Caption(), "\xB2\xE9\xD1\xAF");  // GBK
  EXPECT_EQ(form->ToolButton1->ImageIndex(), 3);
  EXPECT_EQ(form->ToolButton3->Left(), 73);
  EXPECT_TRUE(form->ToolButton3->AutoSize());
  // AutoSize fits the button to its caption and picture, so it comes out narrower than the
  // ButtonWidth of 73. Only the upper limit is checked, as the exact width depends on the font in
  // use.
  EXPECT_LT(form->ToolButton3->Width(), 73);
  // ToolButton4 and Edit1 stand between these two buttons but are hidden, so ToolButton5 follows
  // ToolButton3 directly and does not stay at the stored Left of 271.
  EXPECT_EQ(form->ToolButton5->Left(), 73 + form->ToolButton3->Width());
  EXPECT_EQ(form->ToolButton5->Width(), 73);
  EXPECT_FALSE(form->ToolButton4->Visible());
  EXPECT_FALSE(form->Edit1->Visible());
}

// In the text the splitter names TreeView1 and Memo1 before their objects appear, and both are
// nested directly in the splitter. The test shows that the names are still resolved and that the
// controls end up in the panes.
TEST_F(FormLoadingTest, SplitterHoldsTheTreeAndTheMemo) {
  TRzSplitter* s = form->RzSplitter1;
  EXPECT_EQ(s->BoundsRect(), Bounds(2, 2, 737, 451));
  EXPECT_EQ(s->Position(), 204);
  // The share is stored but does not move the bar: 204 of 737 is about 28 percent, while 28
  // percent of the 733 pixels beside the bar would give a position of 205.
  EXPECT_EQ(s->Percent(), 28);
  EXPECT_FALSE(s->UsePercent());
  EXPECT_EQ(s->BarSize(), Rect(204, 0, 208, 451));
  EXPECT_EQ(form->TreeView1->Parent(), s->UpperLeft());
  EXPECT_EQ(form->Memo1->Parent(), s->LowerRight());
  EXPECT_EQ(form->TreeView1->BoundsRect(), Bounds(0, 0, 204, 451));
  // The memo's place is relative to its pane, so it starts at 0. Its width is what the bar leaves:
  // 737 - 204 - 4 = 529.
  EXPECT_EQ(form->Memo1->BoundsRect(), Bounds(0, 0, 529, 451));
  // Made larger, the tree keeps its width.
  form->SetWidth(1000);
  EXPECT_EQ(form->TreeView1->Width(), 204);
  // From the form's width go 8 for the window frame (749 gives the 741 of the definition), 4 for
  // the panel's edges (741 gives 737), 4 for the bar and 204 for the tree, which leaves 780.
  EXPECT_EQ(form->Memo1->Width(), 1000 - 8 - 4 - 4 - 204);
}

TEST_F(FormLoadingTest, TreeViewSettingsAndHandler) {
  TTreeView* tv = form->TreeView1;
  EXPECT_EQ(tv->Images(), form->ImageList1);
  EXPECT_EQ(tv->Indent(), 19);
  EXPECT_TRUE(tv->ReadOnly());
  // The text does not mention the next four properties or SortType, so these checks pin down their
  // defaults.
  EXPECT_TRUE(tv->ShowLines());
  EXPECT_TRUE(tv->ShowButtons());
  EXPECT_TRUE(tv->ShowRoot());
  EXPECT_TRUE(tv->HideSelection());
  EXPECT_EQ(tv->SortType(), stNone);
  // The tree has its own font because ParentFont is False; the form's font has height -11.
  EXPECT_EQ(tv->Font()->Height(), -13);
  EXPECT_TRUE(tv->TabStop());
  // Stops the test here if the handler was not connected, since it is called directly below.
  ASSERT_TRUE(static_cast<bool>(tv->OnGetImageIndex));
  TTreeNode* n = tv->Items()->AddChild(nullptr, "x");
  tv->OnGetImageIndex(tv, n);
  // Exactly one call is expected, so adding the node must not have asked for an image index by
  // itself.
  EXPECT_EQ(form->Asked, 1);
}

TEST_F(FormLoadingTest, StatusBarPanels) {
  TStatusBar* bar = form->StatusBar1;
  EXPECT_EQ(bar->BoundsRect(), Bounds(0, 493, 741, 19));
  ASSERT_EQ(bar->Panels()->Count(), 3);
  EXPECT_EQ(bar->Panels()->Items(0)->Width(), 100);
  EXPECT_EQ(bar->Panels()->Items(1)->Width(), 600);
  EXPECT_EQ(bar->Panels()->Items(1)->Alignment(), taCenter);
  EXPECT_EQ(bar->Panels()->Items(1)->BiDiMode(), bdRightToLeft);
  EXPECT_FALSE(bar->Panels()->Items(1)->ParentBiDiMode());
  // The space after the last escape matters: a hex escape takes in all hex digits that follow, so
  // zeros directly after it would become part of it.
  EXPECT_EQ(bar->Panels()->Items(1)->Text(), "\xC6\xDC\xBA\xCC 000");  // GBK
  // The third panel sets only its width, so alignment and ParentBiDiMode show the defaults,
  // unaffected by the values of the panel before it.
  EXPECT_EQ(bar->Panels()->Items(2)->Alignment(), taLeftJustify);
  EXPECT_TRUE(bar->Panels()->Items(2)->ParentBiDiMode());
}

TEST_F(FormLoadingTest, ImageListAndMenuSettings) {
  // The buttons use image indexes up to 6, so the list needs at least seven pictures.
  EXPECT_EQ(form->ImageList1->Count(), 7);
  TXPMenu* m = form->XPMenu1;
  EXPECT_EQ(m->DimLevel(), 30);
  EXPECT_EQ(m->GrayLevel(), 10);
  EXPECT_EQ(m->Font()->Height(), -12);
  EXPECT_EQ(m->Font()->Name(), "\xCB\xCE\xCC\xE5");  // GBK
  EXPECT_EQ(m->Font()->Color(), clMenuText);
  EXPECT_EQ(m->Color(), clBtnFace);
  EXPECT_FALSE(m->DrawMenuBar());
  EXPECT_EQ(m->SelectColor(), clHighlight);
  EXPECT_EQ(m->SelectFontColor(), clMenuText);
  EXPECT_EQ(m->DisabledColor(), clInactiveCaption);
  EXPECT_EQ(m->CheckedColor(), clHighlight);
  EXPECT_EQ(m->IconWidth(), 24);
  EXPECT_TRUE(m->DrawSelect());
  EXPECT_TRUE(m->UseSystemColors());
  EXPECT_FALSE(m->UseDimColor());
  EXPECT_FALSE(m->OverrideOwnerDraw());
  EXPECT_FALSE(m->Gradient());
  EXPECT_FALSE(m->FlatMenu());
  EXPECT_FALSE(m->AutoDetect());
  EXPECT_FALSE(m->Active());
}

// Each case fails in its own way: a string where a number belongs, a reference to a component that
// does not exist, and an unknown enumeration name. In all three the exception's message must
// contain the property's name.
TEST(FormLoading, BadValuesNameTheProperty) {
  struct Case {
    const char* property;
    const char* value;
  } cases[] = {{"Position", "'x'"}, {"UpperLeftControls", "(Nothing1)"}, {"FixedPane", "fpMiddle"}};
  for (const Case& c : cases) {
    // A new form for each case keeps what a failed load left behind out of the next one.
    TForm1 form(nullptr);
    std::string text = std::string("object Form1: TForm1\n  object RzSplitter1: TRzSplitter\n    ") + c.property +
                       " = " + c.value + "\n  end\nend\n";
    try {
      form.Load(text);
      // Reached only when Load accepted the bad value. The failure is recorded without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << c.property << " read";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.property), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
