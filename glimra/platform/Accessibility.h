#pragma once

#include <QAccessibleInterface>
#include <QStringList>
#include <functional>

namespace glimra {

class TControl;
class TWinControl;

// What an accessibility tool sees of a control without a window of its own
// (a speed button, a label): a child of its parent window's accessible
// object, named by its caption, with a press action that clicks it as the
// left mouse button does. It only refers to the control, and is invalid once
// the control has left the parent it was made for.
class TControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TControlAccessible(QAccessibleInterface* Parent, TWinControl* Owner, TControl* Control);

  TControl* Control() const;

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override { return FParent; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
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
void RaiseAccessibleEvent(QAccessibleEvent& Event);
using TAccessibleEventObserver = std::function<void(QAccessibleEvent& Event)>;
// Replaces the observer and returns the one before; an empty one removes it.
TAccessibleEventObserver SetAccessibleEventObserver(TAccessibleEventObserver Replacement);

}  // namespace glimra
