// The component on the test window with menus: every item attached, measured and drawn by the platform's
// own requests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "MenuForm.h"
#include "xpbarmenu/XPBarMenu.h"
#include "win/Windows.h"

namespace {

// Collects item names from the bar's two user events. Both handlers cast Sender straight to
// TComponent, so they must only be bound to events sent by components.
struct TLog : TObject {
  std::vector<AnsiString> Measured, Drawn;
  void Measure(TObject* Sender, TCanvas*, int&, int&) { Measured.push_back(static_cast<TComponent*>(Sender)->Name()); }
  void Draw(TObject* Sender, TCanvas*, TRect, bool) { Drawn.push_back(static_cast<TComponent*>(Sender)->Name()); }
  static bool Has(const std::vector<AnsiString>& names, const AnsiString& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

// Walks the submenus depth first. The item passed in is not itself checked, so callers pass a
// menu's root, and a root without children passes with nothing compared.
void ExpectAttached(TMenuItem* item, TXPBarMenu* bar) {
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* sub = item->Items(i);
    EXPECT_EQ(sub->OnDrawItem, TMenuDrawItemEvent(bar, &TXPBarMenu::HandleDrawItem)) << sub->Name();
    EXPECT_EQ(sub->OnMeasureItem, TMenuMeasureItemEvent(bar, &TXPBarMenu::HandleMeasureItem)) << sub->Name();
    ExpectAttached(sub, bar);
  }
}

TEST(XPBarMenuOnMenuForm, EveryItemIsAttachedMeasuredAndDrawn) {
  std::unique_ptr<TMenuForm> form(TMenuForm::Make());
  form->Show();
  QApplication::processEvents();
  // The form becomes the owner, so the test never deletes the bar. The attachment checks below run
  // before SetActive is called.
  auto* bar = new TXPBarMenu(form.get());
  TLog log;
  bar->OnMeasureItem = TMenuMeasureItemEvent(&log, &TLog::Measure);
  bar->OnDrawItem = TMenuDrawItemEvent(&log, &TLog::Draw);
  EXPECT_TRUE(form->MainMenu1->OwnerDraw());
  EXPECT_TRUE(form->PopupMenu1->OwnerDraw());
  ExpectAttached(form->MainMenu1->Items(), bar);
  ExpectAttached(form->PopupMenu1->Items(), bar);

  // The menu bar's repaint measures its items again, now through the component.
  bar->SetActive(true);
  // Delivers the pending repaint, which must happen before the log is read.
  QApplication::processEvents();
  for (const char* name : {"FileItem", "EditItem", "HelpItem"}) EXPECT_TRUE(TLog::Has(log.Measured, name)) << name;

  // A popup level shown and closed at once.
  QTimer::singleShot(50, qApp, [] { win::EndMenu(); });
  // Popup stays in the menu's own loop until the menu ends, so the closing timer has to be armed
  // beforehand.
  form->PopupMenu1->Popup(form->Left() + 40, form->Top() + 60);
  for (const char* name : {"CopyItem", "PasteItem", "PropertiesItem"}) {
    EXPECT_TRUE(TLog::Has(log.Measured, name)) << name;
    EXPECT_TRUE(TLog::Has(log.Drawn, name)) << name;
  }
}

}  // namespace
