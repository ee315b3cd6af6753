#pragma once

#include <cstdint>

#include "glimra/glimra_export.h"
#include "glimra/platform/Messages.h"
#include "glimra/platform/Window.h"

class QPainter;
class QRect;

namespace glimra {

struct GLIMRA_EXPORT INITCOMMONCONTROLSEX {
  DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
  DWORD dwICC = 0;
};

inline constexpr DWORD ICC_BAR_CLASSES = 0x0004;

// Registers the classes the flags name; false for a wrong size or no known flag.
GLIMRA_EXPORT BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
// Registers every common control class.
GLIMRA_EXPORT void InitCommonControls();

// The status window.
inline constexpr const char* STATUSCLASSNAME = "msctls_statusbar32";

inline constexpr DWORD CCS_TOP = 0x0001;
inline constexpr DWORD CCS_NORESIZE = 0x0004;
inline constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
inline constexpr DWORD CCS_BOTTOM = 0x0003;
inline constexpr DWORD SBARS_SIZEGRIP = 0x0100;

inline constexpr UINT SB_SETTEXTA = WM_USER + 1;
inline constexpr UINT SB_GETTEXTA = WM_USER + 2;
inline constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
inline constexpr UINT SB_SETPARTS = WM_USER + 4;
inline constexpr UINT SB_GETPARTS = WM_USER + 6;
inline constexpr UINT SB_GETBORDERS = WM_USER + 7;
inline constexpr UINT SB_SIMPLE = WM_USER + 9;
inline constexpr UINT SB_GETRECT = WM_USER + 10;
inline constexpr UINT SB_ISSIMPLE = WM_USER + 14;
inline constexpr UINT SB_SETTEXT = SB_SETTEXTA;
inline constexpr UINT SB_GETTEXT = SB_GETTEXTA;
inline constexpr UINT SB_GETTEXTLENGTH = SB_GETTEXTLENGTHA;

// SB_SETTEXT drawing flags, OR-ed with the part index in wParam.
inline constexpr UINT SBT_NOBORDERS = 0x0100;
inline constexpr UINT SBT_POPOUT = 0x0200;
inline constexpr UINT SBT_RTLREADING = 0x0400;
inline constexpr UINT SBT_NOTABPARSING = 0x0800;
inline constexpr UINT SBT_OWNERDRAW = 0x1000;

// The part that simple mode shows.
inline constexpr UINT SB_SIMPLEID = 0x00FF;
inline constexpr int SB_MAXPARTS = 128;

// Geometry of the status window, in pixels: parts start below a top margin and
// run to the bottom; consecutive parts are a gap apart; each part's border is
// one pixel inside its rectangle; the size grip is a square in the bottom-right
// corner that the last part stops short of.
inline constexpr int SB_TOPMARGIN = 2;
inline constexpr int SB_PARTGAP = 2;
inline constexpr int SB_BORDERWIDTH = 1;
inline constexpr int SB_TEXTINDENT = 2;
inline constexpr int SB_GRIPSIZE = 16;

// The border of a part, sunken or raised: the pixels of qDrawShadePanel with
// the application's palette and a line width of SB_BORDERWIDTH.
GLIMRA_EXPORT void DrawPartBorder(QPainter& painter, const QRect& rect, bool sunken);

// The status class procedure; the class is registered under STATUSCLASSNAME.
GLIMRA_EXPORT LRESULT StatusWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace glimra
