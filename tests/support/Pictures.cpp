/*
 * Compares pictures by their ARGB32 pixels, so that a different storage format does not count as a
 * difference. The reference check loads a PNG and counts differing pixels; when regenerating it
 * writes the picture and succeeds without comparing. The helper for shown widgets cuts a widget's
 * part out of a grab of its whole window.
 */
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QScreen>

namespace glimra::test {

namespace {
QImage Normalised(const QImage& image) {
  return image.convertToFormat(QImage::Format_ARGB32);
}
}  // namespace

int DifferingPixels(const QImage& a, const QImage& b) {
  // Unequal sizes count as both areas together: 4 x 2 against 1 x 1 gives 9. Two null pictures
  // give 0.
  if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
  const QImage x = Normalised(a), y = Normalised(b);
  int count = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) count += x.pixel(col, row) != y.pixel(col, row);
  return count;
}

QImage ShownPicture(const QWidget& widget) {
  const QWidget* top = widget.window();
  const QImage whole = top->screen()->grabWindow(top->winId()).toImage();
  const QRect area(widget.mapTo(top, QPoint(0, 0)), widget.size());
  return whole.copy(area).convertToFormat(QImage::Format_ARGB32);
}

std::string DataPath(const std::string& name) {
  return std::string(GLIMRA_TEST_DATA) + "/" + name;
}

::testing::AssertionResult MatchesReference(const QImage& image, const std::string& name) {
  const QString path = QString::fromStdString(std::string(GLIMRA_REFERENCE_DIR) + "/" + name);
  if (qEnvironmentVariable("GLIMRA_REGENERATE") == "1") {
    Normalised(image).save(path + ".png");
    return ::testing::AssertionSuccess() << "regenerated";
  }
  const QImage reference(path + ".png");
  // A missing or unreadable file gives a null picture, reported apart from a mismatch.
  if (reference.isNull())
    return ::testing::AssertionFailure() << "no reference picture " << path.toStdString()
                                         << ".png; run scripts/regenerate-references.sh";
  const int differing = DifferingPixels(image, reference);
  if (differing == 0) return ::testing::AssertionSuccess();
  Normalised(image).save(path + "-FAILED.png");
  return ::testing::AssertionFailure() << differing << " pixels differ from " << path.toStdString()
                                       << ".png; see " << path.toStdString() << "-FAILED.png";
}

}  // namespace glimra::test
