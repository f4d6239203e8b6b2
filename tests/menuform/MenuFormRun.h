// The test window as a program, for runs under a real display. It prints where the bar's items are
// ("bar 0 POSITION l t r b") and, whenever popup menu windows are shown, where their items are ("item
// LEVEL POSITION l t r b", screen coordinates), when the last of them closes ("menus closed"), and every
// item chosen ("clicked NAME"); the Exit item ends the program.
#pragma once
#include <functional>

#include "MenuForm.h"

// Runs the program; setup, when given, runs on the window once it is made.
int RunMenuForm(int argc, char** argv, const std::function<void(TMenuForm*)>& setup = {});
