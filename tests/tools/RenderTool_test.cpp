/*
 * Runs the render tool as a separate process and checks its exit status, its two output streams
 * and the pictures it writes. Expected extents and pixels come from calling RenderMarkup in this
 * process on a canvas with the same settings, which holds the tool to the library. Some pictures
 * are compared with stored references as well, to notice when tool and library change together.
 * Input and output made by a test live in its own temporary directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/Pictures.h"

namespace glimra::test {
namespace {

// What one run leaves behind. Exit is the tool's own status, or -1 when it did not end normally.
struct TRun {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// Runs the tool to its end and collects the result. The waits have Qt's default limit of 30
// seconds, so a tool that hangs fails the test instead of blocking it. When standardOutput names a
// file, the stream goes there and Out stays empty.
TRun RunTool(const QStringList& args, const QByteArray& input = {},
             const QString& standardOutput = {}) {
  QProcess process;
  if (!standardOutput.isEmpty()) process.setStandardOutputFile(standardOutput);
  process.start(QStringLiteral(GLIMRA_RENDER_BINARY), args);
  EXPECT_TRUE(process.waitForStarted());
  if (!input.isEmpty()) process.write(input);
  // Closing the channel gives the tool an end of input once the pending bytes are written. Without
  // it a run with "--file -" would wait for more.
  process.closeWriteChannel();
  EXPECT_TRUE(process.waitForFinished());
  // The exit code means something only after a normal exit. A crash becomes -1, which matches
  // neither success nor the error statuses 1 and 2.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// The tool's default canvas, for comparing its output with the library's.
struct TCanvasLike {
  // Text extents depend on the font set here, so these values must stay equal to the tool's
  // defaults; otherwise the comparisons fail although both sides render properly.
  TCanvasLike(int width, int height) {
    picture.SetSize(width, height);
    TFont& font = picture.Canvas().Font();
    font.SetName("DejaVu Sans");
    font.SetSize(9);
    font.SetColor(clBlack);
    picture.Canvas().Brush().SetColor(clWhite);
  }
  TBitmap picture;
};

// Builds the very line that --measure prints, from the extents that RenderMarkup returns through x
// and y. The second of the flags is true here and false in the test that compares drawn pixels;
// the others are the same.
std::string Measured(const std::string& markup, int width, int height) {
  TCanvasLike canvas(width, height);
  std::string anchor, plain;
  std::int32_t x = 0, y = 0;
  RenderMarkup(canvas.picture.Canvas(), markup, Rect(0, 0, width, height), nullptr, 0, 0, false,
               true, false, false, true, 1.0, clBlue, anchor, plain, x, y);
  return "ExtentX=" + std::to_string(x) + " ExtentY=" + std::to_string(y) + "\n";
}

TEST(RenderTool, MeasurePrintsTheLibraryExtents) {
  const std::string markup = "Some <B>bold</B> text that wraps &amp; wraps again";
  TRun run = RunTool({"--measure", "--size", "80x20", QString::fromStdString(markup)});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, Measured(markup, 80, 20));
  EXPECT_EQ(run.Err, "");

  // No --size is given here or in the next run, so the 200 x 20 passed to Measured is the tool's
  // default canvas.
  run = RunTool({"--measure", "--file", QString::fromStdString(DataPath("render-input.txt"))});
  EXPECT_EQ(run.Out, Measured("from a <B>file</B> &amp; more", 200, 20));

  run = RunTool({"--measure", "--file", "-"}, "from <I>stdin</I>");
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, Measured("from <I>stdin</I>", 200, 20));
}

TEST(RenderTool, HitPrintsTheLinkUnderThePoint) {
  const QString markup = "<A href=\"http://example.org\">link</A> plain";
  // The link starts at the left edge, so 8,7 falls on it, while 150,7 lies far to the right of it.
  // 8,0 has the column of the hit but misses at the top row; that call also covers the form with
  // an equals sign. A miss still prints the line, with an empty anchor.
  EXPECT_EQ(RunTool({"--hit", "8,7", markup}).Out, "Hit=true Anchor=http://example.org\n");
  EXPECT_EQ(RunTool({"--hit", "150,7", markup}).Out, "Hit=false Anchor=\n");
  EXPECT_EQ(RunTool({"--hit=8,0", markup}).Out, "Hit=false Anchor=\n");
}

TEST(RenderTool, WritesThePictureTheLibraryDraws) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("out.png");
  const std::string markup =
      "A long markup that is <B>word-wrapped</B> into lines &lt;within&gt; the rectangle "
      "until the stop rule ends it, with more words than fit";
  const TRun run = RunTool(
      {"-o", path, "--size", "140x60", "--background", "#FFFFE0", QString::fromStdString(markup)});
  // The picture is only worth reading after a successful run, and the pixel comparison needs equal
  // sizes, so both are asserted.
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const QImage written(path);
  ASSERT_EQ(written.size(), QSize(140, 60));

  TCanvasLike canvas(140, 60);
  TCanvas& c = canvas.picture.Canvas();
  // The library's colour number holds red in its lowest byte and blue in its third: #FFFFE0 has
  // red FF, green FF and blue E0, which gives 0xE0FFFF.
  c.Brush().SetColor(0xE0FFFF);
  // The background is filled before the text is drawn over it, as smoothed glyph edges mix with
  // what lies beneath.
  c.FillRect(Rect(0, 0, 140, 60));
  std::string anchor, plain;
  std::int32_t x = 0, y = 0;
  RenderMarkup(c, markup, Rect(0, 0, 140, 60), nullptr, 0, 0, false, false, false, false, true, 1.0,
               clBlue, anchor, plain, x, y);
  // The first check ties the tool to the library as it is now; the second ties both to a stored
  // picture, which also catches a change they share.
  EXPECT_EQ(DifferingPixels(written, canvas.picture.Image()), 0);
  EXPECT_TRUE(MatchesReference(written, "render-wrapped"));
}

// The same text in either code page draws the same picture: "Grüße –" with
// its umlaut, sharp s and en dash, not the bytes of UTF-8 as 1252 characters.
TEST(RenderTool, ReadsTextInTheChosenCodePage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString markup = QString::fromUtf16(u"<B>Gr\u00fc\u00dfe</B> \u2013 na\u00efve \u20ac");
  const QString fromUtf8 = dir.filePath("utf8.png"), from1252 = dir.filePath("cp1252.png");
  const QString file1252 = dir.filePath("cp1252.txt"), unread = dir.filePath("unread.png");
  QFile file(file1252);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The literal is split after \xDF because a hexadecimal escape takes in all hex digits that
  // follow, and the "e" would become part of it.
  file.write(
      "<B>Gr\xFC\xDF"
      "e</B> \x96 na\xEFve \x80");
  file.close();

  ASSERT_EQ(RunTool({"-o", fromUtf8, "--size", "140x20", markup}).Exit, 0);
  ASSERT_EQ(
      RunTool({"-o", from1252, "--size", "140x20", "--codepage", "1252", "--file", file1252}).Exit,
      0);
  // Read as UTF-8, the 1252 bytes are no characters.
  ASSERT_EQ(RunTool({"-o", unread, "--size", "140x20", "--file", file1252}).Exit, 0);
  EXPECT_EQ(DifferingPixels(QImage(fromUtf8), QImage(from1252)), 0);
  // Two null pictures differ in 0 pixels, so this check also shows that the pictures compared
  // above were not both unreadable.
  EXPECT_GT(DifferingPixels(QImage(fromUtf8), QImage(unread)), 0);
  EXPECT_TRUE(MatchesReference(QImage(fromUtf8), "render-utf8"));

  // A link's target is printed as UTF-8 whatever the code page.
  const QString link = QString::fromUtf16(u"<A href=\"caf\u00e9\">link</A>");
  for (const char* codePage : {"utf-8", "1252"}) {
    // U+00E9 is the two bytes C3 A9 in UTF-8; in code page 1252 it would be the single byte E9.
    EXPECT_EQ(RunTool({"--hit", "8,7", "--codepage", codePage, link}).Out,
              "Hit=true Anchor=caf\xC3\xA9\n");
  }
  // An unknown code page name is refused with the value quoted, not replaced by a default.
  const TRun wrong = RunTool({"--measure", "--codepage", "latin1", "x"});
  EXPECT_EQ(wrong.Exit, 2);
  EXPECT_NE(wrong.Err.find("--codepage must be utf-8 or 1252: 'latin1'"), std::string::npos);
}

TEST(RenderTool, HelpNamesEveryOption) {
  // Help that was asked for is a success and goes to standard output, whereas the usage errors
  // tested below go to standard error with status 2.
  const TRun run = RunTool({"--help"});
  EXPECT_EQ(run.Exit, 0);
  for (const char* option :
       {"--file", "--codepage", "-o", "--size", "--font", "--font-size", "--bold", "--italic",
        "--color", "--background", "--measure", "--hit", "--images", "--cell", "--keep-colors",
        "--blink-off", "--scale", "--help"}) {
    EXPECT_NE(run.Out.find(option), std::string::npos) << option;
  }
}

TEST(RenderTool, FailuresGiveOneLineAndTheirExitStatus) {
  // Message is a fragment to look for in the error text, not the whole line.
  struct TCase {
    QStringList Args;
    int Exit;
    std::string_view Message;
  };
  // Status 2 stands for arguments and files the tool cannot use; status 1 for markup that fails
  // while it is rendered, as the FONT sizes in the last two cases do. Numbers are tried in three
  // ways: not a number (ax5), a number out of range (0x5) and one too big to convert
  // (99999999999).
  const TCase cases[] = {
      {{"--bogus", "x"}, 2, "unknown option --bogus"},
      {{"--measure"}, 2, "no MARKUP"},
      {{"x"}, 2, "nothing to do"},
      {{"--measure", "a", "b"}, 2, "more than one MARKUP"},
      {{
           "--measure",
           "--file",
           "/no/such/file",
       },
       2,
       "cannot read /no/such/file"},
      {{"--measure", "--file", "x", "y"}, 2, "either MARKUP or --file"},
      {{"--measure", "--size"}, 2, "--size needs a value"},
      {{"--measure", "--size", "0x5", "x"}, 2, "--size must lie between"},
      {{"--measure", "--size", "ax5", "x"}, 2, "not a whole number"},
      {{"--measure", "--hit", "3", "x"}, 2, "--hit must be written as A,B"},
      {{"--measure", "--color", "clRedd", "x"}, 2, "not a colour name"},
      {{"--measure", "--background", "#12345", "x"}, 2, "not a colour name"},
      {{"--measure", "--scale", "-1", "x"}, 2, "--scale needs"},
      {{"--measure", "--images", "strip.bmp", "x"}, 2, "--images and --cell go together"},
      {{"--measure", "--bold=yes", "x"}, 2, "--bold takes no value"},
      {{"-o", "/no/such/dir/out.png", "x"},
       2,
       "Cannot create file \"/no/such/dir/out.png\": No such file or directory"},
      {{"--measure", "--size", "99999999999x1", "x"}, 2, "--size is too large: '99999999999'"},
      {{"--measure", "--size", "5x-99999999999", "x"}, 2, "--size is too small"},
      {{"--measure", "--font-size", "99999999999", "x"}, 2, "--font-size is too large"},
      {{"--measure", "<FONT size=\"zz\">x"}, 1, "'zz' is not a valid integer value"},
      {{"--hit", "1,1", "a<FONT size=\"\">"}, 1, "is not a valid integer value"},
  };
  for (const auto& c : cases) {
    const TRun run = RunTool(c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Args.join(' ').toStdString() << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    // The first line break must be the last character, so the error is exactly one line. Empty
    // text would pass here, as npos equals a size of 0 minus 1, but the message check before it
    // fails then.
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
  }
}

TEST(RenderTool, CanvasOptionsReachTheRenderer) {
  // Bold and a larger font both widen the same text.
  const auto extentX = [](const QStringList& extra) {
    const TRun run = RunTool(QStringList{"--measure"} + extra + QStringList{"sample text"});
    // Takes the first number of the output: from "ExtentX=57 ExtentY=14" the text after the first
    // "=" is "57 ExtentY=14", and stoi stops at the space.
    return std::stoi(run.Out.substr(run.Out.find('=') + 1));
  };
  const int plain = extentX({});
  EXPECT_GT(extentX({"--bold"}), plain);
  EXPECT_GT(extentX({"--font-size", "14"}), plain);
  // A serif face may be wider or narrower than the default, so only a difference is asked for.
  EXPECT_NE(extentX({"--font", "DejaVu Serif"}), plain);
}

// Counts exact matches, alpha included. qRgb gives alpha 255, so a transparent pixel of the same
// colour does not count, nor does a smoothed edge.
int CountColor(const QImage& image, QRgb color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == color;
  }
  return count;
}

class RenderToolPictures : public ::testing::Test {
 protected:
  // Draws markup with the extra options and reads the picture back.
  QImage Draw(const QStringList& extra, const QString& markup) {
    // Each call overwrites the same file. The picture is loaded into memory before returning, so
    // results of earlier calls stay usable.
    const QString path = dir.filePath("picture.png");
    const TRun run = RunTool(QStringList{"-o", path} + extra + QStringList{markup});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    return QImage(path);
  }
  // Made anew for each test and removed with its contents afterwards.
  QTemporaryDir dir;
};

TEST_F(RenderToolPictures, ImagesComeFromTheStripCutIntoCells) {
  const QString strip = QString::fromStdString(DataPath("render-strip.bmp"));
  const QString markup = "a <IMG src=\"idx:1\"> b <IMG src=\"idx:0\">";
  QImage image = Draw({"--images", strip, "--cell", "8x8"}, markup);
  // One cell of 8 x 8 has 64 pixels, and the exact count shows that the cell is drawn whole, once
  // and unsmoothed. The markup names cell 1 before cell 0, so the index chooses the cell, not the
  // order of use.
  EXPECT_EQ(CountColor(image, qRgb(0, 0, 255)), 64);  // cell 1 is blue
  EXPECT_EQ(CountColor(image, qRgb(255, 0, 0)), 64);

  image = Draw({"--images", strip, "--cell", "8x8", "--scale", "2"}, markup);
  // Scale 2 doubles both sides: 16 x 16 is 256 pixels.
  EXPECT_EQ(CountColor(image, qRgb(0, 0, 255)), 256);

  const TRun run = RunTool({"--measure", "--images", "/no/strip.bmp", "--cell", "8x8", "x"});
  EXPECT_EQ(run.Exit, 2);
  EXPECT_NE(run.Err.find("cannot load --images /no/strip.bmp"), std::string::npos) << run.Err;
}

TEST_F(RenderToolPictures, ColourAndBlinkOptionsReachTheRenderer) {
  const QString red = "<FONT color=\"clred\">red red red</FONT>";
  // Glyph edges are blended with the background, so near reds count too. Pure red (255, 0, 0)
  // passes; half red on white, about (255, 127, 127), does not.
  const auto reddish = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        count += c.red() > 200 && c.green() < 100 && c.blue() < 100;
      }
    }
    return count;
  };
  EXPECT_GT(reddish(Draw({}, red)), 0);
  // With --keep-colors the colour in the markup has no effect, so no red may remain.
  EXPECT_EQ(reddish(Draw({"--keep-colors"}, red)), 0);

  const QString blink = "<BLINK>now you see it</BLINK>";
  // The default canvas is 200 x 20, so 4000 white pixels mean that nothing was drawn. Visible text
  // leaves fewer.
  const int white = 200 * 20;
  EXPECT_LT(CountColor(Draw({}, blink), qRgb(255, 255, 255)), white);
  EXPECT_EQ(CountColor(Draw({"--blink-off"}, blink), qRgb(255, 255, 255)), white);
}

// The library's bitmap reader judges bitmap files, also those that Qt's own
// reader would take; other formats are Qt's.
TEST_F(RenderToolPictures, StripsAreBitmapsAsTheLibraryReadsThemOrOtherFormatsOfQt) {
  BmpFile honest;
  honest.width = 2;
  honest.height = 1;
  // One row of two pixels, three bytes each with blue first: 0, 0, 255 is red and 255, 0, 0 is
  // blue. Rows of a bitmap end on a multiple of 4 bytes, so two zeros pad the 6 bytes to 8.
  honest.pixels = {0, 0, 255, 255, 0, 0, 0, 0};
  // Each copy departs from the good file in one respect, so a refusal can be traced to it: a
  // stated file size beyond the real one, an unusual header size, pixels said to begin inside the
  // headers, and bit fields without their masks.
  BmpFile longer = honest, wideHeader = honest, early = honest, noMasks = honest;
  longer.fileSize = 100000;
  wideHeader.headerSize = 64;
  early.pixelOffset = 20;
  noMasks.bitCount = 32;
  noMasks.compression = 3;
  noMasks.pixels = {0, 0, 255, 0, 255, 0, 0, 0};
  // Returns the path, so that a file can be written within the argument list that names it.
  const auto write = [this](const char* name, const BmpFile& file) {
    const QString path = dir.filePath(name);
    const std::vector<std::uint8_t> bytes = file.Bytes();
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  };
  const QString markup = "<IMG src=\"idx:0\"><IMG src=\"idx:1\">";
  // The unchanged file must load first; otherwise the refusals below could come from a fault that
  // all the files share.
  const QImage expected = Draw({"--images", write("honest.bmp", honest), "--cell", "1x1"}, markup);
  EXPECT_EQ(CountColor(expected, qRgb(255, 0, 0)), 1);
  EXPECT_EQ(CountColor(expected, qRgb(0, 0, 255)), 1);
  const QString strip = QString::fromStdString(DataPath("render-strip.bmp"));
  const QString png = dir.filePath("strip.png");
  ASSERT_TRUE(QImage(strip).save(png, "PNG"));
  // PNG loses nothing, so the strip must draw the same pixels whichever reader loads it.
  EXPECT_EQ(Draw({"--images", png, "--cell", "8x8"}, markup),
            Draw({"--images", strip, "--cell", "8x8"}, markup));

  // Four headers that Qt's reader takes and the library refuses.
  const std::pair<const char*, BmpFile> refused[] = {{"longer.bmp", longer},
                                                     {"header64.bmp", wideHeader},
                                                     {"early.bmp", early},
                                                     {"nomasks.bmp", noMasks}};
  for (const auto& [name, file] : refused) {
    const QString path = write(name, file);
    const TRun run = RunTool({"--measure", "--images", path, "--cell", "1x1", "x"});
    EXPECT_EQ(run.Exit, 2) << name;
    // The program name at the front and the line break at the end are part of the search, so no
    // further detail can follow the message.
    EXPECT_NE(run.Err.find("glimra-render: cannot load --images " + path.toStdString() +
                           ": Bitmap image is not valid\n"),
              std::string::npos)
        << run.Err;
  }
}

// Input that never ends, never begins or is too large, output that cannot
// be written and pictures beyond the budget: each is one line of error and
// exit status 2, and nothing waits.
TEST(RenderTool, RefusesEndlessHugeAndUnwritableFiles) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("fifo");
  // Opening a pipe for reading blocks until somebody opens it for writing, and nobody does here.
  // The tool therefore has to look at the kind of file first, or the run hits its time limit.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString sparse = dir.filePath("sparse.txt");
  {
    QFile file(sparse);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The shift is done in 64 bits because 2 << 30 is 2147483648, one more than a 32-bit int
    // holds.
    ASSERT_TRUE(file.resize(std::int64_t{2} << 30));  // two gigabytes, none on disk
  }
  // A strip of 1025 columns cut into cells of 1 x 16384 would take 64 MB and more.
  const QString strip = dir.filePath("strip.bmp");
  {
    BmpFile f;
    // At four bytes a pixel, 1025 x 16384 takes 67174400 bytes, just over the budget of 67108864;
    // 1024 columns would fill it exactly. The strip itself is one row high, so it is the cell size
    // that asks for the memory.
    f.width = 1025;
    f.height = 1;
    // 1025 pixels of 3 bytes are 3075, and one more byte pads the row to 3076, a multiple of 4.
    f.pixels.assign(1025 * 3 + 1, 0x80);
    const std::vector<std::uint8_t> bytes = f.Bytes();
    QFile file(strip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }
  // A PNG of a few kilobytes that would be cut into a million cells, each a
  // picture of its own: far more memory than its pixels show.
  const QString wide = dir.filePath("wide.png");
  {
    // A million cells of 1 x 16 at four bytes a pixel are 64000000 bytes, which is under the
    // budget. The refusal thus depends on counting what each picture costs beside its pixels.
    QImage picture(1000000, 16, QImage::Format_Mono);
    picture.fill(0);
    ASSERT_TRUE(picture.save(wide, "PNG"));
  }
  const QString out = dir.filePath("out.png");
  struct TCase {
    QStringList Args;
    std::string_view Message;
  };
  // The last case has sides that are allowed singly, but 16384 x 1025 is 16793600 pixels, above
  // the cap of 16777216.
  const TCase cases[] = {
      {{"--measure", "--file", "/dev/zero"}, "cannot read /dev/zero: not a regular file"},
      {{"--measure", "--file", fifo}, "not a regular file"},
      {{"--measure", "--file", sparse}, "more than 16777216 bytes"},
      {{"--measure", "--images", fifo, "--cell", "8x8", "x"}, "not a regular file"},
      {{"--measure", "--images", strip, "--cell", "1x16384", "x"},
       "into cells of 1x16384: 1025 cells do not fit in the picture budget"},
      {{"--measure", "--images", wide, "--cell", "1x16", "x"},
       "into cells of 1x16: 1000000 cells do not fit in the picture budget (67108864 bytes)"},
      {{"-o", "/dev/full", "x"}, "Cannot create file \"/dev/full\": not a regular file"},
      {{"-o", fifo, "x"}, "Cannot create file"},
      {{"-o", out, "--size", "16384x1025", "x"}, "--size must hold at most 16777216 pixels"},
  };
  for (const auto& c : cases) {
    const TRun run = RunTool(c.Args);
    EXPECT_EQ(run.Exit, 2) << c.Args.join(' ').toStdString() << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
  }
  // The size is refused before the output is created, so no empty or partial file is left.
  EXPECT_FALSE(QFile::exists(out));

  // Standard input has the same cap, and a full standard output is an error.
  const TRun endless = RunTool({"--measure", "--file", "-"}, QByteArray(16 * 1024 * 1024 + 1, 'x'));
  EXPECT_EQ(endless.Exit, 2);
  EXPECT_NE(endless.Err.find("standard input: more than 16777216 bytes"), std::string::npos);
  // /dev/full can be opened, but writing to it fails as on a full disk, so the tool has to check
  // that its output was really written.
  const TRun full = RunTool({"--measure", "x"}, {}, "/dev/full");
  EXPECT_EQ(full.Exit, 2);
  EXPECT_NE(full.Err.find("cannot write to standard output"), std::string::npos) << full.Err;
}

}  // namespace
}  // namespace glimra::test
