/*
 * Builds a bitmap file in memory whose pixels a test can predict. The writer takes each pixel from
 * the same colour function that a test compares the drawn picture with.
 */
#pragma once

#include <QColor>
#include <cstdint>
#include <vector>

namespace glimra::test {

// A distinct colour for every pixel of a small pattern.
inline QRgb PatternAt(int x, int y) {
  // qRgb keeps the low eight bits of a channel, so red at x = 11 is 260 cut to 4; wide patterns
  // wrap.
  return qRgb(40 + 20 * x, 30 + 25 * y, 200 - 10 * x);
}

// A bottom-up 24-bit Windows bitmap of the pattern.
inline std::vector<char> PatternBmp(int width, int height) {
  // Rows are padded to a multiple of four bytes: width 3 needs 9, stored as 12.
  const int stride = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride * height);
  std::vector<char> out;
  auto put = [&out](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  out.push_back('B');
  out.push_back('M');
  put(54 + pixelBytes, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(pixelBytes, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const QRgb c = PatternAt(x, y);
      out.push_back(static_cast<char>(qBlue(c)));
      out.push_back(static_cast<char>(qGreen(c)));
      out.push_back(static_cast<char>(qRed(c)));
    }
    for (int pad = width * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

}  // namespace glimra::test
