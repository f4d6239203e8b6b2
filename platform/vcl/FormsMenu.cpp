// A form's platform window and its menu bar: the bar in the frame above the client area, its
// painting, the mouse and keys that open it, the owner-draw and command messages of its items.
#include <QPainter>
#include <QWidget>

#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "win/Windows.h"
#include "win/WinMenu.h"

using namespace win;

LRESULT FormWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TCustomForm*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  return form ? form->WndProc(message, wParam, lParam) : 0;
}

LRESULT TCustomForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      if (TMenu::DispatchOwnerDraw(message, lParam)) return TRUE;
      break;
    case WM_COMMAND:
      if (FMenu && FMenu->DispatchCommand(LOWORD(wParam))) return 0;
      break;
    case CM_MENUCHANGED:
    case WM_NCCALCSIZE:
      UpdateMenuBar();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(Handle(), message, wParam, lParam);
}

void TCustomForm::CreateWnd() {
  HWND hwnd = Handle();
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowProcA(hwnd, FormWindowProc);
  SetWindowImageChanged(hwnd, [this] {
    if (HasWidget() && FMenuBarHeight > 0) Widget()->update(0, 0, ClientWidth(), FMenuBarHeight);
  });
  UpdateMenuBar();
}

void TCustomForm::DestroyWnd() {
  HWND hwnd = Handle();
  if (FMenu) FMenu->SetWindowHandle(nullptr);
  SetWindowImageChanged(hwnd, nullptr);
  SetWindowProcA(hwnd, nullptr);
  win::SetMenu(hwnd, nullptr);
}

void TCustomForm::SetMenu(TMainMenu* menu) {
  if (FMenu == menu) return;
  if (FMenu) {
    RemoveFreeNotification(FMenu);
    if (HandleAllocated() && FMenu->WindowHandle() == Handle()) FMenu->SetWindowHandle(nullptr);
  }
  FMenu = menu;
  if (FMenu) FreeNotification(FMenu);
  if (HasState(csDestroying)) return;
  if (FMenu)
    Handle();  // the bar needs the window: its items are measured through it
  UpdateMenuBar();
}

void TCustomForm::UpdateMenuBar() {
  if (!HandleAllocated() || FUpdatingMenuBar || HasState(csDestroying)) return;
  HWND hwnd = Handle();
  FUpdatingMenuBar = true;
  int height = 0;
  if (FMenu) {
    FMenu->SetWindowHandle(hwnd);
    win::SetMenu(hwnd, FMenu->Handle());
    SetMenuBarPlace(hwnd, MenuBarPlace());
    height = GetMenuBarHeight(hwnd, ClientWidth());
  } else {
    win::SetMenu(hwnd, nullptr);
  }
  if (height != FMenuBarHeight) {
    // The outer size stays: the client area gives the bar its height.
    FMenuBarHeight = height;
    SetNonClientInsets(Rect(0, height, 0, 0));
    if (HasWidget()) {
      FUpdatingMenuBar = false;
      UpdateWidgetBounds();
      FUpdatingMenuBar = true;
    }
    Realign();
  }
  FUpdatingMenuBar = false;
  UpdateWindowPlace();
}

void TCustomForm::UpdateWindowPlace() {
  if (!HandleAllocated() || HasState(csDestroying)) return;
  HWND hwnd = Handle();
  // Shown, the window stands where its client area (with the bar) is on the screen, the frame
  // around it (with no window manager the client area is at the form's place); hidden, at its place.
  TRect window = BoundsRect();
  if (HasWidget() && Widget()->isVisible()) {
    QPoint origin = Widget()->mapToGlobal(QPoint(0, 0));
    window = Bounds(origin.x() - MenuBarPlace().X, origin.y() - MenuBarPlace().Y, Width(), Height());
  }
  SetWindowPlace(hwnd, window, WindowClientRect());
  if (FMenu) {
    // A new width may need other lines of items.
    if (GetMenuBarHeight(hwnd, ClientWidth()) != FMenuBarHeight)
      UpdateMenuBar();
    else
      RedrawMenuBar(hwnd);
  }
}

void TCustomForm::PaintMenuBar(QWidget* widget) {
  if (!HandleAllocated() || FMenuBarHeight <= 0) return;
  HWND hwnd = Handle();
  RECT r = WindowRectInImage(hwnd);
  QPainter p(widget);
  p.drawImage(QPoint(0, 0), WindowImage(hwnd),
              QRect(r.Left + MenuBarPlace().X, r.Top + MenuBarPlace().Y, ClientWidth(), FMenuBarHeight));
}

bool TCustomForm::MenuBarMouseDown(int x, int y, int globalX, int globalY) {
  if (!HandleAllocated() || !FMenu || y < 0 || y >= FMenuBarHeight || x < 0 || x >= ClientWidth()) return false;
  DefWindowProcA(Handle(), WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(globalX, globalY));
  return true;
}

namespace {

// The shortcut of a key with its modifiers (virtual-key code and modifier bits), 0 for a key that
// has no virtual-key code here.
TShortCut ShortCutOfKey(int key, unsigned modifiers) {
  uint16_t vk = 0;
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    vk = static_cast<uint16_t>(key);
  else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    vk = static_cast<uint16_t>(0x70 + key - Qt::Key_F1);
  else {
    static const std::pair<int, uint16_t> keys[] = {
        {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},     {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D},
        {Qt::Key_Escape, 0x1B},    {Qt::Key_Space, 0x20},   {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22},
        {Qt::Key_End, 0x23},       {Qt::Key_Home, 0x24},    {Qt::Key_Left, 0x25},   {Qt::Key_Up, 0x26},
        {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},    {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E},
    };
    for (auto [k, v] : keys)
      if (k == key) vk = v;
  }
  if (vk == 0) return 0;
  TShortCut sc = vk;
  if (modifiers & Qt::ShiftModifier) sc |= scShift;
  if (modifiers & Qt::ControlModifier) sc |= scCtrl;
  if (modifiers & Qt::AltModifier) sc |= scAlt;
  return sc;
}

}  // namespace

bool TCustomForm::IsShortCut(uint16_t shortCut) {
  if (FMenu && FMenu->IsShortCut(shortCut)) return true;
  for (TControl* c = FActiveControl; c && c != this; c = c->Parent())
    if (c->PopupMenu() && c->PopupMenu()->IsShortCut(shortCut)) return true;
  return PopupMenu() && PopupMenu()->IsShortCut(shortCut);
}

bool TCustomForm::MenuKey(int key, unsigned modifiers, bool press) {
  modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (!press) {
    // Alt pressed and let go alone selects the bar.
    bool alone = key == Qt::Key_Alt && FAltAlone;
    FAltAlone = false;
    return alone && FMenu && HandleAllocated() && DefWindowProcA(Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0) != 0;
  }
  if (key == Qt::Key_Alt) {
    FAltAlone = true;
    return false;
  }
  FAltAlone = false;
  if (TShortCut sc = ShortCutOfKey(key, modifiers); sc && IsShortCut(sc)) return true;
  if (!FMenu || !HandleAllocated()) return false;
  if (key == Qt::Key_F10 && modifiers == 0) return DefWindowProcA(Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0) != 0;
  if (modifiers == Qt::AltModifier && ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)))
    return DefWindowProcA(Handle(), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(key)) != 0;
  return false;
}
