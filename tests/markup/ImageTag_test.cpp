/*
 * Runs image tags through three layers and checks the sizes, positions and pixels that come out.
 * The first fixture keeps one render state, one set of line values and one line context, and hands
 * them to ApplyImageTag again and again; since each tag moves the pen and widens the line, a case
 * that needs a new line has to call StartLine first. The shell icon tests compare DrawShellIcon
 * with direct drawing from the system image list. The last group sends whole markup through
 * RenderMarkup, where line breaks, reference pictures and the shared picture cache come into play.
 */
#include "glimra/markup/ImageTag.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/ImageList.h"
#include "glimra/platform/PictureCache.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/platform/SysUtils.h"
#include "support/BmpBuilder.h"
#include "support/Pictures.h"

namespace glimra {
namespace {

// qRgb sets the alpha to 255, and the tests compare whole QRgb values, alpha included.
const QRgb R = qRgb(255, 0, 0);
const QRgb G = qRgb(0, 255, 0);
const QRgb B = qRgb(0, 0, 255);
const QRgb W = qRgb(255, 255, 255);

// A strip of solid 16 x 16 cells, one colour each.
void SolidStrip(TBitmap& bitmap, const std::vector<QRgb>& colours, int width = 16,
                int height = 16) {
  // Cell i covers the columns from i * width to i * width + width - 1, so with three colours and
  // the default size the strip is 48 x 16 and the third cell starts at column 32.
  QImage image(width * static_cast<int>(colours.size()), height, QImage::Format_RGB32);
  for (int i = 0; i < static_cast<int>(colours.size()); ++i)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.setPixel(i * width + x, y, colours[i]);
  bitmap.SetImage(image);
}

// Opening for writing only truncates, so a second call with the same name replaces the file's
// contents; the cache test relies on this. The file is closed when the function returns, so all
// bytes are written out before a caller uses the path.
std::string WriteFile(const QTemporaryDir& dir, const std::string& name,
                      const std::vector<std::uint8_t>& bytes) {
  const std::string path = dir.path().toStdString() + "/" + name;
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

// A 5 x 3 bitmap file: red on the left column, blue elsewhere.
std::vector<std::uint8_t> SmallBitmapFile() {
  test::BmpFile f;
  f.width = 5;
  f.height = 3;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Each row is the same, so the order in which the file stores its rows makes no difference
      // to what the tests expect.
      const QRgb c = x == 0 ? R : B;
      f.pixels.insert(f.pixels.end(),
                      {static_cast<std::uint8_t>(qBlue(c)), static_cast<std::uint8_t>(qGreen(c)),
                       static_cast<std::uint8_t>(qRed(c))});
    }
    f.pixels.push_back(0);  // rows of 15 bytes padded to 16
  }
  return f.Bytes();
}

// One image tag on a white picture, with the line as the line renderer
// hands it over at the start of a line.
class ImageTagTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kWidth = 200;
  static constexpr std::int32_t kHeight = 60;

  // The area starts at (10, 4) and not at the origin, so a position that leaves out the area's
  // left or top shows up as a wrong pixel. The strip becomes three list entries: 0 is red, 1 is
  // green and 2 is blue.
  ImageTagTest() : state(anchorHit, plainText, extentX) {
    picture.SetSize(kWidth, kHeight);
    Canvas().Font().SetName("DejaVu Sans");
    TBitmap strip;
    SolidStrip(strip, {R, G, B});
    images.Add(strip, nullptr);
    state.Images = &images;
    state.Bounds = Rect(0, 0, kWidth, kHeight);
    line.Area = Rect(10, 4, kWidth, kHeight);
    StartLine();
    EXPECT_TRUE(dir.isValid());
    bitmapFile = WriteFile(dir, "small.bmp", SmallBitmapFile());
  }

  TCanvas& Canvas() { return picture.Canvas(); }
  std::int32_t TextHeight() { return Canvas().TextHeight("gh"); }

  // Puts back what a tag changes on its line: the pen, the deferral mark, the width, the height,
  // the alignment offset and the hit. The render state, including scale and anchor, and the pixels
  // already drawn stay as they are. The height begins at that of the font set at the time of the
  // call.
  void StartLine() {
    line.WorkRect = line.Area;
    line.ImageDeferred = false;
    values.LineWidth = 0;
    values.LineHeight = TextHeight();
    values.ValignOffset = 0;
    values.LineHit = false;
  }

  enum TPass { Measure, Draw };

  // Applies one tag to the line as it stands, so two calls in a row place their pictures side by
  // side. TagEnd is the index of the first closing bracket, which means a source given here must
  // not contain one. Measuring takes the same room as drawing but leaves the picture alone.
  void Apply(const std::string& markup, TPass pass = Measure) {
    line.Markup = markup;
    line.TagEnd = line.Markup.find('>');
    line.MeasureMode = pass == Measure;
    ApplyImageTag(Canvas(), state, values, line);
  }
  std::string Img(const std::string& source, const std::string& rest = "") {
    return "<IMG src=\"" + source + "\"" + rest + ">";
  }

  QRgb Pixel(int x, int y) { return picture.Image().pixel(x, y); }
  int CountPixels(QRgb colour) {
    const QImage& image = picture.Image();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }

  // These three are declared before state because members are constructed in the order of their
  // declaration, and the constructor of state is given all three.
  std::string anchorHit;
  std::string plainText;
  std::int32_t extentX = 0;
  TBitmap picture;
  TImageList images{nullptr};
  TRenderState state;
  TLineValues values;
  TLineContext line;
  QTemporaryDir dir;
  std::string bitmapFile;
};

// A source that yields nothing has size 0 x 0, so it moves neither the pen nor the width and the
// line keeps its text height. A picture lower than the text does not shrink the line, hence the
// larger of the two heights.
TEST_F(ImageTagTest, EachSourceGivesItsSizeAndTakesItsRoom) {
  struct Case {
    std::string source;
    std::int32_t width;
    std::int32_t height;
  };
  const std::vector<Case> cases = {
      {"idx:1", 16, 16},
      {"IDX: 2", 16, 16},
      {"idx:-5", 16, 16},  // only compared with the count
      {"idx:3", 0, 0},     // the count itself
      {"idx:$7FFFFFFF", 0, 0},
      {"ssys:a.htm", 16, 16},
      {"ssys:", 16, 16},
      {"SSYS:12345", 16, 16},  // the list's size, whatever the entry
      {"lsys:a.htm", 32, 32},
      {"my lsys:x", 32, 32},  // containment; the first five characters go
      {"res://SAMPLE", 16, 16},
      {"Res://strip", 48, 16},
      {"res://NOSUCH", 0, 0},
      {"file://" + std::string("/no/such/file.bmp"), 0, 0},
      {"http://example.org/a.bmp", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    StartLine();
    Apply(Img(c.source));
    EXPECT_EQ(state.ImageWidth, c.width);
    EXPECT_EQ(state.ImageHeight, c.height);
    EXPECT_EQ(values.LineWidth, c.width);
    EXPECT_EQ(line.WorkRect.Left, line.Area.Left + c.width);
    EXPECT_EQ(values.LineHeight, std::max(TextHeight(), c.height));
    EXPECT_FALSE(line.ImageDeferred);
  }
  StartLine();
  Apply(Img("file://" + bitmapFile));
  EXPECT_EQ(state.ImageWidth, 5);
  EXPECT_EQ(state.ImageHeight, 3);
  // Without "src" the value is the first quoted one after the fourth character.
  StartLine();
  Apply("<IMG alt=\"res://sample\">");
  EXPECT_EQ(state.ImageWidth, 16);
  EXPECT_EQ(CountPixels(W), kWidth * kHeight) << "the measure pass draws nothing";
}

// With a list, an argument that is no number, has trailing characters, exceeds 32 bits or is empty
// raises the conversion error, and its message quotes the argument.
TEST_F(ImageTagTest, ListIndexMustBeAWholeNumberOnlyWithAList) {
  for (const char* argument : {"abc", "1x", "99999999999", ""}) {
    SCOPED_TRACE(argument);
    StartLine();
    try {
      Apply(Img(std::string("idx:") + argument));
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + std::string(argument) + "' is not a valid integer value");
    }
  }
  // Without a list the argument is not converted at all, so even "abc" passes quietly, and a valid
  // index gives no size, takes no room and draws nothing.
  state.Images = nullptr;
  StartLine();
  Apply(Img("idx:abc"), Draw);
  Apply(Img("idx:0"), Draw);
  EXPECT_EQ(state.ImageWidth, 0);
  EXPECT_EQ(values.LineWidth, 0);
  EXPECT_EQ(CountPixels(W), kWidth * kHeight);
}

// The three tags share one line. The green cell covers x 10 to 25 and the file x 26 to 30; the
// negative index then draws nothing but still takes 16 pixels, which puts the pen at 10 + 16 + 5 +
// 16 = 47.
TEST_F(ImageTagTest, DrawsAtNaturalSizeAtThePen) {
  Apply(Img("idx:1"), Draw);
  Apply(Img("file://" + bitmapFile), Draw);
  Apply(Img("idx:-1"), Draw);
  EXPECT_EQ(Pixel(10, 4), G);
  EXPECT_EQ(Pixel(25, 19), G);
  EXPECT_EQ(Pixel(9, 4), W);
  EXPECT_EQ(Pixel(26, 4), R);  // the file's left column, right after the cell
  EXPECT_EQ(Pixel(30, 6), B);
  EXPECT_EQ(Pixel(31, 4), W);
  EXPECT_EQ(CountPixels(G), 16 * 16);
  EXPECT_EQ(line.WorkRect.Left, 10 + 16 + 5 + 16);
  EXPECT_EQ(line.WorkRect.Bottom, kHeight) << "natural drawing leaves the rectangle";
}

// At scale 2 the 16 x 16 cell covers x 10 to 41 and y 4 to 35, so the right edge of the rectangle
// becomes 10 + 32 = 42 and its bottom 4 + 32 = 36.
TEST_F(ImageTagTest, ScaledPicturesAreStretchedAndTakeTheScaledRoom) {
  state.ScaleImages = true;
  state.ImageScale = 2.0;
  Apply(Img("idx:2"), Draw);
  EXPECT_EQ(CountPixels(B), 32 * 32);
  EXPECT_EQ(Pixel(10, 4), B);
  EXPECT_EQ(Pixel(41, 35), B);
  EXPECT_EQ(line.WorkRect, Rect(42, 4, 42, 36)) << "left moved past it; right and bottom set";
  EXPECT_EQ(values.LineWidth, 32);
  EXPECT_EQ(values.LineHeight, 32);

  // The first picture left a rectangle without width, since left and right are both 42, yet the
  // second is drawn from that left edge. The 5 x 3 file becomes 10 x 6, with its red column
  // doubled to x 42 and 43.
  Apply(Img("file://" + bitmapFile), Draw);
  EXPECT_EQ(Pixel(42, 4), R);
  EXPECT_EQ(Pixel(43, 9), R);
  EXPECT_EQ(Pixel(44, 4), B);
  EXPECT_EQ(Pixel(51, 9), B);
  EXPECT_EQ(Pixel(52, 4), W);
  EXPECT_EQ(Pixel(42, 10), W);
}

// The scales for the half cases are multiples of 1/32, which a double holds exactly, so the
// products are true halves: 2.5 gives 2, 3.5 gives 4, 24.5 gives 24 and 0.5 gives 0. The 1.4 is no
// half and simply goes to the nearest, 1.
TEST_F(ImageTagTest, ScaledSizesRoundHalvesToEven) {
  state.ScaleImages = true;
  struct Case {
    double scale;
    std::int32_t expected;
  };
  // 16 times each scale: 2.5, 3.5, 24.5, 1.4, 0.5
  for (const Case c :
       {Case{0.15625, 2}, Case{0.21875, 4}, Case{1.53125, 24}, Case{0.0875, 1}, Case{0.03125, 0}}) {
    SCOPED_TRACE(c.scale);
    state.ImageScale = c.scale;
    StartLine();
    Apply(Img("idx:0"));
    EXPECT_EQ(state.ImageWidth, c.expected);
    EXPECT_EQ(state.ImageHeight, c.expected);
  }
}

// The scaled size is held at 2147483647, the largest 32-bit value, instead of wrapping round.
// Drawing must cope with that size too, although only the part inside the 200 x 60 picture can be
// seen.
TEST_F(ImageTagTest, AHugeScaleNeitherOverflowsNorAllocates) {
  state.ScaleImages = true;
  state.ImageScale = 1e300;
  for (const char* source : {"ssys:a.htm", "res://SAMPLE", "idx:0"}) {
    SCOPED_TRACE(source);
    StartLine();
    Apply(Img(source));
    EXPECT_EQ(state.ImageWidth, 2147483647);
    EXPECT_EQ(values.LineWidth, 2147483647);
    // Measuring has left the width at the largest 32-bit value, so the drawing pass needs a fresh
    // line to start again from 0.
    StartLine();
    Apply(Img(source), Draw);
  }
  // The last one, a red cell, covers everything from the pen on.
  EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), R);
  EXPECT_EQ(Pixel(10, 4), R);
}

// The test is strict on every edge. The picture begins 30 into a line that starts at x 10, so its
// unscaled span runs from 40 to 56: 41 and 55 hit, 40 and 56 do not. The point at 70 lies inside
// the scaled picture, which reaches to 72, and still misses. Vertically the limits are the work
// rectangle's top 4 and bottom 24, not the picture's height.
TEST_F(ImageTagTest, TheHitAreaIsTheUnscaledWidth) {
  state.InAnchor = true;
  state.AnchorHref = "target";
  state.ScaleImages = true;
  state.ImageScale = 2.0;
  line.WorkRect.Bottom = line.Area.Top + 20;
  values.LineWidth = 30;
  struct Case {
    std::int32_t x;
    std::int32_t y;
    bool hit;
  };
  // The picture stands at 30..46 of the line, which starts at Area.Left 10.
  const std::vector<Case> cases = {{41, 10, true},  {55, 10, true},  {40, 10, false},
                                   {56, 10, false}, {70, 10, false}, {45, 4, false},
                                   {45, 5, true},   {45, 23, true},  {45, 24, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // Each case needs the rectangle and the width restored, because the tag before moved the left
    // edge and added 32 to the width.
    line.WorkRect = Rect(line.Area.Left, line.Area.Top, line.Area.Right, line.Area.Top + 20);
    values.LineWidth = 30;
    values.LineHit = false;
    state.AnchorHit = "";
    line.HitX = c.x;
    line.HitY = c.y;
    Apply(Img("idx:0"));
    EXPECT_EQ(values.LineHit, c.hit);
    EXPECT_EQ(state.AnchorHit, c.hit ? "target" : "");
    EXPECT_EQ(values.LineWidth, 62) << "the room taken is the scaled width";
  }
  state.InAnchor = false;
  line.HitX = 45;
  line.HitY = 10;
  values.LineHit = false;
  Apply(Img("idx:0"));
  EXPECT_FALSE(values.LineHit);
}

TEST_F(ImageTagTest, APictureThatDoesNotFitIsDeferredUnlessAloneOrWiderThanTheLine) {
  const std::int32_t room = line.Area.Right - line.Area.Left;  // 190
  struct Case {
    std::int32_t lineWidth;
    std::string source;
    bool deferred;
  };
  // Unlike a text run, which has to end before the edge, a picture may end exactly on it: 174 + 16
  // = 190 is placed, while 175 + 16 = 191 is deferred.
  const std::vector<Case> cases = {
      {room - 16, "idx:0", false},  // ends exactly at the edge
      {room - 15, "idx:0", true},   // one pixel past it
      {0, "idx:0", false},
      {10, "res://strip", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineWidth);
    StartLine();
    values.LineWidth = c.lineWidth;
    Apply(Img(c.source));
    // A deferred picture takes no width and does not raise the line, so the line can be closed as
    // it stood before the tag.
    EXPECT_EQ(line.ImageDeferred, c.deferred);
    EXPECT_EQ(values.LineWidth, c.deferred ? c.lineWidth : c.lineWidth + state.ImageWidth);
    EXPECT_EQ(values.LineHeight, c.deferred ? TextHeight() : std::max(TextHeight(), 16));
  }
  // Narrow the line below the picture: it is placed wherever it stands.
  line.Area.Right = line.Area.Left + 40;
  // The room is now 40 and the strip is 48 wide, so no later line would hold it either. Placing it
  // at once, up to 30 + 48 = 78, keeps it from being deferred again and again.
  StartLine();
  values.LineWidth = 30;
  Apply(Img("res://strip"));
  EXPECT_FALSE(line.ImageDeferred);
  EXPECT_EQ(values.LineWidth, 78);
}

TEST_F(ImageTagTest, AlignmentLiftsTheLineFromItsHeightAtTheTag) {
  const std::int32_t text = TextHeight();
  const std::int32_t tall = std::max(text, 16);
  struct Case {
    std::string markup;
    std::int32_t expected;
  };
  // No case yields this value, so finding it afterwards shows that the tag did not write the
  // offset at all, which is different from writing 0.
  const std::int32_t unchanged = -99;
  const std::vector<Case> cases = {
      {"<IMG src=\"res://strip\" align=\"top\">", tall - text},
      {"<IMG src=\"res://strip\" ALIGN=\"Middle\">", (tall - text) / 2},
      {"<IMG src=\"res://strip\" align=\"bottom\">", unchanged},
      {"<IMG src=\"res://strip\" valign=top>", unchanged},
      {"<IMG src=\"res://strip\">", unchanged},
      // A quote right before "top" anywhere, with any align attribute.
      {"<IMG src=\"top.bmp\" align=\"left\">", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    StartLine();
    values.ValignOffset = unchanged;
    Apply(c.markup);
    EXPECT_EQ(values.ValignOffset, c.expected);
  }
  // A large font set after the line began: middle lowers the text, halved
  // towards minus infinity.
  StartLine();
  // The line height was taken with the smaller font and index 9 has no picture to raise it, so the
  // text height is now greater than the line height and the difference turns negative.
  Canvas().Font().SetSize(31);
  const std::int32_t large = TextHeight();
  Apply("<IMG src=\"idx:9\" align=\"middle\">");
  EXPECT_LT(values.ValignOffset, 0);
  // Rounding matters for odd differences: with heights of 14 and 49, say, -35 / 2 must give -18,
  // whereas plain integer division in C++ would give -17.
  EXPECT_EQ(values.ValignOffset, static_cast<std::int32_t>(std::floor((text - large) / 2.0)));
}

// The picture would end at 180 + 16 = 196 in a room of 190, so it is put off, yet the offset is
// written from the line's own height of 30.
TEST_F(ImageTagTest, ADeferredPictureStillAlignsTheLineItLeaves) {
  values.LineWidth = 180;
  values.LineHeight = 30;
  Apply("<IMG src=\"idx:0\" align=\"top\">");
  EXPECT_TRUE(line.ImageDeferred);
  EXPECT_EQ(values.ValignOffset, 30 - TextHeight());
}

TEST_F(ImageTagTest, AFileThatIsNoBitmapStopsWithTheLoaderError) {
  std::vector<std::uint8_t> lying = SmallBitmapFile();
  // In a bitmap file the width starts at byte 18, low byte first, so these two bytes make it
  // 0x7FFF = 32767 where the rows hold only 5 pixels.
  lying[18] = 0xFF;  // width far beyond the data
  lying[19] = 0x7F;
  for (const std::string& path : {WriteFile(dir, "text.bmp", {'h', 'e', 'l', 'l', 'o'}),
                                  WriteFile(dir, "lying.bmp", lying)}) {
    SCOPED_TRACE(path);
    StartLine();
    try {
      Apply(Img("file://" + path));
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
    // The error leaves before any room is taken, so the line is as wide as before the tag.
    EXPECT_EQ(values.LineWidth, 0);
  }
  // Neither a device nor a pipe is read: they might never end or never open.
  const std::string pipe = dir.path().toStdString() + "/pipe.bmp";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), pipe}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(Apply(Img("file://" + path)), EInvalidGraphic);
    StartLine();
    // Asking for the icon of the same path must return as well; opening the pipe for reading would
    // block here, since nothing ever writes to it.
    Apply(Img("ssys:" + path));
    EXPECT_EQ(state.ImageWidth, 16);
  }
  // A folder is no file: nothing happens.
  Apply(Img("file://" + dir.path().toStdString()), Draw);
  // The tag before left a width of 16, so the 0 shows that the size is cleared and not merely left
  // over.
  EXPECT_EQ(state.ImageWidth, 0);
}

// ---- DrawShellIcon ----

class ShellIconTest : public ::testing::Test {
 protected:
  // Nothing is ever drawn on expected, so it stands for an untouched picture in the tests where no
  // icon may appear.
  ShellIconTest() {
    picture.SetSize(40, 40);
    expected.SetSize(40, 40);
  }
  // What the system image list draws for a name looked up by its type.
  int IndexOfType(const std::string& name, DWORD attributes = 0) {
    SHFILEINFOA info{};
    SHGetFileInfoA(name.c_str(), attributes, &info, sizeof info,
                   SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
    return info.iIcon;
  }
  // Draws at (3, 2), the same place as ListIcon, so that the two pixel lists can be compared
  // directly.
  std::vector<QRgb> DrawnIcon(const std::string& path, bool large) {
    TBitmap out;
    out.SetSize(40, 40);
    TPoint size;
    DrawShellIcon(out.Canvas(), 3, 2, path, large, true, false, 1.0, size);
    return Pixels(out);
  }
  // With the icon index flag the look-up returns the handle of the system image list itself, large
  // or small. That list is shared and is therefore not destroyed here.
  std::vector<QRgb> ListIcon(int index, bool large) {
    TBitmap out;
    out.SetSize(40, 40);
    SHFILEINFOA info{};
    const auto list = reinterpret_cast<HIMAGELIST>(SHGetFileInfoA(
        "", 0, &info, sizeof info, SHGFI_SYSICONINDEX | (large ? 0u : SHGFI_SMALLICON)));
    ImageList_Draw(list, index, out.Canvas().Handle(), 3, 2, ILD_TRANSPARENT);
    return Pixels(out);
  }
  static std::vector<QRgb> Pixels(TBitmap& bitmap) {
    const QImage& image = bitmap.Image();
    std::vector<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y));
    return out;
  }
  TBitmap picture;
  TBitmap expected;
};

TEST_F(ShellIconTest, ChoosesTheIconByNumberNameOrTheItemItself) {
  const int html = IndexOfType("a.htm");
  // An empty path draws entry 0. If web pages had that entry too, the comparisons below could not
  // tell a successful look-up from the fallback.
  ASSERT_GT(html, 0);
  EXPECT_EQ(DrawnIcon("a.htm", false), ListIcon(html, false));
  EXPECT_EQ(DrawnIcon("a.htm", true), ListIcon(html, true));
  EXPECT_EQ(DrawnIcon("", false), ListIcon(0, false));
  EXPECT_EQ(DrawnIcon(" +" + std::to_string(html), false), ListIcon(html, false));
  EXPECT_NE(DrawnIcon("a.htm", false), DrawnIcon("", false));
  // A number outside the list draws nothing.
  EXPECT_EQ(DrawnIcon("$7FFFFFFF", true), Pixels(expected));

  // Existing items are asked for themselves: by content, and as folders.
  QTemporaryDir dir;
  // The name has no extension, so only the content can lead to the web page icon.
  const std::string page = WriteFile(dir, "page", {'<', 'h', 't', 'm', 'l', '>', '\n'});
  EXPECT_EQ(DrawnIcon(page, false), ListIcon(html, false));
  EXPECT_NE(DrawnIcon(dir.path().toStdString() + "/absent", false), ListIcon(html, false));
  EXPECT_EQ(DrawnIcon(dir.path().toStdString(), true),
            ListIcon(IndexOfType("x", FILE_ATTRIBUTE_DIRECTORY), true));
}

TEST_F(ShellIconTest, SizesAlwaysAndDrawsOnlyWhenAsked) {
  // The size starts at -1 to show that it is written even when nothing is drawn. It is reported
  // unscaled, 32 or 16, whatever the scale, and also for a number outside the list.
  TPoint size{-1, -1};
  DrawShellIcon(picture.Canvas(), 0, 0, "a.htm", true, false, true, 2.0, size);
  EXPECT_EQ(size, (TPoint{32, 32}));
  DrawShellIcon(picture.Canvas(), 0, 0, "$7FFFFFFF", false, false, false, 1.0, size);
  EXPECT_EQ(size, (TPoint{16, 16}));
  EXPECT_EQ(Pixels(picture), Pixels(expected));
}

TEST_F(ShellIconTest, StretchedIconsAreTheNormalDrawingOverWhiteScaled) {
  TBitmap natural;
  natural.SetSize(16, 16);
  SHFILEINFOA info{};
  const auto list = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoA("", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  ImageList_Draw(list, IndexOfType("a.htm"), natural.Canvas().Handle(), 0, 0, ILD_NORMAL);
  const QImage& icon = natural.Image();

  TPoint size;
  DrawShellIcon(picture.Canvas(), 4, 4, "a.htm", false, true, true, 2.0, size);
  EXPECT_EQ(size, (TPoint{16, 16}));
  const QImage& drawn = picture.Image();
  // Doubling turns each icon pixel into a 2 x 2 block without blending, so the drawn pixel at
  // offset (5, 3) must equal icon pixel (2, 1).
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(drawn.pixel(4 + x, 4 + y), icon.pixel(x / 2, y / 2)) << x << "," << y;
  // The drawing covers 4 to 35 in both directions, so 36 is the first pixel past it and must still
  // be white.
  EXPECT_EQ(drawn.pixel(36, 36), W);
}

// ---- through the document renderer ----

class ImageRenderTest : public ::testing::Test {
 protected:
  ImageRenderTest() {
    TBitmap strip;
    SolidStrip(strip, {R, G, B});
    images.Add(strip, nullptr);
  }
  // Draws the markup on a new picture and returns a copy with its own pixels, as the picture ends
  // with this call. It also sets lineHeight, which is therefore useful only after a first render.
  QImage Render(const std::string& markup, std::int32_t width, std::int32_t height,
                bool scale = false, double imageScale = 1.0) {
    TBitmap picture;
    picture.SetSize(width, height);
    TCanvas& canvas = picture.Canvas();
    canvas.Font().SetName("DejaVu Sans");
    canvas.Font().SetSize(9);
    canvas.Font().SetColor(clBlack);
    canvas.Brush().SetColor(clWhite);
    std::string anchor;
    std::string plain;
    std::int32_t extentX = 0;
    std::int32_t extentY = 0;
    RenderMarkup(canvas, markup, Rect(0, 0, width, height), &images, 0, 0, false, false, scale,
                 false, true, imageScale, clBlue, anchor, plain, extentX, extentY);
    lineHeight = canvas.TextHeight("gh");
    return picture.Image().copy();
  }
  TImageList images{nullptr};
  std::int32_t lineHeight = 0;
};

// With the left edge at 1, the pictures end at 17, 33 and 49; the last is past the width of 40 and
// has to move down.
TEST_F(ImageRenderTest, APictureThatEndsAFullLineOpensTheNextOne) {
  const QImage image = Render("<IMG src=\"idx:0\"><IMG src=\"idx:1\"><IMG src=\"idx:2\">", 40, 40);
  // Lines start one pixel in from the left of the bounds.
  EXPECT_EQ(image.pixel(0, 0), W);
  EXPECT_EQ(image.pixel(1, 0), R);
  EXPECT_EQ(image.pixel(17, 0), G);
  EXPECT_EQ(image.pixel(33, 0), W) << "the third does not fit on the first line";
  const int second = std::max(lineHeight, 16);
  EXPECT_EQ(image.pixel(1, second), B) << "and begins the second at its left edge";
  EXPECT_EQ(image.pixel(16, second + 15), B);
  EXPECT_EQ(image.pixel(17, second), W);
}

// One markup mixes a list cell, shell icons, a resource, a file and a folder with two alignments.
// It is compared at natural size and at 1.5 times, where the picture is higher to hold the taller
// lines.
TEST_F(ImageRenderTest, ImageSourcesAsTheyAppear) {
  QTemporaryDir dir;
  const std::string file = WriteFile(dir, "small.bmp", SmallBitmapFile());
  const std::string markup =
      "idx <IMG src=\"idx:1\"> ssys <IMG src=\"ssys:a.htm\" align=\"middle\">"
      " lsys <IMG src=\"lsys:a.htm\"><BR>res <IMG src=\"res://SAMPLE\"> "
      "file <IMG src=\"file://" +
      file + "\"> folder <IMG src=\"lsys:" + dir.path().toStdString() + "\" align=\"top\">!";
  EXPECT_TRUE(test::MatchesReference(Render(markup, 240, 80), "image-sources"));
  EXPECT_TRUE(test::MatchesReference(Render(markup, 240, 150, true, 1.5), "image-sources-scaled"));
}

// Painting a panel again, or hit-testing it as the mouse moves, reads none
// of its pictures again; a file that changes is read anew.
TEST_F(ImageRenderTest, PicturesAreDecodedOnceAcrossPaintsAndHitTests) {
  QTemporaryDir dir;
  const std::string file = WriteFile(dir, "once.bmp", SmallBitmapFile());
  const std::string text = WriteFile(dir, "text.bmp", {'n', 'o'});
  std::string markup = "<BODY background=\"file://" + file + "\">";
  for (int i = 0; i < 5; ++i) markup += "<A href=\"x\"><IMG src=\"file://" + file + "\"></A>";
  markup += "<IMG src=\"res://SAMPLE\">";
  TPictureCache& cache = TPictureCache::Shared();
  const QImage first = Render(markup, 120, 40);
  // The count is taken after the first render, which had to read the pictures, and the checks
  // below use only differences, because the cache is shared with other tests.
  const std::int64_t decodes = cache.Decodes();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Render(markup, 120, 40), first);
  TBitmap canvas;
  canvas.SetSize(120, 40);
  std::string anchor, plain;
  std::int32_t x = 0, y = 0;
  EXPECT_TRUE(RenderMarkup(canvas.Canvas(), markup, Rect(0, 0, 120, 40), nullptr, 8, 2, true, false,
                           false, false, true, 1.0, clBlue, anchor, plain, x, y));
  EXPECT_EQ(cache.Decodes(), decodes);

  const std::string broken = "<IMG src=\"file://" + text + "\">";
  // The failure is remembered as well: three renders raise the error three times but add a single
  // decode.
  for (int i = 0; i < 3; ++i) EXPECT_THROW(Render(broken, 40, 20), EInvalidGraphic);
  EXPECT_EQ(cache.Decodes(), decodes + 1);

  WriteFile(dir, "once.bmp", test::SampleBmp24().Bytes());  // 2 x 2 now
  EXPECT_NE(Render(markup, 120, 40), first);
  // One decode for the broken file and one for the rewritten one, although the markup names the
  // latter six times.
  EXPECT_EQ(cache.Decodes(), decodes + 2);
}

}  // namespace
}  // namespace glimra
