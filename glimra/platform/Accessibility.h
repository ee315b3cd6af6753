#pragma once

#include <QAccessibleInterface>
#include <QStringList>
#include <functional>

#include "glimra/glimra_export.h"

namespace glimra {

class TControl;
class TWinControl;

// An accessible object without children or a QObject of its own, whose
// texts only its control changes: the links and the windowless controls of a
// window.
class GLIMRA_EXPORT TLeafAccessible : public QAccessibleInterface {
 public:
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
};

// What an accessibility tool sees of a control without a window of its own
// (a speed button, a label): a child of its parent window's accessible
// object, named by its caption, with a press action that clicks it as the
// left mouse button does. It only refers to the control, and is invalid once
// the control has left the parent it was made for.
class GLIMRA_EXPORT TControlAccessible : public TLeafAccessible, public QAccessibleActionInterface {
 public:
  TControlAccessible(QAccessibleInterface* Parent, TWinControl* Owner, TControl* Control);

  TControl* Control() const;

  bool isValid() const override;
  QWindow* window() const override;
  QAccessibleInterface* parent() const override { return FParent; }
  QString text(QAccessible::Text t) const override;
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QAccessibleInterface* FParent;
  TWinControl* FOwner;
  TControl* FControl;
};

// Tells accessibility tools of a change. Qt passes events on only while a
// tool is listening; the observer, when set, sees every event (for tests).
GLIMRA_EXPORT void RaiseAccessibleEvent(QAccessibleEvent& Event);
using TAccessibleEventObserver = std::function<void(QAccessibleEvent& Event)>;
// Replaces the observer and returns the one before; an empty one removes it.
GLIMRA_EXPORT TAccessibleEventObserver
SetAccessibleEventObserver(TAccessibleEventObserver Replacement);

}  // namespace glimra
