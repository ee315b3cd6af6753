// File pictures in the panels of a bar painted again and again through real
// paint events: pictures that cannot all stay cached cost a bounded number
// of decodes, not some on every paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glimra/StatusBar.h"
#include "glimra/platform/Dialogs.h"
#include "glimra/platform/PictureCache.h"
#include "glimra/statusbar/GlimraBar.h"
#include "support/BmpBuilder.h"

namespace glimra {
namespace {

// A 4096 x 4096 run-length file of 17 KB in one colour: runs for as many
// rows as the reader asks of a file that size, then the end of the picture.
// It decodes to the whole picture budget.
std::vector<std::uint8_t> HugeRunLengthFile(QRgb colour) {
  test::BmpFile f;
  f.width = 4096;
  f.height = 4096;
  f.bitCount = 8;
  f.compression = 1;
  f.colorsUsed = 1;
  f.palette = {colour};
  for (int row = 0; row < 480; ++row) {
    for (int x = 0; x < 4096; x += 256) f.pixels.insert(f.pixels.end(), {128, 0, 128, 0});
    f.pixels.insert(f.pixels.end(), {0, 0});
  }
  f.pixels.insert(f.pixels.end(), {0, 1});
  return f.Bytes();
}

TEST(StatusBarPictures, PanelsWithPicturesThatDoNotFitTogetherDecodeEachAtMostTwice) {
  std::vector<std::string> reports;
  struct TReports {
    TReportErrorHandler previous;
    ~TReports() { SetReportErrorHandler(previous); }
  } restore{
      SetReportErrorHandler([&reports](const std::string& text) { reports.push_back(text); })};
  QTemporaryDir dir;
  QMainWindow window;
  auto* bar = new StatusBar;
  window.setStatusBar(bar);
  window.resize(500, 100);
  window.show();
  QCoreApplication::processEvents();

  TPictureCache& cache = TPictureCache::Shared();
  const std::int64_t before = cache.Decodes();
  const int files = 3;
  for (int i = 0; i < files; ++i) {
    const QString path = dir.filePath(QString("huge%1.bmp").arg(i));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::vector<std::uint8_t> bytes = HugeRunLengthFile(qRgb(40 * i, 0, 0));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();
    bar->addPanel("<IMG src=\"file://" + path + "\">", 120);
  }
  QCoreApplication::processEvents();

  for (int paint = 0; paint < 40; ++paint) {
    // A real paint of the whole bar and every panel in it.
    bar->repaint();
    QCoreApplication::processEvents();
  }
  EXPECT_LE(cache.Decodes() - before, 2 * files);
  EXPECT_LE(cache.Bytes(), TPictureCache::kDefaultCapacityBytes);
  // The last picture stays cached and drawn; the pictures refused for room
  // are reported as invalid ones are, once.
  const QImage shown = bar->grab().toImage();
  EXPECT_EQ(shown.pixel(bar->panelRect(files - 1).center()), qRgb(40 * (files - 1), 0, 0));
  EXPECT_EQ(reports.size(), 1u);
  for (const std::string& report : reports)
    EXPECT_NE(report.find("Bitmap image is not valid"), std::string::npos) << report;
}

}  // namespace
}  // namespace glimra
