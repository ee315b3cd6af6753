// A glimra::StatusBar shown in a QMainWindow, with the desktop's opener
// replaced by a recorder and the widget's signals written down as they come.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glimra/StatusBar.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/ShellApi.h"

namespace glimra {

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() {
    window->setStatusBar(bar);
    window->setCentralWidget(new QWidget);
    window->resize(600, 200);
    window->show();
    Process();
    previousOpener = SetShellOpenHandler([this](const TShellOpenRequest& r) {
      opened.push_back(r.File);
      return true;
    });
    QObject::connect(bar, &StatusBar::anchorClicked,
                     [this](const QString& href) { events.push_back("click " + href); });
    QObject::connect(bar, &StatusBar::anchorEntered,
                     [this](const QString& href) { events.push_back("enter " + href); });
    QObject::connect(bar, &StatusBar::anchorExited,
                     [this](const QString& href) { events.push_back("exit " + href); });
    QObject::connect(bar, &StatusBar::panelClicked, [this](int index, Qt::MouseButton button) {
      events.push_back(QString("panel %1 %2").arg(index).arg(static_cast<int>(button)));
    });
  }
  ~WidgetTest() override {
    SetShellOpenHandler(previousOpener);
    Application->CancelHint();
  }

  static void Process() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // A real paint of everything the bar shows.
  void Paint() {
    bar->repaint();
    Process();
  }

  // The first point of the panel, along its middle line, on the link href.
  std::optional<QPoint> PointOn(int index, const QString& href) {
    const QRect part = bar->panelRect(index);
    for (int x = part.left(); x < part.right(); ++x) {
      const QPoint p(x, part.center().y());
      if (bar->anchorAt(p) == href) return p;
    }
    return std::nullopt;
  }

  // A press and release as Qt delivers them, to the widget under the point.
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* target = bar->childAt(at);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, button, Qt::NoModifier, target->mapFrom(bar, at));
  }
  void Move(QPoint at) {
    QWidget* target = bar->childAt(at);
    ASSERT_NE(target, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(target->mapFrom(bar, at)),
                     QPointF(target->mapToGlobal(target->mapFrom(bar, at))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
  }

  // What the window shows of the bar, from a real paint of the window.
  QImage Shot() {
    Paint();
    return window->grab(QRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size())).toImage();
  }

  static int CountColour(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (image.pixelColor(x, y).rgb() == colour.rgb()) ++count;
    return count;
  }

  std::vector<QString> TakeEvents() { return std::exchange(events, {}); }

  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
  StatusBar* bar = new StatusBar;
  std::vector<QString> events;
  std::vector<std::string> opened;
  TShellOpenHandler previousOpener;
};

// Counts qWarning messages that contain a text while it lives.
class WarningCounter {
 public:
  explicit WarningCounter(QString text) : text_(std::move(text)) {
    current() = this;
    previous_ = qInstallMessageHandler(&WarningCounter::Handle);
  }
  ~WarningCounter() {
    qInstallMessageHandler(previous_);
    current() = nullptr;
  }
  int Count() const { return count_; }
  const std::vector<QString>& Messages() const { return messages_; }

 private:
  static WarningCounter*& current() {
    static WarningCounter* counter = nullptr;
    return counter;
  }
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    WarningCounter* self = current();
    if (!self || type != QtWarningMsg) return;
    self->messages_.push_back(message);
    if (message.contains(self->text_)) ++self->count_;
  }

  QString text_;
  int count_ = 0;
  std::vector<QString> messages_;
  QtMessageHandler previous_ = nullptr;
};

}  // namespace glimra
