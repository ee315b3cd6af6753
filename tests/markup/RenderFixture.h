/*
 * Gives markup tests a picture to render on, together with ways to measure text and to look for
 * ink. Font and canvas belong to that picture, so a font change affects both later renders and the
 * widths a test expects. Link and plain text land in members that outlive a call, so a test seeds
 * or clears them before rendering.
 */
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/WinApi.h"

namespace glimra::test {

// A white picture whose canvas has the pinned test font, black on white.
class RenderTest : public ::testing::Test {
 protected:
  explicit RenderTest(std::int32_t width = 200, std::int32_t height = 60) {
    picture.SetSize(width, height);
    Font().SetName("DejaVu Sans");
    Font().SetSize(9);
    Font().SetColor(clBlack);
    Canvas().Brush().SetColor(clWhite);
  }

  TCanvas& Canvas() { return picture.Canvas(); }
  TFont& Font() { return Canvas().Font(); }
  // A deep copy, so a snapshot taken before a render stays as it was.
  QImage Image() { return picture.Image().copy(); }

  // Width of a run as the line renderer measures it.
  std::int32_t Measure(std::string_view text) {
    // The call writes the text's extent back into this rectangle. The length is passed along
    // because a string_view need not end in a null.
    TRect r = Rect(0, 0, 1000, 100);
    DrawTextA(Canvas().Handle(), text.data(), static_cast<int>(text.size()), &r, 0x0E40);
    return r.Right - r.Left;
  }
  std::int32_t MeasuredHeight(std::string_view text) {
    TRect r = Rect(0, 0, 1000, 100);
    DrawTextA(Canvas().Handle(), text.data(), static_cast<int>(text.size()), &r, 0x0E40);
    return r.Bottom - r.Top;
  }
  std::int32_t LineHeight() { return Canvas().TextHeight("gh"); }

  struct TResult {
    bool Hit = false;
    std::int32_t ExtentX = 0;
    std::int32_t ExtentY = 0;
  };

  enum TMode { Draw, HitTest, MeasureOnly };

  // Draw leaves both the hit-test and the measure flag false; hit counts only for a test that asks
  // about links.
  TResult Render(std::string_view markup, TRect bounds, TMode mode = Draw, TPoint hit = {}) {
    TResult result;
    result.Hit = RenderMarkup(Canvas(), markup, bounds, nullptr, hit.x, hit.y, mode == HitTest,
                              mode == MeasureOnly, false, false, true, 1.0, clBlue, anchorHit,
                              plainText, result.ExtentX, result.ExtentY);
    return result;
  }

  // Lowest row with a non-white pixel between columns [x0, x1); -1 when none.
  int LowestInk(const QImage& image, int x0, int x1) {
    // Scans upwards, so the first hit is the lowest row. Any shade other than pure white is ink,
    // smoothed glyph edges included.
    for (int y = image.height() - 1; y >= 0; --y) {
      for (int x = std::max(0, x0); x < std::min(x1, image.width()); ++x) {
        if (image.pixel(x, y) != qRgb(255, 255, 255)) return y;
      }
    }
    return -1;
  }

  TBitmap picture;
  std::string anchorHit;
  std::string plainText;
};

}  // namespace glimra::test
