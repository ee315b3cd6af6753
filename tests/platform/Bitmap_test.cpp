/*
 * Exercises TBitmap through its canvas and reads the outcome back from the QImage. Sizes, drawing,
 * PNG output, loading from files and resources, and assignment each get a test. Failures are
 * checked by exception type and exact text, and several tests then look at the bitmap again to see
 * that a refused call left it as it was.
 */
#include "glimra/platform/Bitmap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <limits>

#include "glimra/platform/Graphics.h"
#include "glimra/platform/Resources.h"
#include "glimra/platform/SysUtils.h"
#include "support/Pictures.h"

namespace glimra {
namespace {

// QRgb keeps red in the third byte and alpha in the top one, while TColor has red in the lowest
// byte, so the expected pixels cannot be written as TColor values.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;

// E is named by the caller and F is deduced. An exception of another type is not caught here and
// fails the test through gtest; one derived from E is accepted.
template <typename E, typename F>
void ExpectError(F action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no error";
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

void Paint(TBitmap& bitmap, const TRect& rect, TColor color) {
  bitmap.Canvas().Brush().SetColor(color);
  bitmap.Canvas().FillRect(rect);
}

TEST(Bitmap, NewSizesAreFilledWhiteAndDrawingShows) {
  TBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_TRUE(bitmap.Image().isNull());
  bitmap.SetWidth(4);
  // One side is still 0, so there is no picture until the height is set too.
  EXPECT_TRUE(bitmap.Empty());
  bitmap.SetHeight(3);
  ASSERT_EQ(bitmap.Image().size(), QSize(4, 3));
  EXPECT_EQ(bitmap.Image().pixel(3, 2), kWhite);
  EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB32);

  Paint(bitmap, Rect(0, 0, 2, 1), clRed);
  EXPECT_EQ(bitmap.Image().pixel(1, 0), kRed);
  // FillRect leaves out the right and bottom edges: a rectangle from 0 to 2 colours columns 0 and
  // 1 only.
  EXPECT_EQ(bitmap.Image().pixel(2, 0), kWhite);
  // Drawing goes on after the picture was read, and a new size starts white.
  Paint(bitmap, Rect(3, 2, 4, 3), clRed);
  EXPECT_EQ(bitmap.Image().pixel(3, 2), kRed);
  bitmap.SetSize(5, 3);
  EXPECT_EQ(bitmap.Image().pixel(1, 0), kWhite);
  Paint(bitmap, Rect(4, 2, 5, 3), clRed);
  EXPECT_EQ(bitmap.Image().pixel(4, 2), kRed);
}

TEST(Bitmap, DrawingOnAnEmptyBitmapGoesNowhere) {
  TBitmap bitmap;
  Paint(bitmap, Rect(0, 0, 10, 10), clRed);
  bitmap.Canvas().TextOut(0, 0, "text");
  // Measuring text must work without a picture, since it depends on the font and not on the
  // pixels.
  EXPECT_GT(bitmap.Canvas().TextWidth("text"), 0);
  EXPECT_TRUE(bitmap.Image().isNull());
}

TEST(Bitmap, RefusesSizesBeyondTheLimit) {
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  // The last pair has a product far beyond 32 bits, so a limit check that multiplied as int would
  // overflow.
  for (auto size : {std::pair{-1, 5}, std::pair{5, -1}, std::pair{8193, 8192},
                    std::pair{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}}) {
    SCOPED_TRACE(size.first);
    ExpectError<EOutOfResources>([&] { bitmap.SetSize(size.first, size.second); },
                                 "Out of system resources");
  }
  // A refused size must leave the old one in force.
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 2);
}

TEST(Bitmap, SavesAsPng) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("picture.png").toStdString();
  TBitmap bitmap;
  ExpectError<EInvalidGraphic>([&] { bitmap.SaveToPngFile(path); }, "Cannot save an empty bitmap");
  bitmap.SetSize(6, 4);
  Paint(bitmap, Rect(1, 1, 3, 2), clRed);
  bitmap.SaveToPngFile(path);
  EXPECT_EQ(test::DifferingPixels(QImage(QString::fromStdString(path)), bitmap.Image()), 0);
  const std::string unwritable = dir.filePath("missing/picture.png").toStdString();
  // A full disk, a device or a pipe is an error, not a picture written.
  const std::string pipe = dir.filePath("pipe.png").toStdString();
  // Opening a pipe for writing normally blocks until someone reads it, and nobody does here, so a
  // save that simply opened the path would hang the test.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The three places fail differently: the first has no parent folder, /dev/full opens but refuses
  // the data when it is written, and the pipe is no regular file. The caller sees the same message
  // for each.
  for (const std::string& place : {unwritable, std::string("/dev/full"), pipe}) {
    ExpectError<Exception>([&] { bitmap.SaveToPngFile(place); },
                           "Cannot create file \"" + place + "\"");
  }
}

TEST(Bitmap, LoadingReportsMissingAndInvalidSources) {
  QTemporaryDir dir;
  TBitmap bitmap;
  const std::string missing = dir.filePath("none.bmp").toStdString();
  ExpectError<EFOpenError>([&] { bitmap.LoadFromFile(missing); },
                           "Cannot open file \"" + missing + "\"");
  const QString text = dir.filePath("text.bmp");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a bitmap");
  // Closing flushes the buffered bytes; before that the loader could find an empty file.
  file.close();
  ExpectError<EInvalidGraphic>([&] { bitmap.LoadFromFile(text.toStdString()); },
                               "Bitmap image is not valid");
  ExpectError<EResNotFound>([&] { bitmap.LoadFromResourceName(HInstance, "NOPE"); },
                            "Resource NOPE not found");
  EXPECT_TRUE(bitmap.Empty());
}

TEST(Bitmap, LoadsResourcesAndFiles) {
  TBitmap resource;
  resource.LoadFromResourceName(HInstance, "SAMPLE");
  ASSERT_FALSE(resource.Empty());
  EXPECT_EQ(resource.Height(), 16);

  QTemporaryDir dir;
  const QString path = dir.filePath("sample.bmp");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The resource holds a complete BMP file, so its bytes can be written out unchanged and must
  // decode to the same picture by either route.
  file.write(*FindBitmapResource("SAMPLE"));
  file.close();
  TBitmap loaded;
  loaded.SetSize(2, 2);
  loaded.Canvas().TextOut(0, 0, "x");  // a device in use is released first
  loaded.LoadFromFile(path.toStdString());
  EXPECT_EQ(loaded.Image(), resource.Image());
}

TEST(Bitmap, AssignCopiesThePicture) {
  TBitmap source;
  source.SetSize(3, 2);
  Paint(source, Rect(0, 0, 1, 1), clRed);
  TBitmap copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Image(), source.Image());
  // QImage shares its pixels between copies until one is changed, so painting the copy must detach
  // it first. Otherwise the source would turn blue at (1, 1) as well.
  Paint(copy, Rect(0, 0, 3, 2), clBlue);
  EXPECT_EQ(source.Image().pixel(1, 1), kWhite);
  TFont font;
  // A font can be passed to Assign but is no picture, so the conversion error is raised.
  EXPECT_THROW(copy.Assign(&font), EConvertError);
}

}  // namespace
}  // namespace glimra
