// Built by scripts/example-test.sh with nothing but `pkg-config --cflags
// --libs glimra`: the installed headers, archives and link order must be
// enough for a program that uses every layer, and the bitmaps compiled into
// the platform's archive must still be found.
#include <glimra/StatusBar.h>
#include <glimra/Version.h>

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <string>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (std::strcmp(glimra::version(), GLIMRA_VERSION_STR) != 0) {
    std::fprintf(stderr, "the library is %s, its header %s\n", glimra::version(),
                 GLIMRA_VERSION_STR);
    return 1;
  }
  glimra::TBitmap picture;
  picture.SetSize(64, 32);
  picture.Canvas().Brush().SetColor(glimra::clWhite);
  picture.Canvas().FillRect(glimra::Rect(0, 0, 64, 32));
  std::string anchor, plain;
  std::int32_t extentX = 0, extentY = 0;
  glimra::RenderMarkup(picture.Canvas(), "<IMG src=\"res://SAMPLE\">", glimra::Rect(0, 0, 64, 32),
                       nullptr, 0, 0, false, false, false, false, true, 1.0, glimra::clBlue, anchor,
                       plain, extentX, extentY);
  if (extentX <= 0 || picture.Image().pixel(2, 2) == qRgb(255, 255, 255)) {
    std::fprintf(stderr, "res://SAMPLE was not drawn (extent %d x %d)\n", extentX, extentY);
    return 1;
  }
  glimra::StatusBar bar;
  if (bar.addPanel("<B>Ready</B>", 120) != 0 || bar.panelCount() != 1) {
    std::fprintf(stderr, "the status bar did not take its panel\n");
    return 1;
  }
  return 0;
}
