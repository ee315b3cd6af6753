#pragma once

#include <cstdint>

namespace glimra {

// Every picture the platform makes from outside data stays within this many
// bytes at 32 bits a pixel: a decoded bitmap file (run-length pictures
// included), all the cells cut from one strip together, a device-independent
// copy and a scaled picture. It is a quarter of Qt's own limit for reading
// images and holds 4096 x 4096 pixels, more than any status bar shows, while a
// small hostile file cannot make the program take the machine's memory. A
// picture beyond it is refused as not valid.
inline constexpr std::int64_t kPictureBudgetBytes = std::int64_t{64} * 1024 * 1024;
inline constexpr std::int64_t kPictureBudgetPixels = kPictureBudgetBytes / 4;
// The longest picture file worth reading: room for the headers, the palette
// and a gap before the pixels of the largest picture the budget allows. A
// longer file is refused unread.
inline constexpr std::int64_t kMaxPictureFileBytes = kPictureBudgetBytes + 1024 * 1024;

// True when Count pictures of Width x Height fit in the budget together;
// negative sizes never do. Written so that no product can overflow.
constexpr bool FitsPictureBudget(std::int64_t Width, std::int64_t Height, std::int64_t Count = 1) {
  if (Width < 0 || Height < 0 || Count < 0) return false;
  if (Width > kPictureBudgetPixels || Height > kPictureBudgetPixels)
    return Width == 0 || Height == 0;
  const std::int64_t pixels = Width * Height;
  if (pixels > kPictureBudgetPixels) return false;
  return pixels == 0 || Count <= kPictureBudgetPixels / pixels;
}

// What one picture costs beside its pixels: its own header and the block
// that holds its pixels. Cells cut from a strip are pictures of their own, so
// a small strip cut into a million narrow cells would take hundreds of
// megabytes that their pixels alone do not show.
inline constexpr std::int64_t kPictureOverheadBytes = 1024;

// True when Count cells of Width x Height, each a picture of its own, fit in
// the budget together, each counted with its overhead.
constexpr bool FitsPictureBudgetAsCells(std::int64_t Width, std::int64_t Height,
                                        std::int64_t Count) {
  if (!FitsPictureBudget(Width, Height, Count)) return false;
  const std::int64_t each = Width * Height * 4 + kPictureOverheadBytes;
  return Count <= kPictureBudgetBytes / each;
}

}  // namespace glimra
