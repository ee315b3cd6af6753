// glimra-example: a QMainWindow with a glimra::StatusBar.
//
//   glimra-example               shows the window until it is closed
//   glimra-example --self-test   runs it off the screen, presses the link with
//                                real mouse events and checks what arrives;
//                                exits with 1 when anything is wrong
#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "ExampleWindow.h"

namespace {

const QString kName = QStringLiteral("Glimra example");

bool HasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

// Where the link to href lies in the panel, in the status bar's coordinates.
std::optional<QPoint> FindLink(glimra::StatusBar& bar, int panel, const QString& href) {
  const QRect part = bar.panelRect(panel);
  for (int x = part.left(); x <= part.right(); ++x) {
    const QPoint p(x, part.center().y());
    if (bar.anchorAt(p) == href) return p;
  }
  return std::nullopt;
}

void Press(QWidget& bar, QPoint at) {
  QWidget* target = bar.childAt(at);
  if (!target) return;
  const QPoint local = target->mapFrom(&bar, at);
  const QPoint global = target->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

int Fail(const char* what) {
  std::cerr << "glimra-example: " << what << "\n";
  return 1;
}

int SelfTest(QApplication& app, ExampleWindow& window) {
  window.show();
  QApplication::processEvents();
  // A first paint gives the bar the font its hit tests measure with.
  window.bar().grab();
  if (QCoreApplication::instance() != &app || QCoreApplication::applicationName() != kName)
    return Fail("the application is no longer the program's own");
  if (window.bar().panelText(0) != ExampleWindow::greeting())
    return Fail("the UTF-8 text did not come back intact");
  const std::optional<QPoint> link = FindLink(window.bar(), 0, QStringLiteral("about-dialog"));
  if (!link) return Fail("the link is nowhere in its panel");
  Press(window.bar(), *link);
  if (window.clickedLinks() != QStringList{QStringLiteral("about-dialog")})
    return Fail("the press on the link did not arrive as anchorClicked");
  std::cout << "glimra-example: self-test passed\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool selfTest = HasFlag(argc, argv, "--self-test");
  if (selfTest && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(kName);
  try {
    ExampleWindow window(selfTest);
    if (selfTest) return SelfTest(app, window);
    window.show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    std::cerr << "glimra-example: " << e.what() << "\n";
    return 1;
  }
}
