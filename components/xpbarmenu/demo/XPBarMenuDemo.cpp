// The test window with menus, its menus painted by the menu side-bar component with a Chinese bar
// caption; shown by scripts/xpbarmenu-screenshot.sh.
#include "MenuForm.h"
#include "xpbarmenu/XPBarMenu.h"

int main(int argc, char** argv) {
  return RunProgram(argc, argv, [] {
    Application->Initialize();
    TMenuForm* form = TMenuForm::Make();
    auto* bar = new TXPBarMenu(form);
    bar->SetName("XPBarMenu1");
    bar->SetBarCaption("中药材图鉴");
    Application->Run();
  });
}
