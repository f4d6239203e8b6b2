// Windows and the application object: sizes, showing, modal windows, closing, errors, start-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/SysUtils.h"

namespace {

// Message boxes go to a log file instead of the screen.
class BoxLog {
 public:
  // mkstemp replaces the X's in the array with a unique name and creates the file. Just the name
  // is needed, so the descriptor is closed at once. A test makes its BoxLog before the code that
  // may show a box.
  BoxLog() {
    char name[] = "/tmp/vcl-boxes-XXXXXX";
    int fd = mkstemp(name);
    close(fd);
    FPath = name;
    setenv("VCL_MESSAGEBOX_LOG", FPath.c_str(), 1);
  }
  // Clears the variable so that the log does not reach into the tests that follow.
  ~BoxLog() {
    unsetenv("VCL_MESSAGEBOX_LOG");
    std::remove(FPath.c_str());
  }
  // Reads the file afresh on each call. Binary mode leaves the separators and the \r\n inside the
  // entries as they were written.
  std::string Text() const {
    std::ifstream in(FPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string FPath;
};

// Runs code once the loop that is about to start is running.
void Later(std::function<void()> code) { QTimer::singleShot(0, qApp, std::move(code)); }

// Handlers for the tests. Form must be set before Shown can run, since it is read there without a
// check; the other two do not use it.
class Recorder : public TObject {
 public:
  std::vector<std::string> Events;
  TCustomForm* Form = nullptr;
  void Shown(TObject*) {
    // Two entries for each showing: first whether the window is already visible, then where the
    // form stands at that moment.
    Events.push_back(Form->FormWidget()->isVisible() ? "show: visible" : "show: hidden");
    Events.push_back("show at " + std::to_string(Form->Left()) + "," + std::to_string(Form->Top()));
  }
  void Fail(TObject*) { throw EConvertError("'x' is not a valid integer value"); }
  void Clicked(TObject*) { Events.push_back("click"); }
};

// The frame takes 8 of the width and 34 of the height: 749 by 546 outside leaves 741 by 512
// inside. The last case is all frame and leaves a client area of zero.
TEST(FormSize, OuterAndClientSizes) {
  struct Case {
    int width, height, clientWidth, clientHeight;
  } cases[] = {{749, 546, 741, 512}, {392, 210, 384, 176}, {8, 34, 0, 0}};
  for (TBorderStyle style : {bsSizeable, bsSingle}) {
    for (const Case& c : cases) {
      TForm form(nullptr);
      form.SetBorderStyle(style);
      form.SetBounds(10, 10, c.width, c.height);
      EXPECT_EQ(form.ClientWidth(), c.clientWidth) << c.width;
      EXPECT_EQ(form.ClientHeight(), c.clientHeight) << c.height;
      form.Show();
      // The Qt widget is the client area alone; Width and Height add the frame, and showing the
      // form changes neither.
      EXPECT_EQ(form.FormWidget()->size(), QSize(c.clientWidth, c.clientHeight));
      EXPECT_EQ(form.Width(), c.width);
      EXPECT_EQ(form.Height(), c.height);
    }
  }
  TForm form(nullptr);
  // The other way round: setting the client size makes the outer size grow by the frame.
  form.SetClientWidth(741);
  form.SetClientHeight(512);
  EXPECT_EQ(form.Width(), 749);
  EXPECT_EQ(form.Height(), 546);
}

TEST(FormSize, SingleBorderKeepsItsSizeButMaximises) {
  struct Case {
    TBorderStyle style;
    QSize afterDrag;
  } cases[] = {{bsSingle, QSize(741, 512)}, {bsSizeable, QSize(600, 400)}};
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 749, 546);
    form.SetBorderStyle(c.style);
    form.Show();
    // The fixed border refuses the new size and stays at 741 by 512, while the sizeable one takes
    // 600 by 400 and reports an outer width of 608.
    form.FormWidget()->resize(600, 400);  // what a drag of the border does
    EXPECT_EQ(form.FormWidget()->size(), c.afterDrag);
    EXPECT_EQ(form.ClientWidth(), c.afterDrag.width());
    EXPECT_EQ(form.Width(), c.afterDrag.width() + 8);
    form.FormWidget()->showMaximized();
    // The change of state arrives as an event, so it has to be processed before WindowState is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(form.WindowState(), wsMaximized);
    // The screen size is not known here, so the form is compared with its own widget.
    EXPECT_EQ(form.ClientWidth(), form.FormWidget()->width());
  }
}

TEST(FormFrame, BorderStyleAndIconsReachTheWindowSystem) {
  // The client size of a 749 by 546 form, and Qt's value for "no maximum".
  const QSize client(741, 512), any(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // A style that cannot be resized has equal minimum and maximum sizes. A bsSingle form with a
  // maximize button is the exception: its maximum stays open, since a fixed one would rule out
  // maximising, and the size step holds it instead.
  struct Case {
    TBorderStyle style;
    TBorderIcons icons;
    bool minimize, maximize;
    QSize min, max;
    bool stepped;  // resized only by maximising
  } cases[] = {
      {bsSizeable, biSystemMenu | biMinimize | biMaximize, true, true, QSize(0, 0), any, false},
      {bsSingle, biSystemMenu | biMinimize | biMaximize, true, true, client, any, true},
      {bsSingle, biSystemMenu | biMinimize, true, false, client, client, false},
      {bsSingle, biSystemMenu, false, false, client, client, false},
      {bsSingle, biMinimize | biMaximize, false, false, client, client, false},  // no system menu, no buttons
      {bsDialog, biSystemMenu | biMinimize | biMaximize, false, false, client, client, false},
      {bsSizeToolWin, biSystemMenu | biMinimize | biMaximize, false, false, QSize(0, 0), any, false},
  };
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 749, 546);
    form.SetBorderStyle(c.style);
    form.SetBorderIcons(c.icons);
    form.Show();
    QWidget* w = form.FormWidget();
    // Style and icons as numbers, to tell which case failed.
    std::string what = std::to_string(c.style) + "/" + std::to_string(c.icons);
    // Dialog and tool window styles are still ordinary windows to Qt; what differs is the buttons
    // and the limits.
    EXPECT_EQ(w->windowType(), Qt::Window) << what;
    EXPECT_EQ(bool(w->windowFlags() & Qt::WindowMinimizeButtonHint), c.minimize) << what;
    EXPECT_EQ(bool(w->windowFlags() & Qt::WindowMaximizeButtonHint), c.maximize) << what;
    EXPECT_EQ(w->minimumSize(), c.min) << what;
    EXPECT_EQ(w->maximumSize(), c.max) << what;
    // With a base width of 741 and a step wider than that, the next allowed width is above 1482,
    // so a short drag of the border changes nothing.
    EXPECT_EQ(w->windowHandle()->sizeIncrement().width() > client.width(), c.stepped) << what;
    if (c.stepped) {
      EXPECT_EQ(w->windowHandle()->baseSize(), client) << what;
    }
  }
}

TEST(FormShow, OnShowRunsBeforeThePlaceAndTheShowing) {
  // Despite its name this form was not made by Application->CreateForm, so it does not count as
  // the main form.
  TForm main(nullptr), box(nullptr);
  main.SetBounds(247, 121, 749, 546);
  box.SetBounds(439, 278, 392, 210);
  box.SetPosition(poMainFormCenter);
  Recorder r;
  // Set before Show, which runs OnShow.
  r.Form = &box;
  box.OnShow = TNotifyEvent(&r, &Recorder::Shown);
  // No main form: the box centres on itself and stays put.
  box.Show();
  EXPECT_EQ(r.Events, (std::vector<std::string>{"show: hidden", "show at 439,278"}));
  EXPECT_EQ(box.BoundsRect(), Bounds(439, 278, 392, 210));
  // Placing the form uses up the centring: from then on it counts as placed by its own
  // coordinates.
  EXPECT_EQ(box.Position(), poDesigned);
  EXPECT_TRUE(box.FormWidget()->isVisible());
  // The widget stands at the form's place with the frame taken off its size: 392 - 8 and 210 - 34.
  EXPECT_EQ(box.FormWidget()->geometry(), QRect(439, 278, 384, 176));
}

// The search goes down into panels in the order of creation. It passes over the panels themselves
// and the hidden edit, so memo inside the second panel comes before edit on the form.
TEST(FormShow, FirstShowingFocusesTheFirstTabStop) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* bar = new TPanel(&form);  // not a tab stop
  bar->SetParent(&form);
  auto* hidden = new TEdit(&form);
  hidden->SetParent(bar);
  hidden->SetVisible(false);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  auto* memo = new TMemo(&form);
  memo->SetParent(panel);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  EXPECT_EQ(form.FindNextControl(nullptr, true, true), nullptr);  // nothing takes the focus while hidden
  form.Show();
  EXPECT_EQ(form.FindNextControl(nullptr, true, true), memo);
  EXPECT_EQ(form.ActiveControl(), memo);
  EXPECT_EQ(form.FindNextControl(memo, true, true), edit);
  // After the last tab stop the search starts again at the first.
  EXPECT_EQ(form.FindNextControl(edit, true, true), memo);
}

TEST(FormModal, CloseGivesCancel) {
  TForm main(nullptr);
  main.Show();
  // Starts as true, so the check below fails if the queued code never ran.
  bool mainEnabled = true;
  struct Case {
    const char* how;
    std::function<void(TForm&)> close;
    TModalResult result;
  } cases[] = {
      {"Close()", [](TForm& f) { f.Close(); }, mrCancel},
      {"frame", [](TForm& f) { f.FormWidget()->close(); }, mrCancel},
      {"Alt+F4", [](TForm& f) { QTest::keyClick(f.FormWidget(), Qt::Key_F4, Qt::AltModifier); }, mrCancel},
      {"ModalResult", [](TForm& f) { f.SetModalResult(mrOk); }, mrOk},
  };
  for (const Case& c : cases) {
    TForm box(nullptr);
    box.SetBounds(0, 0, 392, 210);
    bool blocked = false;
    int level = 0;
    // Must be queued before ShowModal, which returns only after the box is closed. It may capture
    // the locals by reference because they outlive that call.
    Later([&] {
      blocked = QApplication::activeModalWidget() == box.FormWidget();
      level = Application->ModalLevel();
      mainEnabled = main.FormWidget()->isEnabled();
      c.close(box);
    });
    // Closing by any route gives mrCancel; a result set by the program ends the loop and is passed
    // on as it is.
    EXPECT_EQ(box.ShowModal(), c.result) << c.how;
    EXPECT_TRUE(blocked) << c.how;
    EXPECT_EQ(level, 1) << c.how;
    EXPECT_FALSE(mainEnabled) << c.how;
    // The other windows are disabled just for the time of the modal loop, and the level falls back
    // to 0.
    EXPECT_TRUE(main.FormWidget()->isEnabled()) << c.how;
    EXPECT_EQ(Application->ModalLevel(), 0);
    EXPECT_FALSE(box.Visible());
    EXPECT_FALSE(box.FormWidget()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST(FormModal, ADialogOfTheActiveWindowWhileItIsOpen) {
  TForm main(nullptr);
  main.Show();
  // The box is tied to the window that is active when ShowModal is called, so main has to be
  // active first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.FormWidget()));
  TForm box(nullptr);
  // Border and icons differ from the defaults, so that the checks at the end can tell whether they
  // survived the change to a dialog and back.
  box.SetBorderStyle(bsSingle);
  box.SetBorderIcons(biSystemMenu);
  Qt::WindowType type = Qt::Window;
  QWindow* parent = nullptr;
  Later([&] {
    type = box.FormWidget()->windowType();
    parent = box.FormWidget()->windowHandle()->transientParent();
    box.Close();
  });
  EXPECT_EQ(box.ShowModal(), mrCancel);
  EXPECT_EQ(type, Qt::Dialog);
  EXPECT_EQ(parent, main.FormWidget()->windowHandle());
  // Afterwards an ordinary window again, still with its border and icons.
  EXPECT_EQ(box.FormWidget()->windowType(), Qt::Window);
  // Accepts a widget that has no native window at this point, as that has no parent either.
  EXPECT_EQ(box.FormWidget()->windowHandle() ? box.FormWidget()->windowHandle()->transientParent() : nullptr, nullptr);
  EXPECT_FALSE(box.FormWidget()->windowFlags() & Qt::WindowMaximizeButtonHint);
  // Equal limits mean that the border is still fixed.
  EXPECT_EQ(box.FormWidget()->maximumSize(), box.FormWidget()->minimumSize());
}

TEST(FormModal, ButtonClosesIt) {
  TForm box(nullptr);
  auto* button = new TBitBtn(&box);
  button->SetParent(&box);
  Recorder r;
  button->OnClick = TNotifyEvent(&r, &Recorder::Clicked);
  // A second handler, which closes the box; r records the clicks made before it takes over.
  struct Closer : TObject {
    TForm* Box;
    void Click(TObject*) { Box->Close(); }
  } closer;
  closer.Box = &box;
  // Esc does nothing; Enter on the focused button clicks it.
  Later([&] {
    QTest::keyClick(box.FormWidget(), Qt::Key_Escape);
    QTest::keyClick(box.FormWidget(), Qt::Key_Return);
    EXPECT_EQ(box.ModalResult(), mrNone);
    // The first two keys went to the form and not to the button. From here on a click no longer
    // reaches r, so r staying empty shows that neither of those keys clicked the button.
    button->OnClick = TNotifyEvent(&closer, &Closer::Click);
    QTest::keyClick(button->Widget(), Qt::Key_Return);
  });
  EXPECT_EQ(box.ShowModal(), mrCancel);
  EXPECT_TRUE(r.Events.empty());
}

TEST(FormModal, AVisibleWindowCannotBeMadeModal) {
  TForm box(nullptr);
  box.Show();
  // Showing modally means showing the form anew, so a form that is already visible is refused with
  // an error.
  EXPECT_THROW(box.ShowModal(), EInvalidOperation);
}

TEST(FormModal, CentredOnTheMainWindowAndClampedAtZero) {
  class TMain : public TForm {
   public:
    using TForm::TForm;
  };
  TMain* main = nullptr;
  // The first form made this way becomes the main form, which poMainFormCenter refers to.
  Application->CreateForm(main);
  ASSERT_EQ(Application->MainForm(), main);
  // Left is 247 + (749 - 392) / 2 = 425, rounded down, and top is 121 + (546 - 210) / 2 = 289. The
  // second main window would give -396 and -45, and both are raised to 0.
  struct Case {
    TRect mainBounds;
    TPoint place;
  } cases[] = {{Bounds(247, 121, 749, 546), {425, 289}}, {Bounds(-300, 10, 200, 100), {0, 0}}};
  for (const Case& c : cases) {
    main->SetBoundsRect(c.mainBounds);
    TForm box(nullptr);
    box.SetBounds(439, 278, 392, 210);
    box.SetPosition(poMainFormCenter);
    TPoint seen;
    Later([&] {
      // Read while the box is open, since the place is worked out in the course of showing it.
      seen = Point(box.Left(), box.Top());
      box.Close();
    });
    EXPECT_EQ(box.ShowModal(), mrCancel);
    EXPECT_EQ(seen, c.place);
    EXPECT_EQ(box.Position(), poDesigned);
  }
  // Deleting the main form also clears the application's pointer, which later tests count on when
  // they expect no main form.
  delete main;
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(ApplicationRun, ShowsTheMainFormAndEndsWhenItIsClosed) {
  class TMain : public TForm {
   public:
    using TForm::TForm;
  };
  TMain* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(247, 121, 749, 546);
  Recorder r;
  r.Form = main;
  main->OnShow = TNotifyEvent(&r, &Recorder::Shown);
  bool visibleInLoop = false;
  // Run blocks until the program ends, so the closing is queued before it.
  Later([&] {
    visibleInLoop = main->FormWidget()->isVisible();
    main->FormWidget()->close();  // the frame's close button
  });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(visibleInLoop);
  // Run shows the main form by itself, with OnShow called once and before the window appears.
  EXPECT_EQ(r.Events, (std::vector<std::string>{"show: hidden", "show at 247,121"}));
}

TEST(ApplicationRun, AnErrorInAHandlerIsShownAndTheLoopGoesOn) {
  // Made first, because the errors below would otherwise open real message boxes.
  BoxLog boxes;
  class TMain : public TForm {
   public:
    using TForm::TForm;
  };
  TMain* main = nullptr;
  Application->CreateForm(main);
  auto* button = new TButton(main);
  button->SetParent(main);
  Recorder r;
  button->OnClick = TNotifyEvent(&r, &Recorder::Fail);
  main->OnShow = TNotifyEvent(&r, &Recorder::Fail);
  bool ranOn = false;
  Later([&] {
    // Clicks the Qt button, so the exception starts in a handler called from Qt's event handling
    // and not from the test.
    static_cast<QAbstractButton*>(button->Widget())->click();
    // Queued only after the click has failed; that it runs at all shows the loop has survived the
    // error.
    Later([&] {
      ranOn = true;
      Application->Terminate();
    });
  });
  Application->Run();
  EXPECT_TRUE(ranOn);
  EXPECT_TRUE(main->FormWidget()->isVisible() || Application->Terminated());
  std::string title = Application->Title();
  // An entry is the title, \x1F, the text and \x1E. The message thrown has no full stop; the box
  // adds one.
  std::string box = title + "\x1F'x' is not a valid integer value.\x1E";
  EXPECT_EQ(boxes.Text(), box + box);  // once from OnShow, once from the click
}

TEST(ApplicationCreateForm, FailureResetsTheReference) {
  class TBroken : public TForm {
   public:
    using TForm::TForm;

   protected:
    // The inner object names a class that is not registered, so reading the definition fails
    // halfway through.
    const char* FormDefinition() const override { return "object Broken: TBroken\n object X: TNoSuchThing\n end\nend"; }
  };
  // Any non-null value will do: it shows that CreateForm itself writes the null. It must not be
  // dereferenced.
  TBroken* broken = reinterpret_cast<TBroken*>(0x1);
  int before = Application->ComponentCount();
  EXPECT_THROW(Application->CreateForm(broken), EReadError);
  EXPECT_EQ(broken, nullptr);
  // The half-made form must not stay behind among the application's components.
  EXPECT_EQ(Application->ComponentCount(), before);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(ApplicationCreateForm, ReferenceIsSetBeforeTheDefinitionIsRead) {
  class TSeen;
  // Static, because the methods of a local class cannot use the ordinary local variables of the
  // function around it.
  static TSeen* reference = nullptr;
  static bool setDuringCreate = false;
  class TSeen : public TForm {
   public:
    using TForm::TForm;
    // Runs while the form is still being created, so it sees whether the caller's variable already
    // points to this form. Handlers that use the global form variable depend on that.
    void FormCreate(TObject*) { setDuringCreate = reference == this; }

   protected:
    const char* FormDefinition() const override { return "object Seen: TSeen\n OnCreate = FormCreate\nend"; }
    // The definition names its handler as text; this table is what links the name to the method.
    void DeclareMethods(TMethodTable& t) override { t.Add("FormCreate", &TSeen::FormCreate); }
  };
  Application->CreateForm(reference);
  EXPECT_TRUE(setDuringCreate);
  EXPECT_EQ(Application->MainForm(), reference);
}

TEST(ApplicationCreateForm, AnErrorInOnCreateIsShownAndTheFormIsMade) {
  BoxLog boxes;
  class TFailing : public TForm {
   public:
    using TForm::TForm;
    // Unlike a broken definition, an error in this handler does not undo the creation: it is shown
    // in a box and CreateForm returns normally with the form set.
    void FormCreate(TObject*) { throw Exception("No data"); }

   protected:
    const char* FormDefinition() const override { return "object Failing: TFailing\n OnCreate = FormCreate\nend"; }
    void DeclareMethods(TMethodTable& t) override { t.Add("FormCreate", &TFailing::FormCreate); }
  };
  TFailing* form = nullptr;
  Application->CreateForm(form);
  EXPECT_NE(form, nullptr);
  EXPECT_EQ(boxes.Text(), Application->Title() + "\x1FNo data.\x1E");
}

TEST(RunProgram, AnErrorAtStartUpShowsTheBoxAndEndsWithOne) {
  BoxLog boxes;
  // The function passed in stands for the program's start-up code. Its exception does not leave
  // RunProgram but becomes a box and the exit code 1.
  int code = RunProgram(0, nullptr, [] { throw EReadError("Class TFoo not found"); });
  EXPECT_EQ(code, 1);
  std::string text = boxes.Text();
  std::string module = ExtractFileName(Application->ExeName());
  // The literal is split after \x1F because a hex escape takes in all the hex digits that follow,
  // and the E of "Exception" is one.
  std::string head = "Application Error\x1F" "Exception EReadError in module " + module + " at ";
  // What follows " at " is not compared, only the text before it and then the tail of the box; the
  // ASSERT stops the test if the start is wrong.
  ASSERT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find(".\r\nClass TFoo not found.\r\n\x1E"), std::string::npos);
  // Start-up code that returns without an error gives 0.
  EXPECT_EQ(RunProgram(0, nullptr, [] {}), 0);
}

TEST(ApplicationObject, ExeNameAndTitle) {
  // Both values come from the name of the test program, so renaming its executable means changing
  // them here.
  EXPECT_EQ(ExtractFileName(Application->ExeName()), "vcl_forms_test");
  EXPECT_EQ(Application->Title(), "vcl_forms_test");
}

}  // namespace
