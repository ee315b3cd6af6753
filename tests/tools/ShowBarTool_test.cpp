#include <gtest/gtest.h>
#include <sys/stat.h>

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

struct TRun {
  int Exit = -1;
  std::string Err;
};

// Always headless, so that the tool writes its picture and ends.
TRun RunShowBar(const QStringList& args) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(GLIMRA_SHOWBAR_BINARY), args);
  EXPECT_TRUE(process.waitForStarted());
  EXPECT_TRUE(process.waitForFinished());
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

  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  struct TCase {
    QStringList Args;
    std::string Message;
  };
  const TCase cases[] = {
      {{"/dev/zero"}, "cannot read /dev/zero: not a regular file"},
      {{fifo}, "not a regular file"},
      {{"/no/such.dfm"}, "cannot read /no/such.dfm"},
      {{form, "-o", "/dev/full"}, "cannot write /dev/full"},
      {{form, "-o", fifo}, "cannot write"},
  };
  for (const TCase& c : cases) {
    run = RunShowBar(c.Args);
    EXPECT_EQ(run.Exit, 2) << c.Args.join(' ').toStdString() << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
}

}  // namespace
}  // namespace glimra::test
#endif
