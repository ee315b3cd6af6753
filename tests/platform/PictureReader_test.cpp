/*
 * Feeds encoded pictures built in memory to TPictureReader and checks the format, size and pixels
 * of the QImage that comes back, or the single message with which bad input is refused. The cache
 * tests write the same kind of bytes to a temporary directory and ask TPictureCache for them by
 * path, using its decode counter to tell a remembered answer from a new decode. The last test
 * follows a picture with alpha into a TBitmap and through a canvas, where it is blended over a
 * coloured ground.
 */
#include "glimra/platform/PictureReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/BmpReader.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/PictureCache.h"
#include "glimra/platform/SysUtils.h"
#include "support/BmpBuilder.h"
#include "support/PngBuilder.h"

namespace glimra {
namespace {

// Passes when reading raises EInvalidGraphic with exactly this text. FAIL() runs if Read returns
// normally, and an exception of another type is not caught here, so it fails the calling test.
void ExpectNotValid(const QByteArray& bytes) {
  try {
    TPictureReader(bytes).Read();
    FAIL() << "read as a picture";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Bitmap image is not valid");
  }
}

TEST(PictureReader, KeepsTheAlphaOfAPngPremultiplied) {
  const QImage picture = TPictureReader(test::Encoded(test::AlphaPicture(), "PNG")).Read();
  ASSERT_EQ(picture.size(), QSize(4, 2));
  EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(picture.pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(picture.pixel(2, 0)), 0);
  // Alpha 128 has to come back unchanged, which shows that partial transparency is kept and not
  // rounded to clear or opaque.
  EXPECT_EQ(qAlpha(picture.pixel(3, 1)), 128);
}

TEST(PictureReader, OpaqueFormatsGiveRgbPictures) {
  QImage grey(8, 8, QImage::Format_RGB32);
  grey.fill(qRgb(128, 128, 128));
  const QImage jpeg = TPictureReader(test::Encoded(grey, "JPEG")).Read();
  EXPECT_EQ(jpeg.format(), QImage::Format_RGB32);
  EXPECT_EQ(jpeg.size(), QSize(8, 8));
  // JPEG is lossy, so the grey value may move a little even in a uniform picture. A tolerance of 3
  // allows 125 to 131.
  EXPECT_NEAR(qGray(jpeg.pixel(4, 4)), 128, 3);
}

TEST(PictureReader, ReadsSvgWhereQtsModuleIsInstalled) {
  // SVG support comes from a Qt plugin that may be absent, so the test is skipped rather than
  // failed there.
  if (!QImageReader::supportedImageFormats().contains("svg"))
    GTEST_SKIP() << "Qt's SVG module is not installed";
  const QByteArray svg(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"4\">"
      "<rect width=\"3\" height=\"4\" fill=\"#ff0000\"/></svg>");
  const QImage picture = TPictureReader(svg).Read();
  EXPECT_EQ(picture.size(), QSize(6, 4));
  // The rectangle covers columns 0 to 2 of 6. Column 0 must therefore be opaque red and column 5,
  // where nothing was drawn, fully transparent.
  EXPECT_EQ(picture.pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(picture.pixel(5, 0)), 0);
}

TEST(PictureReader, WindowsBitmapsAreTheOwnDecodersPictures) {
  test::BmpFile f;
  f.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  const std::vector<std::uint8_t> bytes = f.Bytes();
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
  // Comparing with the direct result of DecodeWindowsBitmap ties the two paths together: a BMP
  // must give the same image whichever way it is read.
  EXPECT_EQ(TPictureReader(data).Read(), DecodeWindowsBitmap(bytes));
  // A header the own decoder refuses stays refused.
  test::BmpFile lying = f;
  // The width field now claims 1,048,576 columns while the pixel data is still the 16 bytes above.
  lying.width = 1 << 20;
  const std::vector<std::uint8_t> bad = lying.Bytes();
  ExpectNotValid(
      QByteArray(reinterpret_cast<const char*>(bad.data()), static_cast<qsizetype>(bad.size())));
}

TEST(PictureReader, RefusesWhatNoReaderKnowsAndTruncatedPictures) {
  ExpectNotValid(QByteArray());
  ExpectNotValid(QByteArray("plain text, no picture"));
  const QByteArray png = test::Encoded(test::AlphaPicture(), "PNG");
  // The first half of a good PNG checks that an incomplete picture is refused instead of being
  // returned partly filled.
  ExpectNotValid(png.left(png.size() / 2));
}

TEST(PictureReader, AHeaderBeyondTheBudgetIsRefusedBeforeDecoding) {
  // 5000 x 5000 is within Qt's own limit but beyond the budget.
  TPictureReader reader(test::PngClaiming(5000, 5000));
  // CheckHeader is called without Read, so the refusal has to come from the claimed size. 5000 x
  // 5000 is 25,000,000 pixels, while the accepted 4096 x 4096 is 16,777,216.
  EXPECT_THROW(reader.CheckHeader(), EInvalidGraphic);
  // The largest the budget holds passes the header check.
  EXPECT_NO_THROW(TPictureReader(test::PngClaiming(4096, 4096)).CheckHeader());
}

// Gives a test its own directory and its own cache, so the decode counts start from zero. The
// cache is declared last and is thus destroyed before the directory and its files go away.
class ImageCacheTest : public ::testing::Test {
 protected:
  // Uses EXPECT_TRUE because the fatal ASSERT forms need a function returning void.
  std::string Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(test::WriteBytes(path, bytes));
    return path.toStdString();
  }
  QTemporaryDir dir_;
  TPictureCache cache;
};

TEST_F(ImageCacheTest, DecodesAPictureFileOnceBesideTheBitmapRefusal) {
  const std::string path = Write("dot.png", test::Encoded(test::AlphaPicture(), "PNG"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(qAlpha(cache.FromImageFile(path).pixel(3, 1)), 128);
  EXPECT_EQ(cache.Decodes(), 1);
  // Read as a bitmap the same file is no valid one, and the picture stays.
  EXPECT_THROW(cache.FromFile(path), EInvalidGraphic);
  EXPECT_EQ(cache.FromImageFile(path).size(), QSize(4, 2));
  // The count rises from 1 to 2 for the refused bitmap attempt, while the second picture request
  // is answered from what was kept. The two kinds of reading one path must not share an entry.
  EXPECT_EQ(cache.Decodes(), 2);
}

TEST_F(ImageCacheTest, AHugeHeaderIsRefusedUndecodedAndRemembered) {
  const std::string path = Write("huge.png", test::PngClaiming(20000, 20000));
  for (int i = 0; i < 2; ++i) {
    try {
      cache.FromImageFile(path);
      FAIL() << "a picture beyond the budget was accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    }
  }
  // The refusal comes before decoding, so the counter stays at 0 after both rounds, and the single
  // entry shows that the failure itself is stored under the path.
  EXPECT_EQ(cache.Decodes(), 0);
  EXPECT_EQ(cache.Count(), 1u);
}

TEST_F(ImageCacheTest, MissingFilesAndResourcesRaiseAsBitmapsDo) {
  EXPECT_THROW(cache.FromImageFile(dir_.filePath("none.png").toStdString()), EFOpenError);
  try {
    cache.FromImageResource(":/no/such.png");
    FAIL() << "a missing resource was found";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource :/no/such.png not found");
  }
  // Only paths in the resource system are resources.
  const std::string file = Write("dot.png", test::Encoded(test::AlphaPicture(), "PNG"));
  // This file exists on disk, yet its path does not start with ":/" and so must not be opened
  // through the resource call.
  EXPECT_THROW(cache.FromImageResource(file), EResNotFound);
}

TEST_F(ImageCacheTest, ReadsPicturesOfTheResourceSystem) {
  // The bitmaps compiled into the platform are resources like any other.
  TBitmap bitmap;
  bitmap.LoadFromResourceName(HInstance, "SAMPLE");
  const QImage picture = cache.FromImageResource(":/glimra/bitmaps/SAMPLE.bmp");
  EXPECT_EQ(picture, bitmap.Image());
  cache.FromImageResource(":/glimra/bitmaps/SAMPLE.bmp");
  // Two requests cost one decode. The bitmap loaded above for comparison does not go through this
  // cache and leaves its counter alone.
  EXPECT_EQ(cache.Decodes(), 1);
}

TEST(BitmapImage, APictureSetOnABitmapKeepsItsAlphaAndBlendsWhenDrawn) {
  TBitmap picture;
  picture.SetImage(test::AlphaPicture());
  EXPECT_EQ(picture.Image().format(), QImage::Format_ARGB32_Premultiplied);
  TBitmap target;
  target.SetSize(4, 2);
  target.Canvas().Brush().SetColor(clLime);
  target.Canvas().FillRect(TRect{0, 0, 4, 2});
  target.Canvas().Draw(0, 0, picture);
  const QImage& drawn = target.Image();
  EXPECT_EQ(drawn.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(drawn.pixel(2, 0), qRgb(0, 255, 0));
  // Source alpha is 128, so lime keeps 255 - 128 = 127 of its green and the picture adds 128 of
  // blue. The tolerance of 1 covers rounding in the blend.
  EXPECT_NEAR(qGreen(drawn.pixel(3, 1)), 127, 1);
  EXPECT_NEAR(qBlue(drawn.pixel(3, 1)), 128, 1);
  // Opaque pictures stay 32-bit RGB.
  QImage opaque(2, 2, QImage::Format_ARGB32);
  opaque.fill(Qt::red);
  // Reuses the bitmap that held an alpha picture, so the format has to follow the new image, which
  // arrives here as 24-bit RGB.
  picture.SetImage(opaque.convertToFormat(QImage::Format_RGB888));
  EXPECT_EQ(picture.Image().format(), QImage::Format_RGB32);
}

}  // namespace
}  // namespace glimra
