/*
 * Presents a control that has no window of its own to accessibility tools through Qt's interfaces,
 * and reports changes to them. Queries about the control first go through Control(), which yields
 * null once it has left its owner, so they answer with empty or invalid values instead of touching
 * a dead object. A press action becomes mouse messages sent to the control. Events go to one
 * replaceable observer, then to Qt.
 */
#include "glimra/platform/Accessibility.h"

#include <QWidget>
#include <utility>

#include "glimra/platform/Buttons.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/Controls.h"
#include "glimra/platform/StdCtrls.h"

namespace glimra {

namespace {

TAccessibleEventObserver& Observer() {
  static TAccessibleEventObserver observer;
  return observer;
}

}  // namespace

void RaiseAccessibleEvent(QAccessibleEvent& Event) {
  // Calls a copy, so an observer that replaces or removes itself while it runs does not destroy
  // the function being executed.
  if (const TAccessibleEventObserver observer = Observer()) observer(Event);
  QAccessible::updateAccessibility(&Event);
}

TAccessibleEventObserver SetAccessibleEventObserver(TAccessibleEventObserver Replacement) {
  return std::exchange(Observer(), std::move(Replacement));
}

TControlAccessible::TControlAccessible(QAccessibleInterface* Parent, TWinControl* Owner,
                                       TControl* Control)
    : FParent(Parent), FOwner(Owner), FControl(Control) {}

// The control may be gone: it is looked for among the owner's children
// before it is touched.
TControl* TControlAccessible::Control() const {
  // The loop below dereferences FOwner, so the parent's validity has to be settled first; FControl
  // is only compared as a pointer here.
  if (!FParent || !FParent->isValid()) return nullptr;
  for (std::int32_t i = 0; i < FOwner->ControlCount(); ++i)
    if (FOwner->Controls(i) == FControl) return FControl;
  return nullptr;
}

bool TControlAccessible::isValid() const {
  return Control() != nullptr;
}

QWindow* TControlAccessible::window() const {
  return FParent ? FParent->window() : nullptr;
}

QString TControlAccessible::text(QAccessible::Text t) const {
  const TControl* control = Control();
  if (!control) return {};
  switch (t) {
    case QAccessible::Name:
      return AnsiToQString(control->Caption());
    case QAccessible::Description:
      return AnsiToQString(GetShortHint(control->Hint()));
    default:
      return {};
  }
}

QRect TControlAccessible::rect() const {
  const TControl* control = Control();
  if (!control) return {};
  const TPoint origin = control->ClientToScreen(TPoint{0, 0});
  return QRect(origin.x, origin.y, control->Width(), control->Height());
}

QAccessible::Role TControlAccessible::role() const {
  const TControl* control = Control();
  // A null control fails both casts, so one that is gone reports Client.
  if (dynamic_cast<const TSpeedButton*>(control)) return QAccessible::Button;
  if (dynamic_cast<const TLabel*>(control)) return QAccessible::StaticText;
  return QAccessible::Client;
}

QAccessible::State TControlAccessible::state() const {
  QAccessible::State state;
  const TControl* control = Control();
  if (!control) {
    state.invalid = true;
    return state;
  }
  state.invisible = !control->Visible();
  state.disabled = !control->Enabled();
  if (const auto* button = dynamic_cast<const TSpeedButton*>(control))
    state.pressed = button->State() == bsDown;
  return state;
}

void* TControlAccessible::interface_cast(QAccessible::InterfaceType type) {
  // Qt gets a bare void pointer and reads it as the action interface, so the conversion to that
  // base must happen here: its address differs from that of the first base.
  if (type == QAccessible::ActionInterface && role() == QAccessible::Button)
    return static_cast<QAccessibleActionInterface*>(this);
  return nullptr;
}

QStringList TControlAccessible::actionNames() const {
  return role() == QAccessible::Button ? QStringList{pressAction()} : QStringList{};
}

// A press and a release of the left button in the middle of the control.
void TControlAccessible::doAction(const QString& actionName) {
  TControl* control = Control();
  if (!control || actionName != pressAction() || role() != QAccessible::Button) return;
  if (!control->Enabled() || !control->Visible()) return;
  // Relative to the control, with x in the low word: a control of 75 by 25 gives 37 and 12.
  const LPARAM middle = MAKELPARAM(control->Width() / 2, control->Height() / 2);
  control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, middle);
  // The press may have taken the control away.
  if (Control()) control->Perform(WM_LBUTTONUP, 0, middle);
}

}  // namespace glimra
