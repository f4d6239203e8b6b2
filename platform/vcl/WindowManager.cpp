/*
 * Turns a TFrameHints into X11 properties on a widget's native window. SetWindowManagerHints
 * borrows Qt's own xcb connection, folds the flags into one Motif property and, for a window that
 * is not visible, also edits its _NET_WM_STATE list. Atoms are looked up by name with a server
 * round trip on each call, nothing being cached. The closing flush sends the queued requests;
 * without an X11 connection no property is written.
 */
#include "vcl/WindowManager.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>

namespace {

// The Motif window-manager hints: flags, functions, decorations, input mode, status.
enum : uint32_t {
  MWM_HINTS_FUNCTIONS = 1, MWM_HINTS_DECORATIONS = 2,
  MWM_FUNC_RESIZE = 2, MWM_FUNC_MOVE = 4, MWM_FUNC_MINIMIZE = 8, MWM_FUNC_MAXIMIZE = 16, MWM_FUNC_CLOSE = 32,
  MWM_DECOR_BORDER = 2, MWM_DECOR_RESIZEH = 4, MWM_DECOR_TITLE = 8, MWM_DECOR_MENU = 16,
  MWM_DECOR_MINIMIZE = 32, MWM_DECOR_MAXIMIZE = 64,
};

// Null without an application object or on another platform than X11. The connection belongs to
// Qt, so callers must not close it.
xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Creates the atom when the server does not know the name yet; a failed request gives
// XCB_ATOM_NONE. The reply is allocated by xcb and freed here.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
  xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  free(reply);
  return atom;
}

// Reads the list, edits one entry and writes it all back, so that other states already set on the
// window survive.
void SetTaskbarState(xcb_connection_t* c, xcb_window_t window, bool skip) {
  xcb_atom_t state = Atom(c, "_NET_WM_STATE"), skipTaskbar = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  std::vector<xcb_atom_t> atoms;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
  // A window without the property gives another type and format 0; the list then starts empty.
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The length is in bytes and an atom takes four, so 8 bytes are 2 atoms.
    atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  // Removing before adding keeps the atom from appearing twice when the call is repeated.
  atoms.erase(std::remove(atoms.begin(), atoms.end(), skipTaskbar), atoms.end());
  if (skip) atoms.push_back(skipTaskbar);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()),
                      atoms.data());
}

}  // namespace

void SetWindowManagerHints(QWidget* window, const TFrameHints& hints) {
  xcb_connection_t* c = Connection();
  if (c == nullptr || window == nullptr || !window->isWindow()) return;
  // winId() creates the native window when there is none yet, so there is an id to hang the
  // properties on.
  auto id = static_cast<xcb_window_t>(window->winId());
  uint32_t functions = MWM_FUNC_MOVE, decorations = 0;
  if (hints.Title) decorations |= MWM_DECOR_BORDER | MWM_DECOR_TITLE;
  if (hints.ResizeHandles) decorations |= MWM_DECOR_RESIZEH;
  if (hints.Resize) functions |= MWM_FUNC_RESIZE;
  // Without a title the function is still granted, but no menu is asked for; the minimize and
  // maximize blocks follow the same rule.
  if (hints.SystemMenu) {
    functions |= MWM_FUNC_CLOSE;
    if (hints.Title) decorations |= MWM_DECOR_MENU;
  }
  if (hints.Minimize) {
    functions |= MWM_FUNC_MINIMIZE;
    if (hints.Title) decorations |= MWM_DECOR_MINIMIZE;
  }
  if (hints.Maximize) {
    functions |= MWM_FUNC_MAXIMIZE;
    if (hints.Title) decorations |= MWM_DECOR_MAXIMIZE;
  }
  // Both flags are set, so a decorations value of 0 means a bare frame and not "no opinion".
  const uint32_t motif[5] = {MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS, functions, decorations, 0, 0};
  xcb_atom_t motifAtom = Atom(c, "_MOTIF_WM_HINTS");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, motifAtom, motifAtom, 32, 5, motif);
  if (!window->isVisible()) SetTaskbarState(c, id, hints.SkipTaskbar);
  xcb_flush(c);
}
