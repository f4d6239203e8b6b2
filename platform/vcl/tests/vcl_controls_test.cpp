// Controls: alignment, panel frames, memo text and lines, fonts, tab order, ownership.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "win/CodePage.h"

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(247, 121, 749, 546);
  }
  // The form owns the controls made by Add, so the tests need not delete them.
  void TearDown() override { delete form; }
  template <class T>
  T* Add(TWinControl* parent, TAlign align, int left, int top, int width, int height) {
    T* c = new T(form);
    c->SetBounds(left, top, width, height);
    // Place and alignment are set before the parent, so the control already has both when it joins
    // the parent's layout.
    c->SetAlign(align);
    c->SetParent(parent);
    return c;
  }
  TForm* form = nullptr;
};

TEST_F(ControlsTest, AlignsTopBottomClientInTheClientArea) {
  auto* top = Add<TPanel>(form, alTop, 0, 0, 100, 38);
  auto* bottom = Add<TPanel>(form, alBottom, 0, 0, 100, 19);
  auto* client = Add<TPanel>(form, alClient, 0, 0, 10, 10);
  // The frame takes 8 pixels of width and 34 of height, so 749 by 546 leaves 741 by 512. Bottom
  // starts at 512 - 19 = 493 and the client panel gets 512 - 38 - 19 = 455.
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 741, 38));
  EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 493, 741, 19));
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 38, 741, 455));
  // The window grows: the aligned children follow.
  form->SetBounds(0, 0, 1000, 600);
  // The new client area is 992 by 566, and 566 - 38 - 19 = 509.
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 38, 992, 509));
  EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 547, 992, 19));
  // A hidden aligned control takes no room.
  top->SetVisible(false);
  // The room of the top panel goes to the client panel: 566 - 19 = 547.
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 992, 547));
}

TEST_F(ControlsTest, AlignsLeftRightAndKeepsOrderOfPlace) {
  form->DisableAlign();  // as while a definition is read: the stored places decide the order
  auto* a = Add<TPanel>(form, alLeft, 50, 0, 30, 10);
  auto* b = Add<TPanel>(form, alLeft, 10, 0, 20, 10);  // further left: goes first
  auto* r = Add<TPanel>(form, alRight, 0, 0, 40, 10);
  auto* c = Add<TPanel>(form, alClient, 0, 0, 1, 1);
  form->EnableAlign();
  // b was added after a but stands at 10 against 50, so it takes the edge and a follows at 20.
  EXPECT_EQ(b->BoundsRect(), Bounds(0, 0, 20, 512));
  EXPECT_EQ(a->BoundsRect(), Bounds(20, 0, 30, 512));
  // The right panel starts at 741 - 40 = 701, which leaves 701 - 50 = 651 for the client panel.
  EXPECT_EQ(r->BoundsRect(), Bounds(701, 0, 40, 512));
  EXPECT_EQ(c->BoundsRect(), Bounds(50, 0, 651, 512));
  // Children are placed in the widget by their own numbers.
  EXPECT_EQ(a->Widget()->geometry(), QRect(20, 0, 30, 512));
}

TEST_F(ControlsTest, PanelFrameInsetsTheAlignedChildren) {
  // The frame is the border width plus one bevel width for each bevel that is not bvNone, raised
  // or lowered alike. The fourth case gives 2 + 2 + 3 = 7, so its child is 186 by 86.
  struct Case {
    TBevelCut outer, inner;
    int bevelWidth, borderWidth, frame;
  } cases[] = {
      {bvRaised, bvNone, 1, 0, 1}, {bvRaised, bvLowered, 1, 0, 2}, {bvNone, bvNone, 1, 0, 0},
      {bvLowered, bvRaised, 2, 3, 7}, {bvNone, bvLowered, 1, 1, 2},
  };
  for (const Case& k : cases) {
    auto* panel = Add<TPanel>(form, alNone, 0, 0, 200, 100);
    panel->SetBevelOuter(k.outer);
    panel->SetBevelInner(k.inner);
    panel->SetBevelWidth(k.bevelWidth);
    panel->SetBorderWidth(k.borderWidth);
    auto* child = Add<TPanel>(panel, alClient, 0, 0, 1, 1);
    EXPECT_EQ(panel->FrameWidth(), k.frame);
    EXPECT_EQ(child->BoundsRect(), Bounds(k.frame, k.frame, 200 - 2 * k.frame, 100 - 2 * k.frame));
    // The child goes with its panel, so the next case starts with an empty form.
    delete panel;
  }
}

TEST_F(ControlsTest, PanelPaintsRaisedOuterAndLoweredInnerBevel) {
  auto* panel = Add<TPanel>(form, alNone, 0, 0, 20, 10);
  // Just the inner bevel is set; the outer one is expected to be raised by default.
  panel->SetBevelInner(bvLowered);
  // Without a caption no text can cover the face pixel that is read at (5, 5).
  panel->SetCaption("");
  QImage image = panel->Widget()->grab().toImage();
  auto at = [&](int x, int y) { return FromQColor(image.pixelColor(x, y)); };
  // System colours are turned into plain RGB values, as the pixels read from the image are plain
  // too.
  TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow), face = ColorToRGB(clBtnFace);
  EXPECT_EQ(at(0, 0), light);
  EXPECT_EQ(at(0, 9), dark);  // bottom-left belongs to the bottom edge
  EXPECT_EQ(at(19, 0), dark);  // top-right belongs to the right edge
  EXPECT_EQ(at(19, 9), dark);
  EXPECT_EQ(at(1, 1), dark);  // the inner bevel is lowered
  EXPECT_EQ(at(18, 8), light);
  EXPECT_EQ(at(5, 5), face);
}

TEST_F(ControlsTest, MemoTextIsKeptByteForByte) {
  auto* memo = Add<TMemo>(form, alNone, 0, 0, 200, 100);
  // The text mixes all three kinds of line break with a blank line and characters of two bytes in
  // the ANSI code page.
  std::string text = win::Utf8ToAnsi("【药物名称】：甘草\r\n\r\nlone\nfeed\rcr\r\n");
  memo->SetText(text);
  // The widget knows a single kind of line break, so the text cannot be rebuilt from it; the memo
  // has to keep the original bytes.
  EXPECT_EQ(memo->Text(), text);
  EXPECT_EQ(memo->Lines()->Text(), text);
  auto* edit = static_cast<QPlainTextEdit*>(memo->Widget());
  // In the widget a CR LF pair is one line break. The comparison ends before the lone LF and CR.
  EXPECT_TRUE(edit->toPlainText().startsWith(QString::fromUtf8("【药物名称】：甘草\n\nlone")));
  memo->Clear();
  EXPECT_EQ(memo->Text(), "");
  EXPECT_EQ(edit->toPlainText(), "");
}

TEST_F(ControlsTest, MemoLinesWorkOnTheText) {
  // A break at the end closes the last line and does not start another, so "a\r\n" counts as one
  // line. Adding keeps the ending as it was: "a" becomes "a\r\nb" but "a\r\n" becomes
  // "a\r\nb\r\n". An empty text gets a closing break with its first line.
  struct Case {
    const char* before;
    std::function<void(TStrings*)> change;
    const char* after;
    int count;
  } cases[] = {
      {"", [](TStrings* l) { l->Add("Memo1"); }, "Memo1\r\n", 1},
      {"a", [](TStrings* l) { l->Add("b"); }, "a\r\nb", 2},
      {"a\r\n", [](TStrings* l) { l->Add("b"); }, "a\r\nb\r\n", 2},
      {"", [](TStrings* l) { l->Add(""); l->Add("x"); }, "\r\nx\r\n", 2},
      {"a\r\nb\r\nc", [](TStrings* l) { l->Delete(1); }, "a\r\nc", 2},
      {"a\r\nb", [](TStrings* l) { l->Delete(1); }, "a\r\n", 1},
      {"a\r\nb\r\n", [](TStrings* l) { l->Put(0, "zz"); }, "zz\r\nb\r\n", 2},
      {"a\r\nb\r\n", [](TStrings* l) { l->Insert(0, "q"); }, "q\r\na\r\nb\r\n", 3},
      {"x", [](TStrings* l) { l->SetText("1\n2\r3"); }, "1\r\n2\r\n3", 3},
      {"x", [](TStrings* l) { l->Clear(); }, "", 0},
  };
  auto* memo = Add<TMemo>(form, alNone, 0, 0, 200, 100);
  for (const Case& c : cases) {
    // Setting the text starts the case afresh, since all cases share one memo.
    memo->SetText(c.before);
    c.change(memo->Lines());
    EXPECT_EQ(memo->Text(), c.after) << c.before;
    EXPECT_EQ(memo->Lines()->Count(), c.count) << c.before;
  }
  memo->SetText("one\r\ntwo\r\n");
  EXPECT_EQ(memo->Lines()->Strings(1), "two");
}

TEST_F(ControlsTest, MemoTakesTheUsersTyping) {
  auto* memo = Add<TMemo>(form, alNone, 0, 0, 200, 100);
  memo->SetText("ab");
  int changes = 0;
  struct Counter : TObject {
    int* n;
    void Changed(TObject*) { ++*n; }
  } counter;
  counter.n = &changes;
  // Connected after the first text was set, so the count covers the insertion alone.
  memo->OnChange = TNotifyEvent(&counter, &Counter::Changed);
  auto* edit = static_cast<QPlainTextEdit*>(memo->Widget());
  edit->moveCursor(QTextCursor::End);
  // Inserting through the widget changes its document as typing does, without a call to the memo.
  // The memo has to notice it and turn the new line break into CR LF.
  edit->insertPlainText(QString::fromUtf8("\n草"));
  EXPECT_EQ(memo->Text(), "ab\r\n" + win::Utf8ToAnsi("草"));
  EXPECT_TRUE(memo->Modified());
  // One insertion may be reported more than once, so the exact number is left open.
  EXPECT_GE(changes, 1);
}

TEST_F(ControlsTest, MemoDefaults) {
  auto* memo = Add<TMemo>(form, alNone, 0, 0, 200, 100);
  auto* edit = static_cast<QPlainTextEdit*>(memo->Widget());
  EXPECT_TRUE(memo->WordWrap());
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // Neither scroll bar is shown by default, even when the text is longer than the memo.
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_TRUE(memo->TabStop());
  memo->SetReadOnly(true);
  EXPECT_TRUE(edit->isReadOnly());
}

TEST_F(ControlsTest, ParentFontFollowsUntilTheControlHasItsOwn) {
  auto* panel = Add<TPanel>(form, alNone, 0, 0, 100, 100);
  auto* follows = Add<TEdit>(panel, alNone, 0, 0, 10, 10);
  auto* own = Add<TEdit>(panel, alNone, 0, 0, 10, 10);
  // Changing one property of its own font is enough to cut the edit off from the parent's font.
  own->Font()->SetHeight(-13);
  EXPECT_FALSE(own->ParentFont());
  EXPECT_TRUE(follows->ParentFont());
  // The change passes from the form through the panel to the edit that still follows; the other
  // keeps its old name.
  form->Font()->SetName("Tahoma");
  EXPECT_EQ(panel->Font()->Name(), "Tahoma");
  EXPECT_EQ(follows->Font()->Name(), "Tahoma");
  EXPECT_EQ(own->Font()->Name(), "MS Sans Serif");
  // The control still reports Tahoma, while the widget draws with the font that stands in for it.
  EXPECT_EQ(follows->Widget()->font().family(), "DejaVu Sans");
  // Following again takes the parent's whole font at once, so the height goes from -13 back to -11
  // as well.
  own->SetParentFont(true);
  EXPECT_EQ(own->Font()->Name(), "Tahoma");
  EXPECT_EQ(own->Font()->Height(), -11);
}

TEST_F(ControlsTest, TabOrderMovesWithinTheParent) {
  auto* a = Add<TEdit>(form, alNone, 0, 0, 10, 10);
  auto* b = Add<TEdit>(form, alNone, 0, 0, 10, 10);
  auto* c = Add<TEdit>(form, alNone, 0, 0, 10, 10);
  // New controls join the end of the order, which counts from 0.
  EXPECT_EQ(c->TabOrder(), 2);
  c->SetTabOrder(0);
  // Moving c to the front pushes a and b one place back.
  EXPECT_EQ(form->GetTabOrderList(), (std::vector<TWinControl*>{c, a, b}));
  a->SetTabOrder(99);  // clamped to the last place
  EXPECT_EQ(form->GetTabOrderList(), (std::vector<TWinControl*>{c, b, a}));
  EXPECT_EQ(a->TabOrder(), 2);
}

TEST_F(ControlsTest, DestroyingAParentDestroysItsChildren) {
  auto* panel = Add<TPanel>(form, alNone, 0, 0, 100, 100);
  Add<TEdit>(panel, alNone, 0, 0, 10, 10);
  Add<TMemo>(panel, alNone, 0, 0, 10, 10);
  // All three are owned by the form, although the edit and the memo have the panel as their
  // parent.
  EXPECT_EQ(form->ComponentCount(), 3);
  delete panel;
  // The children must also leave the form's list of components, or the form would delete them a
  // second time in TearDown.
  EXPECT_EQ(form->ComponentCount(), 0);
  EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(ControlsTest, CaptionFollowsTheNameOnlyWhenMadeByCode) {
  auto* panel = new TPanel(form);
  panel->SetName("Panel7");
  EXPECT_EQ(panel->Caption(), "Panel7");
  // From here the caption differs from the name, so the next rename leaves it alone.
  panel->SetCaption("");
  panel->SetName("Panel8");
  EXPECT_EQ(panel->Caption(), "");
}

TEST_F(ControlsTest, BitBtnDrawsItsGlyphWithoutTheTransparentColour) {
  auto* button = Add<TBitBtn>(form, alNone, 0, 0, 75, 25);
  button->Glyph()->LoadFromFile(VCL_RESOURCES "/close-glyph.bmp");
  button->SetCaption("OK");
  ASSERT_EQ(button->Glyph()->Width(), 21);
  TColor transparent = button->Glyph()->TransparentColor();
  QImage glyph = button->Glyph()->Image();
  // Counts the glyph's visible pixels, which give the measure for what must appear on the button.
  int opaque = 0;
  for (int y = 0; y < glyph.height(); ++y)
    for (int x = 0; x < glyph.width(); ++x)
      if (FromQColor(glyph.pixelColor(x, y)) != transparent) ++opaque;
  // Without this a glyph of nothing but the transparent colour would make the last check nearly
  // empty.
  ASSERT_GT(opaque, 0);
  QImage image = button->Widget()->grab().toImage();
  int seen = 0, transparentSeen = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      TColor c = FromQColor(image.pixelColor(x, y));
      if (c == transparent) ++transparentSeen;
      // This also counts the caption and the edges of the button, so the final check asks for no
      // exact number, just more than half of the glyph's pixels.
      if (c != ColorToRGB(clBtnFace)) ++seen;
    }
  EXPECT_EQ(transparentSeen, 0);
  EXPECT_GT(seen, opaque / 2);
}

TEST_F(ControlsTest, ButtonClickFromCodeRunsTheHandlerAndGivesTheModalResult) {
  auto* button = Add<TButton>(form, alNone, 0, 0, 75, 25);
  int clicks = 0;
  struct Counter : TObject {
    int* n;
    void Clicked(TObject*) { ++*n; }
  } counter;
  counter.n = &clicks;
  button->OnClick = TNotifyEvent(&counter, &Counter::Clicked);
  // Click() called from code has to run the handler even when the user could not press the button.
  button->SetVisible(false);
  button->Click();
  EXPECT_EQ(clicks, 1);
  button->SetModalResult(mrOk);
  button->Click();
  // The button hands its modal result to the form it stands on; in a modal window that would end
  // the showing.
  EXPECT_EQ(form->ModalResult(), mrOk);
}

}  // namespace
