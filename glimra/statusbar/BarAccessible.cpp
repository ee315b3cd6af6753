#include "glimra/statusbar/BarAccessible.h"

#include <QAccessibleValueInterface>
#include <QCoreApplication>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "glimra/markup/ReadingText.h"
#include "glimra/platform/Accessibility.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/Window.h"
#include "glimra/statusbar/GlimraBar.h"
#include "glimra/statusbar/PanelPainter.h"
#include "glimra/statusbar/PartLayout.h"

namespace glimra {

namespace {

std::map<const QWidget*, TBarAccessible*>& Live() {
  static std::map<const QWidget*, TBarAccessible*> live;
  return live;
}

QRect ScreenRect(TGlimraBar& Bar, const TRect& R) {
  const TPoint origin = Bar.ClientToScreen(TPoint{R.Left, R.Top});
  return QRect(origin.x, origin.y, R.Width(), R.Height());
}

// A lock-key panel shows nothing while its key is off, but a reader still
// says which key it is for.
QString LockName(TGlimraPanelStyle Style, bool On) {
  const char* name = nullptr;
  switch (Style) {
    case psNumLock:
      name = On ? QT_TRANSLATE_NOOP("glimra::StatusBar", "Num Lock on")
                : QT_TRANSLATE_NOOP("glimra::StatusBar", "Num Lock off");
      break;
    case psCapsLock:
      name = On ? QT_TRANSLATE_NOOP("glimra::StatusBar", "Caps Lock on")
                : QT_TRANSLATE_NOOP("glimra::StatusBar", "Caps Lock off");
      break;
    default:
      name = On ? QT_TRANSLATE_NOOP("glimra::StatusBar", "Scroll Lock on")
                : QT_TRANSLATE_NOOP("glimra::StatusBar", "Scroll Lock off");
      break;
  }
  return QCoreApplication::translate("glimra::StatusBar", name);
}

// What a reader says for a panel: a progress panel the text it draws.
QString PanelName(const TGlimraPanel& Panel) {
  switch (Panel.Style()) {
    case psNumLock:
    case psCapsLock:
    case psScrollLock:
      return LockName(Panel.Style(), !Panel.Text().empty());
    case psHTML:
      return AnsiToQString(ReadingText(Panel.Text()));
    case psProgress:
      return AnsiToQString(
          ProgressText(Panel.Progress().Indication(), Panel.Progress().Position()));
    default:
      return AnsiToQString(CollapseWhiteSpace(Panel.Text()));
  }
}

// The bar whose window Widget is, or nullptr.
TGlimraBar* BarOfWidget(const QObject* Widget) {
  const HWND window = WindowFromWidget(Widget);
  return window ? dynamic_cast<TGlimraBar*>(FindControl(window)) : nullptr;
}

// The window widget of a bar placed directly in a Qt status bar, which then
// speaks for it as one status bar.
QWidget* HostedBarWidget(const QObject* Host) {
  if (!qobject_cast<const QStatusBar*>(Host)) return nullptr;
  for (QObject* child : Host->children())
    if (auto* widget = qobject_cast<QWidget*>(child); widget && BarOfWidget(widget)) return widget;
  return nullptr;
}

QAccessibleInterface* HostFactory(const QString& /*className*/, QObject* Object) {
  return HostedBarWidget(Object) ? new TBarAccessible(static_cast<QWidget*>(Object)) : nullptr;
}

}  // namespace

template <class T>
T* TQtHeld<T>::Hold(T* Made) {
  Interface = Made;
  Id = QAccessible::registerAccessibleInterface(Made);
  return Made;
}

template <class T>
void TQtHeld<T>::Release() {
  // Qt may have deleted it already, as it does with everything at exit; the
  // id then names nothing and nothing happens.
  if (Id != 0) QAccessible::deleteAccessibleInterface(Id);
  Interface = nullptr;
  Id = 0;
}

// ---------------------------------------------------------------- links

// A link of a panel: its text, its address as description, and a press
// action that does what a press of the mouse does.
class TLinkAccessible : public TLeafAccessible, public QAccessibleActionInterface {
 public:
  TLinkAccessible(TPanelAccessible& Panel, std::int32_t Index) : FPanel(Panel), FIndex(Index) {}

  std::optional<TMarkupLink> Link() const;
  std::int32_t BarIndex() const;
  const TPanelAccessible& Owner() const { return FPanel; }
  std::int32_t Index() const { return FIndex; }

  bool isValid() const override { return Link().has_value(); }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QString text(QAccessible::Text t) const override;
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Link; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  TPanelAccessible& FPanel;
  std::int32_t FIndex;
};

// ---------------------------------------------------------------- panels

// A panel, named by what a reader says for it; a progress panel answers the
// value interface with its progress settings.
class TPanelAccessible : public QAccessibleInterface, public QAccessibleValueInterface {
 public:
  TPanelAccessible(TBarAccessible& Bar, std::int32_t Index) : FBar(Bar), FIndex(Index) {}
  ~TPanelAccessible() override {
    for (auto& [index, link] : FLinks) link.Release();
  }

  TBarAccessible& Owner() const { return FBar; }
  std::int32_t Index() const { return FIndex; }
  TGlimraPanel* Panel() const {
    TGlimraBar* bar = FBar.Bar();
    return bar && FIndex < FBar.PanelCount() ? bar->Panels().Items(FIndex) : nullptr;
  }
  // The bar keeps the layout, so asking for one link after another lays the
  // panel out once.
  const std::vector<TMarkupLink>& Links() const {
    static const std::vector<TMarkupLink> none;
    TGlimraBar* bar = FBar.Bar();
    return bar ? bar->PanelLinks(FIndex) : none;
  }
  bool IsProgress() const {
    const TGlimraPanel* panel = Panel();
    return panel && panel->Style() == psProgress;
  }
  std::int32_t Position() const { return IsProgress() ? Panel()->Progress().Position() : 0; }

  TLinkAccessible* Link(std::int32_t Index) {
    TQtHeld<TLinkAccessible>& held = FLinks[Index];
    return held.Interface ? held.Interface : held.Hold(new TLinkAccessible(*this, Index));
  }

  bool isValid() const override { return Panel() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FBar.window(); }
  QAccessibleInterface* parent() const override { return &FBar; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return const_cast<TPanelAccessible*>(this)->Link(index);
  }
  int childCount() const override { return static_cast<int>(Links().size()); }
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i)
      if (QAccessibleInterface* link = child(i); link->rect().contains(x, y)) return link;
    return nullptr;
  }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    TGlimraBar* bar = FBar.Bar();
    return bar && Panel() ? ScreenRect(*bar, bar->PanelRect(FIndex)) : QRect();
  }
  QAccessible::Role role() const override {
    return IsProgress() ? QAccessible::ProgressBar : QAccessible::StaticText;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    state.invalid = !isValid();
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface && IsProgress())
      return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
  }

  QVariant currentValue() const override { return Position(); }
  // The application sets the progress; a reader only reads it.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return IsProgress() ? Panel()->Progress().Max() : 0; }
  QVariant minimumValue() const override { return IsProgress() ? Panel()->Progress().Min() : 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  TBarAccessible& FBar;
  std::int32_t FIndex;
  std::map<std::int32_t, TQtHeld<TLinkAccessible>> FLinks;
};

// Asked for every link a tool meets, so it looks up the one link rather than
// going through all of them.
int TPanelAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* link = dynamic_cast<const TLinkAccessible*>(child);
  if (!link || &link->Owner() != this) return -1;
  const auto it = FLinks.find(link->Index());
  if (it == FLinks.end() || it->second.Interface != link || link->Index() >= childCount())
    return -1;
  return link->Index();
}

QString TPanelAccessible::text(QAccessible::Text t) const {
  const TGlimraPanel* panel = Panel();
  if (!panel) return {};
  if (t == QAccessible::Description) return AnsiToQString(panel->Hint());
  if (t != QAccessible::Name) return {};
  return PanelName(*panel);
}

std::optional<TMarkupLink> TLinkAccessible::Link() const {
  const std::vector<TMarkupLink>& links = FPanel.Links();
  if (FIndex < 0 || FIndex >= static_cast<std::int32_t>(links.size())) return std::nullopt;
  return links[static_cast<std::size_t>(FIndex)];
}

// The link's place among all the bar's links, as the keyboard counts them.
std::int32_t TLinkAccessible::BarIndex() const {
  TGlimraBar* bar = FPanel.Owner().Bar();
  if (!bar) return -1;
  std::int32_t before = 0;
  for (std::int32_t i = 0; i < FPanel.Index(); ++i)
    before += static_cast<std::int32_t>(bar->PanelLinks(i).size());
  return before + FIndex;
}

QWindow* TLinkAccessible::window() const {
  return FPanel.window();
}

QAccessibleInterface* TLinkAccessible::parent() const {
  return &FPanel;
}

QString TLinkAccessible::text(QAccessible::Text t) const {
  const std::optional<TMarkupLink> link = Link();
  if (!link) return {};
  switch (t) {
    case QAccessible::Name: {
      const std::string said = CollapseWhiteSpace(link->Text);
      return AnsiToQString(said.empty() ? link->Href : said);
    }
    case QAccessible::Description:
    case QAccessible::Value:
      return AnsiToQString(link->Href);
    default:
      return {};
  }
}

QRect TLinkAccessible::rect() const {
  const std::optional<TMarkupLink> link = Link();
  TGlimraBar* bar = FPanel.Owner().Bar();
  if (!link || !bar) return {};
  QRect united;
  for (const TRect& box : link->Boxes) united |= ScreenRect(*bar, box);
  return united;
}

QAccessible::State TLinkAccessible::state() const {
  QAccessible::State state;
  state.invalid = !isValid();
  state.focusable = true;
  state.linked = true;
  const TGlimraBar* bar = FPanel.Owner().Bar();
  state.focused = bar && bar->FocusedLink() >= 0 && bar->FocusedLink() == BarIndex();
  return state;
}

void TLinkAccessible::doAction(const QString& actionName) {
  if (actionName != pressAction()) return;
  const std::optional<TMarkupLink> link = Link();
  if (TGlimraBar* bar = FPanel.Owner().Bar(); bar && link) bar->PressAnchor(link->Href);
}

// ---------------------------------------------------------------- the bar

TBarAccessible::TBarAccessible(QWidget* Widget)
    : QAccessibleWidget(Widget, QAccessible::StatusBar),
      FHosted(!BarOfWidget(Widget) && HostedBarWidget(Widget) != nullptr) {
  Live()[Widget] = this;
  for (std::int32_t i = 0; i < PanelCount(); ++i) FSaid[i] = Said(i);
}

TBarAccessible::TSaid TBarAccessible::Said(std::int32_t Index) const {
  const TGlimraPanel& panel = *Bar()->Panels().Items(Index);
  const bool progress = panel.Style() == psProgress;
  return TSaid{PanelName(panel),
               progress ? std::optional(panel.Progress().Position()) : std::nullopt};
}

TBarAccessible::~TBarAccessible() {
  std::erase_if(Live(), [this](const auto& entry) { return entry.second == this; });
  for (auto& [control, child] : FControls) child.Release();
  for (auto& [index, panel] : FPanels) panel.Release();
}

TBarAccessible* TBarAccessible::Find(const QWidget* Widget) {
  if (!Widget) return nullptr;
  // A hosted bar is spoken for by its host.
  if (const auto host = Live().find(Widget->parentWidget());
      host != Live().end() && host->second->FHosted)
    return host->second;
  const auto it = Live().find(Widget);
  return it == Live().end() ? nullptr : it->second;
}

// Factories installed later are asked first, so this one must come after
// the application's own, which is there once a window can exist.
void TBarAccessible::InstallHostFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&HostFactory);
    return true;
  }();
  (void)installed;
}

QAccessibleInterface* TBarAccessible::Make(QWidget* Widget) {
  if (HostedBarWidget(Widget->parentWidget()) == Widget) return nullptr;
  return new TBarAccessible(Widget);
}

// A hosted bar is looked for again each time: its window is made anew when
// the bar recreates it.
QWidget* TBarAccessible::BarWidget() const {
  return FHosted ? HostedBarWidget(widget()) : widget();
}

TGlimraBar* TBarAccessible::Bar() const {
  QWidget* widget = BarWidget();
  return widget ? BarOfWidget(widget) : nullptr;
}

// The host's own widgets beside the bar's window: its grip and the widgets
// a program adds to it.
std::vector<QWidget*> TBarAccessible::HostWidgets() const {
  std::vector<QWidget*> widgets;
  if (!FHosted) return widgets;
  const QWidget* bar = BarWidget();
  for (QObject* child : widget()->children())
    if (auto* w = qobject_cast<QWidget*>(child); w && w != bar && !w->isWindow())
      widgets.push_back(w);
  return widgets;
}

// In simple mode the window shows one part and no panels.
std::int32_t TBarAccessible::PanelCount() const {
  const TGlimraBar* bar = Bar();
  if (!bar || bar->SimplePanel()) return 0;
  return std::min(bar->Panels().Count(), kMaxPanelParts);
}

bool TBarAccessible::isValid() const {
  return QAccessibleWidget::isValid() && Bar() != nullptr;
}

QAccessible::Role TBarAccessible::role() const {
  return QAccessible::StatusBar;
}

QString TBarAccessible::text(QAccessible::Text t) const {
  const TGlimraBar* bar = Bar();
  if (bar && t == QAccessible::Name && bar->SimplePanel())
    return AnsiToQString(CollapseWhiteSpace(bar->SimpleText()));
  return QAccessibleWidget::text(t);
}

int TBarAccessible::childCount() const {
  TGlimraBar* bar = Bar();
  const auto hosted = static_cast<std::int32_t>(HostWidgets().size());
  return bar ? PanelCount() + bar->ControlCount() + hosted : hosted;
}

TPanelAccessible* TBarAccessible::Panel(std::int32_t Index) const {
  TQtHeld<TPanelAccessible>& held = FPanels[Index];
  if (held.Interface) return held.Interface;
  return held.Hold(new TPanelAccessible(const_cast<TBarAccessible&>(*this), Index));
}

// A control with a window of its own is described by its widget; one
// without is described here, once for as long as it is in the bar.
QAccessibleInterface* TBarAccessible::ControlChild(TControl* Control) const {
  if (auto* windowed = dynamic_cast<TWinControl*>(Control)) {
    return windowed->HandleAllocated()
               ? QAccessible::queryAccessibleInterface(windowed->Handle()->Widget())
               : nullptr;
  }
  TQtHeld<QAccessibleInterface>& held = FControls[Control];
  if (held.Interface && held.Interface->isValid()) return held.Interface;
  held.Release();
  return held.Hold(new TControlAccessible(const_cast<TBarAccessible*>(this), Bar(), Control));
}

QAccessibleInterface* TBarAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  TGlimraBar* bar = Bar();
  const std::int32_t panels = bar ? PanelCount() : 0;
  const std::int32_t controls = bar ? bar->ControlCount() : 0;
  if (index < panels) return Panel(index);
  if (index < panels + controls) return ControlChild(bar->Controls(index - panels));
  const std::vector<QWidget*> hosted = HostWidgets();
  return QAccessible::queryAccessibleInterface(
      hosted[static_cast<std::size_t>(index - panels - controls)]);
}

int TBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (int i = 0; i < childCount(); ++i)
    if (this->child(i) == child) return i;
  return -1;
}

QAccessibleInterface* TBarAccessible::childAt(int x, int y) const {
  // Controls lie over the panels, so they are asked first.
  for (int i = childCount() - 1; i >= 0; --i)
    if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
  return nullptr;
}

QAccessibleInterface* TBarAccessible::focusChild() const {
  if (const TGlimraBar* bar = Bar(); bar && bar->FocusedLink() >= 0)
    if (const auto at = Locate(bar->FocusedLink())) return Panel(at->first)->Link(at->second);
  return QAccessibleWidget::focusChild();
}

// The panel of a link's place among all the bar's links, and its place there.
std::optional<std::pair<std::int32_t, std::int32_t>> TBarAccessible::Locate(
    std::int32_t BarIndex) const {
  TGlimraBar* bar = Bar();
  if (!bar || BarIndex < 0) return std::nullopt;
  std::int32_t rest = BarIndex;
  for (std::int32_t i = 0; i < PanelCount(); ++i) {
    const auto count = static_cast<std::int32_t>(bar->PanelLinks(i).size());
    if (rest < count) return std::pair(i, rest);
    rest -= count;
  }
  return std::nullopt;
}

// Only what a reader would say differently is raised, so a text sent again
// unchanged (as the blink refresh does) raises nothing.
void TBarAccessible::PanelPainted(std::int32_t Index) {
  if (Index >= PanelCount()) return;
  const TSaid now = Said(Index);
  TSaid& before = FSaid[Index];
  if (now.Name != before.Name) {
    QAccessibleEvent event(Panel(Index), QAccessible::NameChanged);
    RaiseAccessibleEvent(event);
  }
  if (now.Value && now.Value != before.Value) {
    QAccessibleValueChangeEvent event(Panel(Index), *now.Value);
    RaiseAccessibleEvent(event);
  }
  before = now;
}

void TBarAccessible::LinkFocused(std::int32_t Index) {
  if (const auto at = Locate(Index)) {
    QAccessibleEvent event(Panel(at->first)->Link(at->second), QAccessible::Focus);
    RaiseAccessibleEvent(event);
  }
}

}  // namespace glimra
