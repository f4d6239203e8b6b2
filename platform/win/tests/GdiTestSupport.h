// Small pictures for the drawing tests: a memory device context on a bitmap of a given depth, and its
// pixels as rows of characters.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "win/Windows.h"

namespace gditest {

using namespace win;

// A memory device context holding a w x h bitmap of the given depth, filled white.
struct Surface {
  Surface(int w, int h, int bits = 32) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(w, h, 1, static_cast<UINT>(bits), nullptr);
    old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  int width, height;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

// '.' white, '#' black, the legend's characters for other colours, '?' for any other.
inline std::vector<std::string> Picture(HDC dc, int w, int h, const std::map<COLORREF, char>& legend = {}) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      auto it = legend.find(c);
      row += it != legend.end() ? it->second : c == RGB(255, 255, 255) ? '.' : c == 0 ? '#' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

inline const int kDepths[] = {32, 24, 16, 15, 8};

}  // namespace gditest
