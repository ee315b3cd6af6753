#pragma once

#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/Types.h"

class QMenu;

namespace glimra {

// One command of a menu.
class GLIMRA_EXPORT TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
  std::string ClassName() const override { return "TMenuItem"; }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string Value) { FCaption = std::move(Value); }
  TNotifyEvent OnClick;
  virtual void Click() {
    if (OnClick) OnClick(this);
  }

 private:
  std::string FCaption;
};

// A context menu that a control shows on a right-button release.
class GLIMRA_EXPORT TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  std::string ClassName() const override { return "TPopupMenu"; }

  // Items belong to the menu.
  TMenuItem& Add(std::string Caption, TNotifyEvent OnClick = {});
  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  TMenuItem* Items(std::int32_t Index) const;

  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  TPoint PopupPoint() const { return FPopupPoint; }
  TNotifyEvent OnPopup;

  // Raises OnPopup, then shows the items at the screen point without waiting.
  virtual void Popup(std::int32_t X, std::int32_t Y);
  QMenu* Shown() const { return FMenu.get(); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::vector<TMenuItem*> FItems;
  bool FAutoPopup = true;
  TComponent* FPopupComponent = nullptr;
  TPoint FPopupPoint;
  std::unique_ptr<QMenu> FMenu;
};

}  // namespace glimra
