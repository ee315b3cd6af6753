#pragma once

#include <QIcon>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "glimra/glimra_export.h"
#include "glimra/platform/DeviceContext.h"
#include "glimra/platform/FileApi.h"
#include "glimra/platform/WinApi.h"
#include "glimra/platform/Window.h"

namespace glimra {

using DWORD_PTR = std::uintptr_t;
using COLORREF = DWORD;
using HICON = void*;

// One of the shell's two system image lists (small and large icons); both
// share one index space, so an index names the same icon in each.
class TSystemImageList;
using HIMAGELIST = TSystemImageList*;

inline constexpr UINT SHGFI_LARGEICON = 0x0000;
inline constexpr UINT SHGFI_SMALLICON = 0x0001;
inline constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x0010;
inline constexpr UINT SHGFI_SYSICONINDEX = 0x4000;

inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;

inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;

inline constexpr int MAX_PATH = 260;

struct GLIMRA_EXPORT SHFILEINFOA {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  char szDisplayName[MAX_PATH];
  char szTypeName[80];
};

// Fills info->iIcon with the system image list index of path's icon and
// returns the handle of the large list, or of the small one with
// SHGFI_SMALLICON; only SHGFI_SYSICONINDEX look-ups are answered. An empty
// path gives index 0, the generic document. An existing file gets the icon
// of its type by content and name, an existing folder the folder icon. With
// SHGFI_USEFILEATTRIBUTES the disk is not asked: attributes with
// FILE_ATTRIBUTE_DIRECTORY give the folder icon, anything else the icon of
// the type that the name's extension gives. A type without an icon in the
// theme falls back to the generic document. Returns 0, leaving info alone,
// for a path that names nothing on disk without SHGFI_USEFILEATTRIBUTES, for
// other flags, and for a record smaller than SHFILEINFOA.
GLIMRA_EXPORT DWORD_PTR SHGetFileInfoA(const char* path, DWORD attributes, SHFILEINFOA* info,
                                       UINT size, UINT flags);

// The icon width and height of a list (16 or 32); false for an unknown handle.
GLIMRA_EXPORT BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// The number of icons the lists know so far; -1 for an unknown handle.
GLIMRA_EXPORT int ImageList_GetImageCount(HIMAGELIST list);
// The background colour used by ILD_NORMAL; the system lists start with
// CLR_NONE. Returns the previous one.
GLIMRA_EXPORT COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
// Draws icon index at (x, y). ILD_TRANSPARENT blends the icon over what is
// there; ILD_NORMAL first fills the cell with the list's background colour
// unless that is CLR_NONE. An index not in the list draws nothing (false).
GLIMRA_EXPORT BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// The theme icon name behind a system image list index; empty outside the list.
GLIMRA_EXPORT std::string SystemIconName(int index);

// Where the system image lists get their icons. The default asks the
// desktop icon theme (Adwaita with the hicolor fallback when none is
// configured). A null icon means the theme has none of that name. An empty
// function restores the default. Icons already in the lists stay.
using TIconThemeLookup = std::function<QIcon(const QString& name)>;
GLIMRA_EXPORT void SetIconThemeLookup(TIconThemeLookup lookup);

// The desktop theme's icon of that name, asked for as the system image lists
// ask (and through the same replaceable look-up), without adding it to them;
// a null icon when the theme has none.
GLIMRA_EXPORT QIcon ThemeIcon(const std::string& Name);

// Draws Icon into Rect at the pixel ratio of the device's painter, blended
// over what is there; a rectangle without pixels draws nothing.
GLIMRA_EXPORT void DrawThemeIcon(HDC dc, const TRect& Rect, const QIcon& Icon);

// One request to open something, as ShellExecuteA received it.
struct GLIMRA_EXPORT TShellOpenRequest {
  std::string File;
  std::string Parameters;
  std::string Directory;
  int Show = 0;
};
// Returns whether the request was handed on. The default opens web and mail
// addresses and files with the desktop's opener (QDesktopServices), never
// through a command shell; parameters are not passed on.
using TShellOpenHandler = std::function<bool(const TShellOpenRequest& request)>;
// Replaces the handler and returns the one before; an empty one restores the
// default.
GLIMRA_EXPORT TShellOpenHandler SetShellOpenHandler(TShellOpenHandler handler);

inline constexpr std::intptr_t SE_ERR_FNF = 2;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;

// Only the "open" operation (or none) is carried out. Returns a value above
// 32 when the request was handed on, SE_ERR_FNF without a file and
// SE_ERR_NOASSOC otherwise. The owner window is not used.
GLIMRA_EXPORT std::intptr_t ShellExecuteA(const void* owner, const char* operation,
                                          const char* file, const char* parameters,
                                          const char* directory, int show);

}  // namespace glimra
