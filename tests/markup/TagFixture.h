/*
 * Applies single tags to a white 120 by 40 picture. Apply puts the markup and the pass into the
 * line context and hands it to ApplyTag together with the canvas, state and values. All of these
 * live as long as the test, so one Apply builds on what the last one left.
 */
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/markup/RenderState.h"
#include "glimra/markup/TagStep.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"

namespace glimra::test {

// One tag step on a small white picture, with the render state as the
// document renderer sets it up at entry.
class TagStepTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kWidth = 120;
  static constexpr std::int32_t kHeight = 40;

  TagStepTest() : state(anchorHit, plainText, extentX) {
    picture.SetSize(kWidth, kHeight);
    state.Bounds = Rect(0, 0, kWidth, kHeight);
    state.BaseFont.Assign(&Canvas().Font());
    state.BaseBrushColor = Canvas().Brush().Color();
    line.Area = Rect(1, 0, kWidth, kHeight);
    line.WorkRect = line.Area;
  }

  TCanvas& Canvas() { return picture.Canvas(); }
  TFont& Font() { return Canvas().Font(); }

  enum TPass { Measure, Draw };

  void Apply(std::string_view markup, TPass pass = Measure) {
    line.Markup = markup;
    // Without a ">" this is npos, which is how an unterminated tag is tested.
    line.TagEnd = markup.find('>');
    line.MeasureMode = pass == Measure;
    ApplyTag(Canvas(), state, values, line);
  }

  QRgb Pixel(int x, int y) { return picture.Image().pixel(x, y); }
  static QRgb Rgb(TColor color) { return ColorToQColor(color).rgb(); }

  // Declared before state, whose constructor takes all three: members are initialised in
  // declaration order.
  std::string anchorHit;
  std::string plainText;
  std::int32_t extentX = 0;
  TBitmap picture;
  TRenderState state;
  TLineValues values;
  TLineContext line;
};

}  // namespace glimra::test
