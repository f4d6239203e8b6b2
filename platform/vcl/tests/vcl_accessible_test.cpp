// What assistive technology reads of the controls: role, name, states and the press action.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

// Collects the senders in the order of the clicks, which the press test compares as a list.
class Clicks : public TObject {
 public:
  void Click(TObject* sender) { Senders.push_back(sender); }
  std::vector<TObject*> Senders;
};

// Qt owns the returned interface, so it must not be deleted. Asking again for each check also
// avoids holding on to one whose widget has changed.
QAccessibleInterface* Of(TControl* control) { return QAccessible::queryAccessibleInterface(control->Widget()); }

class AccessibleTest : public ::testing::Test {
 protected:
  // Builds one form with a control of each kind under test. The order of the tool buttons matters:
  // about is expected as child 1 of the bar.
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 749, 546);
    form->SetCaption("Herbs");
    bar = Add<TToolBar>(form, "ToolBar1");
    bar->SetShowCaptions(true);
    query = Add<TToolButton>(bar, "query");
    about = Add<TToolButton>(bar, "    about    ");
    disabled = Add<TToolButton>(bar, "disabled");
    disabled->SetEnabled(false);
    hidden = Add<TToolButton>(bar, "hidden");
    hidden->SetVisible(false);
    // The disabled and the hidden button get the handler too; otherwise a press that wrongly got
    // through would leave no trace.
    for (TToolButton* b : {query, about, disabled, hidden}) b->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    panel = Add<TPanel>(form, " Panel1 ");
    panel->SetAlign(alClient);
    close = Add<TBitBtn>(panel, "Close");
    close->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    tree = Add<TTreeView>(panel, "");
    memo = Add<TMemo>(panel, "");
    status = Add<TStatusBar>(form, "");
    form->Show();
  }
  void TearDown() override { delete form; }
  template <class T>
  T* Add(TWinControl* parent, const AnsiString& caption) {
    // The form owns each control, whatever its parent is, so TearDown deletes the form alone.
    T* c = new T(form);
    c->SetParent(parent);
    c->SetCaption(caption);
    return c;
  }
  // Presses through the action interface and runs the loop until the click has come.
  void Press(TControl* control) {
    // A failed ASSERT here leaves Press but not the calling test, which goes on with its own
    // checks.
    QAccessibleActionInterface* actions = Of(control)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The wait is a fixed time and does not end early, so an unwanted click also has time to
    // arrive when none is expected.
    QTest::qWait(300);  // a Qt push button clicks after its animation
  }

  Clicks clicks;
  TForm* form = nullptr;
  TToolBar* bar = nullptr;
  TToolButton *query = nullptr, *about = nullptr, *disabled = nullptr, *hidden = nullptr;
  TPanel* panel = nullptr;
  TBitBtn* close = nullptr;
  TTreeView* tree = nullptr;
  TMemo* memo = nullptr;
  TStatusBar* status = nullptr;
};

TEST_F(AccessibleTest, RolesAndNames) {
  // The expected names are the captions without the spaces around them: " Panel1 " is read as
  // "Panel1".
  struct Case {
    TControl* control;
    QAccessible::Role role;
    const char* name;
  } cases[] = {
      {bar, QAccessible::ToolBar, "ToolBar1"},   {query, QAccessible::PushButton, "query"},
      {about, QAccessible::PushButton, "about"}, {panel, QAccessible::Pane, "Panel1"},
      {status, QAccessible::StatusBar, ""},      {close, QAccessible::PushButton, "Close"},
      {form, QAccessible::Window, "Herbs"},
  };
  for (const Case& c : cases) {
    QAccessibleInterface* a = Of(c.control);
    ASSERT_NE(a, nullptr) << c.name;
    EXPECT_EQ(a->role(), c.role) << c.name;
    EXPECT_EQ(a->text(QAccessible::Name), QString(c.name));
  }
  // The tool bar holds its buttons; a caption set later is read as it is now.
  EXPECT_EQ(Of(bar)->indexOfChild(Of(about)), 1);
  about->SetCaption(" info ");
  EXPECT_EQ(Of(about)->text(QAccessible::Name), QString("info"));
  // Qt's own controls keep Qt's description.
  EXPECT_EQ(Of(tree)->role(), QAccessible::Tree);
  EXPECT_EQ(Of(memo)->role(), QAccessible::EditableText);
}

// The role of a form follows how it is shown: a dialog while ShowModal runs, a plain window again
// afterwards.
TEST_F(AccessibleTest, AModalWindowIsADialog) {
  TForm box(nullptr);
  QAccessible::Role role = QAccessible::NoRole;
  // Queued before ShowModal, which blocks; the timer fires inside its loop and closes the box, or
  // the test would hang.
  QTimer::singleShot(0, [&] {
    role = Of(&box)->role();
    box.Close();
  });
  box.ShowModal();
  EXPECT_EQ(role, QAccessible::Dialog);
  EXPECT_EQ(Of(&box)->role(), QAccessible::Window);
}

TEST_F(AccessibleTest, StatusPanelsAreLabels) {
  status->SetAlign(alBottom);
  for (const char* text : {"", " Maker 000-0000  www.example.com ", "right"}) {
    TStatusPanel* p = status->Panels()->Add();
    p->SetWidth(100);
    p->SetText(text);
  }
  QAccessibleInterface* bar = Of(status);
  // The bar lists its child widgets first and then one label for each panel. Taking off the three
  // panels added above gives the index of the first label, whatever widgets the bar holds.
  const int widgets = bar->childCount() - 3;
  std::vector<QString> names;
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* part = bar->child(widgets + i);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->role(), QAccessible::StaticText);
    EXPECT_EQ(part->parent(), bar);
    EXPECT_EQ(bar->indexOfChild(part), widgets + i);
    names.push_back(part->text(QAccessible::Name));
  }
  // Spaces at the ends are trimmed, the double space inside stays, and an empty panel still has
  // its label.
  EXPECT_EQ(names, (std::vector<QString>{"", "Maker 000-0000  www.example.com", "right"}));
  // PanelRect is relative to the bar, whereas accessible rectangles are in screen coordinates,
  // hence the mapping.
  TRect r = status->PanelRect(1);
  EXPECT_EQ(bar->child(widgets + 1)->rect(),
            QRect(status->Widget()->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height())));
  // One panel across the bar: one label; the others are gone.
  QAccessibleInterface* last = bar->child(widgets + 2);
  status->SetSimpleText("simple");
  status->SetSimplePanel(true);
  // Three labels become one, which takes the index of the first.
  EXPECT_EQ(bar->childCount(), widgets + 1);
  EXPECT_EQ(bar->child(widgets)->text(QAccessible::Name), QString("simple"));
  EXPECT_FALSE(last->isValid());
  EXPECT_EQ(bar->indexOfChild(last), -1);
}

TEST_F(AccessibleTest, StatesFollowTheControl) {
  EXPECT_FALSE(Of(query)->state().disabled);
  EXPECT_TRUE(Of(disabled)->state().disabled);
  EXPECT_TRUE(Of(hidden)->state().invisible);
  // The state is read from the control at the time of the question, so enabling it shows at once.
  disabled->SetEnabled(true);
  EXPECT_FALSE(Of(disabled)->state().disabled);
}

TEST_F(AccessibleTest, PressDoesWhatAClickDoes) {
  Press(about);
  Press(close);
  // One entry for each press, in order: a press must not run the handler twice.
  EXPECT_EQ(clicks.Senders, (std::vector<TObject*>{about, close}));
  // Neither a disabled nor a hidden button can be pressed.
  clicks.Senders.clear();
  // Press asserts that the action is listed, so these two still offer it; carrying it out is what
  // has no effect.
  Press(disabled);
  Press(hidden);
  EXPECT_TRUE(clicks.Senders.empty());
  // A bar or a panel has no press action.
  EXPECT_FALSE(Of(bar)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // Both do have an action interface; it is just that press is not in its list.
  EXPECT_FALSE(Of(panel)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST_F(AccessibleTest, APressThatOpensAModalWindowAnswersFirst) {
  // The press returns before the click runs: an assistive tool waits for its answer.
  struct Opener : TObject {
    bool Opened = false;
    void Click(TObject*) {
      // ShowModal blocks until the box is closed. If the handler ran inside doAction, the caller
      // would be held up for as long as the box is open.
      TForm box(nullptr);
      QTimer::singleShot(0, [&box] { box.Close(); });
      Opened = box.ShowModal() == mrCancel;
    }
  } opener;
  about->OnClick = TNotifyEvent(&opener, &Opener::Click);
  Of(about)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Still false, as the click is only queued so far; the wait below runs the loop that delivers
  // it.
  EXPECT_FALSE(opener.Opened);
  QTest::qWait(100);
  EXPECT_TRUE(opener.Opened);
}

}  // namespace
