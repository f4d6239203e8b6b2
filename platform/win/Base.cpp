// The platform version, integer scaling and the settings tests change.
#include <cstdlib>

#include "win/WinBase.h"
#include "win/TestSeams.h"

namespace win {

namespace {
// These settings last for the whole process, so a test that changes one has to put it back for the
// tests after it.
int gDisplayBits = 32;
// The major version sits in the low byte, the minor in the next.
DWORD gVersion = 0x0105;  // 5.1
const char* gMenuFontFace = nullptr;
bool gNonClientMetrics = true;
bool gMiddleEast = false;
}  // namespace

void seams::SetDisplayBitsPerPixel(int bits) {
  // Any other depth is ignored and the old one stays.
  if (bits == 32 || bits == 24 || bits == 16 || bits == 15 || bits == 8) gDisplayBits = bits;
}
int seams::DisplayBitsPerPixel() { return gDisplayBits; }
void seams::SetVersion(DWORD version) { gVersion = version; }
// Only the pointer is kept, so the string must outlive its use.
void seams::SetMenuFontFace(const char* face) { gMenuFontFace = face; }
const char* seams::MenuFontFace() { return gMenuFontFace; }
void seams::SetNonClientMetricsAvailable(bool available) { gNonClientMetrics = available; }
bool seams::NonClientMetricsAvailable() { return gNonClientMetrics; }
void seams::SetMiddleEastEnabled(bool enabled) { gMiddleEast = enabled; }
bool seams::MiddleEastEnabled() { return gMiddleEast; }

DWORD GetVersion() { return gVersion; }

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long n = static_cast<long long>(a) * b;
  long long d = c;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  // Adding half the divisor, with the sign of n, rounds halves away from zero: MulDiv(-7, 1, 2) is
  // (-7 - 1) / 2 = -4. This needs d positive, hence the sign change above.
  long long q = (n >= 0 ? n + d / 2 : n - d / 2) / d;
  return static_cast<int>(q);
}

}  // namespace win
