/*
 * Runs the menu form as a program and reports on standard output what a driver needs to operate
 * it. Click handlers are routed through one object that records, prints and may end the program,
 * while a repeating timer polls for open menu windows. Output is flushed after each report, so a
 * reader on a pipe gets it at once.
 */
#include "MenuFormRun.h"

#include <cstdio>

#include <QTimer>

#include "win/Windows.h"

using namespace win;

namespace {

class TRun : public TObject {
 public:
  TMenuForm* Form = nullptr;
  void ItemClick(TObject* Sender) {
    Form->ItemClick(Sender);
    std::printf("clicked %s\n", static_cast<TComponent*>(Sender)->Name().c_str());
    std::fflush(stdout);
    if (Sender == Form->ExitItem) Application->Terminate();
  }
  void Bind(TMenuItem* item) {
    // Only items that already have a handler are rerouted; the others stay without one, but their
    // subitems are still visited.
    if (item->OnClick) item->OnClick = TNotifyEvent(this, &TRun::ItemClick);
    for (int i = 0; i < item->Count(); ++i) Bind(item->Items(i));
  }
  static void Print(const char* what, int level, int position, const RECT& r) {
    std::printf("%s %d %d %d %d %d %d\n", what, level, position, r.Left, r.Top, r.Right, r.Bottom);
  }
  // The items of the windows shown now, once for each new window.
  void Watch() {
    static std::vector<HWND> printed;
    std::vector<HWND> now;
    for (int level = 0; level < GetMenuWindowCount(); ++level) {
      HWND window = GetMenuWindow(level);
      now.push_back(window);
      // A window already seen at the same level is skipped, so an open menu is not printed again
      // at each tick.
      if (level < static_cast<int>(printed.size()) && printed[static_cast<size_t>(level)] == window) continue;
      HMENU menu = GetMenuOfWindow(window);
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        RECT r;
        if (GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r)) Print("item", level, i, r);
      }
      std::fflush(stdout);
    }
    if (now.empty() && !printed.empty()) {
      std::printf("menus closed\n");
      std::fflush(stdout);
    }
    printed = now;
  }
};

}  // namespace

int RunMenuForm(int argc, char** argv, const std::function<void(TMenuForm*)>& setup) {
  TRun run;
  return RunProgram(argc, argv, [&] {
    Application->Initialize();
    TMenuForm* form = nullptr;
    Application->CreateForm(form);
    run.Form = form;
    // Setup comes before Bind, so handlers it assigns are rerouted too.
    if (setup) setup(form);
    run.Bind(form->MainMenu1->Items());
    run.Bind(form->PopupMenu1->Items());
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { run.Watch(); });
    timer.start(50);
    // Fires once, from the message loop that Run starts.
    QTimer::singleShot(300, [&] {
      HMENU bar = form->MainMenu1->Handle();
      for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        RECT r;
        GetMenuItemRect(form->Handle(), bar, static_cast<UINT>(i), &r);
        TRun::Print("bar", 0, i, r);
      }
      std::fflush(stdout);
    });
    Application->Run();
  });
}
