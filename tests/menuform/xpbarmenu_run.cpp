// The test window with the menu side-bar component on it: its menus are painted by the component, the
// side bar of every popup level captioned in Chinese. Prints what MenuFormRun.h says.
#include "MenuFormRun.h"
#include "xpbarmenu/XPBarMenu.h"

int main(int argc, char** argv) {
  return RunMenuForm(argc, argv, [](TMenuForm* form) {
    auto* bar = new TXPBarMenu(form);
    bar->SetName("XPBarMenu1");
    bar->SetBarCaption("中药材图鉴");
    // As the form loader's write of Active does: the walks again and the menu bar repainted, which
    // measures its items with the component's handlers on them.
    bar->SetActive(true);
  });
}
