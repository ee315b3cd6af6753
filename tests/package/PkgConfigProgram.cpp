// Built by scripts/example-test.sh with nothing but `pkg-config --cflags
// --libs glimra`: the installed headers, archives and link order must be
// enough for a program that uses every layer, and the bitmaps compiled into
// the platform's archive must still be found.
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <string>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/statusbar/PartLayout.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  glimra::TBitmap picture;
  picture.SetSize(64, 32);
  picture.Canvas().Brush().SetColor(glimra::clWhite);
  picture.Canvas().FillRect(glimra::Rect(0, 0, 64, 32));
  std::string anchor, plain;
  std::int32_t extentX = 0, extentY = 0;
  glimra::RenderMarkup(picture.Canvas(), "<IMG src=\"res://SAMPLE\">", glimra::Rect(0, 0, 64, 32),
                       nullptr, 0, 0, false, false, false, false, true, 1.0, glimra::clBlue, anchor,
                       plain, extentX, extentY);
  const std::int32_t widths[] = {40, 60};
  if (extentX <= 0 || picture.Image().pixel(2, 2) == qRgb(255, 255, 255) ||
      glimra::PartEdges(widths).size() != 2) {
    std::fprintf(stderr, "res://SAMPLE was not drawn (extent %d x %d)\n", extentX, extentY);
    return 1;
  }
  return 0;
}
