#pragma once

#include <QAccessibleWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "glimra/glimra_export.h"

class QWidget;

namespace glimra {

class TControl;
class TGlimraBar;
class TPanelAccessible;

// An interface handed to Qt, which owns it from then on, and the id by which
// it is taken back.
template <class T>
struct TQtHeld {
  T* Interface = nullptr;
  QAccessible::Id Id = 0;
  T* Hold(T* Made);
  void Release();
};

// What an accessibility tool sees of a TGlimraBar's window: a status bar
// whose children are its panels (in part order) and the controls placed in
// it. Panels and links are looked up by position each time they are asked
// for, so nothing here goes stale while the bar changes; the bar tells it
// what it sent at each paint (PanelPainted), and it raises the events for
// what a reader would say differently. Qt owns it and deletes it with the
// widget it describes.
//
// A bar whose window stands directly in a QStatusBar is described by that
// status bar instead, so that a tool finds one status bar: the host's object
// is this class, with the host's other widgets after the bar's children, and
// the bar's window gets Qt's plain description outside the tree.
class GLIMRA_EXPORT TBarAccessible : public QAccessibleWidget {
 public:
  // Widget is the bar's window widget, or the QStatusBar that hosts one.
  explicit TBarAccessible(QWidget* Widget);
  ~TBarAccessible() override;

  // What WM_GETOBJECT answers for a bar's window widget: nullptr when a
  // host speaks for it.
  static QAccessibleInterface* Make(QWidget* Widget);
  // Lets Qt ask this class for the QStatusBars that host a bar; idempotent,
  // called before a bar's window can be seen.
  static void InstallHostFactory();
  // The live object that speaks for a bar's window widget, or nullptr while
  // no tool has asked for one.
  static TBarAccessible* Find(const QWidget* Widget);

  TGlimraBar* Bar() const;
  std::int32_t PanelCount() const;

  bool isValid() const override;
  QAccessible::Role role() const override;
  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  // The panel's text or progress was sent to the window.
  void PanelPainted(std::int32_t Index);
  // The keyboard moved to the link with that index in the bar's links.
  void LinkFocused(std::int32_t Index);

 private:
  // What was last said for a panel: its name, and its value if it has one.
  struct TSaid {
    QString Name;
    std::optional<std::int32_t> Value;
  };
  TSaid Said(std::int32_t Index) const;
  TPanelAccessible* Panel(std::int32_t Index) const;
  QAccessibleInterface* ControlChild(TControl* Control) const;
  QWidget* BarWidget() const;
  std::vector<QWidget*> HostWidgets() const;
  std::optional<std::pair<std::int32_t, std::int32_t>> Locate(std::int32_t BarIndex) const;

  const bool FHosted;

  mutable std::map<std::int32_t, TQtHeld<TPanelAccessible>> FPanels;
  mutable std::map<TControl*, TQtHeld<QAccessibleInterface>> FControls;
  std::map<std::int32_t, TSaid> FSaid;
};

}  // namespace glimra
