// The item gradient and the flat frame that an item paint puts around its popup menu window.
#include "PaintFixture.h"

namespace {

// The gradient's shade at a painting position, with IconWidth 24.
int ShadeLeftToRight(int position) {
  if (position == 0) return 1;
  if (position <= 28) return 1 + 3 * position;  // 4 to 85
  if (position <= 38) return 85 + position - 28;  // 86 to 95
  return 96;
}
int ShadeRightToLeft(int position) {
  if (position <= 17) return 3 + 3 * position;  // 3, then 6 to 54
  if (position <= 58) return 55 + position - 18;  // 55 to 95
  return 96;
}

class GradientTest : public PaintTest {
 protected:
  // Paints an item without a caption in ARect (0, 0, 150, 21) and checks every pixel of the gradient,
  // (R.left, 0, 152, 22), against the shade of its column's painting position.
  void ExpectShades(int left, std::function<int(int)> shade, bool rightToLeft) {
    TMenuItem* item = AddItem(Popup, "");
    Paint(item, Rect(0, 0, 150, 21));
    const int width = 152 - left;
    for (int x = left; x < 152; ++x) {
      const int position = rightToLeft ? 151 - x : x - left;
      const TColor expected = LightenColor(Canvas(), kIcon, shade(position));
      for (int y = 0; y < 22; ++y)
        ASSERT_EQ(Hex(Px(x, y)), Hex(expected)) << "column " << x << " row " << y << " position " << position;
    }
    EXPECT_EQ(Px(152, 10), Stored(kUntouched));
    EXPECT_EQ(Px(100, 22), Stored(kUntouched));
    (void)width;
  }
};

TEST_F(GradientTest, ShadesLeftToRight) {
  for (int bits : {32, 16}) {
    SCOPED_TRACE(bits);
    MakeSurface(bits, 200, 60);
    // Right of the side bar the same shades, column for column, as without it.
    ExpectShades(22, ShadeLeftToRight, false);
    Renew();
    MakeSurface(bits, 200, 60);
    Bar->SetBarStyle(TBarStyle::bsNone);
    ExpectShades(0, ShadeLeftToRight, false);
    Renew();
  }
}

TEST_F(GradientTest, ShadesRightToLeft) {
  seams::SetMiddleEastEnabled(true);
  Popup->SetBiDiMode(bdRightToLeft);
  ExpectShades(22, ShadeRightToLeft, true);
  seams::SetMiddleEastEnabled(false);
}

// IconWidth 0: left to right columns 1 to 4 climb by 3, the rest by 1; right to left every column by 1,
// up to 96 at position 95.
TEST_F(GradientTest, IconWidthZero) {
  Bar->SetIconWidth(0);
  ExpectShades(22, [](int p) { return p == 0 ? 1 : p <= 4 ? 1 + 3 * p : std::min(13 + p - 4, 96); }, false);
  Renew();
  Bar->SetIconWidth(0);
  seams::SetMiddleEastEnabled(true);
  Popup->SetBiDiMode(bdRightToLeft);
  ExpectShades(22, [](int p) { return std::min(p + 1, 96); }, true);
  seams::SetMiddleEastEnabled(false);
}

// Below 16 bits per pixel there is no gradient: the back colour and the icon column.
TEST_F(GradientTest, NoGradientInLowColour) {
  MakeSurface(15, 200, 60);
  TMenuItem* item = AddItem(Popup, "");
  Paint(item, Rect(0, 0, 150, 21));
  EXPECT_EQ(Px(100, 10), Stored(kBack));
  EXPECT_EQ(Px(30, 10), Stored(kIcon));
}

// A popup menu window: its client area 3 pixels inside the window rectangle, the item canvas on its
// client device context. Every pixel of the window is checked after an item paint.
class FrameTest : public PaintTest {
 protected:
  HWND Window = nullptr;
  RECT Place;  // screen
  static constexpr TColor kWindowUntouched = 0x102030;

  void TearDown() override {
    if (Window) DestroyWindow(Window);
    Window = nullptr;
    PaintTest::TearDown();
  }

  void MakeWindow(RECT place) {
    Place = place;
    Window = CreatePlatformWindow(nullptr);
    SetWindowPlace(Window, place, Rect(3, 3, place.Right - place.Left - 3, place.Bottom - place.Top - 3));
    ShowWindow(Window, SW_SHOWNA);
    HDC dc = GetWindowDC(Window);
    HBRUSH brush = CreateSolidBrush(kWindowUntouched);
    RECT all = Rect(0, 0, place.Right - place.Left, place.Bottom - place.Top);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(Window, dc);
  }

  // Paints one item of the popup level into the window's client area.
  void PaintInWindow(TMenuItem* item, TRect r) {
    HDC dc = GetDC(Window);
    TCanvas canvas;
    canvas.SetHandle(dc);
    Bar->HandleDrawItem(item, &canvas, r, false);
    canvas.SetHandle(nullptr);
    ReleaseDC(Window, dc);
  }

  // The window's pixels, in window coordinates.
  std::vector<std::vector<COLORREF>> WindowPixels() {
    HDC dc = GetWindowDC(Window);
    std::vector<std::vector<COLORREF>> rows(Place.Bottom - Place.Top, std::vector<COLORREF>(Place.Right - Place.Left));
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x) rows[y][x] = GetPixel(dc, static_cast<int>(x), static_cast<int>(y));
    ReleaseDC(Window, dc);
    return rows;
  }

  // The frame as the pixels that each drawing step covers, in screen coordinates, a later
  // step over an earlier one; nothing inside the client area; the rest of the ring untouched.
  void ExpectFrame(bool rightToLeft, bool gradient) {
    const int L = Place.Left, T = Place.Top, R = Place.Right, B = Place.Bottom, iw = Bar->IconWidth();
    HDC dc = GetWindowDC(Window);
    auto stored = [dc](TColor c) { return GetNearestColor(dc, ColorToColorRef(c)); };
    const COLORREF border = stored(Work(WorkBorder)), back = stored(Work(WorkBack)),
                   icon = stored(Work(WorkIcon)), shadow = stored(Work(WorkShadow)),
                   untouched = stored(kWindowUntouched);
    ReleaseDC(Window, dc);
    struct Step {
      bool when;
      COLORREF color;
      std::vector<RECT> spans;  // columns Left..Right - 1, rows Top..Bottom - 1 of each
    };
    const bool ltr = !rightToLeft;
    const Step steps[] = {
        {true, border, {Rect(L, T, R - 2, T + 1), Rect(L, B - 3, R - 2, B - 2), Rect(L, T, L + 1, B - 2), Rect(R - 3, T, R - 2, B - 2)}},
        {rightToLeft || !gradient, back, {Rect(L + 1, T + 1, R - 4, T + 3)}},
        {rightToLeft, back, {Rect(L + 2, T + 2, L + 3, B - 4)}},
        {rightToLeft, icon, {Rect(R - 4, T + 2, R - 3, B - 4)}},
        {rightToLeft, icon, {Rect(R - 2 - iw, T + 2, R - 3, T + 3)}},
        {ltr && !gradient, icon, {Rect(L + 1, T + 2, L + 2 + iw, T + 3)}},
        {ltr, icon, {Rect(L + 1, T + 1, L + 2, B - 4)}},
        {true, shadow, {Rect(L + 2, B - 2, R, B)}},
        {true, shadow, {Rect(R - 2, T + 2, R, B)}},
        {true, icon, {Rect(L, B - 2, L + 2, B)}},
        {true, icon, {Rect(R - 2, T, R, T + 2)}},
    };
    std::vector<std::vector<COLORREF>> expected(B - T, std::vector<COLORREF>(R - L, untouched));
    for (const Step& s : steps)
      if (s.when)
        for (const RECT& span : s.spans)
          for (int y = span.Top; y < span.Bottom; ++y)
            for (int x = span.Left; x < span.Right; ++x) expected[y - T][x - L] = s.color;
    const auto actual = WindowPixels();
    int wrong = 0;
    for (int y = 0; y < B - T; ++y)
      for (int x = 0; x < R - L; ++x) {
        const bool client = x >= 3 && x < R - L - 3 && y >= 3 && y < B - T - 3;
        if (client) {
          wrong += actual[y][x] != ClientPixels[y - 3][x - 3];
        } else if (actual[y][x] != expected[y][x] && wrong++ < 10) {
          ADD_FAILURE() << "window pixel " << x << "," << y << ": " << Hex(actual[y][x]) << ", expected "
                        << Hex(expected[y][x]);
        }
      }
    EXPECT_EQ(wrong, 0);
  }

  // The client area as the same item paint leaves it without the frame.
  std::vector<std::vector<COLORREF>> ClientPixels;
  void PaintWithAndWithoutFrame(TMenuItem* item) {
    Bar->SetFlatMenu(false);
    PaintInWindow(item, Rect(0, 0, Place.Right - Place.Left - 6, 21));
    const auto without = WindowPixels();
    ClientPixels.assign(without.size() - 6, {});
    for (size_t y = 3; y + 3 < without.size(); ++y)
      ClientPixels[y - 3].assign(without[y].begin() + 3, without[y].end() - 3);
    Bar->SetFlatMenu(true);
    PaintInWindow(item, Rect(0, 0, Place.Right - Place.Left - 6, 21));
  }
};

TEST_F(FrameTest, EveryStepOfTheFrame) {
  struct Case {
    const char* name;
    RECT place;
    bool rightToLeft, gradient;
    int bits;
  } cases[] = {
      {"top-left corner of the screen, gradient", Rect(0, 0, 170, 60), false, true, 32},
      {"top-left corner of the screen, no gradient", Rect(0, 0, 170, 60), false, false, 32},
      {"elsewhere, gradient", Rect(300, 200, 470, 260), false, true, 32},
      {"right to left, gradient", Rect(40, 30, 210, 90), true, true, 32},
      {"right to left, no gradient", Rect(40, 30, 210, 90), true, false, 32},
      {"16 bits", Rect(40, 30, 210, 90), false, false, 16},
      {"15 bits", Rect(40, 30, 210, 90), false, true, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    seams::SetDisplayBitsPerPixel(c.bits);
    seams::SetMiddleEastEnabled(c.rightToLeft);
    Popup->SetBiDiMode(c.rightToLeft ? bdRightToLeft : bdLeftToRight);
    Bar->SetGradient(c.gradient);
    MakeWindow(c.place);
    TMenuItem* item = AddItem(Popup, "Open");
    PaintWithAndWithoutFrame(item);
    ExpectFrame(c.rightToLeft, c.gradient);
    if (c.bits == 15) {
      EXPECT_EQ(Work(WorkBorder), Work(WorkShadow));
    }
    seams::SetMiddleEastEnabled(false);
  }
}

// An item painted on a device context of no window (a memory bitmap) draws no frame anywhere; nor does
// a top-level item, nor a popup item while FlatMenu is off.
TEST_F(FrameTest, NoFrameWithoutAPopupWindow) {
  MakeWindow(Rect(0, 0, 170, 60));
  const auto before = WindowPixels();
  Paint(AddItem(Popup, "Open"), Rect(0, 0, 150, 21));
  EXPECT_TRUE(WindowPixels() == before);

  TMenuItem* top = AddItem(MainMenu, "File");
  HDC dc = GetDC(Window);
  TCanvas canvas;
  canvas.SetHandle(dc);
  Bar->HandleDrawItem(top, &canvas, Rect(0, 0, 40, 19), false);
  canvas.SetHandle(nullptr);
  ReleaseDC(Window, dc);
  const auto after = WindowPixels();
  for (int x = 0; x < 170; ++x) EXPECT_EQ(after[0][x], before[0][x]) << x;
  for (int y = 0; y < 60; ++y) EXPECT_EQ(after[y][169], before[y][169]) << y;
}

// The frame routine itself with no window draws nothing, even on the screen.
TEST_F(FrameTest, NoWindowNoDrawing) {
  MakeWindow(Rect(0, 0, 170, 60));
  const auto before = WindowPixels();
  Access().PaintMenuWindowFrame(nullptr, false);
  EXPECT_TRUE(WindowPixels() == before);
}

}  // namespace
