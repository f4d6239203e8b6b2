// What the component's tests see of its private state and steps.
#pragma once
#include <array>

#include "xpbarmenu/XPBarMenu.h"

// Lets tests read the component's private working state and run one paint step at a time, without
// going through a full item paint. It keeps a plain pointer and owns nothing, so it can be made on
// the spot and must not be used after the component is freed.
struct TXPBarMenuAccess {
  TXPBarMenu* Menu;

  // The thirteen working colours in their declared order.
  std::array<TColor, 13> WorkColors() const {
    TXPBarMenu& m = *Menu;
    // The sequence must stay that of the WorkColor enum in PaintFixture.h, which indexes this
    // array by number. Swapped entries would still compile and quietly give tests the wrong
    // colour.
    return {m.WorkBackColor,      m.WorkIconColor,      m.WorkSelectColor,           m.WorkSelectBorderColor,
            m.WorkSelectFontColor, m.WorkCheckAreaColor, m.WorkCheckAreaSelectColor, m.WorkCheckFrameColor,
            m.WorkMenuBarColor,   m.WorkDisabledColor,  m.WorkSeparatorColor,        m.WorkBorderColor,
            m.WorkShadowColor};
  }
  bool IsHighColor() const { return Menu->IsHighColor; }
  void ComputeWorkingColors(TCanvas* canvas) { Menu->ComputeWorkingColors(canvas); }
  TColor MenuBarTextColor(TCanvas* canvas, TColor back) { return Menu->MenuBarTextColor(canvas, back); }
  bool IsWin2000OrLater() { return Menu->IsWin2000OrLater(); }
  TSize ItemImageSize(TMenuItem* item) { return Menu->ItemImageSize(item); }
  int MeasureSiblingHeight(TMenuItem* item, TCanvas* canvas) { return Menu->MeasureSiblingHeight(item, canvas); }
  void PaintCheckMark(TMenuItem* item, bool selected, bool imageList, TCanvas* canvas, TRect r) {
    Menu->PaintCheckMark(item, selected, imageList, canvas, r);
  }
  void PaintMenuWindowFrame(win::HWND window, bool rightToLeft) { Menu->PaintMenuWindowFrame(window, rightToLeft); }
};
