// The fixture of the painting tests: a form with a popup menu and a main menu, the component on it with
// its own colours, and a memory bitmap as the item canvas.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "XPBarMenuAccess.h"
#include "win/TestSeams.h"

using namespace win;

// The working colours by their place in the declared order.
enum WorkColor { WorkBack, WorkIcon, WorkSelect, WorkSelectBorder, WorkSelectFont, WorkCheckArea,
                 WorkCheckAreaSelect, WorkCheckFrame, WorkMenuBar, WorkDisabled, WorkSeparator, WorkBorder,
                 WorkShadow };

// Own colours, each one distinct, so that a pixel tells which part painted it.
constexpr TColor kBack = 0xF0F4F8;         // Color
constexpr TColor kIcon = 0xE0C8B0;         // IconBackColor
constexpr TColor kMenuBar = 0xC8D8D0;      // MenuBarColor
constexpr TColor kSelect = 0xFFC8B4;       // SelectColor
constexpr TColor kSelectBorder = 0x800000; // SelectBorderColor
constexpr TColor kSelectFont = 0x102030;   // SelectFontColor
constexpr TColor kDisabled = 0x909090;     // DisabledColor
constexpr TColor kSeparator = 0x646464;    // SeparatorColor
constexpr TColor kChecked = 0x008000;      // CheckedColor
constexpr TColor kFontColor = 0x000000;
constexpr TColor kUntouched = 0x030201;    // the surface before a paint
constexpr TColor kRed = 0x0000FF;
constexpr TColor kKey = 0xFF00FF;

// A picture of the given width, 16 high: the key colour with a red 8 x 8 square at (4, 4).
inline TBitmap* SquarePicture(int width) {
  auto* b = new TBitmap;
  b->SetPixelFormat(pf32bit);
  b->SetSize(width, 16);
  b->Canvas()->Brush()->SetColor(kKey);
  b->Canvas()->FillRect(Rect(0, 0, width, 16));
  b->Canvas()->Brush()->SetColor(kRed);
  b->Canvas()->FillRect(Rect(4, 4, 12, 12));
  return b;
}

// The user's handlers of the tests, each one a function set by the test.
struct Handlers : TObject {
  std::function<void(TObject*, TCanvas*, TRect&, TRect&)> measureBar;
  std::function<void(TObject*, TCanvas*, TRect, bool&)> drawBar;
  std::function<void(TObject*, TCanvas*, TRect, bool)> drawItem;
  std::function<void(TObject*, TCanvas*, int&, int&)> measureItem;
  void MeasureBar(TObject* s, TCanvas* c, TRect& r, TRect& b) { measureBar(s, c, r, b); }
  void DrawBar(TObject* s, TCanvas* c, TRect r, bool& canDraw) { drawBar(s, c, r, canDraw); }
  void DrawItem(TObject* s, TCanvas* c, TRect r, bool selected) { drawItem(s, c, r, selected); }
  void MeasureItem(TObject* s, TCanvas* c, int& w, int& h) { measureItem(s, c, w, h); }
};

class PaintTest : public ::testing::Test {
 public:
  Handlers H;
  TForm* Form = nullptr;
  TPopupMenu* Popup = nullptr;
  TMainMenu* MainMenu = nullptr;
  TXPBarMenu* Bar = nullptr;
  TBitmap* Surface = nullptr;

  void SetUp() override {
    seams::SetDisplayBitsPerPixel(32);
    seams::SetVersion(0x0105);
    Form = new TForm(nullptr);
    Popup = new TPopupMenu(Form);
    MainMenu = new TMainMenu(Form);
    Bar = new TXPBarMenu(Form);
    Bar->SetUseSystemColors(false);
    Bar->SetColor(kBack);
    Bar->SetIconBackColor(kIcon);
    Bar->SetMenuBarColor(kMenuBar);
    Bar->SetSelectColor(kSelect);
    Bar->SetSelectBorderColor(kSelectBorder);
    Bar->SetSelectFontColor(kSelectFont);
    Bar->SetDisabledColor(kDisabled);
    Bar->SetSeparatorColor(kSeparator);
    Bar->SetCheckedColor(kChecked);
    Bar->Font()->SetColor(kFontColor);
    // A caption of one blank: the bar is shown, its caption leaves no mark.
    Bar->SetBarCaption(" ");
    MakeSurface(32, 200, 160);
  }

  void TearDown() override {
    delete Surface;
    delete Form;
    Surface = nullptr;
    Form = nullptr;
    seams::SetDisplayBitsPerPixel(32);
    seams::SetMiddleEastEnabled(false);
    seams::SetVersion(0x0105);
  }

  void MakeSurface(int bits, int width, int height) {
    delete Surface;
    Surface = new TBitmap;
    Surface->SetPixelFormat(bits == 32 ? pf32bit : bits == 16 ? pf16bit : pf15bit);
    Surface->SetSize(width, height);
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(kUntouched);
    Canvas()->FillRect(Rect(0, 0, width, height));
  }
  TCanvas* Canvas() { return Surface->Canvas(); }
  TXPBarMenuAccess Access() { return TXPBarMenuAccess{Bar}; }
  TColor Work(WorkColor which) { return Access().WorkColors()[which]; }
  TColor Px(int x, int y) { return Canvas()->Pixels(x, y); }
  // The colour as the surface stores it.
  TColor Stored(TColor c) { return static_cast<TColor>(GetNearestColor(Canvas()->Handle(), ColorToColorRef(c))); }

  TMenuItem* AddItem(TMenu* menu, const AnsiString& caption) {
    auto* item = new TMenuItem(Form);
    item->SetCaption(caption);
    menu->Items()->Add(item);
    return item;
  }
  void OnMeasureBar(std::function<void(TObject*, TCanvas*, TRect&, TRect&)> f) {
    H.measureBar = std::move(f);
    Bar->OnMeasureBar = TMeasureBarEvent(&H, &Handlers::MeasureBar);
  }
  void OnDrawBar(std::function<void(TObject*, TCanvas*, TRect, bool&)> f) {
    H.drawBar = std::move(f);
    Bar->OnDrawBar = TDrawBarEvent(&H, &Handlers::DrawBar);
  }
  void OnDrawItem(std::function<void(TObject*, TCanvas*, TRect, bool)> f) {
    H.drawItem = std::move(f);
    Bar->OnDrawItem = TMenuDrawItemEvent(&H, &Handlers::DrawItem);
  }
  void OnMeasureItem(std::function<void(TObject*, TCanvas*, int&, int&)> f) {
    H.measureItem = std::move(f);
    Bar->OnMeasureItem = TMenuMeasureItemEvent(&H, &Handlers::MeasureItem);
  }
  // A fresh fixture for the next case of a table.
  void Renew() {
    TearDown();
    SetUp();
  }

  // Paints as the class library does: on a new canvas over the surface's device context.
  void Paint(TMenuItem* item, TRect r, bool selected = false) {
    TCanvas canvas;
    canvas.SetHandle(Canvas()->Handle());
    Bar->HandleDrawItem(item, &canvas, r, selected);
    canvas.SetHandle(nullptr);
  }

  // A surface like the item canvas with the colour in the area, its canvas in the component's font: for
  // drawing by hand what a paint should leave there.
  std::unique_ptr<TBitmap> Reference(TColor background, TRect area) {
    auto reference = std::make_unique<TBitmap>();
    reference->SetPixelFormat(Surface->PixelFormat());
    reference->SetSize(Surface->Width(), Surface->Height());
    TCanvas* c = reference->Canvas();
    c->Brush()->SetColor(background);
    c->FillRect(area);
    c->Font()->Assign(Bar->Font());
    SetBkMode(c->Handle(), TRANSPARENT);
    return reference;
  }
  // How many pixels of the area differ from the reference.
  int Differing(TBitmap& reference, TRect area) {
    int differing = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x) differing += Px(x, y) != reference.Canvas()->Pixels(x, y);
    return differing;
  }

  // The smallest rectangle that holds every pixel of the area that passes the test (empty when none).
  TRect BoxWhere(TRect area, const std::function<bool(TColor)>& test) {
    TRect box{area.Right, area.Bottom, area.Left, area.Top};
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x)
        if (test(Px(x, y))) {
          box.Left = std::min<int>(box.Left, x);
          box.Top = std::min<int>(box.Top, y);
          box.Right = std::max<int>(box.Right, x + 1);
          box.Bottom = std::max<int>(box.Bottom, y + 1);
        }
    return box.Left < box.Right ? box : TRect{};
  }
  // Of every pixel of the colour; of every pixel that a paint changed.
  TRect BoxOf(TColor color, TRect area) {
    return BoxWhere(area, [color](TColor c) { return c == color; });
  }
  TRect TouchedBox(TRect area) {
    const TColor untouched = Stored(kUntouched);
    return BoxWhere(area, [untouched](TColor c) { return c != untouched; });
  }
};

inline std::string Str(TRect r) {
  return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", " +
         std::to_string(r.Bottom) + ")";
}
inline std::string Hex(TColor c) {
  char s[16];
  std::snprintf(s, sizeof s, "%06X", static_cast<unsigned>(c));
  return s;
}
