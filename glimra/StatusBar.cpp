#include "glimra/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QChildEvent>
#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>
#include <QTime>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "glimra/markup/ReadingText.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/Controls.h"
#include "glimra/platform/DateTime.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/Keyboard.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/platform/WinApi.h"
#include "glimra/platform/Window.h"
#include "glimra/statusbar/GlimraBar.h"
#include "glimra/statusbar/PanelLinks.h"
#include "glimra/statusbar/PanelPainter.h"
#include "glimra/statusbar/PartLayout.h"

namespace glimra {

namespace {

// What the widget keeps for a panel beyond the bar's own settings.
struct PanelExtra {
  std::int32_t id = -1;
  QString timeFormat;  // a clock or date panel in Qt's format
  bool date = false;
  StatusBar::PaintFunction paint;
  QString progressFormat = QStringLiteral("%p%");
  int stretch = 0;
  bool permanent = false;
  // As the program set it; leading and trailing sides follow the layout
  // direction, so the panel shows its mirror in a right-to-left widget.
  std::optional<Qt::Alignment> alignment;
  // A formatted panel aligned by the program shows its markup after this
  // paragraph tag, which panelText leaves out.
  bool alignedByProgram = false;
  std::string alignTag;
};

// The part of a panel's frame around its contents.
constexpr int kFrame = SB_BORDERWIDTH;
// The native window's parts start this far below its top.
constexpr int kAbove = SB_TOPMARGIN + SB_BORDERWIDTH;

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The bar's palette from the widget's: the panels stand on the window
// background in the window text colour, whatever the button and base
// colours are (the markup's default text is the base text colour).
QPalette PanelPalette(const QPalette& widget) {
  QPalette p = widget;
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setBrush(group, QPalette::Button, widget.brush(group, QPalette::Window));
    p.setBrush(group, QPalette::ButtonText, widget.brush(group, QPalette::WindowText));
    p.setBrush(group, QPalette::Text, widget.brush(group, QPalette::WindowText));
  }
  return p;
}

void FontFromQt(TFont& font, const QFont& from) {
  font.SetName(QStringToAnsi(from.family()));
  font.SetHeight(-std::max(1, QFontInfo(from).pixelSize()));
  TFontStyles style;
  if (from.weight() >= QFont::DemiBold) style.Include(fsBold);
  if (from.italic()) style.Include(fsItalic);
  if (from.underline()) style.Include(fsUnderline);
  if (from.strikeOut()) style.Include(fsStrikeOut);
  font.SetStyle(style);
  font.SetColor(clBtnText);
}

QDateTime LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return QDateTime(QDate(now.wYear, now.wMonth, now.wDay),
                   QTime(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds));
}

int LockKeyOf(TGlimraPanelStyle style) {
  switch (style) {
    case psNumLock:
      return VK_NUMLOCK;
    case psCapsLock:
      return VK_CAPITAL;
    default:
      return VK_SCROLL;
  }
}

bool IsLockStyle(TGlimraPanelStyle style) {
  return style == psNumLock || style == psCapsLock || style == psScrollLock;
}

Qt::MouseButton QtButton(TMouseButton button) {
  switch (button) {
    case mbRight:
      return Qt::RightButton;
    case mbMiddle:
      return Qt::MiddleButton;
    case mbLeft:
      break;
  }
  return Qt::LeftButton;
}

TAlignment AlignmentOf(Qt::Alignment alignment) {
  if (alignment & Qt::AlignHCenter) return taCenter;
  if (alignment & Qt::AlignRight) return taRightJustify;
  return taLeftJustify;
}

Qt::Alignment QtAlignmentOf(TAlignment alignment) {
  switch (alignment) {
    case taCenter:
      return Qt::AlignHCenter;
    case taRightJustify:
      return Qt::AlignRight;
    case taLeftJustify:
      break;
  }
  return Qt::AlignLeft;
}

// QProgressBar's text for a value of a range.
QString ProgressLabel(const QString& format, int minimum, int maximum, int value) {
  const std::int64_t steps = std::int64_t{maximum} - minimum;
  const std::int64_t percent = steps == 0 ? 100 : (std::int64_t{value} - minimum) * 100 / steps;
  QString text;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c != u'%' || i + 1 >= format.size()) {
      text += c;
      continue;
    }
    const QChar next = format[++i];
    if (next == u'p')
      text += QString::number(percent);
    else if (next == u'v')
      text += QString::number(value);
    else if (next == u'm')
      text += QString::number(steps);
    else if (next == u'%')
      text += u'%';
    else
      text += c, text += next;
  }
  return text;
}

// Runs Call; an error it raises is reported as the bar reports errors and
// gives false.
template <typename F>
bool Contained(TGlimraBar* bar, F&& call) {
  try {
    call();
    return true;
  } catch (...) {
    try {
      Application->HandleException(bar);
    } catch (...) {
      // The program's OnException raised again; nothing more can be done here.
    }
    return false;
  }
}

}  // namespace

// The widget's state and the work behind its members.
struct GLIMRA_NO_EXPORT StatusBar::Private {
  explicit Private(StatusBar& owner) : q(owner) {}

  bool validIndex(const char* function, int index) const;
  bool validProgress(const char* function, int index) const;
  void mirrorAlignment(TGlimraPanel& panel);
  void alignMarkup(TGlimraPanel& panel, PanelExtra& extra, Qt::Alignment visual);
  void mirrorAlignments();
  TGlimraPanel& panelAt(int index) const;
  PanelExtra* extraOf(const TGlimraPanel& panel) const;
  PanelExtra& extraFor(TGlimraPanel& panel);
  int appendPanel(TGlimraPanelStyle style, const QString& text, int width,
                  const std::function<void(TGlimraPanel&, PanelExtra&)>& setUp);
  void pressAnchor(const QString& href);
  void openContextMenu(int index, const QString& href, const TPoint& at);
  int panelsWidth() const;
  bool isPermanent(const TGlimraPanel& panel) const;
  int stretchOf(const TGlimraPanel& panel) const;
  std::vector<std::int32_t> partEdges(std::span<const std::int32_t> widths,
                                      std::int32_t barWidth) const;
  void removeItem(QWidget* widget);
  void adoptItems();
  int normalCount();
  int permanentCount();
  bool anyPermanentPanel() const;
  bool anyStretchingPanel() const;
  void placeSlot();
  void slotChanged();
  QRect barGeometry() const;
  void followSlot();
  void followFont();
  QRect messageRect() const;
  void paintFrames(QPainter& painter);
  void paintProgress(QPainter& painter, const TGlimraPanel& panel, const TRect& rect);

  StatusBar& q;
  // The bar's window is made inside this widget's window; it goes first.
  std::unique_ptr<TWindow> window;
  std::unique_ptr<Bar> bar;
  Slot* slot = nullptr;
  bool slotPermanent = false;
  int slotStretch = -1;
  QString enteredAnchor;
  mutable std::unordered_map<const TGlimraPanel*, PanelExtra> extras;
  std::vector<QPointer<QWidget>> normal;
  std::vector<QPointer<QWidget>> permanent;
  std::vector<QPointer<QWidget>> hiddenForMessage;
  QPointer<QMenu> menu;
  bool adoptPending = false;
  QColor linkColor;
  bool openExternal = true;
};

// The place in QStatusBar's layout that the panels take. It asks for their
// widths and the font's height; the bar's window follows it.
class GLIMRA_NO_EXPORT StatusBar::Slot final : public QWidget {
 public:
  explicit Slot(StatusBar& owner) : QWidget(&owner), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

 private:
  StatusBar& owner_;
};

// The bar as the widget hosts it: placed over the slot, painted in the
// widget's palette and style, with the widget's texts, formats and links.
class GLIMRA_NO_EXPORT StatusBar::Bar final : public TGlimraBar {
 public:
  explicit Bar(StatusBar& widget) : TGlimraBar(nullptr), widget_(&widget) {
    MessageHandler(WM_PAINT, &Bar::WMPaint);
    MessageHandler(WM_ERASEBKGND, &Bar::WMEraseBkgnd);
  }

  // The widget is gone; the bar only waits for its own handlers to return.
  void Orphan() { widget_ = nullptr; }

  void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                 std::int32_t AHeight) override {
    if (!widget_) return TGlimraBar::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Whoever sets the bounds (a form description may), the slot decides.
    const QRect r = widget_->d_->barGeometry();
    const bool wider = r.width() != Width();
    TGlimraBar::SetBounds(r.x(), r.y(), r.width(), r.height());
    if (wider) SyncPanels(true, false);
  }

  void Remake() { RecreateWnd(); }

  // The text a clock, date or lock-key panel shows now.
  void Refresh(TGlimraPanel& panel) {
    const bool on = IsLockStyle(panel.Style()) && (GetKeyState(LockKeyOf(panel.Style())) & 1);
    panel.SetText(TickedText(panel, on));
  }

  void PressAnchor(const std::string& Anchor) override {
    if (!widget_) return TGlimraBar::PressAnchor(Anchor);
    widget_->d_->pressAnchor(AnsiToQString(Anchor));
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TGlimraBar::CreateParams(Params);
    if (widget_ && widget_->isRightToLeft()) Params.ExStyle |= WS_EX_LAYOUTRTL;
  }

  void CreateWnd() override {
    TGlimraBar::CreateWnd();
    // Not opaque: Qt then paints the panels wherever it paints the widget
    // under them, so update() and repaint() reach every panel in one pass.
    if (widget_ && HandleAllocated())
      Handle()->Widget()->setAttribute(Qt::WA_OpaquePaintEvent, false);
  }

  std::string TickedText(const TGlimraPanel& Panel, bool LockOn) override {
    if (!widget_) return TGlimraBar::TickedText(Panel, LockOn);
    // The bar's own lock texts are this widget's, translated.
    if (IsLockStyle(Panel.Style())) return TGlimraBar::TickedText(Panel, LockOn);
    const PanelExtra* extra = widget_->d_->extraOf(Panel);
    if (!extra || extra->timeFormat.isNull()) return TGlimraBar::TickedText(Panel, LockOn);
    const QDateTime now = LocalNow();
    return QStringToAnsi(extra->date ? now.date().toString(extra->timeFormat)
                                     : now.time().toString(extra->timeFormat));
  }

  std::vector<std::int32_t> LayoutParts(std::span<const std::int32_t> Widths) override {
    if (!widget_) return TGlimraBar::LayoutParts(Widths);
    return widget_->d_->partEdges(Widths, Width());
  }

  void PaintPanel(TGlimraPanel& Panel, const TRect& Rect) override {
    const PanelExtra* extra = widget_ ? widget_->d_->extraOf(Panel) : nullptr;
    if (Panel.Style() == psOwnerDraw && extra && extra->paint) {
      QPainter& painter = Canvas().Handle()->Painter();
      const QRect r(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
      painter.save();
      painter.setClipRect(r, Qt::IntersectClip);
      painter.setFont(widget_->font());
      painter.setPen(widget_->palette().color(QPalette::WindowText));
      struct TRestore {
        QPainter& p;
        ~TRestore() { p.restore(); }
      } restore{painter};
      extra->paint(painter, r);
      return;
    }
    if (Panel.Style() == psProgress && widget_)
      return widget_->d_->paintProgress(Canvas().Handle()->Painter(), Panel, Rect);
    TGlimraBar::PaintPanel(Panel, Rect);
  }

  // Only the left button acts on links; every press that does not is told
  // as a click on its panel, and the right one opens the context menu.
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override {
    if (!widget_) return TGlimraBar::MouseDown(Button, Shift, X, Y);
    const TAliveGuard alive(*this);
    const std::int32_t panel = PanelAtX(X);
    std::string anchor;
    try {
      anchor = AnchorAtPoint(X, Y);
    } catch (const std::exception&) {
      anchor.clear();  // the press reports the error below
    }
    if (Button == mbLeft) {
      TGlimraBar::MouseDown(Button, Shift, X, Y);
    } else {
      TControl::MouseDown(Button, Shift, X, Y);
    }
    if (!alive.Alive() || !widget_) return;
    if (panel >= 0 && (Button != mbLeft || anchor.empty()))
      emit widget_->panelClicked(panel, QtButton(Button));
    if (!alive.Alive() || !widget_) return;
    if (Button == mbRight && panel >= 0)
      widget_->d_->openContextMenu(panel, AnsiToQString(anchor), ClientToScreen(TPoint{X, Y}));
  }

 private:
  void WMEraseBkgnd(TMessage& Message) {
    if (!widget_) return Inherited(Message);
    const TSystemPaletteScope scope(PanelPalette(widget_->palette()));
    Inherited(Message);
  }

  void WMPaint(TMessage& Message) {
    if (!widget_) return Inherited(Message);
    const TSystemPaletteScope scope(PanelPalette(widget_->palette()));
    const TAliveGuard alive(*this);
    Inherited(Message);
    auto* dc = reinterpret_cast<HDC>(Message.WParam);
    if (alive.Alive() && widget_ && dc) widget_->d_->paintFrames(dc->Painter());
  }

  StatusBar* widget_;
};

// As tall as a label in the widget's font: the parts' frames stand around it.
QSize StatusBar::Slot::sizeHint() const {
  return QSize(owner_.d_->panelsWidth(), owner_.fontMetrics().height());
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), d_(std::make_unique<Private>(*this)) {
  // Tooltips and errors of the bar's window go through the application object.
  Application->Initialize();
  RegisterGlimraBarClasses();
  d_->slot = new Slot(*this);
  d_->slot->installEventFilter(this);
  d_->window = AdoptParentWindow(this);
  d_->bar = std::make_unique<Bar>(*this);
  Bar& bar = *d_->bar;
  bar.SetTimerOnDemand(true);
  bar.SetPartBorders(false);
  bar.SetFormattedLinksOnly(true);
  bar.SetURLColor(clHotLight);
  bar.SetPictureReaders(prQtImages);
  // A right-to-left widget reads every panel from the right.
  bar.SetRightToLeftReading(layoutDirection() == Qt::RightToLeft);
  FontFromQt(bar.Font(), font());
  // Tooltips as the demonstration gives them: panel hints and link targets.
  bar.SetShowHint(true);
  bar.SetAnchorHint(true);
  bar.OnAnchorClick = [this](TObject*, const std::string& href) {
    emit anchorClicked(AnsiToQString(href));
  };
  bar.OnAnchorEnter = [this](TObject*, const std::string& href) {
    const QString entered = AnsiToQString(href);
    d_->enteredAnchor = entered;
    emit anchorEntered(entered);
  };
  bar.OnAnchorExit = [this](TObject*, const std::string&) {
    emit anchorExited(std::exchange(d_->enteredAnchor, QString()));
  };
  // The grip is QStatusBar's own: a bar without a form for parent has none.
  bar.SetParentWindow(d_->window.get());
  bar.HandleNeeded();
  connect(this, &QStatusBar::messageChanged, this, [this] { d_->placeSlot(); });
  d_->placeSlot();
}

StatusBar::~StatusBar() {
  if (d_->menu) delete d_->menu.data();
  Bar* bar = d_->bar.get();
  if (bar->HandleAllocated() && bar->Handle()->Delivering()) {
    // A slot of one of the signals destroys the widget: the bar's calls
    // that raised it are still to return. Its window goes now (Qt keeps the
    // widget behind it until it is done), the bar itself a moment later.
    bar->Orphan();
    bar->SetParentWindow(nullptr);
    std::shared_ptr<Bar> last(std::move(d_->bar));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [last]() mutable { last.reset(); }, Qt::QueuedConnection);
  }
  // Qt deletes child widgets after this body: the bar's window goes first.
  if (d_->bar) d_->bar->Orphan();
  d_->bar.reset();
  d_->window.reset();
}

// ---------------------------------------------------------------- panels

bool StatusBar::Private::validIndex(const char* function, int index) const {
  if (index >= 0 && index < q.panelCount()) return true;
  qWarning("glimra::StatusBar::%s: no panel at index %d", function, index);
  return false;
}

// A progress setting for a panel of another kind would wait unseen in it.
bool StatusBar::Private::validProgress(const char* function, int index) const {
  if (!validIndex(function, index)) return false;
  if (panelAt(index).Style() == psProgress) return true;
  qWarning("glimra::StatusBar::%s: panel %d is no progress panel", function, index);
  return false;
}

TGlimraPanel& StatusBar::Private::panelAt(int index) const {
  return *bar->Panels().Items(index);
}

PanelExtra* StatusBar::Private::extraOf(const TGlimraPanel& panel) const {
  const auto found = extras.find(&panel);
  if (found == extras.end()) return nullptr;
  // A panel removed behind the widget's back may leave its place to another.
  if (found->second.id != panel.ID()) {
    extras.erase(found);
    return nullptr;
  }
  return &found->second;
}

PanelExtra& StatusBar::Private::extraFor(TGlimraPanel& panel) {
  if (PanelExtra* known = extraOf(panel)) return *known;
  PanelExtra& extra = extras[&panel];
  extra = PanelExtra{};
  extra.id = panel.ID();
  return extra;
}

int StatusBar::Private::appendPanel(TGlimraPanelStyle style, const QString& text, int width,
                                    const std::function<void(TGlimraPanel&, PanelExtra&)>& setUp) {
  int index = -1;
  Contained(bar.get(), [&] {
    TGlimraPanels& panels = bar->Panels();
    panels.BeginUpdate();
    struct TEnd {
      TGlimraPanels& p;
      ~TEnd() { p.EndUpdate(); }
    } end{panels};
    TGlimraPanel& added = panels.Add();
    added.SetStyle(style);
    added.SetText(QStringToAnsi(text));
    added.SetWidth(width);
    if (setUp) setUp(added, extraFor(added));
    mirrorAlignment(added);
    index = added.Index();
  });
  slotChanged();
  return index;
}

int StatusBar::addPanel(const QString& markup, int width) {
  return d_->appendPanel(psHTML, markup, width, nullptr);
}

int StatusBar::addTextPanel(const QString& text, int width) {
  return d_->appendPanel(psText, text, width, nullptr);
}

int StatusBar::addClockPanel(const QString& format, int width) {
  return d_->appendPanel(psTime, QString(), width, [this, &format](TGlimraPanel& p, PanelExtra& e) {
    e.timeFormat = format.isNull() ? QString(u""_qs) : format;
    d_->bar->Refresh(p);
  });
}

int StatusBar::addDatePanel(const QString& format, int width) {
  return d_->appendPanel(psDate, QString(), width, [this, &format](TGlimraPanel& p, PanelExtra& e) {
    e.timeFormat = format.isNull() ? QString(u""_qs) : format;
    e.date = true;
    d_->bar->Refresh(p);
  });
}

int StatusBar::addLockPanel(Qt::Key key, int width) {
  TGlimraPanelStyle style;
  switch (key) {
    case Qt::Key_NumLock:
      style = psNumLock;
      break;
    case Qt::Key_CapsLock:
      style = psCapsLock;
      break;
    case Qt::Key_ScrollLock:
      style = psScrollLock;
      break;
    default:
      qWarning("glimra::StatusBar::addLockPanel: key 0x%x is no lock key", static_cast<int>(key));
      return -1;
  }
  return d_->appendPanel(style, QString(), width,
                         [this](TGlimraPanel& p, PanelExtra&) { d_->bar->Refresh(p); });
}

int StatusBar::addProgressPanel(int width) {
  return d_->appendPanel(psProgress, QString(), width, [](TGlimraPanel&, PanelExtra&) {});
}

int StatusBar::addCustomPanel(int width, PaintFunction paint) {
  return d_->appendPanel(psOwnerDraw, QString(), width,
                         [&paint](TGlimraPanel&, PanelExtra& e) { e.paint = std::move(paint); });
}

void StatusBar::setPanelText(int index, const QString& text) {
  if (!d_->validIndex("setPanelText", index)) return;
  TGlimraPanel& panel = d_->panelAt(index);
  const PanelExtra* extra = d_->extraOf(panel);
  const std::string tag = extra && panel.Style() == psHTML ? extra->alignTag : std::string();
  Contained(d_->bar.get(), [&] { panel.SetText(tag + QStringToAnsi(text)); });
}

QString StatusBar::panelText(int index) const {
  if (!d_->validIndex("panelText", index)) return QString();
  const TGlimraPanel& panel = d_->panelAt(index);
  std::string_view text = panel.Text();
  if (const PanelExtra* extra = d_->extraOf(panel);
      extra && !extra->alignTag.empty() && text.starts_with(extra->alignTag))
    text.remove_prefix(extra->alignTag.size());
  return AnsiToQString(text);
}

int StatusBar::panelCount() const {
  return d_->bar->Panels().Count();
}

void StatusBar::removePanel(int index) {
  if (!d_->validIndex("removePanel", index)) return;
  d_->extras.erase(&d_->panelAt(index));
  Contained(d_->bar.get(), [&] { d_->bar->Panels().Delete(index); });
  d_->slotChanged();
}

void StatusBar::clearPanels() {
  d_->extras.clear();
  Contained(d_->bar.get(), [&] { d_->bar->Panels().Clear(); });
  d_->slotChanged();
}

void StatusBar::setPanels(const QStringList& markup) {
  clearPanels();
  for (const QString& text : markup) setPanelStretch(addPanel(text, 0), 1);
}

QStringList StatusBar::panels() const {
  QStringList texts;
  for (int i = 0; i < panelCount(); ++i) texts.append(panelText(i));
  return texts;
}

void StatusBar::setPanelToolTip(int index, const QString& text) {
  if (!d_->validIndex("setPanelToolTip", index)) return;
  Contained(d_->bar.get(), [&] { d_->panelAt(index).SetHint(QStringToAnsi(text)); });
}

QString StatusBar::panelToolTip(int index) const {
  if (!d_->validIndex("panelToolTip", index)) return QString();
  return AnsiToQString(d_->panelAt(index).Hint());
}

void StatusBar::setPanelWidth(int index, int width) {
  if (!d_->validIndex("setPanelWidth", index)) return;
  Contained(d_->bar.get(), [&] { d_->panelAt(index).SetWidth(width); });
  d_->slotChanged();
}

int StatusBar::panelWidth(int index) const {
  if (!d_->validIndex("panelWidth", index)) return 0;
  return d_->panelAt(index).Width();
}

void StatusBar::setPanelAlignment(int index, Qt::Alignment alignment) {
  if (!d_->validIndex("setPanelAlignment", index)) return;
  TGlimraPanel& panel = d_->panelAt(index);
  PanelExtra& extra = d_->extraFor(panel);
  extra.alignment = alignment & Qt::AlignHorizontal_Mask;
  extra.alignedByProgram = true;
  Contained(d_->bar.get(), [&] { d_->mirrorAlignment(panel); });
}

Qt::Alignment StatusBar::panelAlignment(int index) const {
  if (!d_->validIndex("panelAlignment", index)) return Qt::AlignLeft;
  const TGlimraPanel& panel = d_->panelAt(index);
  const PanelExtra* extra = d_->extraOf(panel);
  return extra && extra->alignment ? *extra->alignment : QtAlignmentOf(panel.Alignment());
}

// The panel shows its alignment as the layout direction reads it; one the
// program never set is the panel's own, taken as written left to right.
void StatusBar::Private::mirrorAlignment(TGlimraPanel& panel) {
  PanelExtra& extra = extraFor(panel);
  if (!extra.alignment) extra.alignment = QtAlignmentOf(panel.Alignment());
  const Qt::Alignment visual = QStyle::visualAlignment(q.layoutDirection(), *extra.alignment);
  // A right-to-left status window mirrors the texts it draws itself, so it
  // is given the side whose mirror shows where the panel should.
  const TAlignment shown = AlignmentOf(visual);
  const bool mirrored = q.layoutDirection() == Qt::RightToLeft;
  panel.SetAlignment(!mirrored || shown == taCenter ? shown
                     : shown == taLeftJustify       ? taRightJustify
                                                    : taLeftJustify);
  if (panel.Style() == psHTML && extra.alignedByProgram) alignMarkup(panel, extra, visual);
}

// Markup aligns its lines with paragraph tags, so a formatted panel's
// alignment is one before its text: drawing, hit tests and the keyboard's
// links all read it there, and markup of the program's own still wins.
void StatusBar::Private::alignMarkup(TGlimraPanel& panel, PanelExtra& extra, Qt::Alignment visual) {
  std::string text = panel.Text();
  if (!extra.alignTag.empty() && text.starts_with(extra.alignTag))
    text.erase(0, extra.alignTag.size());
  const char* side = visual & Qt::AlignRight     ? "right"
                     : visual & Qt::AlignHCenter ? "center"
                                                 : "left";
  extra.alignTag = std::string("<P align=\"") + side + "\">";
  panel.SetText(extra.alignTag + text);
}

void StatusBar::Private::mirrorAlignments() {
  TGlimraPanels& panels = bar->Panels();
  for (std::int32_t i = 0; i < panels.Count(); ++i) mirrorAlignment(*panels.Items(i));
}

void StatusBar::setPanelStretch(int index, int stretch) {
  if (!d_->validIndex("setPanelStretch", index)) return;
  d_->extraFor(d_->panelAt(index)).stretch = std::max(0, stretch);
  d_->slotChanged();
}

int StatusBar::panelStretch(int index) const {
  if (!d_->validIndex("panelStretch", index)) return 0;
  const PanelExtra* extra = d_->extraOf(d_->panelAt(index));
  return extra ? extra->stretch : 0;
}

void StatusBar::setPanelPermanent(int index, bool permanent) {
  if (!d_->validIndex("setPanelPermanent", index)) return;
  d_->extraFor(d_->panelAt(index)).permanent = permanent;
  d_->slotChanged();
}

bool StatusBar::isPanelPermanent(int index) const {
  if (!d_->validIndex("isPanelPermanent", index)) return false;
  const PanelExtra* extra = d_->extraOf(d_->panelAt(index));
  return extra && extra->permanent;
}

void StatusBar::setProgressRange(int index, int minimum, int maximum) {
  if (!d_->validProgress("setProgressRange", index)) return;
  Contained(d_->bar.get(), [&] {
    TProgressStyle& progress = d_->panelAt(index).Progress();
    progress.SetMin(minimum);
    progress.SetMax(std::max(minimum, maximum));
    progress.SetPosition(std::clamp(progress.Position(), minimum, std::max(minimum, maximum)));
  });
}

void StatusBar::setProgress(int index, int value) {
  if (!d_->validProgress("setProgress", index)) return;
  TProgressStyle& progress = d_->panelAt(index).Progress();
  if (value < progress.Min() || value > progress.Max()) return;
  Contained(d_->bar.get(), [&] { progress.SetPosition(value); });
}

int StatusBar::progress(int index) const {
  if (!d_->validIndex("progress", index)) return 0;
  return d_->panelAt(index).Progress().Position();
}

void StatusBar::setProgressFormat(int index, const QString& format) {
  if (!d_->validProgress("setProgressFormat", index)) return;
  d_->extraFor(d_->panelAt(index)).progressFormat = format;
  Contained(d_->bar.get(), [&] { d_->bar->SyncPanel(index, false); });
}

QString StatusBar::progressFormat(int index) const {
  if (!d_->validIndex("progressFormat", index)) return QString();
  const PanelExtra* extra = d_->extraOf(d_->panelAt(index));
  return extra ? extra->progressFormat : QStringLiteral("%p%");
}

void StatusBar::setLinkColor(const QColor& color) {
  d_->linkColor = color;
  const QColor rgb = color.toRgb();
  d_->bar->SetURLColor(
      color.isValid() ? static_cast<TColor>(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16))
                      : clHotLight);
  d_->bar->Invalidate();
}

QColor StatusBar::linkColor() const {
  return d_->linkColor.isValid() ? d_->linkColor : palette().color(QPalette::Link);
}

void StatusBar::setOpenExternalLinks(bool open) {
  d_->openExternal = open;
}

bool StatusBar::openExternalLinks() const {
  return d_->openExternal;
}

void StatusBar::addImage(const QString& name, const QImage& image) {
  try {
    d_->bar->AddPicture(QStringToAnsi(name), image);
  } catch (const std::exception& e) {
    qWarning("glimra::StatusBar::addImage: %s", e.what());
  }
}

void StatusBar::removeImage(const QString& name) {
  Contained(d_->bar.get(), [&] { d_->bar->RemovePicture(QStringToAnsi(name)); });
}

bool StatusBar::loadForm(const QString& description) {
  const std::string text = QStringToAnsi(description);
  // A read that fails keeps what it set before the failing line; a trial on
  // a bar of its own leaves this one as it was.
  try {
    {
      TGlimraBar trial(nullptr);
      ReadComponent(text, trial);
    }
    ReadComponent(text, *d_->bar);
  } catch (const std::exception& e) {
    qWarning("glimra::StatusBar::loadForm: %s", e.what());
    return false;
  }
  // The widget's look and timer stay the widget's.
  Contained(d_->bar.get(), [&] {
    d_->bar->SetTimerOnDemand(true);
    d_->bar->SetPartBorders(false);
    d_->bar->SetFormattedLinksOnly(true);
    d_->followFont();
    d_->mirrorAlignments();
  });
  d_->slotChanged();
  return true;
}

QRect StatusBar::panelRect(int index) const {
  if (!d_->validIndex("panelRect", index)) return QRect();
  Bar& bar = *d_->bar;
  if (!bar.HandleAllocated() || index >= SB_MAXPARTS || !bar.Visible()) return QRect();
  TRect part{0, 0, 0, 0};
  if (!SendMessageA(bar.Handle(), SB_GETRECT, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&part)) ||
      part.Right <= part.Left)
    return QRect();
  return QRect(part.Left + bar.Left(), part.Top + bar.Top(), part.Width(), part.Height());
}

QString StatusBar::anchorAt(const QPoint& pos) const {
  Bar& bar = *d_->bar;
  std::string anchor;
  if (!bar.Visible()) return QString();
  if (!Contained(&bar,
                 [&] { anchor = bar.AnchorAtPoint(pos.x() - bar.Left(), pos.y() - bar.Top()); }))
    return QString();
  return AnsiToQString(anchor);
}

TGlimraBar& StatusBar::control() {
  return *d_->bar;
}

const TGlimraBar& StatusBar::control() const {
  return *d_->bar;
}

// ---------------------------------------------------------------- links

void StatusBar::Private::pressAnchor(const QString& href) {
  const std::string target = QStringToAnsi(href);
  if (!openExternal || !OpensThroughShell(target)) {
    emit q.anchorClicked(href);
    return;
  }
  QString address = href;
  if (!QUrl(href, QUrl::StrictMode).isValid()) {
    // The desktop's own reading of what strict parsing refuses.
    const QUrl tolerant(href, QUrl::TolerantMode);
    if (!tolerant.isValid() || tolerant.scheme().isEmpty()) {
      emit q.anchorClicked(href);
      return;
    }
    address = tolerant.toString(QUrl::FullyEncoded);
  }
  const std::string opened = QStringToAnsi(address);
  const auto result = reinterpret_cast<std::intptr_t>(
      ShellExecuteA(nullptr, "open", opened.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // What the desktop cannot open is the program's to handle.
  if (result <= 32) emit q.anchorClicked(href);
}

void StatusBar::Private::openContextMenu(int index, const QString& href, const TPoint& at) {
  if (menu) menu->close();
  const TGlimraPanel& panel = panelAt(index);
  const std::string& text = panel.Text();
  const QString plain = AnsiToQString(panel.Style() == psHTML ? ReadingText(text) : text);
  auto* popup = new QMenu(&q);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->addAction(q.tr("Copy"), popup, [plain] { QGuiApplication::clipboard()->setText(plain); });
  if (!href.isEmpty())
    popup->addAction(q.tr("Copy Link Address"), popup,
                     [href] { QGuiApplication::clipboard()->setText(href); });
  menu = popup;
  popup->popup(QPoint(at.x, at.y));
}

// ---------------------------------------------------------------- layout

int StatusBar::Private::panelsWidth() const {
  const TGlimraPanels& panels = bar->Panels();
  const bool messageShown = slotPermanent;
  const std::int32_t count = std::min(panels.Count(), kMaxPanelParts);
  std::int64_t width = 0;
  int shown = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const TGlimraPanel& panel = *panels.Items(i);
    if (messageShown && !isPermanent(panel)) continue;
    width += std::max(0, panel.Width());
    ++shown;
  }
  width += std::int64_t{SB_PARTGAP} * std::max(0, shown - 1);
  return static_cast<int>(std::min<std::int64_t>(width, QWIDGETSIZE_MAX));
}

bool StatusBar::Private::isPermanent(const TGlimraPanel& panel) const {
  const PanelExtra* extra = extraOf(panel);
  return extra && extra->permanent;
}

int StatusBar::Private::stretchOf(const TGlimraPanel& panel) const {
  const PanelExtra* extra = extraOf(panel);
  return extra ? extra->stretch : 0;
}

// Right edges of the parts in a bar of the given width. The space beyond the
// widths goes to the stretching panels in proportion to their stretch; a
// shortfall comes from the stretching panels first, in proportion to their
// widths, and then from the fixed panels at the end. A panel hidden by a
// message gets an edge that leaves no part, and the next starts where it
// would have.
std::vector<std::int32_t> StatusBar::Private::partEdges(std::span<const std::int32_t> widths,
                                                        std::int32_t barWidth) const {
  const TGlimraPanels& panels = bar->Panels();
  const std::size_t n = widths.size();
  std::vector<std::int64_t> sizes(n, 0);
  std::vector<bool> shown(n, true);
  std::vector<std::int64_t> stretch(n, 0);
  std::int64_t natural = 0;
  std::int64_t stretchSum = 0;
  std::int64_t stretchWidth = 0;
  int count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const TGlimraPanel& panel = *panels.Items(static_cast<std::int32_t>(i));
    shown[i] = !slotPermanent || isPermanent(panel);
    if (!shown[i]) continue;
    sizes[i] = std::max(0, widths[i]);
    stretch[i] = stretchOf(panel);
    natural += sizes[i];
    stretchSum += stretch[i];
    if (stretch[i] > 0) stretchWidth += sizes[i];
    ++count;
  }
  natural += std::int64_t{SB_PARTGAP} * std::max(0, count - 1);
  std::int64_t extra = std::int64_t{std::max(0, barWidth)} - natural;
  if (extra > 0 && stretchSum > 0) {
    std::int64_t given = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (stretch[i] <= 0) continue;
      const std::int64_t share = extra * stretch[i] / stretchSum;
      sizes[i] += share;
      given += share;
      last = i;
    }
    sizes[last] += extra - given;
  } else if (extra < 0) {
    std::int64_t shortfall = -extra;
    if (stretchWidth > 0) {
      const std::int64_t fromStretching = std::min(shortfall, stretchWidth);
      std::int64_t taken = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (stretch[i] <= 0 || sizes[i] == 0) continue;
        const std::int64_t share = std::min(sizes[i], fromStretching * sizes[i] / stretchWidth);
        sizes[i] -= share;
        taken += share;
      }
      for (std::size_t i = 0; i < n && taken < fromStretching; ++i) {
        if (stretch[i] <= 0) continue;
        const std::int64_t more = std::min(sizes[i], fromStretching - taken);
        sizes[i] -= more;
        taken += more;
      }
      shortfall -= taken;
    }
    for (std::size_t i = n; i-- > 0 && shortfall > 0;) {
      if (!shown[i] || stretch[i] > 0) continue;
      const std::int64_t more = std::min(sizes[i], shortfall);
      sizes[i] -= more;
      shortfall -= more;
    }
  }
  if (n == 0) return {-1};
  std::vector<std::int32_t> edges;
  edges.reserve(n);
  std::int64_t right = -SB_PARTGAP;
  for (std::size_t i = 0; i < n; ++i) {
    if (shown[i]) right += SB_PARTGAP + sizes[i];
    edges.push_back(Clamp32(right));
  }
  return edges;
}

// Takes a widget out of QStatusBar's items. Some Qt versions hide the item
// after it instead; every other item keeps what it showed.
void StatusBar::Private::removeItem(QWidget* widget) {
  struct State {
    QPointer<QWidget> widget;
    bool hidden;
    bool explicitly;
  };
  std::vector<State> states;
  const auto keep = [&](QWidget* w) {
    if (w && w != widget)
      states.push_back(State{w, w->isHidden(), w->testAttribute(Qt::WA_WState_ExplicitShowHide)});
  };
  keep(slot);
  for (const QPointer<QWidget>& w : normal) keep(w);
  for (const QPointer<QWidget>& w : permanent) keep(w);
  q.QStatusBar::removeWidget(widget);
  for (const State& state : states) {
    if (!state.widget || state.widget->isHidden() == state.hidden) continue;
    state.widget->setVisible(!state.hidden);
    state.widget->setAttribute(Qt::WA_WState_ExplicitShowHide, state.explicitly);
  }
}

namespace {

// The box of QStatusBar's layout that holds its items, found by one of them.
QBoxLayout* ItemBox(QLayout* layout, QWidget* item) {
  if (!layout) return nullptr;
  if (layout->indexOf(item) >= 0) return qobject_cast<QBoxLayout*>(layout);
  for (int i = 0; i < layout->count(); ++i)
    if (QBoxLayout* box = ItemBox(layout->itemAt(i)->layout(), item)) return box;
  return nullptr;
}

}  // namespace

// Widgets that QStatusBar's own members added: a normal one is moved left
// of the panels, and both kinds are known from then on. QStatusBar puts a
// spacer between its normal and its permanent items.
void StatusBar::Private::adoptItems() {
  adoptPending = false;
  QBoxLayout* box = ItemBox(q.layout(), slot);
  if (!box) return;
  const auto known = [this](QWidget* w) {
    const auto same = [w](const QPointer<QWidget>& p) { return p == w; };
    return w == slot || std::any_of(normal.begin(), normal.end(), same) ||
           std::any_of(permanent.begin(), permanent.end(), same);
  };
  bool permanentPart = false;
  std::vector<std::pair<QPointer<QWidget>, int>> strays;
  for (int i = 0; i < box->count(); ++i) {
    QLayoutItem* item = box->itemAt(i);
    if (item->spacerItem() && (item->spacerItem()->expandingDirections() & Qt::Horizontal))
      permanentPart = true;
    QWidget* w = item->widget();
    if (!w || known(w)) continue;
    if (permanentPart)
      permanent.push_back(w);
    else
      strays.emplace_back(w, box->stretch(i));
  }
  for (const auto& [w, stretch] : strays) {
    if (!w) continue;
    const bool shown = !w->isHidden();
    removeItem(w);
    normal.push_back(w);
    q.QStatusBar::insertWidget(normalCount() - 1, w, stretch);
    if (shown && q.currentMessage().isEmpty()) w->show();
  }
  if (!strays.empty()) placeSlot();
}

int StatusBar::Private::normalCount() {
  std::erase_if(normal, [this](const QPointer<QWidget>& w) { return !w || w->parent() != &q; });
  return static_cast<int>(normal.size());
}

int StatusBar::Private::permanentCount() {
  std::erase_if(permanent, [this](const QPointer<QWidget>& w) { return !w || w->parent() != &q; });
  return static_cast<int>(permanent.size());
}

bool StatusBar::Private::anyPermanentPanel() const {
  const TGlimraPanels& panels = bar->Panels();
  // Only panels with parts are ever shown.
  const std::int32_t count = std::min(panels.Count(), kMaxPanelParts);
  for (std::int32_t i = 0; i < count; ++i)
    if (isPermanent(*panels.Items(i))) return true;
  return false;
}

bool StatusBar::Private::anyStretchingPanel() const {
  const TGlimraPanels& panels = bar->Panels();
  // Only panels with parts are ever shown.
  const std::int32_t count = std::min(panels.Count(), kMaxPanelParts);
  for (std::int32_t i = 0; i < count; ++i)
    if (stretchOf(*panels.Items(i)) > 0) return true;
  return false;
}

// The slot stands after the normal widgets; while a message shows and a
// panel is permanent, it stands first among the permanent widgets instead,
// with only the permanent panels.
void StatusBar::Private::placeSlot() {
  const bool message = !q.currentMessage().isEmpty();
  const bool keep = message && anyPermanentPanel();
  const int stretch = anyStretchingPanel() ? 1 : 0;
  if (keep != slotPermanent || stretch != slotStretch) {
    removeItem(slot);
    slotPermanent = keep;
    slotStretch = stretch;
    if (keep)
      q.QStatusBar::insertPermanentWidget(normalCount(), slot, 0);
    else
      q.QStatusBar::insertWidget(normalCount(), slot, stretch);
    // Laying the items out again would show the normal widgets that the
    // message hid; they stay hidden, as if by the program, until it goes.
    if (message) {
      for (const QPointer<QWidget>& w : normal) {
        if (!w || !w->isHidden() || w->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
        w->hide();
        hiddenForMessage.push_back(w);
      }
    }
  }
  if (!message) {
    for (const QPointer<QWidget>& w : hiddenForMessage)
      if (w && w->parent() == &q) w->show();
    hiddenForMessage.clear();
  }
  slot->updateGeometry();
  slot->setVisible(!message || keep);
  followSlot();
}

void StatusBar::Private::slotChanged() {
  const bool stretch = anyStretchingPanel();
  const bool keep = !q.currentMessage().isEmpty() && anyPermanentPanel();
  if ((stretch ? 1 : 0) != slotStretch || keep != slotPermanent) {
    placeSlot();
    return;
  }
  slot->updateGeometry();
  followSlot();
}

QRect StatusBar::Private::barGeometry() const {
  return slot->geometry().adjusted(0, -kAbove, 0, kFrame);
}

// The bar's window covers the slot, its parts' frames around the slot's
// height, and shows while the slot does.
void StatusBar::Private::followSlot() {
  Bar* shown = bar.get();
  if (!shown) return;
  Contained(shown, [&] {
    shown->SetVisible(!slot->isHidden());
    shown->SetBounds(0, 0, 0, 0);
    shown->SyncPanels(true, false);
  });
}

void StatusBar::Private::followFont() {
  TFont font;
  FontFromQt(font, q.font());
  bar->SetFont(font);
  slot->updateGeometry();
}

void StatusBar::addWidget(QWidget* widget, int stretch) {
  insertWidget(d_->normalCount(), widget, stretch);
}

int StatusBar::insertWidget(int index, QWidget* widget, int stretch) {
  if (!widget) {
    qWarning("glimra::StatusBar::insertWidget: no widget");
    return -1;
  }
  removeWidget(widget);
  const int count = d_->normalCount();
  if (index < 0 || index > count) {
    qWarning("glimra::StatusBar::insertWidget: index %d out of range, appending", index);
    index = count;
  }
  d_->normal.insert(d_->normal.begin() + index, widget);
  QStatusBar::insertWidget(index, widget, stretch);
  return index;
}

void StatusBar::addPermanentWidget(QWidget* widget, int stretch) {
  insertPermanentWidget(d_->permanentCount(), widget, stretch);
}

int StatusBar::insertPermanentWidget(int index, QWidget* widget, int stretch) {
  if (!widget) {
    qWarning("glimra::StatusBar::insertPermanentWidget: no widget");
    return -1;
  }
  removeWidget(widget);
  const int count = d_->permanentCount();
  if (index < 0 || index > count) {
    qWarning("glimra::StatusBar::insertPermanentWidget: index %d out of range, appending", index);
    index = count;
  }
  d_->permanent.insert(d_->permanent.begin() + index, widget);
  // The slot is an item of its own, among the normal ones or the first
  // permanent one.
  QStatusBar::insertPermanentWidget(d_->normalCount() + 1 + index, widget, stretch);
  return index;
}

void StatusBar::removeWidget(QWidget* widget) {
  if (!widget || widget == d_->slot) return;
  const auto same = [widget](const QPointer<QWidget>& w) { return w == widget; };
  const bool known = std::erase_if(d_->normal, same) + std::erase_if(d_->permanent, same) > 0;
  if (!known) return;
  d_->removeItem(widget);
  widget->hide();
}

// ---------------------------------------------------------------- painting

// As QStatusBar paints: the background, a frame around each item shown,
// and the message where the normal items were. The panels frame themselves.
void StatusBar::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
  const QString message = currentMessage();
  const auto frame = [&](const QPointer<QWidget>& w) {
    if (!w || !w->isVisible()) return;
    QStyleOption item(0);
    item.rect = w->geometry().adjusted(-2, -1, 2, 1);
    if (!e->rect().intersects(item.rect)) return;
    item.palette = palette();
    item.state = QStyle::State_None;
    style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &item, &painter, w);
  };
  if (message.isEmpty())
    for (const QPointer<QWidget>& w : d_->normal) frame(w);
  for (const QPointer<QWidget>& w : d_->permanent) frame(w);
  if (message.isEmpty()) return;
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(d_->messageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                   message);
}

QRect StatusBar::Private::messageRect() const {
  const bool rtl = q.isRightToLeft();
  int left = 6;
  int right = q.width() - 12;
  for (QSizeGrip* grip : q.findChildren<QSizeGrip*>(Qt::FindDirectChildrenOnly)) {
    if (!grip->isVisible()) continue;
    if (rtl)
      left = grip->geometry().right() + 1;
    else
      right = grip->x();
  }
  std::vector<QWidget*> items;
  if (slotPermanent && slot->isVisible()) items.push_back(slot);
  for (const QPointer<QWidget>& w : permanent)
    if (w && w->isVisible()) items.push_back(w);
  for (QWidget* w : items) {
    if (rtl)
      left = std::max(left, w->geometry().right() + 1 + 2);
    else
      right = std::min(right, w->x() - 2);
  }
  return QRect(left, 0, right - left, q.height());
}

// Frames the parts in the widget's style, as QStatusBar frames its items.
void StatusBar::Private::paintFrames(QPainter& painter) {
  Bar& shown = *bar;
  const std::int32_t count = std::min(shown.Panels().Count(), kMaxPanelParts);
  painter.save();
  for (std::int32_t i = 0; i < count; ++i) {
    if (shown.Panels().Items(i)->Bevel() == pbNone) continue;
    TRect part{0, 0, 0, 0};
    if (!SendMessageA(shown.Handle(), SB_GETRECT, static_cast<WPARAM>(i),
                      reinterpret_cast<LPARAM>(&part)) ||
        part.Right <= part.Left)
      continue;
    QStyleOption item(0);
    item.rect = QRect(part.Left, part.Top, part.Width(), part.Height());
    item.palette = q.palette();
    item.state = QStyle::State_None;
    // As for an item of the status bar: a style sheet finds its rule by the
    // item's parent.
    q.style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &item, &painter, slot);
  }
  painter.restore();
}

// Highlight over the done part with its text in HighlightedText, Base over
// the rest with Text; colours the program set on the panel win.
void StatusBar::Private::paintProgress(QPainter& painter, const TGlimraPanel& panel,
                                       const TRect& rect) {
  const TProgressStyle& style = panel.Progress();
  const QPalette& pal = q.palette();
  const auto pick = [](TColor set, TColor standard, const QColor& own) {
    return set == standard ? own : ColorToQColor(set);
  };
  const QColor done = pick(style.Color(), clHighlight, pal.color(QPalette::Highlight));
  const QColor doneText =
      pick(style.TextColor(), clHighlightText, pal.color(QPalette::HighlightedText));
  const QColor rest = pick(style.BackGround(), clBtnFace, pal.color(QPalette::Base));
  const QColor restText = style.BackGround() == clBtnFace
                              ? pal.color(QPalette::Text)
                              : ColorToQColor(InvertedTextColor(style.BackGround()));
  const PanelExtra* extra = extraOf(panel);
  const QString text = ProgressLabel(extra ? extra->progressFormat : QStringLiteral("%p%"),
                                     style.Min(), style.Max(), style.Position());
  const QRect bar = QRect(rect.Left, rect.Top, rect.Width(), rect.Height()).adjusted(1, 1, -1, -1);
  const std::int64_t steps = std::int64_t{style.Max()} - style.Min();
  const std::int64_t filled =
      steps <= 0 ? 0
                 : std::clamp<std::int64_t>(
                       (std::int64_t{style.Position()} - style.Min()) * bar.width() / steps, 0,
                       bar.width());
  const QRect doneRect(bar.left(), bar.top(), static_cast<int>(filled), bar.height());
  const QRect restRect(bar.left() + static_cast<int>(filled), bar.top(),
                       bar.width() - static_cast<int>(filled), bar.height());
  painter.save();
  painter.setFont(q.font());
  for (const auto& [part, fill, ink] :
       {std::tuple{doneRect, done, doneText}, std::tuple{restRect, rest, restText}}) {
    if (part.isEmpty()) continue;
    painter.setClipRect(part);
    painter.fillRect(part, fill);
    painter.setPen(ink);
    painter.drawText(bar, Qt::AlignCenter | Qt::TextSingleLine, text);
  }
  painter.restore();
}

// ---------------------------------------------------------------- events

bool StatusBar::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::FontChange:
      Contained(d_->bar.get(), [&] { d_->followFont(); });
      break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
      if (d_->bar) d_->bar->Invalidate();
      break;
    case QEvent::LayoutDirectionChange:
      if (d_->bar)
        Contained(d_->bar.get(), [&] {
          d_->bar->SetRightToLeftReading(layoutDirection() == Qt::RightToLeft);
          d_->mirrorAlignments();
          d_->bar->Remake();
        });
      break;
    case QEvent::ChildAdded:
      // A widget added through QStatusBar's own members (QMainWindow's
      // statusBar() gives a QStatusBar) is taken in once QStatusBar is done.
      if (d_->slot && !d_->adoptPending &&
          qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) {
        d_->adoptPending = true;
        QMetaObject::invokeMethod(
            this, [this] { d_->adoptItems(); }, Qt::QueuedConnection);
      }
      break;
    default:
      break;
  }
  return QStatusBar::event(e);
}

bool StatusBar::eventFilter(QObject* watched, QEvent* e) {
  if (watched == d_->slot) {
    switch (e->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
        d_->followSlot();
        break;
      default:
        break;
    }
  }
  return QStatusBar::eventFilter(watched, e);
}

}  // namespace glimra
