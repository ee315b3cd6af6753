#include "ExampleWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>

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
  bar_ = new glimra::StatusBar;
  setStatusBar(bar_);
  bar_->addPanel(greeting(), 220);

  // Everything beyond formatted panels is the control's, with its own names.
  using namespace glimra;
  const auto add = [this](TGlimraPanelStyle style, int width) {
    TGlimraPanel& panel = bar_->control().Panels().Add();
    panel.SetStyle(style);
    panel.SetWidth(width);
    return panel.Index();
  };
  const int clock = add(psTime, 70);
  bar_->panel(clock).SetTimeFormat("hh:mm:ss");
  bar_->panel(clock).SetHint("The time");
  add(psNumLock, 45);
  add(psCapsLock, 45);
  progressPanel_ = add(psProgress, 120);
  bar_->panel(progressPanel_).Progress().SetPosition(40);

  connect(bar_, &StatusBar::anchorClicked, this, &ExampleWindow::linkClicked);
  connect(bar_, &StatusBar::anchorEntered, this, [this](const QString& href) {
    pointer_->setText(QStringLiteral("On the link to “%1”.").arg(href));
  });
  connect(bar_, &StatusBar::anchorExited, this, [this](const QString& href) {
    pointer_->setText(QStringLiteral("Left the link to “%1”.").arg(href));
  });
}

void ExampleWindow::linkClicked(const QString& href) {
  clicked_.append(href);
  if (quiet_ || href != QLatin1String("about-dialog")) return;
  QMessageBox::about(this, QApplication::applicationName(),
                     QStringLiteral("A status bar with mini HTML panels."));
}

void ExampleWindow::advance() {
  glimra::TProgressStyle& progress = bar_->panel(progressPanel_).Progress();
  progress.SetPosition((progress.Position() + 10) % 110);
}
