// Settings of the platform layer that tests change: the display's bits per pixel, the version that
// GetVersion reports, the system's menu font and its Middle-Eastern language support. The program never
// changes them.
#pragma once
#include "win/WinDef.h"

namespace win::seams {

// 32 (the default), 24, 16, 15 or 8: the format of window images and of GetDC's surfaces from now on.
void SetDisplayBitsPerPixel(int bits);
int DisplayBitsPerPixel();
// The value GetVersion returns (default 0x0105, version 5.1; 0x0004 for 4.0).
void SetVersion(DWORD version);
// The face name of the menu font that SPI_GETNONCLIENTMETRICS gives (nullptr: the system's own), and
// whether that request succeeds at all (default true).
void SetMenuFontFace(const char* face);
const char* MenuFontFace();
void SetNonClientMetricsAvailable(bool available);
bool NonClientMetricsAvailable();
// Middle-Eastern language support (GetSystemMetrics(SM_MIDEASTENABLED)); off by default, as on this system.
void SetMiddleEastEnabled(bool enabled);
bool MiddleEastEnabled();

}  // namespace win::seams
