#pragma once

#include <cstdint>

#include "glimra/glimra_export.h"
#include "glimra/platform/DeviceContext.h"
#include "glimra/platform/Types.h"

namespace glimra {

using UINT = std::uint32_t;
using BOOL = int;
using HGDIOBJ = std::uint32_t;  // 0 is no object
using HRGN = HGDIOBJ;

// Win32's TRUE and FALSE are C++'s true and false, which convert to 1 and 0:
// C headers (glib's among them) define those two names as macros.

// The colour result of a call that failed.
inline constexpr TColor CLR_INVALID = -1;

// Region kinds, as SelectClipRgn reports the new clip region.
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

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

// Formats count bytes of text in the ANSI code page (see CodePage; all of a
// zero-terminated text when count is negative) in rect, in the device's font
// and text colour, on the background colour when the background mode is
// OPAQUE. Returns the height of the text: its number of lines times the line
// height. Without DT_SINGLELINE, DT_WORDBREAK breaks lines wider than rect
// at blanks, which the break swallows, and a word wider than rect where it
// must; with DT_CALCRECT the rectangle then grows in height. DT_TABSTOP is
// not supported and is ignored.
GLIMRA_EXPORT int DrawTextA(HDC dc, const char* text, int count, TRect* rect, UINT format);

// Each returns the previous value; a null device or an unknown mode gives 0
// (CLR_INVALID for colours).
GLIMRA_EXPORT int SetBkMode(HDC dc, int mode);
GLIMRA_EXPORT int GetBkMode(HDC dc);
GLIMRA_EXPORT TColor SetBkColor(HDC dc, TColor color);
GLIMRA_EXPORT TColor SetTextColor(HDC dc, TColor color);

// Corners in any order; coordinates beyond +-2^27 are brought within it.
GLIMRA_EXPORT HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Selects a copy of region as the clip region; 0 removes the clip region.
// Returns the kind of the new clip region, RGN_ERROR for an unknown region.
GLIMRA_EXPORT int SelectClipRgn(HDC dc, HRGN region);
// The smallest rectangle around what drawing on the device can reach, in
// logical coordinates. Returns NULLREGION when nothing can be reached,
// RGN_ERROR for a null device.
GLIMRA_EXPORT int GetClipBox(HDC dc, TRect* rect);
// Whether drawing inside rect can change what the device shows: within a
// paint, only what the paint covers counts. false for a null device or rect.
GLIMRA_EXPORT BOOL RectVisible(HDC dc, const TRect* rect);
// false for a handle that names no object.
GLIMRA_EXPORT BOOL DeleteObject(HGDIOBJ object);

// Returns the new level (1 for the first save), 0 for a null device.
GLIMRA_EXPORT int SaveDC(HDC dc);
GLIMRA_EXPORT BOOL RestoreDC(HDC dc, int savedDC);

// Inverts every other pixel along the inside of rect, the dotted frame that
// marks the keyboard's place; drawing it again takes it away.
GLIMRA_EXPORT BOOL DrawFocusRect(HDC dc, const TRect* rect);

// Coordinates wrap around in 32 bits, as the system's do.
GLIMRA_EXPORT BOOL InflateRect(TRect* rect, int dx, int dy);
// number * numerator / denominator rounded to the nearest integer (halves
// away from zero), computed in 64 bits; -1 when denominator is 0 or the
// result does not fit in 32 bits.
GLIMRA_EXPORT int MulDiv(int number, int numerator, int denominator);

}  // namespace glimra
