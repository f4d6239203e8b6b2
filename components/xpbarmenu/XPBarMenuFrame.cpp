// The gradient background of a popup item and the flat frame with its shadow around a popup menu window.
#include <memory>

#include "xpbarmenu/XPBarMenu.h"
#include "win/Windows.h"

using namespace win;

void TXPBarMenu::PaintGradientBackground(TCanvas* ACanvas, TRect ARect, bool RightToLeft) {
  const int W = ARect.Right - ARect.Left;
  const int H = ARect.Bottom - ARect.Top;
  std::unique_ptr<TBitmap> Gradient(new TBitmap);
  Gradient->SetWidth(W);
  Gradient->SetHeight(H);

  int Shade = 0;
  auto PaintColumn = [&](int x) {
    const bool InIconZone = RightToLeft ? x > W - FIconWidth + 5 : x > 0 && x < FIconWidth + 5;
    Shade += InIconZone ? 3 : 1;
    if (Shade > 96) Shade = 96;
    TCanvas* Canvas = Gradient->Canvas();
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(LightenColor(Canvas, WorkIconColor, Shade));
    Canvas->FillRect(Rect(x, 0, x + 1, H));
  };
  if (RightToLeft)
    for (int x = W - 1; x >= 0; --x) PaintColumn(x);
  else
    for (int x = 0; x < W; ++x) PaintColumn(x);

  ACanvas->CopyRect(ARect, Gradient->Canvas(), Rect(0, 0, W, H));
}

void TXPBarMenu::PaintMenuWindowFrame(HWND Window, bool RightToLeft) {
  if (Window == nullptr) return;
  TCanvas* Canvas = new TCanvas;
  const HDC ScreenDC = GetDC(nullptr);
  // At the end, also when a drawing step fails: the canvas lets go of the device context and is
  // freed, then the device context is released.
  struct Release {
    TCanvas* Canvas;
    HDC DC;
    ~Release() {
      Canvas->SetHandle(nullptr);
      delete Canvas;
      ReleaseDC(nullptr, DC);
    }
  } Releaser{Canvas, ScreenDC};
  Canvas->SetHandle(ScreenDC);

  RECT Client, Bounds;
  GetClientRect(Window, &Client);
  GetWindowRect(Window, &Bounds);
  POINT ClientTopLeft = Point(Client.Left, Client.Top), ClientBottomRight = Point(Client.Right, Client.Bottom);
  ClientToScreen(Window, &ClientTopLeft);
  ClientToScreen(Window, &ClientBottomRight);
  ExcludeClipRect(ScreenDC, ClientTopLeft.X, ClientTopLeft.Y, ClientBottomRight.X, ClientBottomRight.Y);

  const int Left = Bounds.Left, Top = Bounds.Top, Right = Bounds.Right, Bottom = Bounds.Bottom;
  Canvas->Brush()->SetStyle(bsClear);
  auto Outline = [&](TColor Color, int x1, int y1, int x2, int y2) {
    Canvas->Pen()->SetColor(Color);
    Canvas->Rectangle(x1, y1, x2, y2);
  };
  auto Line = [&](TColor Color, int x1, int y1, int x2, int y2) {
    Canvas->Pen()->SetColor(Color);
    Canvas->MoveTo(x1, y1);
    Canvas->LineTo(x2, y2);
  };

  // The border.
  Outline(WorkBorderColor, Left, Top, Right - 2, Bottom - 2);
  // The lines that join the border to the item background and to the icon column.
  if (RightToLeft || !FGradient) Outline(WorkBackColor, Left + 1, Top + 1, Right - 4, Top + 3);
  if (RightToLeft) {
    Line(WorkBackColor, Left + 2, Top + 2, Left + 2, Bottom - 4);
    Line(WorkIconColor, Right - 4, Top + 2, Right - 4, Bottom - 4);
    Line(WorkIconColor, Right - 4, Top + 2, Right - 3 - FIconWidth, Top + 2);
  } else {
    if (!FGradient) Line(WorkIconColor, Left + 1, Top + 2, Left + 2 + FIconWidth, Top + 2);
    Line(WorkIconColor, Left + 1, Top + 1, Left + 1, Bottom - 4);
  }
  // The shadow along the bottom and the right edge, and the two corner squares.
  Outline(WorkShadowColor, Left + 2, Bottom - 2, Right, Bottom);
  Outline(WorkShadowColor, Right - 2, Top + 2, Right, Bottom);
  Outline(WorkIconColor, Left, Bottom - 2, Left + 2, Bottom);
  Outline(WorkIconColor, Right - 2, Top, Right, Top + 2);
}
