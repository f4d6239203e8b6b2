// Base types of the platform layer: integers, handles, points, sizes and rectangles.
#pragma once
#include <cstdint>

namespace win {

// unixODBC's headers define BOOL as a macro (int); then it stands for the same type.
#ifndef BOOL
using BOOL = int;
#endif
using BYTE = uint8_t;
using WORD = unsigned short;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using INT = int;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using COLORREF = DWORD;  // 0x00BBGGRR

#ifndef TRUE
constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
constexpr BOOL FALSE = 0;
#endif

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Handles: pointers to objects of the platform layer, distinct types as the platform's strict form has them.
struct HWND__;
struct HDC__;
struct HGDIOBJ__;
struct HPEN__;
struct HBRUSH__;
struct HFONT__;
struct HBITMAP__;
struct HRGN__;
struct HMENU__;
struct HINSTANCE__;
using HWND = HWND__*;
using HDC = HDC__*;
using HGDIOBJ = void*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HMENU = HMENU__*;
using HINSTANCE = HINSTANCE__*;
using HANDLE = void*;

// A point and a rectangle; the class library's TPoint and TRect are these types.
struct POINT {
  LONG X = 0, Y = 0;
  bool operator==(const POINT&) const = default;
};
struct SIZE {
  LONG cx = 0, cy = 0;
  bool operator==(const SIZE&) const = default;
};
// (Left, Top) inside, (Right, Bottom) one past the last column and row.
struct RECT {
  LONG Left = 0, Top = 0, Right = 0, Bottom = 0;
  LONG Width() const { return Right - Left; }
  LONG Height() const { return Bottom - Top; }
  bool operator==(const RECT&) const = default;
};
using LPRECT = RECT*;
using LPPOINT = POINT*;

}  // namespace win
