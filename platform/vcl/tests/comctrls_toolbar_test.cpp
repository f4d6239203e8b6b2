// Tool bar layout, tool button clicks and the status bar's panels.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "win/CodePage.h"

namespace {

// Keeps the sender of each click, so that a test can check both how often the handler ran and for
// which button.
class Counter : public TObject {
 public:
  void Click(TObject* sender) { Senders.push_back(sender); }
  std::vector<TObject*> Senders;
};

// The numbers in the tool bar tests come from this set-up: buttons 73 wide and 36 high on a bar
// 741 wide. A single row makes the bar 38 high, not the 29 set here, because it sizes itself.
class ToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar = new TToolBar(nullptr);
    bar->SetBounds(0, 0, 741, 29);
    bar->SetButtonWidth(73);
    bar->SetButtonHeight(36);
    bar->SetAutoSize(true);
    bar->SetFlat(true);
    bar->SetShowCaptions(true);
  }
  void TearDown() override { delete bar; }
  TToolButton* AddButton(const AnsiString& caption) {
    auto* b = new TToolButton(nullptr);
    b->SetCaption(caption);
    b->SetParent(bar);
    return b;
  }
  // The result follows the order of the argument, not the order on the bar, so the expected lists
  // must be written in the same order.
  std::vector<int> Lefts(const std::vector<TControl*>& controls) {
    std::vector<int> lefts;
    for (TControl* c : controls) lefts.push_back(c->Left());
    return lefts;
  }
  TToolBar* bar = nullptr;
};

// Controls are placed in the order in which they were given their parent. The hidden button and
// the hidden edit sit between exit and last, yet last follows exit directly.
TEST_F(ToolBarTest, ButtonsLeftToRightHiddenOnesTakeNoRoom) {
  TToolButton* b1 = AddButton("one");
  TToolButton* b2 = AddButton("two");
  TToolButton* about = AddButton("    about    ");
  about->SetAutoSize(true);
  TToolButton* exit = AddButton("exit");
  TToolButton* hidden1 = AddButton("hidden");
  hidden1->SetVisible(false);
  auto* edit = new TEdit(nullptr);
  edit->SetParent(bar);
  edit->SetWidth(66);
  edit->SetVisible(false);
  TToolButton* last = AddButton("last");

  // The width depends on the font of the machine, so it is measured and the expected places are
  // built from it.
  const int aboutWidth = about->Width();
  EXPECT_EQ(Lefts({b1, b2, about, exit, last}),
            (std::vector<int>{0, 73, 146, 146 + aboutWidth, 146 + aboutWidth + 73}));
  EXPECT_EQ(b1->Width(), 73);
  EXPECT_EQ(b1->Height(), 36);
  EXPECT_EQ(b1->Top(), 0);
  // The auto-sized button takes the width of its caption.
  QFontMetrics fm(about->Font()->ToQFont());
  EXPECT_GE(aboutWidth, fm.horizontalAdvance(QString::fromStdU16String(win::AnsiToWide(about->Caption()))));
  // An auto-sized button may be narrower than the bar's button width; the others stay at 73.
  EXPECT_LT(aboutWidth, 73);
  // Height of the buttons and the top edge line.
  EXPECT_EQ(bar->Height(), 38);
  EXPECT_EQ(bar->RowCount(), 1);

  // Hiding and showing move the others.
  b2->SetVisible(false);
  // With b2 gone, about moves from 146 to 73 and exit follows it.
  EXPECT_EQ(Lefts({b1, about, exit}), (std::vector<int>{0, 73, 73 + aboutWidth}));
  hidden1->SetVisible(true);
  // A button shown later takes its old place in the order, before last, and not the end of the
  // row.
  EXPECT_EQ(hidden1->Left(), 73 + aboutWidth + 73);
  EXPECT_EQ(last->Left(), 73 + aboutWidth + 73 + 73);
  // A control that is no button is placed in the row too, but keeps its own width: last moves on
  // by 66, not by 73.
  edit->SetVisible(true);
  EXPECT_EQ(edit->Left(), 73 + aboutWidth + 73 + 73);
  EXPECT_EQ(edit->Width(), 66);
  EXPECT_EQ(last->Left(), 73 + aboutWidth + 73 + 73 + 66);
  // The hidden b2 counts and the edit does not: b1, b2, about, exit, hidden1 and last make six. So
  // about keeps index 2 while b2 is hidden.
  EXPECT_EQ(bar->ButtonCount(), 6);
  EXPECT_EQ(bar->Buttons(2), about);
  // Caught by hand instead of with EXPECT_THROW, because the message with the index in it is
  // checked as well.
  try {
    bar->Buttons(6);
    ADD_FAILURE() << "no error for a button index past the end";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (6)");
  }
}

TEST_F(ToolBarTest, WrapsOntoNewRowsWhenTooNarrow) {
  std::vector<TToolButton*> b;
  for (int i = 0; i < 5; ++i) b.push_back(AddButton("b"));
  // Two buttons take 146 and a third would need 219, so five buttons fall into rows of 2, 2 and 1.
  bar->SetWidth(160);  // two buttons a row
  EXPECT_EQ(bar->RowCount(), 3);
  EXPECT_EQ(bar->Height(), 3 * 36 + 2);
  EXPECT_EQ(b[1]->Left(), 73);
  EXPECT_EQ(b[1]->Top(), 0);
  EXPECT_EQ(b[2]->Left(), 0);
  EXPECT_EQ(b[2]->Top(), 36);
  // The fifth button is alone in the third row, below two rows of 36.
  EXPECT_EQ(b[4]->Top(), 72);
  bar->SetWrapable(false);
  EXPECT_EQ(bar->RowCount(), 1);
  // Without wrapping the row runs on past the edge: the fifth button starts at 292 on a bar 160
  // wide.
  EXPECT_EQ(b[4]->Left(), 4 * 73);
  EXPECT_EQ(bar->Height(), 38);
  bar->SetWrapable(true);
  // All five need 365, so at this width one row is enough even with wrapping on, and the bar
  // shrinks back.
  bar->SetWidth(741);
  EXPECT_EQ(bar->RowCount(), 1);
  EXPECT_EQ(bar->Height(), 38);
}

TEST_F(ToolBarTest, ClickFromCodeRunsTheHandlerOfAHiddenButton) {
  Counter counter;
  TToolButton* b = AddButton("hidden");
  b->SetVisible(false);
  b->OnClick = TNotifyEvent(&counter, &Counter::Click);
  // Click() does not look at the visibility; a program can use a hidden button as a command.
  b->Click();
  ASSERT_EQ(counter.Senders.size(), 1u);
  EXPECT_EQ(counter.Senders[0], b);
}

TEST_F(ToolBarTest, MouseClickOnAButton) {
  Counter counter;
  TToolButton* b = AddButton("go");
  b->OnClick = TNotifyEvent(&counter, &Counter::Click);
  bar->Widget()->show();
  // The simulated click needs a window that is really on the screen, so the test stops here if it
  // is not exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bar->Widget()));
  QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(counter.Senders.size(), 1u);
}

// Panel places are running sums of the widths: 0, 100 and 700. The last panel ignores its own
// width of 100, which would end at 800, and stops 2 before the right edge of the bar, at 739.
TEST(StatusBar, PanelsSideBySideTheLastToTheEdge) {
  TStatusBar bar(nullptr);
  EXPECT_EQ(bar.Align(), alBottom);
  EXPECT_EQ(bar.Height(), 19);
  EXPECT_FALSE(bar.SimplePanel());
  bar.SetWidth(741);
  for (int w : {100, 600, 100}) bar.Panels()->Add()->SetWidth(w);
  TStatusPanel* middle = bar.Panels()->Items(1);
  middle->SetAlignment(taCenter);
  middle->SetBiDiMode(bdRightToLeft);
  // Setting a mode of its own ends the panel's following of the bar.
  EXPECT_FALSE(middle->ParentBiDiMode());
  EXPECT_EQ(middle->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(middle->Index(), 1);
  EXPECT_EQ(bar.PanelRect(0).Left, 0);
  EXPECT_EQ(bar.PanelRect(1).Left, 100);
  EXPECT_EQ(bar.PanelRect(2).Left, 700);
  EXPECT_EQ(bar.PanelRect(2).Right, 741 - 2);
  bar.Panels()->Clear();
  EXPECT_EQ(bar.Panels()->Count(), 0);
}

// The size grip is painted only in a window that can be sized by its border.
TEST(StatusBar, SizeGripOnlyInASizeableWindow) {
  // Paints a status bar and returns the 14 by 14 pixels of its bottom right corner, where the grip
  // would be. Fixing the pixel format lets the images be compared directly.
  auto corner = [](TBorderStyle style, bool grip, bool inForm) {
    TForm form(nullptr);
    form.SetBorderStyle(style);
    auto* bar = new TStatusBar(inForm ? &form : nullptr);
    if (inForm) bar->SetParent(&form);
    bar->SetWidth(200);
    bar->SetSizeGrip(grip);
    QImage shot = bar->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage image = shot.copy(shot.width() - 14, shot.height() - 14, 14, 14);
    // A bar made without an owner has nobody else to delete it.
    if (!inForm) delete bar;
    return image;
  };
  // The reference picture asks for the grip but has a fixed border, so it must come out without
  // one. Of the three cases below, just the one with a sizeable border, the grip switched on and a
  // form around the bar may differ from it.
  const QImage plain = corner(bsSingle, true, true);
  EXPECT_NE(corner(bsSizeable, true, true), plain);
  EXPECT_EQ(corner(bsSizeable, false, true), plain);
  EXPECT_EQ(corner(bsSizeable, true, false), plain);
}

}  // namespace
