#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStatusBar>
#include <QString>
#include <memory>

#include "glimra/statusbar/GlimraBar.h"

class QEvent;
class QResizeEvent;

namespace glimra {

// A QStatusBar that hosts a TGlimraBar, for any Qt Widgets program:
//
//   window->setStatusBar(new glimra::StatusBar);
//
// It converts Qt's types and forwards to the bar, which control() gives for
// everything else. Errors are the platform's exceptions: EListError for a
// panel index out of range, EReadError for a bad form description. Like every
// widget it is used on the GUI thread only.
class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  explicit StatusBar(QWidget* parent = nullptr);
  ~StatusBar() override;

  // Appends a formatted panel and returns its index.
  int addPanel(const QString& markup, int width);
  void setPanelText(int index, const QString& markup);
  QString panelText(int index) const;
  int panelCount() const;
  void removePanel(int index);
  void clearPanels();
  TGlimraPanel& panel(int index);

  // Reads the bar's properties and panels from a form description of one
  // TGlimraBar object ("object Bar1: TGlimraBar ... end"). Events cannot be
  // bound from here; connect the signals instead. A description that fails
  // to read changes nothing.
  void loadForm(const QString& description);

  // The part of a panel in this widget's coordinates (empty for a panel
  // without a part), and the href of the link at a point, or empty.
  QRect panelRect(int index) const;
  QString anchorAt(const QPoint& pos) const;

  TGlimraBar& control();
  const TGlimraBar& control() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // A link that does not open on the desktop was pressed.
  void anchorClicked(const QString& href);
  // The pointer moved onto a link, or straight from one link onto another.
  void anchorEntered(const QString& href);
  // The pointer left the link it had entered, whose href this carries.
  void anchorExited(const QString& href);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  class Bar;
  friend class Bar;

  void placeBar();
  void followBar();
  void showMessageInBar(const QString& message);

  // The bar's window is made inside this widget's window; it goes first.
  std::unique_ptr<TWindow> window_;
  std::unique_ptr<Bar> bar_;
  QString enteredAnchor_;
};

}  // namespace glimra
