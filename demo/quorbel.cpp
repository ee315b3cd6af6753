// quorbel: the status bar's demonstration program.
//
//   quorbel                     shows the main form until it is closed
//   quorbel --screenshot PATH   runs the form off the screen and writes a PNG
//                               picture of it to PATH once the bar is live
#include <QApplication>
#include <QIcon>
#include <QtGlobal>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "demo/Screenshot.h"
#include "demo/uquorbel.h"

namespace {

using namespace glimra;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct TOptions {
  std::optional<std::string> Screenshot;
};

bool ParseOptions(int argc, char** argv, TOptions& Options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc && !Options.Screenshot)
      Options.Screenshot = argv[++i];
    else
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << "usage: quorbel [--screenshot PICTURE.png]\n";
    return kUsage;
  }
  if (options.Screenshot) qputenv("QT_QPA_PLATFORM", "offscreen");

  try {
    Application->Initialize(argc, argv);
    // The message box takes its title from the program's name.
    QApplication::setApplicationName(QStringLiteral("quorbel"));
    InitQuorbelResources();
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(kQuorbelIcon)));
    Application->CreateForm(Form1);
  } catch (const std::exception& e) {
    std::cerr << "quorbel: " << e.what() << "\n";
    Application->Shutdown();
    return kFailed;
  }
  std::unique_ptr<TScreenshot> screenshot;
  if (options.Screenshot) screenshot = std::make_unique<TScreenshot>(*Form1, *options.Screenshot);
  Application->Run();
  if (screenshot && !screenshot->Written()) return kFailed;
  return 0;
}
