// The canvas, bitmap and font over the drawing layer: on a bitmap, a control, a window's frame and
// the screen.
#include <gtest/gtest.h>

#include <cstring>

#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "win/TestSeams.h"
#include "win/Windows.h"

namespace {

// '.' white, '#' black, 'r' red, 'b' blue, '?' other.
std::vector<std::string> Picture(TCanvas* canvas, int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      TColor c = canvas->Pixels(x, y);
      row += c == clWhite ? '.' : c == clBlack ? '#' : c == clRed ? 'r' : c == clBlue ? 'b' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(Canvas, DrawsOnABitmapAtEveryDepth) {
  for (TPixelFormat format : {pf32bit, pf24bit, pf16bit, pf15bit, pf8bit}) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetHeight(5);  // height first, then width: both stay
    bitmap.SetWidth(7);
    ASSERT_EQ(bitmap.Width(), 7);
    ASSERT_EQ(bitmap.Height(), 5);
    TCanvas* c = bitmap.Canvas();
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, 7, 5));
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(1, 1, 6, 4);
    c->Pen()->SetColor(clBlue);
    c->MoveTo(0, 4);
    c->LineTo(7, 4);
    EXPECT_EQ(c->PenPos(), Point(7, 4));
    c->SetPixels(0, 0, clWindow);  // a system colour is resolved
    EXPECT_EQ(Picture(c, 7, 5), (std::vector<std::string>{".rrrrrr", "r#####r", "r#rrr#r", "r#####r", "bbbbbbb"}))
        << format;
    EXPECT_EQ(win::GetDeviceCaps(c->Handle(), win::BITSPIXEL),
              format == pf32bit ? 32 : format == pf24bit ? 24 : format == pf16bit ? 16 : format == pf15bit ? 15 : 8);
  }
}

TEST(Canvas, TextAndCellsFollowTheBrush) {
  TBitmap bitmap;
  bitmap.SetSize(60, 20);
  TCanvas* c = bitmap.Canvas();
  c->Font()->SetName("Tahoma");
  c->Font()->SetHeight(-13);
  c->Font()->SetColor(clBlack);
  const TSize size = c->TextExtent("Ab");
  EXPECT_EQ(c->TextWidth("Ab"), size.cx);
  EXPECT_EQ(c->TextHeight("Ab"), size.cy);
  EXPECT_GT(size.cx, 0);
  // A solid brush fills the text cell; the pen moves to the end of the text.
  c->Brush()->SetColor(clRed);
  c->TextOut(2, 1, "Ab");
  EXPECT_EQ(c->PenPos(), Point(2 + size.cx, 1));
  EXPECT_EQ(c->Pixels(2, 1), clRed);
  EXPECT_EQ(c->Pixels(1 + size.cx, size.cy), clRed);
  EXPECT_EQ(c->Pixels(2 + size.cx, 1), clWhite);
  // A clear brush leaves it.
  c->Brush()->SetStyle(bsClear);
  c->TextOut(40, 1, "Ab");
  EXPECT_EQ(c->Pixels(40, 1), clWhite);
}

TEST(Canvas, TransparentDrawLeavesOutTheBottomLeftColourAtDrawingTime) {
  TBitmap picture;
  picture.SetSize(3, 2);
  TCanvas* p = picture.Canvas();
  p->SetPixels(0, 0, clRed);
  p->SetPixels(1, 0, clBlue);
  p->SetPixels(2, 0, clBlack);
  // Bottom row white, the bottom-left pixel the key.
  TBitmap target;
  target.SetSize(4, 3);
  target.Canvas()->Brush()->SetColor(clBlack);
  target.Canvas()->FillRect(Rect(0, 0, 4, 3));
  picture.SetTransparent(true);
  target.Canvas()->Draw(1, 1, &picture);
  EXPECT_EQ(Picture(target.Canvas(), 4, 3), (std::vector<std::string>{"####", "#rb#", "####"}));
  // Now the key is blue: the white pixels are drawn, the blue one not.
  p->SetPixels(0, 1, clBlue);
  target.Canvas()->FillRect(Rect(0, 0, 4, 3));
  target.Canvas()->Draw(1, 1, &picture);
  EXPECT_EQ(Picture(target.Canvas(), 4, 3), (std::vector<std::string>{"####", "#r##", "##.."}));
  // Not transparent: everything, in the canvas's copy mode.
  picture.SetTransparent(false);
  target.Canvas()->Draw(1, 1, &picture);
  EXPECT_EQ(Picture(target.Canvas(), 4, 3), (std::vector<std::string>{"####", "#rb#", "#b.."}));
}

TEST(Canvas, StretchDrawAndCopyRect) {
  TBitmap source;
  source.SetSize(2, 1);
  source.Canvas()->SetPixels(1, 0, clBlack);
  TBitmap target;
  target.SetSize(4, 2);
  target.Canvas()->StretchDraw(Rect(0, 0, 4, 2), &source);
  EXPECT_EQ(Picture(target.Canvas(), 4, 2), (std::vector<std::string>{"..##", "..##"}));
  target.Canvas()->CopyRect(Rect(0, 0, 1, 1), source.Canvas(), Rect(1, 0, 2, 1));
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clBlack);
  target.Canvas()->SetCopyMode(cmNotSrcCopy);
  target.Canvas()->CopyRect(Rect(0, 1, 2, 2), source.Canvas(), Rect(0, 0, 2, 1));
  EXPECT_EQ(Picture(target.Canvas(), 4, 2), (std::vector<std::string>{"#.##", "#.##"}));
}

TEST(Bitmap, AssignEmptyAndPixelFormat) {
  TBitmap a;
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(a.Handle(), nullptr);
  a.SetSize(3, 2);
  a.Canvas()->SetPixels(2, 1, clRed);
  TBitmap b;
  b.Assign(&a);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Canvas()->Pixels(2, 1), clRed);
  EXPECT_NE(b.Handle(), a.Handle());
  a.Canvas()->SetPixels(2, 1, clBlue);
  EXPECT_EQ(b.Canvas()->Pixels(2, 1), clRed);
  // A new size keeps what stays inside and makes the rest white.
  b.SetSize(4, 1);
  EXPECT_EQ(Picture(b.Canvas(), 4, 1), (std::vector<std::string>{"...."}));
  b.SetSize(3, 2);
  EXPECT_EQ(b.Canvas()->Pixels(2, 1), clWhite);
  b.SetPixelFormat(pf16bit);
  EXPECT_EQ(win::ImageBitsPerPixel(b.Image()), 16);
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
  // pfDevice follows the display's depth.
  win::seams::SetDisplayBitsPerPixel(15);
  TBitmap device;
  device.SetSize(2, 2);
  EXPECT_EQ(win::GetDeviceCaps(device.Canvas()->Handle(), win::BITSPIXEL), 15);
  win::seams::SetDisplayBitsPerPixel(32);
}

TEST(Font, HandleAndTheTurnItCarries) {
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  font.SetStyle(fsBold | fsItalic);
  font.SetCharset(GB2312_CHARSET);
  win::LOGFONTA lf;
  ASSERT_EQ(win::GetObjectA(font.Handle(), sizeof(lf), &lf), 60);
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(lf.lfWeight, win::FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  // A handle with an escapement: the font takes its LOGFONT, turn included, and an assigned copy
  // carries the turn on.
  lf.lfEscapement = 900;
  lf.lfHeight = -20;
  TFont turned;
  turned.SetColor(clRed);
  turned.SetHandle(win::CreateFontIndirectA(&lf));
  EXPECT_EQ(turned.Height(), -20);
  EXPECT_EQ(turned.Style(), fsBold | fsItalic);
  EXPECT_EQ(turned.Color(), clRed);
  TFont copy;
  copy.Assign(&turned);
  win::LOGFONTA back;
  win::GetObjectA(copy.Handle(), sizeof(back), &back);
  EXPECT_EQ(back.lfEscapement, 900);
  EXPECT_EQ(copy.Name(), "Tahoma");
  EXPECT_EQ(copy.Color(), clRed);
  // A new size makes a plain font again.
  copy.SetSize(12);
  win::GetObjectA(copy.Handle(), sizeof(back), &back);
  EXPECT_EQ(back.lfEscapement, 0);
  EXPECT_EQ(back.lfHeight, -16);
}

TEST(Canvas, TurnedFontOnTheCanvasReadsUpward) {
  TBitmap bitmap;
  bitmap.SetSize(20, 60);
  TCanvas* c = bitmap.Canvas();
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetName("Tahoma");
  c->Font()->SetHeight(-13);
  c->Font()->SetColor(clBlack);
  const int width = c->TextWidth("IIII");
  TFont turn;
  turn.Assign(c->Font());
  win::LOGFONTA lf;
  win::GetObjectA(turn.Handle(), sizeof(lf), &lf);
  lf.lfEscapement = 900;
  turn.SetHandle(win::CreateFontIndirectA(&lf));
  c->Font()->Assign(&turn);
  c->TextOut(3, 55, "IIII");
  // Ink only right of column 3 and above row 56.
  int ink = 0, top = 60;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 20; ++x)
      if (c->Pixels(x, y) == clBlack) {
        ++ink;
        top = std::min(top, y);
        EXPECT_GE(x, 3);
        EXPECT_LE(y, 55);
      }
  EXPECT_GT(ink, 0);
  // The text reaches up about its unturned width.
  EXPECT_GE(top, 55 - width + 1);
  EXPECT_LE(top, 55 - width + 4);
}

TEST(ImageList, CopiesAPictureIntoABitmapAndDrawsItWithItsMask) {
  TImageList list(nullptr);
  list.SetWidth(2);
  list.SetHeight(2);
  QImage strip(2, 2, QImage::Format_ARGB32);
  strip.fill(qRgba(0, 0, 0, 0));
  strip.setPixel(0, 0, qRgb(255, 0, 0));
  list.AddImage(strip);
  TBitmap b;
  EXPECT_FALSE(list.GetBitmap(1, &b));
  EXPECT_TRUE(b.Empty());
  ASSERT_TRUE(list.GetBitmap(0, &b));
  EXPECT_EQ(Picture(b.Canvas(), 2, 2), (std::vector<std::string>{"r.", ".."}));
  // The item painter's way: a backdrop, then the picture with ILD_TRANSPARENT and clNone.
  TBitmap p;
  p.SetSize(2, 2);
  p.Canvas()->Brush()->SetColor(clBlue);
  p.Canvas()->FillRect(Rect(0, 0, 2, 2));
  win::ImageList_DrawEx(list.Handle(), 0, p.Canvas()->Handle(), 0, 0, 0, 0, clNone, clNone, win::ILD_TRANSPARENT);
  EXPECT_EQ(Picture(p.Canvas(), 2, 2), (std::vector<std::string>{"rb", "bb"}));
}

// A canvas on a control's client area and on a window's whole rectangle, frame included.
TEST(Canvas, OnAFormsFrameAndOnAControl) {
  TForm form(nullptr);
  form.SetBounds(40, 30, 60, 50);
  TWinControl* panel = new TWinControl(&form);
  panel->SetParent(&form);
  panel->SetBounds(5, 6, 20, 10);
  win::HWND hwnd = form.Handle();
  win::RECT r;
  win::GetWindowRect(hwnd, &r);
  EXPECT_EQ(r, Rect(40, 30, 100, 80));
  win::GetClientRect(hwnd, &r);
  EXPECT_EQ(r, Rect(0, 0, form.ClientWidth(), form.ClientHeight()));

  TCanvas frame;
  win::HDC windowDC = win::GetWindowDC(hwnd);
  frame.SetHandle(windowDC);
  frame.Pen()->SetColor(clRed);
  frame.Brush()->SetStyle(bsClear);
  frame.Rectangle(0, 0, 60, 50);
  EXPECT_EQ(win::WindowFromDC(frame.Handle()), hwnd);
  frame.SetHandle(nullptr);
  win::ReleaseDC(hwnd, windowDC);

  TCanvas client;
  win::HDC clientDC = win::GetDC(panel->Handle());
  client.SetHandle(clientDC);
  client.Brush()->SetColor(clBlue);
  client.FillRect(Rect(0, 0, 100, 100));  // stops at the control's client area
  EXPECT_EQ(win::WindowFromDC(client.Handle()), panel->Handle());
  client.SetHandle(nullptr);
  win::ReleaseDC(panel->Handle(), clientDC);

  const QImage& image = win::WindowImage(hwnd);
  ASSERT_EQ(image.size(), QSize(60, 50));
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(0, 0), 0xFF0000u);
  EXPECT_EQ(at(59, 49), 0xFF0000u);
  EXPECT_EQ(at(30, 0), 0xFF0000u);
  const win::RECT inner = win::WindowRectInImage(panel->Handle());
  EXPECT_EQ(inner, Bounds(FrameBorderWidth + 5, FrameBorderWidth + FrameCaptionHeight + 6, 20, 10));
  EXPECT_EQ(at(inner.Left, inner.Top), 0x0000FFu);
  EXPECT_EQ(at(inner.Right - 1, inner.Bottom - 1), 0x0000FFu);
  EXPECT_NE(at(inner.Right, inner.Bottom - 1), 0x0000FFu);
  // A control's own canvas draws on its client area.
  TCustomControl* pane = new TCustomControl(&form);
  pane->SetParent(&form);
  pane->SetBounds(30, 6, 10, 8);
  pane->Canvas()->Brush()->SetColor(clRed);
  pane->Canvas()->FillRect(Rect(-5, -5, 50, 50));
  EXPECT_EQ(win::WindowFromDC(pane->Canvas()->Handle()), pane->Handle());
  const win::RECT paneRect = win::WindowRectInImage(pane->Handle());
  EXPECT_EQ(at(paneRect.Left, paneRect.Top), 0xFF0000u);
  EXPECT_EQ(at(paneRect.Right - 1, paneRect.Bottom - 1), 0xFF0000u);
  EXPECT_NE(at(paneRect.Right, paneRect.Bottom), 0xFF0000u);
  EXPECT_NE(at(paneRect.Left - 1, paneRect.Top), 0xFF0000u);
  // The screen: drawing lands in the window at its place on the screen.
  TCanvas screen;
  win::HDC screenDC = win::GetDC(nullptr);
  screen.SetHandle(screenDC);
  screen.SetPixels(41, 31, clBlack);
  screen.SetHandle(nullptr);
  win::ReleaseDC(nullptr, screenDC);
  EXPECT_EQ(at(1, 1), 0x000000u);
}

}  // namespace

namespace {

TEST(Windows, AControlMovedToAnotherParentGetsAWindowThere) {
  TForm first(nullptr), second(nullptr);
  first.SetBounds(0, 0, 100, 80);
  second.SetBounds(200, 100, 100, 80);
  TWinControl* control = new TWinControl(&first);
  control->SetParent(&first);
  control->SetBounds(10, 10, 20, 20);
  win::HWND old = control->Handle();
  EXPECT_EQ(win::GetParent(old), first.Handle());
  control->SetParent(&second);
  EXPECT_FALSE(control->HandleAllocated());
  EXPECT_FALSE(win::IsWindow(old));
  win::RECT r;
  win::GetWindowRect(control->Handle(), &r);
  EXPECT_EQ(win::GetParent(control->Handle()), second.Handle());
  EXPECT_EQ(r, Bounds(200 + FrameBorderWidth + 10, 100 + FrameBorderWidth + FrameCaptionHeight + 10, 20, 20));
  // Destroying the parent's window lets the children's go first.
  TWinControl& window = second;
  window.DestroyHandle();
  EXPECT_FALSE(control->HandleAllocated());
}

}  // namespace
