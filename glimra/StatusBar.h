#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "glimra/glimra_export.h"

class QEvent;
class QImage;
class QPaintEvent;
class QPainter;
class QWidget;

namespace glimra {

// The lower layer's bar, for programs that include
// <glimra/statusbar/GlimraBar.h> themselves.
class TGlimraBar;

// A QStatusBar whose panels show mini-HTML, plain text, clocks, lock keys,
// progress or what the program paints, for any Qt Widgets program:
//
//   auto* bar = new glimra::StatusBar;
//   window->setStatusBar(bar);
//   bar->addPanel("<b>Ready</b>", 120);
//
// It takes the widget's font, palette and style, and keeps QStatusBar's
// contract: normal widgets stand left of the panels, permanent widgets at the
// right edge, and a message replaces the normal widgets and the panels that
// are not permanent. No exception leaves a member: a panel index out of
// range is reported with qWarning() and changes nothing, and getters then
// give an empty or neutral value. GUI thread only, like every widget.
class GLIMRA_EXPORT StatusBar : public QStatusBar {
  Q_OBJECT
  // The properties that Qt Designer edits and forms (.ui files) set.
  // The panels' texts: see setPanels.
  Q_PROPERTY(QStringList panels READ panels WRITE setPanels)
  // Whether web and mail links open on the desktop: see setOpenExternalLinks.
  Q_PROPERTY(bool openExternalLinks READ openExternalLinks WRITE setOpenExternalLinks)
  // The links' colour: see setLinkColor.
  Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor)

 public:
  // What paints a custom panel: the painter and the panel's rectangle.
  using PaintFunction = std::function<void(QPainter&, const QRect&)>;

  // A status bar without panels.
  explicit StatusBar(QWidget* parent = nullptr);
  ~StatusBar() override;

  // Each appends a panel of the given width in pixels and returns its index.
  // A formatted panel: markup.
  int addPanel(const QString& markup, int width);
  // Plain text, never read as markup.
  int addTextPanel(const QString& text, int width);
  // The time or the date in QTime::toString and QDate::toString formats.
  int addClockPanel(const QString& format, int width);
  // The date in a QDate::toString format.
  int addDatePanel(const QString& format, int width);
  // Qt::Key_NumLock, Qt::Key_CapsLock or Qt::Key_ScrollLock: "NUM", "CAP" or
  // "SCRL" while the key is on. Another key adds nothing and gives -1.
  int addLockPanel(Qt::Key key, int width);
  // A progress bar of range 0 .. 100 at 0, with the text "%p%".
  int addProgressPanel(int width);
  // The program paints the panel's rectangle, clipped to it.
  int addCustomPanel(int width, PaintFunction paint);

  // The markup of a formatted panel, the text of any other.
  void setPanelText(int index, const QString& text);
  // A panel's markup or text; a clock's or a lock key's is what it shows.
  QString panelText(int index) const;
  // The number of panels.
  int panelCount() const;
  // Removes a panel; the panels after it move down one index.
  void removePanel(int index);
  // Removes every panel.
  void clearPanels();
  // Replaces the panels with one formatted panel for each entry's markup;
  // the panels share the bar's width (width 0, stretch 1).
  void setPanels(const QStringList& markup);
  // Every panel's text, as panelText gives it.
  QStringList panels() const;

  // Plain text, shown as it is written.
  void setPanelToolTip(int index, const QString& text);
  // A panel's tool tip.
  QString panelToolTip(int index) const;
  // A panel's width in pixels.
  void setPanelWidth(int index, int width);
  // A panel's width in pixels.
  int panelWidth(int index) const;
  // The horizontal part counts: left, right or centred, mirrored in a
  // right-to-left layout unless Qt::AlignAbsolute, as for a label. A
  // formatted panel's own <P align> tags still win where they stand.
  void setPanelAlignment(int index, Qt::Alignment alignment);
  // A panel's alignment.
  Qt::Alignment panelAlignment(int index) const;
  // As addWidget's stretch: the space beyond the widths goes to stretching
  // panels in proportion, and a narrow bar shrinks them first.
  void setPanelStretch(int index, int stretch);
  // A panel's stretch, 0 for a panel of its width.
  int panelStretch(int index) const;
  // A permanent panel stays visible while a message shows.
  void setPanelPermanent(int index, bool permanent);
  // Whether a panel stays visible while a message shows.
  bool isPanelPermanent(int index) const;

  // As QProgressBar: a maximum below the minimum is taken as the minimum, and
  // a value outside the range is ignored. The progress setters warn and
  // change nothing for a panel that is no progress panel.
  void setProgressRange(int index, int minimum, int maximum);
  // A progress panel's value.
  void setProgress(int index, int value);
  // A progress panel's value.
  int progress(int index) const;
  // QProgressBar's format: %p percent, %v value, %m steps, %% a percent sign.
  void setProgressFormat(int index, const QString& format);
  // A progress panel's format.
  QString progressFormat(int index) const;

  // Links take the palette's Link colour unless a colour is set here; an
  // invalid colour goes back to the palette's.
  void setLinkColor(const QColor& color);
  // The colour set for links, invalid while they take the palette's.
  QColor linkColor() const;
  // True (the default): web and mail links open on the desktop. False: every
  // link goes to anchorClicked.
  void setOpenExternalLinks(bool open);
  // Whether web and mail links open on the desktop.
  bool openExternalLinks() const;

  // Names a picture for markup, <IMG src="NAME">, as QTextDocument::addResource
  // does for its documents; the same name replaces it. Named pictures count
  // against the picture budget together: beyond it the picture is refused
  // with a warning. Files and resources are read with Qt's image readers.
  void addImage(const QString& name, const QImage& image);
  // Forgets a named picture.
  void removeImage(const QString& name);

  // Reads the bar's properties and panels from a form description of one
  // TGlimraBar object ("object Bar1: TGlimraBar ... end"). Events cannot be
  // bound from here; connect the signals instead. A description that fails
  // to read changes nothing and gives false, with a warning.
  bool loadForm(const QString& description);

  // QStatusBar's own, with the panels between the normal widgets and the
  // permanent ones. Indexes count this bar's widgets of the same kind.
  void addWidget(QWidget* widget, int stretch = 0);
  // Gives the index the widget takes: an index out of range appends, with a
  // warning, and no widget gives -1.
  int insertWidget(int index, QWidget* widget, int stretch = 0);
  // A widget at the right edge, visible while a message shows.
  void addPermanentWidget(QWidget* widget, int stretch = 0);
  // As insertWidget, among the permanent widgets.
  int insertPermanentWidget(int index, QWidget* widget, int stretch = 0);
  // Takes a widget of either kind out of the bar and hides it.
  void removeWidget(QWidget* widget);

  // The part of a panel in this widget's coordinates, frame included (empty
  // for a panel not shown), and the href of the link at a point, or empty.
  QRect panelRect(int index) const;
  // The href of the link at a point in this widget's coordinates, or empty.
  QString anchorAt(const QPoint& pos) const;

  // The lower layer's bar that this widget hosts, for what the widget does not
  // offer itself.
  TGlimraBar& control();
  // The lower layer's bar, to read.
  const TGlimraBar& control() const;

 signals:
  // A link that does not open on the desktop was pressed.
  void anchorClicked(const QString& href);
  // The pointer moved onto a link, or straight from one link onto another.
  void anchorEntered(const QString& href);
  // The pointer left the link it had entered, whose href this carries.
  void anchorExited(const QString& href);
  // A press on a panel that did not act on a link.
  void panelClicked(int index, Qt::MouseButton button);

 protected:
  // The bar follows the widget's font, palette, style and layout direction.
  bool event(QEvent* e) override;
  // The panels follow their place in QStatusBar's layout.
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Paints the widget in its style, and the panels where it is painted.
  void paintEvent(QPaintEvent* e) override;

 private:
  class Bar;
  class Slot;
  struct Private;
  friend class Bar;
  friend class Slot;

  std::unique_ptr<Private> d_;
};

}  // namespace glimra
