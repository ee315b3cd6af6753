/*
 * Exercises the shell calls for file icons, image lists and opening documents. Icon look-ups go
 * through SHGetFileInfoA, which returns an image list handle and writes an index. The tests turn
 * that index into a theme icon name or draw it with the ImageList functions and compare pixels.
 * The lists are shared between look-ups, so a test that changes a list's background has to put it
 * back. Open requests are caught by a handler installed for the duration of a test.
 */
#include "glimra/platform/ShellApi.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "support/Pictures.h"

namespace glimra {
namespace {

// The two results of a look-up. The defaults, list 0 and index -1, stand for no answer, since 0 is
// a valid index.
struct Lookup {
  DWORD_PTR list = 0;
  int index = -1;
};

// Presets iIcon to -1 so that a call which writes no index can be told from one that answers 0.
Lookup Ask(const std::string& path, UINT flags, DWORD attributes = 0) {
  SHFILEINFOA info{};
  info.iIcon = -1;
  Lookup out;
  out.list = SHGetFileInfoA(path.c_str(), attributes, &info, sizeof info, flags);
  out.index = info.iIcon;
  return out;
}

// With SHGFI_SYSICONINDEX the return value is the image list handle itself. The empty path is
// enough here because only the list is wanted, and flags chooses the small or the large one.
HIMAGELIST List(UINT flags) {
  return reinterpret_cast<HIMAGELIST>(Ask("", SHGFI_SYSICONINDEX | flags).list);
}

// SHGFI_USEFILEATTRIBUTES answers from the name and the given attributes, so the paths used with
// it need not exist.
constexpr UINT kByName = SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES;

TEST(SHGetFileInfoA, NamesGetTheIconOfTheirTypeFromTheExtension) {
  const Lookup small = Ask("a.htm", kByName | SHGFI_SMALLICON);
  const Lookup large = Ask("C:\\nowhere\\Page.HTML", kByName);
  ASSERT_NE(small.list, 0u);
  ASSERT_NE(large.list, 0u);
  EXPECT_NE(small.list, large.list);
  // Index 0 belongs to the generic document, so a recognised type has to lie above it. The index
  // is then the same in the small and the large list, and one number serves both.
  EXPECT_GT(small.index, 0);
  EXPECT_EQ(large.index, small.index);
  EXPECT_EQ(SystemIconName(small.index), "text-html");
  // Asked again, the same entry; the lists did not grow.
  const int count = ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(small.list));
  EXPECT_EQ(Ask("b.htm", kByName).index, small.index);
  EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(small.list)), count);

  EXPECT_EQ(SystemIconName(Ask("folder.htm", kByName, FILE_ATTRIBUTE_DIRECTORY).index), "folder");
  const Lookup unknown = Ask("archive.zzzq", kByName);
  EXPECT_NE(unknown.index, small.index);
  // An unknown extension still gets an icon with a name.
  EXPECT_FALSE(SystemIconName(unknown.index).empty());
}

TEST(SHGetFileInfoA, TheEmptyPathIsTheGenericDocument) {
  const Lookup empty = Ask("", SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  EXPECT_NE(empty.list, 0u);
  EXPECT_EQ(empty.index, 0);
  EXPECT_EQ(SystemIconName(0), "text-x-generic");
  // Indexes outside the list, below or far above, give an empty name.
  EXPECT_EQ(SystemIconName(-1), "");
  EXPECT_EQ(SystemIconName(1 << 30), "");
}

TEST(SHGetFileInfoA, ExistingItemsGetTheirOwnIcon) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  EXPECT_EQ(SystemIconName(Ask(folder, SHGFI_SYSICONINDEX).index), "folder");

  // No extension: the content tells the type.
  const std::string page = folder + "/page";
  QFile file(QString::fromStdString(page));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<!DOCTYPE html>\n<html><body>x</body></html>\n");
  file.close();
  EXPECT_EQ(SystemIconName(Ask(page, SHGFI_SYSICONINDEX).index), "text-html");
  // The same path asked by name has no extension to go by, so the HTML content must not influence
  // the answer.
  EXPECT_NE(SystemIconName(Ask(page, kByName).index), "text-html");
}

// Creates the file or replaces its whole content. A failed ASSERT here leaves this helper but not
// the calling test.
void WriteFile(const QString& path, const QByteArray& content, int secondsAgo) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                               QFileDevice::FileModificationTime));
}

// Answers are remembered; each must be what a fresh look-up gives, and an
// item that changes on disk is looked up again.
TEST(SHGetFileInfoA, RememberedAnswersFollowTheItemOnDisk) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString item = dir.filePath("item");
  const std::string path = item.toStdString();
  auto fresh = [&](UINT flags, DWORD attributes = 0) {
    SetIconThemeLookup({});  // forgets what was remembered
    return Ask(path, flags, attributes).index;
  };
  // Asks twice for the same item, then once more after the memory is cleared, and requires one
  // index from the three. That last look-up is remembered in turn, so the next check starts with
  // an old answer and must notice that the item has changed.
  auto check = [&](UINT flags, DWORD attributes = 0) {
    const int first = Ask(path, flags, attributes).index;
    EXPECT_EQ(Ask(path, flags, attributes).index, first);
    EXPECT_EQ(fresh(flags, attributes), first);
    return SystemIconName(first);
  };

  WriteFile(item, "<!DOCTYPE html>\n<html><body>x</body></html>\n", 20);
  EXPECT_EQ(check(SHGFI_SYSICONINDEX), "text-html");
  // The length of 16 is given because the PNG header contains zero bytes, at which a plain C
  // string would end.
  WriteFile(item, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 10);
  EXPECT_NE(check(SHGFI_SYSICONINDEX), "text-html") << "rewritten as a picture";
  ASSERT_TRUE(QFile::remove(item));
  ASSERT_TRUE(QDir(dir.path()).mkdir("item"));
  EXPECT_EQ(check(SHGFI_SYSICONINDEX), "folder");
  ASSERT_TRUE(QDir(dir.path()).rmdir("item"));
  EXPECT_EQ(Ask(path, SHGFI_SYSICONINDEX).list, 0u) << "gone: nothing to answer";

  // By name, the same name as a folder and as a file are two questions.
  EXPECT_EQ(SystemIconName(Ask("x.htm", kByName).index), "text-html");
  EXPECT_EQ(SystemIconName(Ask("x.htm", kByName, FILE_ATTRIBUTE_DIRECTORY).index), "folder");
  // Asking as a file again after the folder question shows that the attributes are part of what is
  // remembered and that neither answer replaced the other.
  EXPECT_EQ(SystemIconName(Ask("x.htm", kByName).index), "text-html");
}

TEST(SHGetFileInfoA, RefusesWhatItCannotAnswer) {
  SHFILEINFOA info{};
  // An arbitrary mark. It must survive the refused calls below: a missing item, a structure size
  // one byte short, no request for an icon index, and a null structure.
  info.iIcon = 77;
  EXPECT_EQ(SHGetFileInfoA("/no/such/file.htm", 0, &info, sizeof info, SHGFI_SYSICONINDEX), 0u);
  EXPECT_EQ(SHGetFileInfoA("a.htm", 0, &info, sizeof info - 1, kByName), 0u);
  EXPECT_EQ(SHGetFileInfoA("a.htm", 0, &info, sizeof info, SHGFI_USEFILEATTRIBUTES), 0u);
  EXPECT_EQ(SHGetFileInfoA("a.htm", 0, nullptr, sizeof info, kByName), 0u);
  EXPECT_EQ(info.iIcon, 77);
}

TEST(ImageList, IconSizesAndUnknownHandles) {
  int cx = 0;
  int cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(List(SHGFI_SMALLICON), &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  EXPECT_TRUE(ImageList_GetIconSize(List(SHGFI_LARGEICON), &cx, &cy));
  EXPECT_EQ(cx, 32);
  EXPECT_EQ(cy, 32);
  int stranger = 0;
  // A non-null pointer that belongs to no image list. The functions must report it as unknown:
  // false for size and drawing, -1 for the count.
  const auto unknown = reinterpret_cast<HIMAGELIST>(&stranger);
  EXPECT_FALSE(ImageList_GetIconSize(unknown, &cx, &cy));
  EXPECT_EQ(ImageList_GetImageCount(unknown), -1);
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  EXPECT_FALSE(ImageList_Draw(unknown, 0, bitmap.Canvas().Handle(), 0, 0, ILD_NORMAL));
}

// Flattens the image row by row, so pixel (x, y) lands at y * width + x.
std::vector<QRgb> Pixels(TBitmap& bitmap) {
  const QImage& image = bitmap.Image();
  std::vector<QRgb> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y));
  return out;
}

// Draws one icon at the top left of a fresh 32 x 32 bitmap. The result of ImageList_Draw is
// ignored on purpose: a refused draw simply leaves the plain background for the caller to compare.
std::vector<QRgb> DrawOn(TColor background, HIMAGELIST list, int index, UINT style) {
  TBitmap bitmap;
  bitmap.SetSize(32, 32);
  bitmap.Canvas().Brush().SetColor(background);
  bitmap.Canvas().FillRect(Rect(0, 0, 32, 32));
  ImageList_Draw(list, index, bitmap.Canvas().Handle(), 0, 0, style);
  return Pixels(bitmap);
}

TEST(ImageList, DrawModesDifferOnlyWhereTheIconIsTransparent) {
  const HIMAGELIST list = List(SHGFI_SMALLICON);
  const int html = Ask("a.htm", kByName).index;
  const std::vector<QRgb> onWhite = DrawOn(clWhite, list, html, ILD_TRANSPARENT);
  const std::vector<QRgb> onBlack = DrawOn(clBlack, list, html, ILD_TRANSPARENT);
  // While the list has no background colour of its own, ILD_NORMAL draws just like
  // ILD_TRANSPARENT.
  EXPECT_EQ(DrawOn(clWhite, list, html, ILD_NORMAL), onWhite);

  // A COLORREF keeps red in its lowest byte. The colour should show under ILD_NORMAL but leave
  // ILD_TRANSPARENT unaffected.
  ImageList_SetBkColor(list, 0x0000FF);  // red
  const std::vector<QRgb> normal = DrawOn(clWhite, list, html, ILD_NORMAL);
  EXPECT_EQ(DrawOn(clWhite, list, html, ILD_TRANSPARENT), onWhite);
  // Returns the colour set before and removes it again, as later tests draw from this same list.
  EXPECT_EQ(ImageList_SetBkColor(list, CLR_NONE), 0x0000FFu);

  // A pixel that takes the ground colour on both white and black is fully transparent, and one
  // that looks the same on both is opaque. Partly transparent edge pixels match neither test and
  // are passed over.
  int clear = 0;
  int drawn = 0;
  for (std::size_t i = 0; i < normal.size(); ++i) {
    const int x = static_cast<int>(i % 32);
    const int y = static_cast<int>(i / 32);
    if (x >= 16 || y >= 16) {
      EXPECT_EQ(normal[i], qRgb(255, 255, 255)) << "outside the cell at " << x << "," << y;
    } else if (onWhite[i] == qRgb(255, 255, 255) && onBlack[i] == qRgb(0, 0, 0)) {
      ++clear;
      EXPECT_EQ(normal[i], qRgb(255, 0, 0)) << x << "," << y;
    } else if (onWhite[i] == onBlack[i]) {
      ++drawn;
      EXPECT_EQ(normal[i], onWhite[i]) << x << "," << y;
    }
  }
  // Without these two counts the loop could pass on an icon that has no clear or no opaque pixels.
  EXPECT_GT(clear, 0);
  EXPECT_GT(drawn, 0);
}

TEST(ImageList, AnIndexOutsideTheListDrawsNothing) {
  const HIMAGELIST list = List(SHGFI_LARGEICON);
  const std::vector<QRgb> blank = DrawOn(clWhite, nullptr, 0, ILD_NORMAL);
  // Tries one below the first index, one past the last and the largest int. The expected blank
  // picture comes from drawing with a null list.
  for (int index : {-1, ImageList_GetImageCount(list), 2147483647}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(DrawOn(clWhite, list, index, ILD_TRANSPARENT), blank);
  }
}

TEST(ImageList, ThemeIconsAsTheyAppear) {
  TBitmap bitmap;
  // Three columns of 34 pixels hold a 32-pixel icon and a gap of 2. Small icons sit at the top and
  // large ones start at 18, so 18 + 32 gives the height of 50.
  bitmap.SetSize(3 * 34, 50);
  const std::vector<int> icons = {0, Ask("a.htm", kByName).index,
                                  Ask("x", kByName, FILE_ATTRIBUTE_DIRECTORY).index};
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const int x = static_cast<int>(i) * 34;
    ImageList_Draw(List(SHGFI_SMALLICON), icons[i], bitmap.Canvas().Handle(), x, 0,
                   ILD_TRANSPARENT);
    ImageList_Draw(List(SHGFI_LARGEICON), icons[i], bitmap.Canvas().Handle(), x, 18,
                   ILD_TRANSPARENT);
  }
  EXPECT_TRUE(test::MatchesReference(bitmap.Image(), "shell-icons"));
}

// Installs a handler that records requests and answers with accept_. The handler captures this, so
// the destructor must restore the previous one or later calls would reach a destroyed fixture.
class ShellExecute : public ::testing::Test {
 protected:
  ShellExecute() {
    previous_ = SetShellOpenHandler([this](const TShellOpenRequest& request) {
      requests_.push_back(request);
      return accept_;
    });
  }
  ~ShellExecute() override { SetShellOpenHandler(previous_); }

  TShellOpenHandler previous_;
  std::vector<TShellOpenRequest> requests_;
  bool accept_ = true;
};

TEST_F(ShellExecute, HandsOpenRequestsToTheHandler) {
  // ShellExecute reports success by a value above 32, and errors by smaller ones.
  EXPECT_GT(ShellExecuteA(nullptr, "open", "http://example.org/", "p", "d", SW_SHOWNORMAL), 32);
  // A null operation means open, and null parameters arrive at the handler as an empty string.
  EXPECT_GT(ShellExecuteA(nullptr, nullptr, "mailto:a@b.c", nullptr, nullptr, 0), 32);
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[0].File, "http://example.org/");
  EXPECT_EQ(requests_[0].Parameters, "p");
  EXPECT_EQ(requests_[0].Directory, "d");
  EXPECT_EQ(requests_[0].Show, SW_SHOWNORMAL);
  EXPECT_EQ(requests_[1].File, "mailto:a@b.c");
  EXPECT_EQ(requests_[1].Parameters, "");

  accept_ = false;
  // The operation name is matched without regard to case: the request reaches the handler,
  // bringing the count to 3, and the handler's refusal becomes SE_ERR_NOASSOC.
  EXPECT_EQ(ShellExecuteA(nullptr, "OPEN", "x", nullptr, nullptr, 0), SE_ERR_NOASSOC);
  EXPECT_EQ(requests_.size(), 3u);
}

TEST_F(ShellExecute, RefusesOtherOperationsAndMissingFiles) {
  EXPECT_EQ(ShellExecuteA(nullptr, "print", "a.txt", nullptr, nullptr, 0), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, 0), SE_ERR_FNF);
  EXPECT_EQ(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, 0), SE_ERR_FNF);
  // These refusals are decided before the handler is asked.
  EXPECT_TRUE(requests_.empty());
}

}  // namespace
}  // namespace glimra
