// The demonstration program run whole, as the run script runs it without a
// display: it pictures its form, writes the picture and ends by itself.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace glimra {
namespace {

// Exit stays -1 for a run that did not end normally, which keeps a crash apart from the exit codes
// the tests expect.
struct TRun {
  int Exit = -1;
  std::string Err;
};

TRun RunQuorbel(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(QUORBEL_BINARY), args);
  // These are not fatal, since a fatal assertion cannot be used in a function that returns a
  // value. waitForFinished also fails when its default time limit runs out.
  EXPECT_TRUE(process.waitForStarted());
  EXPECT_TRUE(process.waitForFinished());
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardError().toStdString()};
}

TEST(QuorbelTest, ScreenshotPicturesTheClientAreaAndEnds) {
  // The folder and the picture in it are removed when dir goes out of scope.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("quorbel.png"));
  const TRun run = RunQuorbel({QStringLiteral("--screenshot"), path});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  const QImage picture(path);
  ASSERT_FALSE(picture.isNull()) << "no picture at " << path.toStdString();
  EXPECT_EQ(picture.size(), QSize(660, 289)) << "the client area of a 668 x 316 form";
}

TEST(QuorbelTest, RefusesWhatItDoesNotKnow) {
  QTemporaryDir dir;
  // A switch without its value, an unknown switch, and one argument too many: each must end with
  // code 2 and the usage text.
  for (const QStringList& args :
       {QStringList{QStringLiteral("--screenshot")}, QStringList{QStringLiteral("--bogus")},
        QStringList{QStringLiteral("--screenshot"), QStringLiteral("a.png"),
                    QStringLiteral("extra")}}) {
    const TRun run = RunQuorbel(args);
    EXPECT_EQ(run.Exit, 2) << args.join(' ').toStdString();
    EXPECT_NE(run.Err.find("usage: quorbel"), std::string::npos) << run.Err;
  }
}

TEST(QuorbelTest, ScreenshotToAnUnwritablePlaceFails) {
  QTemporaryDir dir;
  // A missing folder, and a device that takes no bytes.
  for (const QString& path :
       {dir.filePath(QStringLiteral("missing/folder/quorbel.png")), QStringLiteral("/dev/full")}) {
    // The missing folder fails on opening. On Linux /dev/full can be opened but refuses the bytes,
    // so the second path needs write errors to be noticed too. Both give 1, not the 2 of a usage
    // error.
    const TRun run = RunQuorbel({QStringLiteral("--screenshot"), path});
    EXPECT_EQ(run.Exit, 1) << path.toStdString();
    EXPECT_NE(run.Err.find("cannot write"), std::string::npos) << run.Err;
  }
}

}  // namespace
}  // namespace glimra
