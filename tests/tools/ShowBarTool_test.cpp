/*
 * Runs the status bar tool without a display on form descriptions and checks its exit status, its
 * error text and the picture it writes. The forms are a sample or are written by the tests into a
 * temporary directory. Where two descriptions should mean the same, their pictures are compared as
 * a whole, which needs no stored reference. Refusals are checked by status 2 and a fragment of the
 * message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

// Built without the status bar there is no such tool to run.
#ifdef GLIMRA_SHOWBAR_BINARY
namespace glimra::test {
namespace {

// Standard output is not kept, since the results are a picture file and the error text.
struct TRun {
  int Exit = -1;
  std::string Err;
};

// Always headless, so that the tool writes its picture and ends.
TRun RunShowBar(const QStringList& args, const QString& workingDirectory = {}) {
  QProcess process;
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  // The rest of the environment is passed on, so that the tool still finds its libraries and
  // fonts. QT_QPA_PLATFORM is set even if the caller chose another platform.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(GLIMRA_SHOWBAR_BINARY), args);
  EXPECT_TRUE(process.waitForStarted());
  EXPECT_TRUE(process.waitForFinished());
  // A crash gives -1, so it cannot pass for the refusals' status 2.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardError().toStdString()};
}

TEST(ShowBarTool, WritesThePictureAndRefusesWhatItCannotReadOrWrite) {
  QTemporaryDir dir;
  const QString form = QStringLiteral(GLIMRA_SAMPLES_DIR "/bar.dfm");
  const QString picture = dir.filePath("bar.png");
  TRun run = RunShowBar({form, "-o", picture});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_FALSE(QImage(picture).isNull());

  // "--" ends the options, so that a form may be named like one.
  const QString dashed = dir.filePath("-bar.dfm");
  ASSERT_TRUE(QFile::copy(form, dashed));
  const QString named = dir.filePath("dashed.png");
  // The form is named relative to the working directory, because a full path would begin with "/"
  // and not look like an option.
  run = RunShowBar({"-o", named, "--", "-bar.dfm"}, dir.path());
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(QImage(named), QImage(picture));

  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  struct TCase {
    QStringList Args;
    // A string of its own rather than a view, because some messages are put together from the
    // pipe's path and a view of such a temporary would dangle.
    std::string Message;
  };
  // The pipe is tried both as input and as output, since opening either end would wait for a
  // partner. In the last two cases "-bar.dfm" without "--" is taken for an option, and a second
  // "--" after the first counts as one more file name.
  const TCase cases[] = {
      {{"/dev/zero"}, "cannot read /dev/zero: not a regular file"},
      {{fifo}, "not a regular file"},
      {{"/no/such.dfm"}, "cannot read /no/such.dfm"},
      {{form, "-o", "/dev/full"}, "cannot write /dev/full: not a regular file"},
      {{form, "-o", fifo}, "cannot write " + fifo.toStdString() + ": not a regular file"},
      {{form, "-o", "/no/such/dir/bar.png"},
       "cannot write /no/such/dir/bar.png: No such file or directory"},
      {{"-bar.dfm"}, "usage: glimra-showbar"},
      {{"--", form, "--"}, "usage: glimra-showbar"},
  };
  for (const TCase& c : cases) {
    run = RunShowBar(c.Args);
    EXPECT_EQ(run.Exit, 2) << c.Args.join(' ').toStdString() << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
}

// The form is pictured whole, so its size is capped as glimra-render caps
// --size: a description of a few bytes cannot ask for gigabytes.
TEST(ShowBarTool, RefusesAFormTooLargeToPicture) {
  QTemporaryDir dir;
  struct TCase {
    const char* Size;
    std::string Message;
  };
  // 16385 is one past the longest side. 8000 x 8000 keeps within the sides but has 64000000
  // pixels, so it reaches the separate limit on the area.
  const TCase cases[] = {
      {"Width = 30000\n  Height = 30000",
       "the form's size must lie between 1x1 and 16384x16384: '30000x30000'"},
      {"Width = 16385\n  Height = 10",
       "the form's size must lie between 1x1 and 16384x16384: '16385x10'"},
      {"Width = 0\n  Height = 10", "the form's size must lie between 1x1 and 16384x16384: '0x10'"},
      {"Width = 8000\n  Height = 8000",
       "the form's size must hold at most 16777216 pixels: '8000x8000'"},
  };
  for (const TCase& c : cases) {
    const QString form = dir.filePath("big.dfm");
    QFile file(form);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("object F: TForm\n  ") + c.Size +
               "\n  object Bar: TGlimraBar\n  end\nend\n");
    // Closing writes out what is buffered, so the tool reads the whole description. The next case
    // truncates and reuses the same file.
    file.close();
    const QString picture = dir.filePath("big.png");
    const TRun run = RunShowBar({form, "-o", picture});
    EXPECT_EQ(run.Exit, 2) << c.Size << ": " << run.Err;
    EXPECT_NE(run.Err.find("glimra-showbar: " + c.Message + "\n"), std::string::npos) << run.Err;
    // No picture was made by an earlier case either, so the shared name still shows whether this
    // run wrote one.
    EXPECT_FALSE(QFile::exists(picture));
  }
}

// A panel naming a file that is no picture fails at every paint: the tool
// still writes its picture and ends, with the error reported once.
TEST(ShowBarTool, APanelWhosePictureFailsIsReportedOnceAndTheToolEnds) {
  QTemporaryDir dir;
  const QString text = dir.filePath("passwd");
  QFile notAPicture(text);
  ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
  notAPicture.write("root:x:0:0:root:/root:/bin/bash\n");
  notAPicture.close();
  const QString form = dir.filePath("bad.dfm");
  QFile description(form);
  ASSERT_TRUE(description.open(QIODevice::WriteOnly));
  description.write(
      "object F: TForm\n  Width = 160\n  Height = 60\n  object Bar: TGlimraBar\n"
      "    Panels = <\n      item\n        Text = '<A href=\"x\">link</A> "
      "<IMG src=\"file://" +
      text.toUtf8() + "\">'\n        Width = 150\n      end>\n  end\nend\n");
  description.close();
  const QString picture = dir.filePath("bad.png");
  const TRun run = RunShowBar({form, "-o", picture});
  // A panel that fails to paint is reported but does not fail the run, and the rest of the form is
  // still pictured.
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_FALSE(QImage(picture).isNull());
  const std::string message = "Bar: Bitmap image is not valid";
  const std::size_t first = run.Err.find(message);
  EXPECT_NE(first, std::string::npos) << run.Err;
  // The second search starts one character after the first match, so it finds any repetition.
  EXPECT_EQ(run.Err.find(message, first + 1), std::string::npos) << "once: " << run.Err;
}

// A description in either code page shows the same text, "Grüße –".
TEST(ShowBarTool, ReadsTheDescriptionInTheChosenCodePage) {
  QTemporaryDir dir;
  // Writes the same form around the given Text value, so the pictures can differ only through how
  // that value is read.
  const auto form = [&](const char* name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "object F: TForm\n  Width = 160\n  Height = 60\n  object Bar: TGlimraBar\n"
        "    Panels = <\n      item\n        Text = " +
        text + "\n        Width = 150\n      end>\n  end\nend\n");
    return path;
  };
  const QString utf8 = form("utf8.dfm",
                            "'<B>Gr\xC3\xBC\xC3\x9F"
                            "e</B> \xE2\x80\x93'");
  // The characters are given by number: 252 is U+00FC, 223 is U+00DF and 8211 is U+2013. The file
  // is plain ASCII, so it reads alike in both code pages.
  const QString codes = form("codes.dfm", "'<B>Gr'#252#223'e</B> '#8211");
  const QString cp1252 = form("cp1252.dfm",
                              "'<B>Gr\xFC\xDF"
                              "e</B> \x96'");
  const auto picture = [&](const QString& description, const QStringList& more) {
    // The picture takes its name from the description, utf8.dfm giving utf8.png. The two runs on
    // cp1252.dfm share a file, but each picture is loaded before the next run.
    const QString path = dir.filePath(QFileInfo(description).baseName() + ".png");
    const TRun run = RunShowBar(QStringList{description, "-o", path} + more);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    return QImage(path);
  };
  const QImage expected = picture(utf8, {});
  ASSERT_FALSE(expected.isNull());
  EXPECT_EQ(picture(codes, {}), expected);
  EXPECT_EQ(picture(cp1252, {"--codepage", "1252"}), expected);
  // Read without the option, the same bytes must look different, which shows that --codepage is
  // what made the pictures equal above.
  EXPECT_NE(picture(cp1252, {}), expected);
  EXPECT_EQ(RunShowBar({utf8, "--codepage", "latin1"}).Exit, 2);
}

}  // namespace
}  // namespace glimra::test
#endif
