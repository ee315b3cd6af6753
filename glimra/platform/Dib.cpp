/*
 * Copies pictures between TBitmap, QPainter and the 32-bit uncompressed DIB layout: four bytes a
 * pixel in the order blue, green, red, unused. GetDIBSizes gives the buffer sizes that GetDIB then
 * demands, and GetDIB writes a header and the rows from the bottom up. StretchDIBits goes the
 * other way: it checks header and rectangles, has SourceImage copy the wanted part into an upright
 * picture, and draws that. Refused input gives false or 0, but a picture too large for a 32-bit
 * byte count raises EOutOfResources.
 */
#include "glimra/platform/Dib.h"

#include <QPainter>
#include <cstring>
#include <limits>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/PainterState.h"
#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

bool SupportedHeader(const BITMAPINFOHEADER& h) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 32 ||
      h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0)
    return false;
  // Widened before negating, because the lowest 32-bit height has no positive 32-bit counterpart.
  const std::int64_t height = h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight;
  return FitsPictureBudget(h.biWidth, height);
}

// The source rectangle as an upright picture, read byte by byte.
QImage SourceImage(const BITMAPINFOHEADER& h, const std::byte* bits, int x, int top, int width,
                   int height) {
  const bool bottomUp = h.biHeight > 0;
  const std::int64_t rows = bottomUp ? h.biHeight : -std::int64_t{h.biHeight};
  // Four-byte pixels keep rows aligned without padding. No length comes with bits; it must reach
  // as far as the header's width and height say.
  const std::size_t stride = static_cast<std::size_t>(h.biWidth) * 4;
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (int y = 0; y < height; ++y) {
    const std::int64_t upright = top + y;
    // In a bottom-up picture of 10 rows, upright row 0 is stored row 9.
    const std::int64_t stored = bottomUp ? rows - 1 - upright : upright;
    const std::byte* src =
        bits + static_cast<std::size_t>(stored) * stride + static_cast<std::size_t>(x) * 4;
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int i = 0; i < width; ++i, src += 4) {
      dst[i] = qRgb(std::to_integer<int>(src[2]), std::to_integer<int>(src[1]),
                    std::to_integer<int>(src[0]));
    }
  }
  return image;
}

}  // namespace

void GetDIBSizes(const TBitmap& Bitmap, std::uint32_t& InfoHeaderSize, std::uint32_t& ImageSize) {
  const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(Bitmap.Width())} *
                              static_cast<std::uint32_t>(Bitmap.Height()) * 4;
  // Counted in 64 bits: 40,000 by 40,000 pixels need 6,400,000,000 bytes, which is above the limit
  // of 4,294,967,295.
  if (bytes > std::numeric_limits<std::uint32_t>::max())
    throw EOutOfResources("Out of system resources");
  InfoHeaderSize = sizeof(BITMAPINFOHEADER);
  ImageSize = static_cast<std::uint32_t>(bytes);
}

bool GetDIB(TBitmap& Bitmap, std::span<std::byte> Info, std::span<std::byte> Bits) {
  std::uint32_t infoSize = 0;
  std::uint32_t imageSize = 0;
  GetDIBSizes(Bitmap, infoSize, imageSize);
  // Nothing is written unless both buffers are large enough.
  if (Info.size() < infoSize || Bits.size() < imageSize) return false;

  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = Bitmap.Width();
  header.biHeight = Bitmap.Height();
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  header.biSizeImage = imageSize;
  std::memcpy(Info.data(), &header, sizeof header);
  // An empty bitmap still gets its header and counts as a success.
  if (imageSize == 0) return true;

  const QImage image = Bitmap.Image().convertToFormat(QImage::Format_RGB32);
  const int width = image.width();
  std::byte* out = Bits.data();
  // The last row goes first, as the positive biHeight promises.
  for (int row = image.height() - 1; row >= 0; --row) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    for (int x = 0; x < width; ++x) {
      *out++ = static_cast<std::byte>(qBlue(src[x]));
      *out++ = static_cast<std::byte>(qGreen(src[x]));
      *out++ = static_cast<std::byte>(qRed(src[x]));
      *out++ = std::byte{0};
    }
  }
  return true;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* Bits, const BITMAPINFO* Info, UINT Usage,
                  DWORD Rop) {
  if (dc == nullptr || Bits == nullptr || Info == nullptr || Usage != DIB_RGB_COLORS ||
      Rop != SRCCOPY)
    return 0;
  BITMAPINFOHEADER header;
  std::memcpy(&header, Info, sizeof header);
  if (!SupportedHeader(header)) return 0;
  if (DestWidth == 0 || DestHeight == 0 || SrcWidth <= 0 || SrcHeight <= 0) return 0;

  const std::int64_t rows = header.biHeight < 0 ? -std::int64_t{header.biHeight} : header.biHeight;
  // A source rectangle that leaves the picture is refused, not clipped.
  if (xSrc < 0 || ySrc < 0 || std::int64_t{xSrc} + SrcWidth > header.biWidth ||
      std::int64_t{ySrc} + SrcHeight > rows)
    return 0;
  // ySrc counts from the lower edge of a bottom-up picture: with 100 rows, ySrc 10 and 20 rows to
  // copy, the upright top is 70.
  const int top = header.biHeight > 0 ? static_cast<int>(rows - ySrc - SrcHeight) : ySrc;

  QImage image =
      SourceImage(header, static_cast<const std::byte*>(Bits), xSrc, top, SrcWidth, SrcHeight);
  if (image.isNull()) return 0;
  if (DestWidth < 0 || DestHeight < 0) image = image.mirrored(DestWidth < 0, DestHeight < 0);
  // In floating point, so that a destination at the edge of the 32-bit range
  // does not wrap; the painter clips it to the device.
  const double x = xDest;
  const double y = yDest;
  const double w = DestWidth;
  const double h = DestHeight;
  // An x of 50 with width -20 becomes left 30, width 20; the image itself was mirrored above.
  const QRectF target(w < 0 ? x + w : x, h < 0 ? y + h : y, w < 0 ? -w : w, h < 0 ? -h : h);

  QPainter& painter = dc->Painter();
  const TPainterState state(painter);
  // Together these settings make the opaque picture replace what is under it, as SRCCOPY asks,
  // whatever the painter carried before.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setOpacity(1.0);
  painter.drawImage(target, image, QRectF(image.rect()));
  return SrcHeight;
}

}  // namespace glimra
