/*
 * Checks copying a bitmap into a device-independent header and pixel block, and stretching such a
 * block onto a canvas. Fill loads pixels into a bitmap, Dib takes the copy, the fixture's Stretch
 * draws it on a 6 by 6 target, and Pixels reads the result back. Pixel lists run from the top row
 * down while the copied block starts with the bottom row, so most expectations depend on which of
 * the two orders is meant.
 */
#include "glimra/platform/Dib.h"

#include <gtest/gtest.h>

#include <vector>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"

namespace glimra {
namespace {

const QRgb R = qRgb(255, 0, 0);
const QRgb G = qRgb(0, 255, 0);
const QRgb B = qRgb(0, 0, 255);
const QRgb W = qRgb(255, 255, 255);
const QRgb K = qRgb(0, 0, 0);

// A bitmap whose pixels are given top row first.
void Fill(TBitmap& bitmap, int width, const std::vector<QRgb>& pixels) {
  // The width has to divide the pixel count, as a partial last row would fall outside the image.
  // With width 3, pixel 4 lands at column 1 of row 1.
  const int height = static_cast<int>(pixels.size()) / width;
  QImage image(width, height, QImage::Format_RGB32);
  for (int i = 0; i < static_cast<int>(pixels.size()); ++i)
    image.setPixel(i % width, i / width, pixels[static_cast<std::size_t>(i)]);
  bitmap.SetImage(image);
}

// The pixel at column x of row y ends up at index y * width + x, so on the 6 by 6 target index 6
// is the start of the second row.
std::vector<QRgb> Pixels(TBitmap& bitmap) {
  const QImage& image = bitmap.Image();
  std::vector<QRgb> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y));
  return out;
}

// The device-independent form of a bitmap, as StretchDrawBitmap gets it.
struct Dib {
  std::vector<std::byte> info;
  std::vector<std::byte> bits;

  // The sizes are asked for first because GetDIB refuses buffers that are too short. EXPECT is
  // used since a fatal assertion cannot return from a constructor.
  explicit Dib(TBitmap& bitmap) {
    std::uint32_t infoSize = 0;
    std::uint32_t imageSize = 0;
    GetDIBSizes(bitmap, infoSize, imageSize);
    info.resize(infoSize);
    bits.resize(imageSize);
    EXPECT_TRUE(GetDIB(bitmap, info, bits));
  }
  // Points into info, so it is valid only until that vector is resized or destroyed.
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  // Returns a copy. A test that changes a field has to copy the header back into info for it to
  // count.
  BITMAPINFOHEADER Header() const {
    BITMAPINFOHEADER h;
    std::memcpy(&h, info.data(), sizeof h);
    return h;
  }
};

TEST(GetDIB, WritesA32BitBottomUpCopy) {
  TBitmap bitmap;
  Fill(bitmap, 3, {R, G, B, W, K, qRgb(1, 2, 3)});
  const Dib dib(bitmap);
  ASSERT_EQ(dib.info.size(), 40u);
  ASSERT_EQ(dib.bits.size(), 24u);
  const BITMAPINFOHEADER h = dib.Header();
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 32);
  EXPECT_EQ(h.biCompression, BI_RGB);
  std::vector<int> bytes;
  for (std::byte b : dib.bits) bytes.push_back(std::to_integer<int>(b));
  // Each pixel is stored as blue, green, red and a zero byte, so qRgb(1, 2, 3) becomes 3, 2, 1, 0.
  // Two rows of three such pixels make the 24 bytes.
  EXPECT_EQ(bytes, (std::vector<int>{255, 255, 255, 0, 0, 0,   0, 0, 3,   2, 1, 0,  // bottom row
                                     0,   0,   255, 0, 0, 255, 0, 0, 255, 0, 0, 0}));
}

TEST(GetDIB, RefusesShortBuffersAndHandlesEmptyBitmaps) {
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  // A 2 by 2 bitmap needs 2 * 2 * 4 = 16 bytes of pixels and 40 of header, so each refused buffer
  // is one byte short.
  std::vector<std::byte> info(40), bits(15);
  EXPECT_FALSE(GetDIB(bitmap, info, bits));
  std::vector<std::byte> shortInfo(39), fullBits(16);
  EXPECT_FALSE(GetDIB(bitmap, shortInfo, fullBits));

  TBitmap empty;
  // Starting from 1 shows that the zero image size is really written.
  std::uint32_t infoSize = 1;
  std::uint32_t imageSize = 1;
  GetDIBSizes(empty, infoSize, imageSize);
  EXPECT_EQ(imageSize, 0u);
  EXPECT_TRUE(GetDIB(empty, info, {}));
}

class StretchDIBitsTest : public ::testing::Test {
 protected:
  StretchDIBitsTest() {
    // The top row is red and green, the bottom row blue and black. The target is expected to start
    // out white.
    Fill(source_, 2, {R, G, B, K});
    target_.SetSize(6, 6);
  }
  int Stretch(const Dib& dib, int x, int y, int w, int h, int sx = 0, int sy = 0, int sw = 2,
              int sh = 2) {
    return StretchDIBits(target_.Canvas().Handle(), x, y, w, h, sx, sy, sw, sh, dib.bits.data(),
                         dib.Info(), DIB_RGB_COLORS, SRCCOPY);
  }
  TBitmap source_;
  TBitmap target_;
};

TEST_F(StretchDIBitsTest, ScalesByTheNearestPixel) {
  const Dib dib(source_);
  // The result counts the source rows used, 2, not the 4 rows painted. Each source pixel covers a
  // 2 by 2 block.
  EXPECT_EQ(Stretch(dib, 1, 1, 4, 4), 2);
  EXPECT_EQ(Pixels(target_), (std::vector<QRgb>{W, W, W, W, W, W,  //
                                                W, R, R, G, G, W,  //
                                                W, R, R, G, G, W,  //
                                                W, B, B, K, K, W,  //
                                                W, B, B, K, K, W,  //
                                                W, W, W, W, W, W}));
}

TEST_F(StretchDIBitsTest, NegativeDestinationMirrors) {
  const Dib dib(source_);
  // A width of -2 from x = 2 covers columns 1 and 0, filled from right to left, so red lands in
  // column 1.
  Stretch(dib, 2, 0, -2, 2);
  const std::vector<QRgb> pixels = Pixels(target_);
  EXPECT_EQ(pixels[0], G);
  EXPECT_EQ(pixels[1], R);
  EXPECT_EQ(pixels[6], K);
  EXPECT_EQ(pixels[7], B);
}

TEST_F(StretchDIBitsTest, SourceRowsCountFromTheBottomOfABottomUpBitmap) {
  const Dib dib(source_);
  Stretch(dib, 0, 0, 2, 1, 0, 0, 2, 1);
  const std::vector<QRgb> pixels = Pixels(target_);
  EXPECT_EQ(pixels[0], B);
  EXPECT_EQ(pixels[1], K);
}

TEST_F(StretchDIBitsTest, AHugeDestinationIsClippedToTheDevice) {
  const Dib dib(source_);
  // Only offsets 5 to 10 of the huge box fall on the device. Each source pixel spans over a
  // billion columns and rows, so they all map to the top left one.
  EXPECT_EQ(Stretch(dib, -5, -5, 2147483647, 2147483647), 2);
  for (QRgb p : Pixels(target_)) EXPECT_EQ(p, R);
}

TEST_F(StretchDIBitsTest, RefusesWhatItCannotCopy) {
  const Dib dib(source_);
  const std::vector<QRgb> before = Pixels(target_);
  HDC dc = target_.Canvas().Handle();
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.Info(), 1, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.Info(), DIB_RGB_COLORS,
                          0x00EE0086),
            0);
  // Columns 1 and 2 are asked for, but the source has only 0 and 1.
  EXPECT_EQ(Stretch(dib, 0, 0, 2, 2, 1, 0, 2, 2), 0);   // source beyond the right edge
  EXPECT_EQ(Stretch(dib, 0, 0, 2, 2, 0, -1, 2, 2), 0);  // source above
  EXPECT_EQ(Stretch(dib, 0, 0, 0, 2), 0);
  Dib paletted(source_);
  BITMAPINFOHEADER h = paletted.Header();
  h.biBitCount = 8;
  std::memcpy(paletted.info.data(), &h, sizeof h);
  EXPECT_EQ(Stretch(paletted, 0, 0, 2, 2), 0);
  // A refusal must leave the target untouched, not just return 0.
  EXPECT_EQ(Pixels(target_), before);
}

TEST_F(StretchDIBitsTest, ReadsTopDownBitmaps) {
  Dib dib(source_);
  // Turn the rows round and say so in the header.
  std::vector<std::byte> rows(dib.bits.begin() + 8, dib.bits.end());
  // A row is 2 * 4 = 8 bytes, so moving the first 8 to the end swaps the two rows. The negative
  // height below marks the block as top-down.
  rows.insert(rows.end(), dib.bits.begin(), dib.bits.begin() + 8);
  dib.bits = rows;
  BITMAPINFOHEADER h = dib.Header();
  h.biHeight = -2;
  std::memcpy(dib.info.data(), &h, sizeof h);
  Stretch(dib, 0, 0, 2, 2);
  const std::vector<QRgb> pixels = Pixels(target_);
  EXPECT_EQ((std::vector<QRgb>{pixels[0], pixels[1], pixels[6], pixels[7]}),
            (std::vector<QRgb>{R, G, B, K}));
}

}  // namespace
}  // namespace glimra
