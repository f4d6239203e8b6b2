// xpbarmenu_bench (a benchmark, not a test: run it by hand). One popup level of 20 items, shown as the
// platform shows a level: its window made and placed, its classic frame, then every item drawn. With
// the component, every item paint sums the level's heights again, paints the whole side bar and the
// flat frame; next to it, in the same run, the same level painted by the platform without the
// component (OwnerDraw off). Prints the time of one level and of one item, median of many levels, and
// the same with the flat frame, the gradient and the side bar left out one after the other.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "win/MenuInternal.h"
#include "win/TestSeams.h"
#include "win/Windows.h"
#include "xpbarmenu/XPBarMenu.h"

using namespace win;

namespace {

constexpr int kItems = 20;
constexpr int kLevels = 300;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The 20 items: captions with mnemonics, shortcuts, a separator, a checked and a default item.
void FillLevel(TForm* form, TPopupMenu* menu) {
  for (int i = 0; i < kItems; ++i) {
    auto* item = new TMenuItem(form);
    if (i == 6 || i == 13) {
      item->SetCaption("-");
    } else {
      item->SetCaption(("&Item number " + std::to_string(i + 1)).c_str());
      if (i % 3 == 0) item->SetShortCut(scCtrl | static_cast<TShortCut>('A' + i));
    }
    item->SetChecked(i == 2);
    item->SetDefault(i == 0);
    menu->Items()->Add(item);
  }
}

// Shows the level's paint `levels` times; returns the time of each.
std::vector<double> PaintLevels(TForm* form, TPopupMenu* popup, int levels) {
  HWND owner = form->Handle();
  HMENU handle = popup->Handle();
  menus::Menu* menu = menus::Live(handle);
  menus::LayoutPopup(*menu, owner);
  const int w = menu->width + 6, h = menu->height + 6;
  std::vector<double> times;
  for (int n = 0; n < levels; ++n) {
    const Clock::time_point start = Clock::now();
    HWND window = CreatePlatformWindow(nullptr);
    SetWindowPlace(window, RECT{200, 100, 200 + w, 100 + h}, RECT{3, 3, w - 3, h - 3});
    menus::PaintPopupWindow(window);
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i)
      menus::DrawPopupItem(*menu, i, owner, window, false, ODA_DRAWENTIRE);
    times.push_back(Ms(Clock::now() - start));
    DestroyWindow(window);
  }
  return times;
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  std::printf("%-44s level: median %7.3f ms (min %7.3f, max %7.3f)   item: %6.3f ms\n", what, median, ms.front(),
              ms.back(), median / kItems);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto* form = new TForm(nullptr);
  form->SetCaption("Bench");

  auto* plain = new TPopupMenu(form);
  FillLevel(form, plain);
  auto* drawn = new TPopupMenu(form);
  FillLevel(form, drawn);
  // As created: side bar with the form's caption, flat frame, gradient, system colours. The attach walk
  // switches OwnerDraw on for both menus; the platform's own paint has it off again.
  auto* bar = new TXPBarMenu(form);
  bar->SetBarCaption("Herbal medicines");
  plain->SetOwnerDraw(false);
  std::printf("%d items, %d levels each, display %d bits per pixel\n", kItems, kLevels, seams::DisplayBitsPerPixel());

  PaintLevels(form, plain, 20);  // warm-up
  PaintLevels(form, drawn, 20);
  Report("platform, not owner-drawn", PaintLevels(form, plain, kLevels));
  Report("component: side bar, flat frame, gradient", PaintLevels(form, drawn, kLevels));
  // Where the time goes: the same level with one part after the other left out.
  bar->SetFlatMenu(false);
  Report("  without the flat frame", PaintLevels(form, drawn, kLevels));
  bar->SetGradient(false);
  Report("  and without the gradient", PaintLevels(form, drawn, kLevels));
  bar->SetBarStyle(TBarStyle::bsNone);
  Report("  and without the side bar", PaintLevels(form, drawn, kLevels));
  delete form;
  return 0;
}
