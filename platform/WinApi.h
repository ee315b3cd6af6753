#pragma once

#include <cstdint>

#include "platform/DeviceContext.h"
#include "platform/Types.h"

namespace glimra {

using UINT = std::uint32_t;
using BOOL = int;
using HGDIOBJ = std::uint32_t;  // 0 is no object
using HRGN = HGDIOBJ;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// DrawTextA format flags.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_TABSTOP = 0x0080;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_EXTERNALLEADING = 0x0200;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_EDITCONTROL = 0x2000;

// Formats count bytes of code-page-1252 text (all of a zero-terminated text
// when count is -1) in rect. Returns the height of the text.
int DrawTextA(HDC dc, const char* text, int count, TRect* rect, UINT format);

int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
TColor SetBkColor(HDC dc, TColor color);
TColor SetTextColor(HDC dc, TColor color);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Selects a copy of region as the clip region; 0 removes the clip region.
int SelectClipRgn(HDC dc, HRGN region);
BOOL DeleteObject(HGDIOBJ object);

int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int savedDC);

BOOL InflateRect(TRect* rect, int dx, int dy);
int MulDiv(int number, int numerator, int denominator);

}  // namespace glimra
