#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "glimra/glimra_export.h"
#include "glimra/platform/DeviceContext.h"
#include "glimra/platform/FileApi.h"
#include "glimra/platform/WinApi.h"

namespace glimra {

class TBitmap;

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using LONG = std::int32_t;

inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// The device-independent bitmap structures, laid out as Windows lays them out.
struct GLIMRA_EXPORT BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: rows bottom-up; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct GLIMRA_EXPORT RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct GLIMRA_EXPORT BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// Sizes of the bitmap's device-independent form: 32 bits per pixel, BI_RGB,
// bottom-up, no colour table. Raises EOutOfResources for a picture whose
// pixels would not fit in 32 bits of size.
GLIMRA_EXPORT void GetDIBSizes(const TBitmap& Bitmap, std::uint32_t& InfoHeaderSize,
                               std::uint32_t& ImageSize);

// Fills Info with the header and Bits with the pixels (blue, green, red,
// zero for each, the bottom row first). False, with nothing written, when
// either buffer is smaller than GetDIBSizes asks for.
GLIMRA_EXPORT bool GetDIB(TBitmap& Bitmap, std::span<std::byte> Info, std::span<std::byte> Bits);

// Draws the source rectangle of a 32-bit BI_RGB device-independent bitmap
// into the destination rectangle, scaled by taking the nearest pixel, as an
// opaque copy. As on Windows, ySrc counts from the bottom row of a bottom-up
// bitmap, and a negative destination width or height mirrors. Only
// DIB_RGB_COLORS with SRCCOPY is supported; anything else, a source
// rectangle outside the bitmap or an empty one draws nothing and returns 0.
// Otherwise returns the number of rows drawn. Bits must hold the whole
// bitmap as Info describes it.
GLIMRA_EXPORT int StretchDIBits(HDC dc, int xDest, int yDest, int DestWidth, int DestHeight,
                                int xSrc, int ySrc, int SrcWidth, int SrcHeight, const void* Bits,
                                const BITMAPINFO* Info, UINT Usage, DWORD Rop);

}  // namespace glimra
