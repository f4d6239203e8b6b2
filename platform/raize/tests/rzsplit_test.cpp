// The splitter: pane sizes, the fixed pane on resizing, dragging the bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "raize/RzSplit.h"

namespace {

class SplitterTest : public ::testing::Test {
 protected:
  // Both controls start as children of the splitter itself, as they would when read from a form
  // definition; the last two calls then have to move them into the panes. With Align set to
  // alClient they fill whichever pane they are in, so their sizes show the pane sizes.
  void SetUp() override {
    splitter = new TRzSplitter(nullptr);
    splitter->SetBounds(0, 0, 737, 451);
    splitter->SetPosition(204);
    left = new TCustomControl(nullptr);
    left->SetAlign(alClient);
    left->SetParent(splitter);
    right = new TCustomControl(nullptr);
    right->SetAlign(alClient);
    right->SetParent(splitter);
    splitter->SetUpperLeftControls({left});
    splitter->SetLowerRightControls({right});
  }
  void TearDown() override { delete splitter; }

  // Sends a mouse event at a point of the splitter: a press to the widget there, the moves and the
  // release to the widget that took the press (as the mouse grab does).
  void Mouse(QEvent::Type type, int x, int y, Qt::MouseButtons buttons) {
    QWidget* w = splitter->Widget();
    // The widget found at the press stays the target until the next press, so a move or release
    // far outside the bar still reaches it. It is null if no child lies at the point.
    if (type == QEvent::MouseButtonPress) grabbed = w->childAt(x, y);
    QWidget* target = grabbed;
    ASSERT_NE(target, nullptr);
    // Handlers expect coordinates of the target widget, while the tests give points of the
    // splitter.
    QPointF local = target->mapFrom(w, QPoint(x, y));
    QMouseEvent e(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  void ShowIt() {
    splitter->Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splitter->Widget()));
  }

  TRzSplitter* splitter = nullptr;
  TCustomControl* left = nullptr;
  TCustomControl* right = nullptr;
  QWidget* grabbed = nullptr;
};

TEST_F(SplitterTest, PanesAndBarAtThePosition) {
  EXPECT_EQ(splitter->Orientation(), orHorizontal);
  EXPECT_EQ(splitter->SplitterWidth(), 4);
  EXPECT_EQ(splitter->FixedPane(), fpUpperLeft);
  EXPECT_FALSE(splitter->RealTimeDrag());
  EXPECT_EQ(splitter->BarSize(), Rect(204, 0, 208, 451));
  EXPECT_EQ(splitter->UpperLeft()->BoundsRect(), Bounds(0, 0, 204, 451));
  EXPECT_EQ(splitter->LowerRight()->BoundsRect(), Bounds(208, 0, 529, 451));
  // Each control is in its pane and fills it.
  EXPECT_EQ(left->Parent(), splitter->UpperLeft());
  EXPECT_EQ(right->Parent(), splitter->LowerRight());
  EXPECT_EQ(left->BoundsRect(), Bounds(0, 0, 204, 451));
  // Relative to the pane, hence 0 and not 208; the width is 737 - 208 = 529.
  EXPECT_EQ(right->BoundsRect(), Bounds(0, 0, 529, 451));
  EXPECT_EQ(splitter->UpperLeftControls(), std::vector<TControl*>{left});
  EXPECT_EQ(splitter->LowerRightControls(), std::vector<TControl*>{right});
}

TEST_F(SplitterTest, TheLeftPaneKeepsItsWidthWhenTheSplitterChangesSize) {
  splitter->SetWidth(1200);
  EXPECT_EQ(left->Width(), 204);
  EXPECT_EQ(right->Width(), 1200 - 208);
  EXPECT_EQ(right->Height(), 451);
  splitter->SetHeight(600);
  EXPECT_EQ(left->Height(), 600);
  splitter->SetWidth(737);
  EXPECT_EQ(left->Width(), 204);
  EXPECT_EQ(right->Width(), 529);
  // The share in percent governs only with UsePercent.
  splitter->SetPercent(50);
  EXPECT_EQ(splitter->Position(), 204);
  splitter->SetUsePercent(true);
  // The share applies to the room without the bar: 733 / 2 = 366, rounded down. Turning UsePercent
  // on applies the 50 set before.
  EXPECT_EQ(splitter->Position(), (737 - 4) / 2);
}

TEST_F(SplitterTest, TheRightPaneKeepsItsWidthWhenFixed) {
  splitter->SetFixedPane(fpLowerRight);
  splitter->SetWidth(1000);
  EXPECT_EQ(right->Width(), 529);
  // The bar moves instead of the right pane's edge: 1000 - 4 - 529 = 467.
  EXPECT_EQ(left->Width(), 1000 - 4 - 529);
}

TEST_F(SplitterTest, ADragTakesEffectWhenTheButtonIsReleased) {
  ShowIt();
  // The bar covers 204 to 207, so the press lands 2 pixels inside it. The drag keeps that
  // distance: the pointer at 300 puts the track at 298, and at 350 at 348.
  Mouse(QEvent::MouseButtonPress, 206, 100, Qt::LeftButton);
  EXPECT_TRUE(splitter->Dragging());
  Mouse(QEvent::MouseMove, 300, 120, Qt::LeftButton);
  EXPECT_EQ(splitter->Position(), 204);
  EXPECT_EQ(left->Width(), 204);
  EXPECT_EQ(splitter->DragPosition(), 298);
  Mouse(QEvent::MouseMove, 350, 120, Qt::LeftButton);
  EXPECT_EQ(splitter->Position(), 204);
  EXPECT_EQ(splitter->DragPosition(), 348);
  Mouse(QEvent::MouseButtonRelease, 350, 120, Qt::NoButton);
  EXPECT_FALSE(splitter->Dragging());
  EXPECT_EQ(splitter->Position(), 348);
  EXPECT_EQ(left->Width(), 348);
  EXPECT_EQ(right->Width(), 737 - 352);
  // The bar cannot leave the splitter.
  Mouse(QEvent::MouseButtonPress, 349, 100, Qt::LeftButton);
  // Released without a move in between, so the release itself must take its point into account.
  // The result is held at 733, where the whole bar still fits.
  Mouse(QEvent::MouseButtonRelease, 2000, 100, Qt::NoButton);
  EXPECT_EQ(splitter->Position(), 737 - 4);
}

TEST_F(SplitterTest, RealTimeDragMovesThePanesWhileDragging) {
  splitter->SetRealTimeDrag(true);
  ShowIt();
  // Pressed 1 pixel inside the bar, so the pointer at 101 means position 100, which applies before
  // the release.
  Mouse(QEvent::MouseButtonPress, 205, 100, Qt::LeftButton);
  Mouse(QEvent::MouseMove, 101, 100, Qt::LeftButton);
  EXPECT_EQ(splitter->Position(), 100);
  EXPECT_EQ(left->Width(), 100);
  Mouse(QEvent::MouseButtonRelease, 101, 100, Qt::NoButton);
  EXPECT_EQ(splitter->Position(), 100);
}

}  // namespace
