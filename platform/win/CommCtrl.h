// Image lists: equal-sized pictures with masks, drawn into any device context.
#pragma once
#include "win/WinDef.h"

class QImage;

namespace win {

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;
// The class library's clNone ($1FFFFFFF), which callers pass as it stands, counts as CLR_NONE.

enum : UINT { ILC_MASK = 0x0001, ILC_COLOR = 0x0000, ILC_COLOR4 = 0x0004, ILC_COLOR8 = 0x0008,
              ILC_COLOR16 = 0x0010, ILC_COLOR24 = 0x0018, ILC_COLOR32 = 0x0020 };
enum : UINT { ILD_NORMAL = 0x0000, ILD_TRANSPARENT = 0x0001, ILD_MASK = 0x0010, ILD_BLEND25 = 0x0002,
              ILD_BLEND50 = 0x0004, ILD_SELECTED = ILD_BLEND50, ILD_FOCUS = ILD_BLEND25 };

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// Adds the pictures of a strip of bitmaps; a pixel whose mask bit is set (non-black in mask) is
// transparent. mask may be nullptr (all opaque). Returns the first index, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Adds a strip; pixels of the mask colour become transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// Adds a strip whose alpha channel is the mask, all or nothing (alpha below 128 is transparent).
int ImageList_AddImage(HIMAGELIST list, const QImage& strip);
// index -1 removes all.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// The picture, premultiplied ARGB with an all-or-nothing mask; a null image out of range.
QImage ImageList_GetImage(HIMAGELIST list, int index);

// Draws a picture at (x, y); width and height 0 take the picture's own size. ILD_NORMAL fills the
// masked part with the background colour (CLR_NONE: the list's background, none); ILD_TRANSPARENT
// leaves it. The foreground colour is used by the blend styles only.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int width, int height,
                      COLORREF background, COLORREF foreground, UINT style);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);

}  // namespace win
