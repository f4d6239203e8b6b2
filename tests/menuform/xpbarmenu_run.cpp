// The test window with the menu side-bar component on it: its menus are painted by the component, the
// side bar of every popup level captioned in Chinese. Prints what MenuFormRun.h says.
#include "MenuFormRun.h"
#include "xpbarmenu/XPBarMenu.h"

int main(int argc, char** argv) {
  return RunMenuForm(argc, argv, [](TMenuForm* form) {
    auto* bar = new TXPBarMenu(form);
    bar->SetName("XPBarMenu1");
    bar->SetBarCaption("中药材图鉴");
  });
}
