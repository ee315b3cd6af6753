// glimra-example: a QMainWindow with a glimra::StatusBar.
//
//   glimra-example               shows the window until it is closed
//   glimra-example --self-test   runs it off the screen, presses the link with
//                                real mouse events and checks what arrives,
//                                that the bar follows the window's font and
//                                palette, that the permanent label overlaps
//                                no panel and that a bad index only warns;
//                                exits with 1 when anything is wrong
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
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

// Warnings that name a text, counted while a check runs.
int& Warnings() {
  static int count = 0;
  return count;
}
QString& WarningText() {
  static QString text;
  return text;
}
void CountWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg && message.contains(WarningText())) ++Warnings();
}

// How many pixels of the bar's picture inside area have exactly colour.
int CountColour(QWidget& window, glimra::StatusBar& bar, const QRect& area, const QColor& colour) {
  bar.repaint();
  QApplication::processEvents();
  const QImage shot = window.grab(QRect(bar.mapTo(&window, QPoint(0, 0)), bar.size())).toImage();
  int count = 0;
  const QRect r = area.intersected(shot.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (shot.pixelColor(x, y).rgb() == colour.rgb()) ++count;
  return count;
}

int Fail(const char* what) {
  std::cerr << "glimra-example: " << what << "\n";
  return 1;
}

// A font and a dark palette set on the window reach the bar: its height,
// its background and its link colour.
const char* CheckLook(ExampleWindow& window) {
  glimra::StatusBar& bar = window.bar();
  const int before = bar.sizeHint().height();
  window.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
  // The window's layouts settle over two turns of the event loop.
  QApplication::processEvents();
  QApplication::processEvents();
  if (bar.sizeHint().height() <= before) return "the bar did not follow the window's font";
  if (bar.panelRect(0).height() < QFontInfo(window.font()).pixelSize())
    return "the panels are lower than the window's font";
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(32, 33, 36));
  dark.setColor(QPalette::WindowText, QColor(232, 234, 237));
  dark.setColor(QPalette::Link, QColor(138, 180, 248));
  window.setPalette(dark);
  QApplication::processEvents();
  const QRect greeting = bar.panelRect(0).adjusted(1, 1, -1, -1);
  if (CountColour(window, bar, greeting, dark.color(QPalette::Window)) < greeting.width())
    return "the bar did not take the window's background";
  if (CountColour(window, bar, greeting, dark.color(QPalette::Link)) == 0)
    return "the link is not in the palette's link colour";
  window.setFont(QFont());
  window.setPalette(QPalette());
  QApplication::processEvents();
  return nullptr;
}

// The permanent label stands right of every panel, also while a message
// shows; a bad index warns once and throws nothing.
const char* CheckContract(ExampleWindow& window) {
  glimra::StatusBar& bar = window.bar();
  const auto overlaps = [&bar, &window] {
    const int labelLeft = window.permanentLabel().geometry().left();
    for (int i = 0; i < bar.panelCount(); ++i) {
      const QRect panel = bar.panelRect(i);
      if (!panel.isEmpty() && panel.right() >= labelLeft) return true;
    }
    return false;
  };
  if (overlaps()) return "a panel lies under the permanent widget";
  bar.showMessage(QStringLiteral("A message"));
  QApplication::processEvents();
  if (!window.permanentLabel().isVisible()) return "the message hid the permanent widget";
  if (overlaps()) return "a panel lies under the permanent widget during a message";
  bar.clearMessage();
  QApplication::processEvents();
  WarningText() = QStringLiteral("setPanelText: no panel at index 99");
  Warnings() = 0;
  const QtMessageHandler previous = qInstallMessageHandler(&CountWarning);
  try {
    bar.setPanelText(99, QStringLiteral("nowhere"));
  } catch (...) {
    qInstallMessageHandler(previous);
    return "a bad index threw";
  }
  qInstallMessageHandler(previous);
  if (Warnings() != 1) return "a bad index did not warn once";
  return nullptr;
}

int SelfTest(QApplication& app, ExampleWindow& window) {
  window.show();
  QApplication::processEvents();
  // A first paint gives the bar the font its hit tests measure with.
  window.bar().repaint();
  QApplication::processEvents();
  if (QCoreApplication::instance() != &app || QCoreApplication::applicationName() != kName)
    return Fail("the application is no longer the program's own");
  if (window.bar().panelText(0) != ExampleWindow::greeting())
    return Fail("the UTF-8 text did not come back intact");
  const std::optional<QPoint> link = FindLink(window.bar(), 0, QStringLiteral("about-dialog"));
  if (!link) return Fail("the link is nowhere in its panel");
  Press(window.bar(), *link);
  if (window.clickedLinks() != QStringList{QStringLiteral("about-dialog")})
    return Fail("the press on the link did not arrive as anchorClicked");
  if (const char* failed = CheckLook(window)) return Fail(failed);
  if (const char* failed = CheckContract(window)) return Fail(failed);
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
