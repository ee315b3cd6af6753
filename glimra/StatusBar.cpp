#include "glimra/StatusBar.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QSizeGrip>
#include <algorithm>
#include <memory>
#include <utility>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/Controls.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/Window.h"

namespace glimra {

// The widget places the bar, whoever sets its bounds (a form description
// may), and is as tall as the bar.
class StatusBar::Bar final : public TGlimraBar {
 public:
  explicit Bar(StatusBar& widget) : TGlimraBar(nullptr), widget_(&widget) {}

  // The widget is gone; the bar only waits for its own handlers to return.
  void Orphan() { widget_ = nullptr; }

  void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                 std::int32_t AHeight) override {
    TGlimraBar::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (placing_ || !widget_) return;
    placing_ = true;
    struct TDone {
      bool& flag;
      ~TDone() { flag = false; }
    } done{placing_};
    widget_->followBar();
  }

 private:
  StatusBar* widget_;
  bool placing_ = false;
};

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
  // Tooltips and errors of the bar's window go through the application object.
  Application->Initialize();
  RegisterGlimraBarClasses();
  window_ = AdoptParentWindow(this);
  bar_ = std::make_unique<Bar>(*this);
  // Tooltips as the demonstration gives them: panel hints and link targets.
  bar_->SetShowHint(true);
  bar_->SetAnchorHint(true);
  bar_->OnAnchorClick = [this](TObject*, const std::string& href) {
    emit anchorClicked(AnsiToQString(href));
  };
  bar_->OnAnchorEnter = [this](TObject*, const std::string& href) {
    const QString entered = AnsiToQString(href);
    enteredAnchor_ = entered;
    emit anchorEntered(entered);
  };
  bar_->OnAnchorExit = [this](TObject*, const std::string&) {
    emit anchorExited(std::exchange(enteredAnchor_, QString()));
  };
  // The grip is QStatusBar's own: a bar without a form for parent has none.
  bar_->SetParentWindow(window_.get());
  bar_->HandleNeeded();
  for (QSizeGrip* grip : findChildren<QSizeGrip*>(Qt::FindDirectChildrenOnly))
    grip->installEventFilter(this);
  connect(this, &QStatusBar::messageChanged, this, &StatusBar::showMessageInBar);
  followBar();
}

StatusBar::~StatusBar() {
  if (bar_->HandleAllocated() && bar_->Handle()->Delivering()) {
    // A slot of one of the signals destroys the widget: the bar's calls
    // that raised it are still to return. Its window goes now (Qt keeps the
    // widget behind it until it is done), the bar itself a moment later.
    bar_->Orphan();
    bar_->SetParentWindow(nullptr);
    std::shared_ptr<Bar> last(std::move(bar_));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [last]() mutable { last.reset(); }, Qt::QueuedConnection);
  }
  // Qt deletes child widgets after this body: the bar's window goes first.
  bar_.reset();
  window_.reset();
}

// ---------------------------------------------------------------- panels

int StatusBar::addPanel(const QString& markup, int width) {
  TGlimraPanels& panels = bar_->Panels();
  panels.BeginUpdate();
  TGlimraPanel& added = panels.Add();
  added.SetStyle(psHTML);
  added.SetText(QStringToAnsi(markup));
  added.SetWidth(width);
  panels.EndUpdate();
  return added.Index();
}

void StatusBar::setPanelText(int index, const QString& markup) {
  panel(index).SetText(QStringToAnsi(markup));
}

QString StatusBar::panelText(int index) const {
  return AnsiToQString(bar_->Panels().Items(index)->Text());
}

int StatusBar::panelCount() const {
  return bar_->Panels().Count();
}

void StatusBar::removePanel(int index) {
  bar_->Panels().Delete(index);
}

void StatusBar::clearPanels() {
  bar_->Panels().Clear();
}

TGlimraPanel& StatusBar::panel(int index) {
  return *bar_->Panels().Items(index);
}

void StatusBar::loadForm(const QString& description) {
  const std::string text = QStringToAnsi(description);
  // A read that fails keeps what it set before the failing line; a trial on
  // a bar of its own leaves this one as it was.
  {
    TGlimraBar trial(nullptr);
    ReadComponent(text, trial);
  }
  ReadComponent(text, *bar_);
}

QRect StatusBar::panelRect(int index) const {
  bar_->Panels().Items(index);  // an index out of range is an error, not an empty part
  if (!bar_->HandleAllocated() || index >= SB_MAXPARTS) return QRect();
  TRect part{0, 0, 0, 0};
  SendMessageA(bar_->Handle(), SB_GETRECT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&part));
  return QRect(part.Left + bar_->Left(), part.Top + bar_->Top(), part.Width(), part.Height());
}

QString StatusBar::anchorAt(const QPoint& pos) const {
  return AnsiToQString(bar_->AnchorAtPoint(pos.x() - bar_->Left(), pos.y() - bar_->Top()));
}

TGlimraBar& StatusBar::control() {
  return *bar_;
}

const TGlimraBar& StatusBar::control() const {
  return *bar_;
}

// ---------------------------------------------------------------- geometry

QSize StatusBar::sizeHint() const {
  return QSize(QStatusBar::sizeHint().width(), bar_->Height());
}

QSize StatusBar::minimumSizeHint() const {
  return QSize(QStatusBar::minimumSizeHint().width(), bar_->Height());
}

void StatusBar::followBar() {
  const int h = std::max(0, bar_->Height());
  if (minimumHeight() != h || maximumHeight() != h) {
    setFixedHeight(h);
    updateGeometry();
  }
  placeBar();
}

// The bar runs along the bottom, across the whole width but the grip's,
// which stands on the left in a right-to-left layout.
void StatusBar::placeBar() {
  if (!bar_) return;
  int left = 0;
  int right = width();
  for (QSizeGrip* grip : findChildren<QSizeGrip*>(Qt::FindDirectChildrenOnly)) {
    if (!grip->isVisibleTo(this)) continue;
    if (isRightToLeft())
      left = std::max(left, grip->geometry().right() + 1);
    else
      right = std::min(right, grip->x());
  }
  const int h = bar_->Height();
  bar_->SetBounds(left, std::max(0, height() - h), std::max(0, right - left), h);
}

void StatusBar::resizeEvent(QResizeEvent* e) {
  QStatusBar::resizeEvent(e);
  placeBar();
}

bool StatusBar::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ChildAdded:
      // setSizeGripEnabled makes a new grip each time.
      if (auto* grip = qobject_cast<QSizeGrip*>(static_cast<QChildEvent*>(e)->child()))
        grip->installEventFilter(this);
      break;
    case QEvent::LayoutRequest:
      placeBar();
      break;
    case QEvent::ApplicationPaletteChange:
    case QEvent::PaletteChange:
      // Only top-level windows hear of new system colours on their own.
      if (bar_ && bar_->HandleAllocated()) SendMessageA(bar_->Handle(), WM_SYSCOLORCHANGE, 0, 0);
      break;
    default:
      break;
  }
  return QStatusBar::event(e);
}

bool StatusBar::eventFilter(QObject* watched, QEvent* e) {
  if (qobject_cast<QSizeGrip*>(watched)) {
    switch (e->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
        placeBar();
        break;
      default:
        break;
    }
  }
  return QStatusBar::eventFilter(watched, e);
}

// A temporary message, such as a menu item's status tip, shows in the simple
// part while it lasts.
void StatusBar::showMessageInBar(const QString& message) {
  bar_->SetSimpleText(QStringToAnsi(message));
  bar_->SetSimplePanel(!message.isEmpty());
}

}  // namespace glimra
