// glimra-designer-example: the main window of MainWindow.ui, a form made in
// Qt Designer with its status bar promoted to glimra::StatusBar.
//
//   glimra-designer-example               shows the window until it is closed
//   glimra-designer-example --self-test   runs it off the screen, checks that
//                                         the form's panels and properties
//                                         reached the bar and that a press on
//                                         its web link arrives as anchorClicked;
//                                         exits with 1 when anything is wrong
#include <glimra/StatusBar.h>

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <cstring>
#include <iostream>

#include "ui_MainWindow.h"

namespace {

// A left press and release where the bar shows href, or false.
bool PressLink(glimra::StatusBar& bar, int panel, const QString& href) {
  const QRect part = bar.panelRect(panel);
  for (int x = part.left(); x <= part.right(); ++x) {
    const QPoint at(x, part.center().y());
    QWidget* target = bar.childAt(at);
    if (bar.anchorAt(at) != href || !target) continue;
    const QPoint local = target->mapFrom(&bar, at);
    const QPoint global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    return true;
  }
  return false;
}

const char* SelfTest(QMainWindow& window, glimra::StatusBar& bar) {
  window.show();
  QApplication::processEvents();
  bar.repaint();
  QApplication::processEvents();
  if (window.statusBar() != &bar) return "the form's bar is not the window's status bar";
  const QStringList panels{
      QStringLiteral("<B>Designer</B> form"),
      QStringLiteral("<A href=\"https://example.org/a page\">example.org</A>")};
  if (bar.panels() != panels) return "the bar does not have the form's panels";
  if (bar.openExternalLinks()) return "the form's openExternalLinks did not reach the bar";
  if (bar.linkColor() != QColor(0, 128, 0)) return "the form's link colour did not reach the bar";
  QStringList clicked;
  QObject::connect(&bar, &glimra::StatusBar::anchorClicked,
                   [&clicked](const QString& href) { clicked.append(href); });
  if (!PressLink(bar, 1, QStringLiteral("https://example.org/a page")))
    return "the link is nowhere in its panel";
  if (clicked != QStringList{QStringLiteral("https://example.org/a page")})
    return "the press on the web link did not arrive as anchorClicked";
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const bool selfTest = argc > 1 && std::strcmp(argv[1], "--self-test") == 0;
  if (selfTest && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QMainWindow window;
  Ui::MainWindow ui;
  ui.setupUi(&window);
  if (!selfTest) {
    window.show();
    return QApplication::exec();
  }
  if (const char* failed = SelfTest(window, *ui.statusBar)) {
    std::cerr << "glimra-designer-example: " << failed << "\n";
    return 1;
  }
  std::cout << "glimra-designer-example: self-test passed\n";
  return 0;
}
