/*
 * Keeps a list of item components and builds a new QMenu from it at each popup. The menu's actions
 * hold bare pointers to the items, so the menu is dropped as soon as an item is removed. Popup
 * returns at once, and a later click reaches the item through its action.
 */
#include "glimra/platform/Menus.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner) {}

TPopupMenu::~TPopupMenu() {
  // The shown menu's actions point at items that go with this component.
  FMenu.reset();
  // Run while FItems and this class's Notification override still exist; virtual calls made from
  // the base destructor no longer reach the override.
  Destroying();
}

TMenuItem& TPopupMenu::Add(std::string Caption, TNotifyEvent OnClick) {
  TMenuItem& item = Create<TMenuItem>();
  item.SetCaption(std::move(Caption));
  item.OnClick = std::move(OnClick);
  FItems.push_back(&item);
  return item;
}

TMenuItem* TPopupMenu::Items(std::int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(FormatMessage("List index out of bounds (%d)", {IntToStr(Index)}));
  return FItems[static_cast<std::size_t>(Index)];
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupComponent) FPopupComponent = nullptr;
  const auto it = std::find(FItems.begin(), FItems.end(), AComponent);
  if (it != FItems.end()) {
    FItems.erase(it);
    FMenu.reset();
  }
}

void TPopupMenu::Popup(std::int32_t X, std::int32_t Y) {
  FPopupPoint = TPoint{X, Y};
  // The handler runs before the items are read, so what it adds or renames shows in this popup.
  if (OnPopup) OnPopup(this);
  FMenu = std::make_unique<QMenu>();
  for (TMenuItem* item : FItems) {
    QAction* action = FMenu->addAction(AnsiToQString(item->Caption()));
    QObject::connect(action, &QAction::triggered, [item] { item->Click(); });
  }
  FMenu->popup(QPoint(X, Y));
}

}  // namespace glimra
