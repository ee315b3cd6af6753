// glimra-render: markup to PNG, measurement and hit test from the command
// line, for scripts and for looking at the renderer's output.
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/FileApi.h"
#include "glimra/platform/Graphics.h"
#include "tools/render/RenderJob.h"
#include "tools/render/RenderOptions.h"

namespace {

using glimra::tools::TUsageError;

constexpr int kRenderFailed = 1;
constexpr int kUsageFailed = 2;

// Markup is a panel's text: a few kilobytes as a rule. The cap leaves room
// for long generated tests and keeps an endless or huge input from taking
// the machine's memory.
constexpr std::int64_t kMaxInputBytes = std::int64_t{16} * 1024 * 1024;

std::string ReadInput(const std::string& Path) {
  QByteArray bytes;
  glimra::TFileStamp stamp;
  const glimra::TFileRead result =
      Path == "-" ? glimra::ReadStream(STDIN_FILENO, kMaxInputBytes, bytes)
                  : glimra::ReadRegularFile(QString::fromLocal8Bit(Path.c_str()), kMaxInputBytes,
                                            bytes, stamp);
  const std::string name = Path == "-" ? "standard input" : Path;
  switch (result) {
    case glimra::TFileRead::Read:
      return bytes.toStdString();
    case glimra::TFileRead::CannotOpen:
      throw TUsageError("cannot read " + name + ": " + std::strerror(errno));
    case glimra::TFileRead::NotRegular:
      throw TUsageError("cannot read " + name + ": not a regular file");
    case glimra::TFileRead::TooLarge:
      throw TUsageError("cannot read " + name + ": more than " + std::to_string(kMaxInputBytes) +
                        " bytes");
    case glimra::TFileRead::Failed:
      break;
  }
  throw TUsageError("cannot read " + name + ": " + std::strerror(errno));
}

// Scripts read standard error as one line per failure; Qt's own chatter
// (such as a missing runtime directory under the offscreen platform) stays
// out of it unless it is critical.
void QuietQtMessages(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
  if (Type == QtCriticalMsg || Type == QtFatalMsg) {
    std::cerr << "glimra-render: " << Message.toStdString() << "\n";
  }
}

// Fonts need a GUI application; without a display it draws off screen.
void ChooseHeadlessPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

}  // namespace

int main(int argc, char** argv) {
  glimra::tools::TRenderOptions options;
  std::string markup;
  try {
    options = glimra::tools::ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.Help) {
      std::cout << glimra::tools::RenderUsage();
      return 0;
    }
    // Before any text is handled: the shell's UTF-8 becomes the code page's.
    glimra::SetAnsiCodePage(options.CodePage);
    options.FontName = glimra::QStringToAnsi(QString::fromUtf8(options.FontName.c_str()));
    markup = options.InputPath ? ReadInput(*options.InputPath)
                               : glimra::QStringToAnsi(QString::fromUtf8(options.Markup->c_str()));
  } catch (const TUsageError& e) {
    std::cerr << "glimra-render: " << e.what() << " (see --help)\n";
    return kUsageFailed;
  }

  ChooseHeadlessPlatform();
  qInstallMessageHandler(QuietQtMessages);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  try {
    glimra::tools::TRenderJob job(options);
    job.LoadImages();
    if (options.Measure) std::cout << job.Measure(markup) << "\n";
    if (options.Hit) std::cout << job.HitTest(markup) << "\n";
    if (options.Output) job.Draw(markup);
    std::cout.flush();
    if (!std::cout) throw TUsageError("cannot write to standard output");
    if (options.Output) job.Save(*options.Output);
  } catch (const TUsageError& e) {
    std::cerr << "glimra-render: " << e.what() << "\n";
    return kUsageFailed;
  } catch (const std::exception& e) {
    std::cerr << "glimra-render: " << e.what() << "\n";
    return kRenderFailed;
  }
  return 0;
}
