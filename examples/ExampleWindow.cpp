/*
 * Assembles a window whose status bar holds panels of several kinds and reports link activity back
 * to the window. Hovering over a link rewrites the central label, while link clicks and the About
 * menu entry share one handler that records the target and may open a dialog. The progress panel's
 * index is kept from building, because the menu's advance step needs it later.
 */
#include "ExampleWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>

ExampleWindow::ExampleWindow(bool quiet) : quiet_(quiet) {
  setWindowTitle(QStringLiteral("Glimra example"));
  pointer_ = new QLabel(QStringLiteral("Point at the link in the status bar."));
  pointer_->setAlignment(Qt::AlignCenter);
  // It quotes link targets, which are outside text.
  pointer_->setTextFormat(Qt::PlainText);
  setCentralWidget(pointer_);
  buildMenu();
  buildBar();
  resize(640, 240);
}

QString ExampleWindow::greeting() {
  return QStringLiteral("Grüße – ✓ <B>Glimra</B> <A href=\"about-dialog\">about</A>");
}

void ExampleWindow::buildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* step = file->addAction(QStringLiteral("&Advance the progress"));
  step->setStatusTip(QStringLiteral("Moves the progress bar on by ten"));
  connect(step, &QAction::triggered, this, &ExampleWindow::advance);
  file->addAction(QStringLiteral("&Quit"), qApp, &QApplication::quit);
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&About"), this, [this] { linkClicked("about-dialog"); });
}

void ExampleWindow::buildBar() {
  // The window takes ownership of the bar in setStatusBar, so bar_ is only a borrowed pointer.
  bar_ = new glimra::StatusBar;
  setStatusBar(bar_);
  bar_->addPanel(greeting(), 220);
  const int clock = bar_->addClockPanel(QStringLiteral("hh:mm:ss"), 70);
  bar_->setPanelToolTip(clock, QStringLiteral("The time"));
  bar_->setPanelAlignment(clock, Qt::AlignHCenter);
  bar_->addLockPanel(Qt::Key_NumLock, 45);
  bar_->addLockPanel(Qt::Key_CapsLock, 45);
  progressPanel_ = bar_->addProgressPanel(120);
  bar_->setProgress(progressPanel_, 40);
  // A small swatch in the palette's highlight colour, drawn by the program.
  const int swatch = bar_->addCustomPanel(30, [this](QPainter& painter, const QRect& r) {
    // Insets the swatch by 4 pixels at the sides and 3 above and below. The palette is read at
    // each painting, so a changed highlight colour shows at the next one.
    painter.fillRect(r.adjusted(4, 3, -4, -3), palette().color(QPalette::Highlight));
  });
  bar_->setPanelStretch(swatch, 1);
  permanent_ = new QLabel(QStringLiteral("Ready"));
  bar_->addPermanentWidget(permanent_);

  connect(bar_, &glimra::StatusBar::anchorClicked, this, &ExampleWindow::linkClicked);
  connect(bar_, &glimra::StatusBar::anchorEntered, this, [this](const QString& href) {
    pointer_->setText(QStringLiteral("On the link to “%1”.").arg(href));
  });
  connect(bar_, &glimra::StatusBar::anchorExited, this, [this](const QString& href) {
    pointer_->setText(QStringLiteral("Left the link to “%1”.").arg(href));
  });
}

void ExampleWindow::linkClicked(const QString& href) {
  // Recorded before the test, so clicks in quiet mode and on other targets are listed too.
  clicked_.append(href);
  if (quiet_ || href != QLatin1String("about-dialog")) return;
  QMessageBox::about(this, QApplication::applicationName(),
                     QStringLiteral("A status bar with mini HTML panels."));
}

void ExampleWindow::advance() {
  // The remainder by 110 lets the bar reach 100 before it restarts: 40 goes to 50, and 100 goes to
  // 110 % 110 = 0.
  bar_->setProgress(progressPanel_, (bar_->progress(progressPanel_) + 10) % 110);
}
