// The About box, opened by its tool button from the main window.
#include <QTimer>

#include "AppFixture.h"
#include "Unit2.h"

namespace {

// The lines of a memo joined with "|".
AnsiString JoinLines(TStrings* lines) {
  AnsiString r;
  // The separator goes before every line but the first, so an empty first line shows as a leading
  // "|".
  for (int i = 0; i < lines->Count(); ++i) r += (i ? "|" : "") + lines->Strings(i);
  return r;
}

// The flags start as the opposite of what the opening test expects, so a box that was not recorded
// cannot pass.
struct Seen {
  bool open = false;
  int left = -1, top = -1, width = 0, height = 0;
  AnsiString caption, memo;
  bool mainEnabled = true;
  bool focusInMemo = false;
  bool sizeable = true;
  TBorderIcons icons = 0;
};

// Clicks the About button; while the box is open, records it, runs act, and then, if the box is still
// open, closes it by its button so that the test cannot hang.
Seen OpenAbout(const std::function<void(TForm2*)>& act) {
  Seen seen;
  // Must be queued before the click: ShowModal blocks inside Click, and its event loop runs this
  // while the box is open.
  QTimer::singleShot(0, [&] {
    TForm2* box = Form2;
    if (!box) return;
    seen.open = true;
    seen.left = box->Left();
    seen.top = box->Top();
    seen.width = box->Width();
    seen.height = box->Height();
    seen.caption = box->Caption();
    seen.memo = JoinLines(box->Memo1->Lines());
    seen.mainEnabled = Form1->Widget()->isEnabled();
    seen.focusInMemo = box->ActiveControl() == box->Memo1;
    seen.sizeable = box->BorderStyle() == bsSizeable;
    seen.icons = box->BorderIcons();
    act(box);
    // Runs after act has returned. It captures nothing, so it may also fire after this function
    // has ended, and it checks Form2 because act may have closed the box.
    QTimer::singleShot(0, [] {
      if (Form2) Form2->BitBtn1->Click();
    });
  });
  // Returns only once the box is closed, which keeps the captured references valid while the first
  // timer runs.
  Form1->ToolButton3->Click();
  return seen;
}

// The leading "|" stands for the memo's empty first line.
const std::string kContactLines = "|开发商：栖禾软件|电  话：000-00000000|网  址：www.example.com";

}  // namespace

class AboutTest : public AppTest {
 protected:
  void SetUp() override {
    // Comes first because it creates the folder that WriteDatabase writes to.
    AppTest::SetUp();
    WriteDatabase({CategoryTable({"解表药"}), ContentTable({Herb("解表药", "麻黄")})});
    Start();
  }
};

TEST_F(AboutTest, OpensCentredOnTheMainWindowWithTheStoredLines) {
  Seen s = OpenAbout([](TForm2*) {});
  ASSERT_TRUE(s.open);
  // Centred on the main window: 247 + (749 - 392) / 2 = 425, and 121 + (546 - 210) / 2 = 289.
  EXPECT_EQ(s.left, 425);
  EXPECT_EQ(s.top, 289);
  EXPECT_EQ(s.width, 392);
  EXPECT_EQ(s.height, 210);
  EXPECT_EQ(s.caption, G("关于"));
  EXPECT_EQ(s.memo, G(kContactLines));
  EXPECT_FALSE(s.mainEnabled);
  EXPECT_TRUE(s.focusInMemo);
  EXPECT_FALSE(s.sizeable);
  EXPECT_EQ(s.icons, static_cast<TBorderIcons>(biSystemMenu));
  EXPECT_EQ(Form2, nullptr);  // destroyed after closing
  EXPECT_TRUE(Form1->Widget()->isEnabled());
}

TEST_F(AboutTest, FollowsAMovedMainWindowAndClampsAtZero) {
  struct Case { int left, top, boxLeft, boxTop; };
  // The offsets are 178 and 168, so 100, 50 gives 278, 218. Negative results become 0 on each axis
  // by itself: -300 + 178 = -122 gives 0, while -100 + 178 = 78 stays.
  for (const Case& c : {Case{100, 50, 278, 218}, Case{-300, -200, 0, 0}, Case{-100, 10, 78, 178}, Case{10, -300, 188, 0}}) {
    Form1->SetBounds(c.left, c.top, 749, 546);
    Seen s = OpenAbout([](TForm2*) {});
    EXPECT_EQ(s.left, c.boxLeft) << c.left;
    EXPECT_EQ(s.top, c.boxTop) << c.top;
  }
}

TEST_F(AboutTest, EveryWayOfClosingGivesTheCancelResult) {
  std::vector<std::function<void(TForm2*)>> ways = {
      [](TForm2* box) { box->BitBtn1->Click(); },
      [](TForm2* box) { box->Close(); },  // the caption's close button and Alt+F4 come here
      [](TForm2* box) {
        QWidget* w = box->Widget();
        QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier);
      },
  };
  for (size_t i = 0; i < ways.size(); ++i) {
    TModalResult result = mrNone;
    QTimer::singleShot(0, [&, i] {
      TForm2* box = Form2;
      ways[i](box);
      // The box can still be read after closing, since it is deleted only when ShowModal has
      // returned.
      result = box->ModalResult();
    });
    Form1->ToolButton3->Click();
    EXPECT_EQ(result, 2) << "way " << i;
    EXPECT_EQ(Form2, nullptr);
  }
}

TEST_F(AboutTest, EscDoesNotCloseTheBox) {
  bool stillOpen = false;
  QTimer::singleShot(0, [&] {
    QWidget* w = Form2->Widget();
    // The key goes to the focused widget, as it would from the keyboard, or to the box itself when
    // nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
    QApplication::processEvents();
    // Both parts are needed: a box that is about to close still exists but already has a modal
    // result.
    stillOpen = Form2 != nullptr && Form2->ModalResult() == mrNone;
    Form2->BitBtn1->Click();
  });
  Form1->ToolButton3->Click();
  EXPECT_TRUE(stillOpen);
}

TEST_F(AboutTest, TypedTextIsGoneAtTheNextOpening) {
  OpenAbout([](TForm2* box) {
    box->Memo1->SetText("typed");
  });
  Seen s = OpenAbout([](TForm2*) {});
  EXPECT_EQ(s.memo, G(kContactLines));
}
