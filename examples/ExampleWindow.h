#pragma once

#include <glimra/StatusBar.h>

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QLabel;

// A main window with a menu, a central label and a glimra::StatusBar: a
// formatted panel holding a link, a clock, the lock keys, a progress bar, a
// panel the program paints, and a permanent label at the right edge.
class ExampleWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Quiet: links are recorded instead of opening a dialog.
  explicit ExampleWindow(bool quiet);

  glimra::StatusBar& bar() { return *bar_; }
  QLabel& permanentLabel() { return *permanent_; }
  const QStringList& clickedLinks() const { return clicked_; }
  // The formatted panel's text as it was set.
  static QString greeting();

 private:
  void buildMenu();
  void buildBar();
  void linkClicked(const QString& href);
  void advance();

  glimra::StatusBar* bar_ = nullptr;
  QLabel* pointer_ = nullptr;
  QLabel* permanent_ = nullptr;
  QStringList clicked_;
  int progressPanel_ = -1;
  bool quiet_;
};
