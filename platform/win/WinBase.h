// Kernel services the drawing side reads: the platform version and integer scaling.
#pragma once
#include "win/WinDef.h"

namespace win {

// Low byte: major version, next byte: minor version (5.1).
DWORD GetVersion();
// a * b / c, rounded to the nearest integer (halves away from zero); -1 when c is 0.
int MulDiv(int a, int b, int c);

}  // namespace win
