#pragma once

#include <QRgb>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glimra::test {

// Builds Windows bitmap files byte by byte, so that a test can write any
// header, honest or not. Offsets and sizes default to the honest values.
struct BmpFile {
  std::uint32_t headerSize = 40;
  std::int32_t width = 2;
  std::int32_t height = 2;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  // Written after a 40-byte header, inside the longer ones.
  std::vector<std::uint32_t> masks;
  std::vector<QRgb> palette;
  std::vector<std::uint8_t> pixels;
  std::optional<std::uint32_t> fileSize;
  std::optional<std::uint32_t> pixelOffset;
  std::optional<std::uint32_t> imageSize;

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out;
    auto u16 = [&out](std::uint32_t v) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
      u16(v & 0xFFFFu);
      u16(v >> 16);
    };
    const bool core = headerSize == 12;
    const std::size_t entry = core ? 3 : 4;
    const std::size_t maskBytes = headerSize == 40 ? masks.size() * 4 : 0;
    const std::uint32_t offset =
        static_cast<std::uint32_t>(14 + headerSize + maskBytes + palette.size() * entry);
    const std::uint32_t total = offset + static_cast<std::uint32_t>(pixels.size());

    out.push_back('B');
    out.push_back('M');
    u32(fileSize.value_or(total));
    u32(0);
    u32(pixelOffset.value_or(offset));
    u32(headerSize);
    if (core) {
      u16(static_cast<std::uint32_t>(width));
      u16(static_cast<std::uint32_t>(height));
      u16(planes);
      u16(bitCount);
    } else {
      const std::size_t start = out.size() - 4;
      u32(static_cast<std::uint32_t>(width));
      u32(static_cast<std::uint32_t>(height));
      u16(planes);
      u16(bitCount);
      u32(compression);
      u32(imageSize.value_or(static_cast<std::uint32_t>(pixels.size())));
      u32(2835);
      u32(2835);
      u32(colorsUsed);
      u32(0);
      for (std::uint32_t m : masks) u32(m);
      while (out.size() < start + headerSize) out.push_back(0);
      out.resize(start + headerSize + maskBytes);
    }
    for (QRgb c : palette) {
      out.push_back(static_cast<std::uint8_t>(qBlue(c)));
      out.push_back(static_cast<std::uint8_t>(qGreen(c)));
      out.push_back(static_cast<std::uint8_t>(qRed(c)));
      if (!core) out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
};

// A small honest 24-bit picture: 3 x 2, red green blue over white black grey.
inline BmpFile SampleBmp24() {
  BmpFile f;
  f.width = 3;
  f.height = 2;
  // Bottom row first, each row padded to four bytes.
  f.pixels = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0, 0, 0,
              0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0};
  return f;
}

}  // namespace glimra::test
