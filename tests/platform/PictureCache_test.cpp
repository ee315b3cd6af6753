/*
 * Checks that the picture cache decodes a file or resource once, notices changed files, stays
 * within its capacity and refuses what it cannot or should not read. The tests write small
 * pictures to a temporary directory, ask for them through FromFile or FromImageFile, and use
 * Decodes() to tell a cached answer from a fresh one. Further tests cover bitmaps sharing the
 * cache of the GUI thread and the arithmetic of the picture budget.
 */
#include "glimra/platform/PictureCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/SysUtils.h"
#include "support/BmpBuilder.h"

namespace glimra {
namespace {

// A solid 24-bit bitmap file of the given size and colour.
std::vector<std::uint8_t> SolidFile(int width, int height, std::uint8_t red) {
  test::BmpFile f;
  f.width = width;
  f.height = height;
  // Rows of a BMP file are padded to a multiple of four bytes: a width of 5 needs 15 bytes and
  // takes 16.
  const int stride = (width * 3 + 3) / 4 * 4;
  for (int y = 0; y < height; ++y) {
    // A pixel is stored as blue, green, red, so the red value comes last.
    for (int x = 0; x < width; ++x) f.pixels.insert(f.pixels.end(), {0, 0, red});
    // After row y the data must be y + 1 full strides long; growing it to that length adds the
    // zero padding.
    f.pixels.resize(static_cast<std::size_t>(stride * (y + 1)), 0);
  }
  return f.Bytes();
}

class PictureCacheTest : public ::testing::Test {
 protected:
  // Opening for writing empties an existing file, so the same name can be used for a changed
  // picture. The file closes on return, which puts the bytes on disk before the path is used.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const QString path = dir_.filePath(QString::fromStdString(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path.toStdString();
  }
  // Moves the file's modification time, as an editor saving it later would.
  void Touch(const std::string& path, int seconds) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Two writes in quick succession may carry the same time stamp, so the time is set explicitly
    // instead of waiting for the clock.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                                 QFileDevice::FileModificationTime));
  }

  QTemporaryDir dir_;
};

TEST_F(PictureCacheTest, DecodesAFileOnceUntilItChanges) {
  TPictureCache cache;
  const std::string path = Write("a.bmp", SolidFile(4, 2, 200));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.FromFile(path).pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(cache.Decodes(), 1);

  // Another size is another file.
  Write("a.bmp", SolidFile(5, 2, 100));
  EXPECT_EQ(cache.FromFile(path).size(), QSize(5, 2));
  EXPECT_EQ(cache.Decodes(), 2);
  // The same size, written later.
  Write("a.bmp", SolidFile(5, 2, 50));
  Touch(path, 10);
  EXPECT_EQ(cache.FromFile(path).pixel(0, 0), qRgb(50, 0, 0));
  EXPECT_EQ(cache.Decodes(), 3);
  // The newer versions replaced the older ones under the same path instead of piling up beside
  // them.
  EXPECT_EQ(cache.Count(), 1u);
}

TEST_F(PictureCacheTest, RemembersAFileThatIsNoBitmapUntilItChanges) {
  TPictureCache cache;
  const std::string path = Write("text.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'B', 'M', 'P'});
  for (int i = 0; i < 3; ++i) {
    try {
      cache.FromFile(path);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
  }
  // The failed attempt counts as one decode, and its refusal is remembered: the later calls throw
  // without decoding again.
  EXPECT_EQ(cache.Decodes(), 1);
  Write("text.bmp", SolidFile(1, 1, 10));
  EXPECT_EQ(cache.FromFile(path).size(), QSize(1, 1));
}

TEST_F(PictureCacheTest, DropsTheLeastRecentlyUsedBeyondItsCapacity) {
  const std::string a = Write("a.bmp", SolidFile(16, 16, 1));
  const std::string b = Write("b.bmp", SolidFile(16, 16, 2));
  const std::string c = Write("c.bmp", SolidFile(16, 16, 3));
  // Room for two 1 KB pictures and their keys, not three.
  TPictureCache cache(2 * (16 * 16 * 4 + 200));
  cache.FromFile(a);
  cache.FromFile(b);
  // Using a again makes b the one unused for longest, so c pushes out b although a was loaded
  // first.
  cache.FromFile(a);
  cache.FromFile(c);  // b goes
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_LE(cache.Bytes(), 2 * (16 * 16 * 4 + 200));
  cache.FromFile(a);
  cache.FromFile(c);
  EXPECT_EQ(cache.Decodes(), 3);
  cache.FromFile(b);
  EXPECT_EQ(cache.Decodes(), 4);
}

// Three pictures that do not fit together, asked for in turn as the panels
// of a bar repainted over and over: each is decoded at most twice, then one
// stays cached and the others are refused unread until their files change.
TEST_F(PictureCacheTest, PicturesThatCannotStayTogetherAreDecodedAtMostTwice) {
  const std::vector<std::string> paths = {Write("a.bmp", SolidFile(16, 16, 1)),
                                          Write("b.bmp", SolidFile(16, 16, 2)),
                                          Write("c.bmp", SolidFile(16, 16, 3))};
  TPictureCache cache(16 * 16 * 4 + 200);  // one at a time
  std::vector<int> refused(paths.size(), 0);
  for (int paint = 0; paint < 50; ++paint) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      try {
        // Each picture has its own red value, so a mix-up between the paths would show.
        EXPECT_EQ(cache.FromFile(paths[i]).pixel(0, 0), qRgb(static_cast<int>(i) + 1, 0, 0));
      } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Bitmap image is not valid");
        ++refused[i];
      }
    }
  }
  EXPECT_LE(cache.Decodes(), 2 * static_cast<std::int64_t>(paths.size()));
  // Two rounds of decoding leave 48 of the 50 paints, in which a and b are refused while c answers
  // from the cache. The bound of 45 leaves some slack.
  EXPECT_GT(refused[0], 45);
  EXPECT_GT(refused[1], 45);
  EXPECT_EQ(refused[2], 0) << "the last one stays";

  // A changed file is a new picture.
  Write("a.bmp", SolidFile(16, 16, 9));
  Touch(paths[0], 10);
  EXPECT_EQ(cache.FromFile(paths[0]).pixel(0, 0), qRgb(9, 0, 0));
  // Clearing also forgets the refusals: b was turned away before and is decoded again although its
  // file has not changed.
  cache.Clear();
  EXPECT_EQ(cache.FromFile(paths[1]).pixel(0, 0), qRgb(2, 0, 0));
}

// Pictures read with Qt's readers are held to the same bound.
TEST_F(PictureCacheTest, QtPicturesThatCannotStayTogetherAreDecodedAtMostTwice) {
  std::vector<std::string> paths;
  for (int i = 1; i <= 3; ++i) {
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(qRgba(i, 0, 0, 255));
    const std::string path = dir_.path().toStdString() + "/" + std::to_string(i) + ".png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    paths.push_back(path);
  }
  TPictureCache cache(16 * 16 * 4 + 200);
  int refused = 0;
  for (int paint = 0; paint < 50; ++paint) {
    for (const std::string& path : paths) {
      try {
        cache.FromImageFile(path);
      } catch (const EInvalidGraphic&) {
        ++refused;
      }
    }
  }
  EXPECT_LE(cache.Decodes(), 2 * static_cast<std::int64_t>(paths.size()));
  // Two of the three pictures are refused in 48 paints, which makes 96.
  EXPECT_GT(refused, 90);
}

// Small pictures cost little to decode again: pushed out as often as room
// asks, they are never refused for it.
TEST_F(PictureCacheTest, SmallPicturesAreDecodedAgainAsOftenAsTheyArePushedOut) {
  std::vector<std::string> paths;
  for (int i = 0; i < 80; ++i)
    paths.push_back(Write("s" + std::to_string(i) + ".bmp", SolidFile(16, 16, 5)));
  // Room for some 70 of them; each under a sixty-fourth of the cache.
  TPictureCache cache(TPictureCache::kLargeShare * (16 * 16 * 4 + 200));
  for (int paint = 0; paint < 4; ++paint)
    for (const std::string& path : paths) EXPECT_EQ(cache.FromFile(path).size(), QSize(16, 16));
  // Reading 80 pictures in a fixed order through room for about 70 pushes each one out before its
  // next turn, so all 320 requests decode.
  EXPECT_EQ(cache.Decodes(), 4 * 80);
}

TEST_F(PictureCacheTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
  TPictureCache cache;
  const std::string pipe = dir_.filePath("pipe.bmp").toStdString();
  // Opening a pipe for reading normally blocks until someone writes to it, and nobody does here.
  // The kind of file therefore has to be known before an ordinary open.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), pipe, dir_.path().toStdString()}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(cache.FromFile(path), EInvalidGraphic);
  }
  const std::string missing = dir_.filePath("none.bmp").toStdString();
  // A missing file is a different error from an unsuitable one, and its message names the path.
  try {
    cache.FromFile(missing);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\"");
  }
  EXPECT_EQ(cache.Decodes(), 0);
}

TEST_F(PictureCacheTest, AFileBeyondTheBudgetIsRefusedUnread) {
  // Sparse: two gigabytes on paper, nothing on disk.
  const std::string path = Write("huge.bmp", SolidFile(1, 1, 1));
  // The start of the file is still a valid 1 by 1 bitmap, so the refusal can come only from the
  // size of the file.
  ASSERT_TRUE(QFile::resize(QString::fromStdString(path), std::int64_t{2} << 30));
  TPictureCache cache;
  EXPECT_THROW(cache.FromFile(path), EInvalidGraphic);
  EXPECT_EQ(cache.Decodes(), 0);
}

TEST_F(PictureCacheTest, ResourcesAreDecodedOnceInAnyCase) {
  TPictureCache cache;
  const QImage first = cache.FromResource("SAMPLE");
  // Equal images alone would not prove a cache hit, as QImage compares contents; the decode count
  // does.
  EXPECT_EQ(cache.FromResource("sample"), first);
  EXPECT_EQ(cache.Decodes(), 1);
  EXPECT_THROW(cache.FromResource("NOPE"), EResNotFound);
}

TEST_F(PictureCacheTest, BitmapsOfTheGuiThreadShareTheCache) {
  const std::string path = Write("shared.bmp", SolidFile(3, 3, 7));
  TPictureCache& shared = TPictureCache::Shared();
  // The shared cache outlives single tests, so the check counts from its present value instead of
  // from zero.
  const std::int64_t before = shared.Decodes();
  TBitmap one, two;
  one.LoadFromFile(path);
  two.LoadFromFile(path);
  EXPECT_EQ(shared.Decodes(), before + 1);
  // Drawing on one bitmap leaves the cached picture and the other alone.
  one.Canvas().Brush().SetColor(clWhite);
  // Both bitmaps came from one decoded picture, so drawing must first give this one pixels of its
  // own.
  one.Canvas().FillRect(Rect(0, 0, 3, 3));
  EXPECT_EQ(two.Image().pixel(0, 0), qRgb(7, 0, 0));
  EXPECT_EQ(shared.FromFile(path).pixel(0, 0), qRgb(7, 0, 0));
}

TEST(PictureBudget, CountsEveryPictureWithoutOverflow) {
  static_assert(kPictureBudgetBytes <= std::int64_t{256} * 1024 * 1024);
  struct TCase {
    std::int64_t Width, Height, Count;
    bool Fits;
  };
  const std::int64_t side = 4096;
  // At four bytes a pixel, 4096 by 4096 is exactly 64 MB and fits, while one more row does not. A
  // zero side costs nothing whatever the other is, and negative values are refused. Two sides of
  // 2^31 make 2^62 pixels, or 2^64 bytes, which would wrap to 0 in 64 bits and seem to fit if it
  // were simply multiplied out.
  for (const TCase& c : std::vector<TCase>{
           {side, side, 1, true},
           {side, side + 1, 1, false},
           {side, side, 2, false},
           {1, 16384, 1024, true},
           {1, 16384, 1025, false},
           {0, std::int64_t{1} << 40, 5, true},
           {-1, 1, 1, false},
           {1, 1, -1, false},
           {std::int64_t{1} << 31, std::int64_t{1} << 31, 1, false},
           {1, 1, std::int64_t{1} << 40, false},
       }) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << "*" << c.Count);
    EXPECT_EQ(FitsPictureBudget(c.Width, c.Height, c.Count), c.Fits);
  }
}

}  // namespace
}  // namespace glimra
