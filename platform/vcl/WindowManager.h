// What a top-level window tells the window manager beyond Qt's window flags: the functions and the
// decorations of its frame (the Motif window-manager hints) and whether it has a task-bar button.
#pragma once

class QWidget;

struct TFrameHints {
  bool Title = true;       // a caption bar (and with it a border)
  bool SystemMenu = true;  // the caption's window menu and close button
  bool Minimize = true;
  bool Maximize = true;
  bool Resize = true;      // the frame resizes (maximising needs it too on most window managers)
  bool ResizeHandles = true;  // the border can be dragged
  bool SkipTaskbar = false;
};

// Writes the hints to the native window of a top-level widget (created here when it is not yet).
// Only on an X11 display; elsewhere nothing happens. The task-bar state is written while the window is
// not mapped, as the window manager reads it when the window is mapped.
void SetWindowManagerHints(QWidget* window, const TFrameHints& hints);
