// The item painter.
#include "xpbarmenu/XPBarMenu.h"
#include "win/Windows.h"

using namespace win;

// Stands until the item painter is in: an inactive component paints nothing, and so does this one.
void TXPBarMenu::HandleDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected) {
  (void)Sender;
  (void)ACanvas;
  (void)ARect;
  (void)Selected;
  if (!FActive) return;
}
