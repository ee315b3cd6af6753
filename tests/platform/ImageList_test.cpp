/*
 * Checks how an image list cuts bitmaps into cells of one size, draws them by index and hands them
 * back as bitmaps. Colours go in through Strip and Add, come out through Draw or GetBitmap, and
 * are compared pixel by pixel with Row. The cell size has to be set before anything is added,
 * because changing it empties the list. The last test covers the memory limit for the cells of one
 * strip.
 */
#include "glimra/platform/ImageList.h"

#include <gtest/gtest.h>

#include <vector>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/PictureBudget.h"

namespace glimra {
namespace {

const QRgb R = qRgb(255, 0, 0);
const QRgb G = qRgb(0, 255, 0);
const QRgb B = qRgb(0, 0, 255);
const QRgb W = qRgb(255, 255, 255);
const QRgb K = qRgb(0, 0, 0);

// A strip of solid cells of 2 x 2 pixels, one colour each.
void Strip(TBitmap& bitmap, const std::vector<QRgb>& colours, int cell = 2) {
  // The cell argument is both width and height: three colours at the default 2 give a picture of 6
  // by 2. A cell of 1 gives pictures smaller than the fixture's list cells.
  QImage image(cell * static_cast<int>(colours.size()), cell, QImage::Format_RGB32);
  for (int i = 0; i < static_cast<int>(colours.size()); ++i)
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) image.setPixel(i * cell + x, y, colours[i]);
  bitmap.SetImage(image);
}

// Returns the row over the full width, so comparing it with a vector checks the bitmap's width as
// well.
std::vector<QRgb> Row(TBitmap& bitmap, int y) {
  const QImage& image = bitmap.Image();
  std::vector<QRgb> out;
  for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y));
  return out;
}

class ImageListTest : public ::testing::Test {
 protected:
  ImageListTest() {
    list_.SetWidth(2);
    list_.SetHeight(2);
    // Room for four cells side by side on a white ground.
    canvas_.SetSize(8, 2);
  }
  TImageList list_{nullptr};
  TBitmap canvas_;
};

TEST(TCustomImageList, SizesDefaultTo16AndAChangeClears) {
  TImageList list(nullptr);
  EXPECT_EQ(list.Width(), 16);
  EXPECT_EQ(list.Height(), 16);
  EXPECT_EQ(list.ClassName(), "TImageList");
  TBitmap strip;
  strip.SetSize(32, 16);
  EXPECT_EQ(list.Add(strip, nullptr), 0);
  // Setting the width it already has is no change, so both cells cut from the 32 pixel strip
  // survive.
  list.SetWidth(16);
  EXPECT_EQ(list.Count(), 2);
  list.SetHeight(8);
  EXPECT_EQ(list.Count(), 0);
  // Refused sizes must leave the previous ones in force, as the width check at the end confirms.
  for (int bad : {0, -1, 32769}) {
    EXPECT_THROW(list.SetWidth(bad), EInvalidOperation);
    EXPECT_THROW(list.SetHeight(bad), EInvalidOperation);
  }
  try {
    list.SetWidth(0);
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Invalid image size");
  }
  EXPECT_EQ(list.Width(), 16);
}

TEST_F(ImageListTest, AddCutsAStripIntoCellsLeftToRight) {
  TBitmap strip;
  Strip(strip, {R, G, B});
  EXPECT_EQ(list_.Add(strip, nullptr), 0);
  EXPECT_EQ(list_.Count(), 3);
  // Five pixels wide: two whole cells, the odd column is dropped.
  QImage five(5, 2, QImage::Format_RGB32);
  five.fill(K);
  strip.SetImage(five);
  // Add returns the index of the first new cell, here 3 because three were present, and not the
  // number added.
  EXPECT_EQ(list_.Add(strip, nullptr), 3);
  EXPECT_EQ(list_.Count(), 5);
  TBitmap empty;
  // An empty bitmap yields no cell, which is reported as -1 instead of an index.
  EXPECT_EQ(list_.Add(empty, nullptr), -1);
  EXPECT_EQ(list_.Count(), 5);

  for (int i = 0; i < 4; ++i) list_.Draw(canvas_.Canvas(), 2 * i, 0, i);
  EXPECT_EQ(Row(canvas_, 1), (std::vector<QRgb>{R, R, G, G, B, B, K, K}));
}

TEST_F(ImageListTest, NarrowPicturesAndMasksLeaveTheBackground) {
  TBitmap narrow;
  Strip(narrow, {R}, 1);
  // A picture narrower than a cell still makes one cell. It sits in the top left corner and the
  // rest stays transparent, so on the canvas just one pixel of row 0 turns red.
  EXPECT_EQ(list_.Add(narrow, nullptr), 0);
  TBitmap picture;
  Strip(picture, {G});
  TBitmap mask;
  mask.SetSize(2, 2);  // white: transparent everywhere ...
  mask.Canvas().Brush().SetColor(clBlack);
  mask.Canvas().FillRect(Rect(0, 0, 1, 2));  // ... but the left column
  EXPECT_EQ(list_.Add(picture, &mask), 1);

  list_.Draw(canvas_.Canvas(), 0, 0, 0);
  list_.Draw(canvas_.Canvas(), 2, 0, 1);
  EXPECT_EQ(Row(canvas_, 0), (std::vector<QRgb>{R, W, G, W, W, W, W, W}));
  EXPECT_EQ(Row(canvas_, 1), (std::vector<QRgb>{W, W, G, W, W, W, W, W}));
}

TEST_F(ImageListTest, DrawsNothingOutsideTheListAndGreysWhenDisabled) {
  TBitmap strip;
  Strip(strip, {R});
  list_.Add(strip, nullptr);
  // Below the first index, equal to the count, and the largest int: each is ignored without an
  // error.
  for (int index : {-1, 1, 2147483647}) list_.Draw(canvas_.Canvas(), 0, 0, index);
  EXPECT_EQ(Row(canvas_, 0), std::vector<QRgb>(8, W));

  list_.Draw(canvas_.Canvas(), 0, 0, 0, false);
  const QRgb grey = Row(canvas_, 0)[0];
  EXPECT_EQ(qRed(grey), qGreen(grey));
  EXPECT_EQ(qGreen(grey), qBlue(grey));
  // The disabled picture is paler than a plain conversion to grey, which gives qGray(R) = 255 * 11
  // / 32 = 87, but it is not white.
  EXPECT_GT(qRed(grey), qGray(R));
  EXPECT_LT(qRed(grey), 255);
}

TEST_F(ImageListTest, GetBitmapSizesToTheCellOverWhite) {
  TBitmap narrow;
  Strip(narrow, {B}, 1);
  list_.Add(narrow, nullptr);
  TBitmap out;
  out.SetSize(5, 5);
  // A black brush and a black picture show that GetBitmap lays its own white ground instead of
  // using the target's brush, and that it leaves that brush as it was.
  out.Canvas().Brush().SetColor(clBlack);
  out.Canvas().FillRect(Rect(0, 0, 5, 5));
  list_.GetBitmap(0, out);
  EXPECT_EQ(out.Width(), 2);
  EXPECT_EQ(out.Height(), 2);
  EXPECT_EQ(Row(out, 0), (std::vector<QRgb>{B, W}));
  EXPECT_EQ(Row(out, 1), (std::vector<QRgb>{W, W}));
  EXPECT_EQ(out.Canvas().Brush().Color(), clBlack);

  // An index outside the list gives a blank white cell, so nothing of the earlier picture remains.
  list_.GetBitmap(7, out);
  EXPECT_EQ(Row(out, 0), (std::vector<QRgb>{W, W}));
}

// Tall cells cut from a wide strip would multiply its memory; together the
// cells of one strip stay within the picture budget.
TEST(TCustomImageList, CellsBeyondTheBudgetAreRefusedAndTheListKept) {
  TImageList list(nullptr);
  list.SetWidth(1);
  list.SetHeight(16384);
  TBitmap strip;
  strip.SetSize(2, 1);
  ASSERT_EQ(list.Add(strip, nullptr), 0);
  // The strip itself is tiny; what counts is the cell height of 16384. At four bytes a pixel a
  // cell takes 64 KB, and 1025 of them pass 64 MB.
  strip.SetSize(1025, 1);  // 1025 cells of 64 KB: just over the budget
  try {
    list.Add(strip, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
  EXPECT_EQ(list.Count(), 2);

  // Narrow cells each cost a picture beside their pixels: 64 bytes of
  // pixels and 1 KB of overhead a cell.
  list.SetHeight(16);
  // A cell of 1 by 16 pixels has 64 bytes of pixels, so it costs 1088 with the overhead. The
  // division rounds down, which makes this the largest count that fits; one more must be refused.
  const std::int32_t most = static_cast<std::int32_t>(kPictureBudgetBytes / (64 + 1024));
  strip.SetSize(most + 1, 1);
  EXPECT_THROW(list.Add(strip, nullptr), EInvalidGraphic);
  EXPECT_EQ(list.Count(), 0);
  strip.SetSize(most, 1);
  EXPECT_EQ(list.Add(strip, nullptr), 0);
  EXPECT_EQ(list.Count(), most);
}

}  // namespace
}  // namespace glimra
