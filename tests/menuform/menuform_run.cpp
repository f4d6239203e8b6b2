// The test window as a program, for the run under a real display. It prints where the bar's items are
// and, whenever popup menu windows are shown, where their items are ("item LEVEL POSITION l t r b", screen
// coordinates), when the last of them closes ("menus closed"), and every item chosen ("clicked NAME"); the
// Exit item ends the program.
#include <cstdio>

#include <QTimer>

#include "MenuForm.h"
#include "win/Windows.h"

using namespace win;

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

int main(int argc, char** argv) {
  TRun run;
  return RunProgram(argc, argv, [&] {
    Application->Initialize();
    TMenuForm* form = nullptr;
    Application->CreateForm(form);
    run.Form = form;
    run.Bind(form->MainMenu1->Items());
    run.Bind(form->PopupMenu1->Items());
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { run.Watch(); });
    timer.start(50);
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
