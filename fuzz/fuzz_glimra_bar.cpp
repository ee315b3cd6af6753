// A bar of any panels under any sequence of paints (grabbed and real),
// ticks, mouse moves, presses, keys and tooltip requests works without a
// fault: errors from the markup are reported without a message box, links
// open nothing but the recording opener, every tooltip shows its hint as
// plain text, no file is opened that the texts name other than as a
// picture, and nothing leaks. Texts name the fuzzer's own pictures
// directory, with a bitmap, a FIFO and a directory in it, as "$P/".
#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QToolTip>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FileWatch.h"
#include "fuzz/FuzzApplication.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/Dialogs.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/ImageList.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/statusbar/GlimraBar.h"

namespace {

using namespace glimra;

std::vector<TShellOpenRequest>& Opened() {
  static std::vector<TShellOpenRequest> opened;
  return opened;
}

TImageList& Images() {
  static TImageList images(nullptr);
  static const bool filled = [] {
    TBitmap strip;
    strip.LoadFromResourceName(HInstance, "SAMPLE");
    images.Add(strip, nullptr);
    return true;
  }();
  static_cast<void>(filled);
  return images;
}

// The hint the application last decided to show, as OnShowHint leaves it.
std::optional<std::string>& LastHint() {
  static std::optional<std::string> hint;
  return hint;
}

fuzz::TFileWatch& Watch() {
  return fuzz::TFileWatch::Instance();
}

// A text for the bar, with the pictures directory in place of "$P/"; the
// file watch learns what it names, as pictures only if it is markup. Every
// panel's text is: the bar hit-tests it as markup whatever the style.
std::string Text(FuzzedDataProvider& in, std::size_t max, bool markup) {
  std::string text = Watch().Expand(in.ConsumeRandomLengthString(max));
  Watch().Name(text, markup);
  return text;
}

// Mostly small widths, now and then any 32-bit one, so that part edges wrap.
std::int32_t Width(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange(0, 7) == 0) return in.ConsumeIntegral<std::int32_t>();
  return in.ConsumeIntegralInRange(-20, 300);
}

void AddPanel(TGlimraBar& bar, FuzzedDataProvider& in) {
  TGlimraPanel& panel = bar.Panels().Add();
  panel.SetStyle(static_cast<TGlimraPanelStyle>(in.ConsumeIntegralInRange(0, 8)));
  panel.SetWidth(Width(in));
  panel.SetBevel(static_cast<TGlimraPanelBevel>(in.ConsumeIntegralInRange(0, 2)));
  panel.SetAlignment(static_cast<TAlignment>(in.ConsumeIntegralInRange(0, 2)));
  TProgressStyle& progress = panel.Progress();
  progress.SetIndication(static_cast<TProgressIndication>(in.ConsumeIntegralInRange(0, 2)));
  progress.SetMin(in.ConsumeIntegral<std::int32_t>());
  progress.SetMax(in.ConsumeIntegral<std::int32_t>());
  progress.SetPosition(in.ConsumeIntegral<std::int32_t>());
  panel.SetHint(Text(in, 60, false));
  panel.SetText(Text(in, 300, true));
}

TPoint Point(FuzzedDataProvider& in) {
  return TPoint{in.ConsumeIntegralInRange(-10, 700), in.ConsumeIntegralInRange(-10, 50)};
}

// Input arrives as the windowing system delivers it, through Qt's events,
// so that errors take the road they take in a running program.
void Mouse(QWidget& surface, QEvent::Type Type, TPoint At, Qt::MouseButton Button) {
  const QPointF local(At.x, At.y);
  const Qt::MouseButtons held =
      Type == QEvent::MouseButtonPress ? Qt::MouseButtons(Button) : Qt::MouseButtons(Qt::NoButton);
  QMouseEvent event(Type, local, surface.mapToGlobal(local), Button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&surface, &event);
}

// Somewhere the hints differ: a link's box, a panel's rectangle, or anywhere.
TPoint TipPoint(TGlimraBar& bar, FuzzedDataProvider& in) {
  const auto middle = [](const TRect& r) {
    return TPoint{static_cast<std::int32_t>((std::int64_t{r.Left} + r.Right) / 2),
                  static_cast<std::int32_t>((std::int64_t{r.Top} + r.Bottom) / 2)};
  };
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: {
      const std::vector<TBarLink> links = bar.KeyboardLinks();
      if (links.empty()) break;
      const TMarkupLink& link =
          links[in.ConsumeIntegralInRange<std::size_t>(0, links.size() - 1)].Link;
      if (link.Boxes.empty()) break;
      return middle(link.Boxes[in.ConsumeIntegralInRange<std::size_t>(0, link.Boxes.size() - 1)]);
    }
    case 1: {
      const std::int32_t count = bar.Panels().Count();
      if (count == 0) break;
      return middle(bar.PanelRect(in.ConsumeIntegralInRange(0, count - 1)));
    }
    default:
      break;
  }
  return Point(in);
}

// Qt's tooltip, or any label shown as one.
QLabel* VisibleToolTip() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowType() == Qt::ToolTip && w->isVisible())
      if (auto* label = qobject_cast<QLabel*>(w)) return label;
  return nullptr;
}

[[noreturn]] void ToolTipFault(const char* what, const QString& shown, const QString& hint) {
  std::fprintf(stderr, "fuzz: the tooltip %s\n  shown: %s\n  hint:  %s\n", what,
               shown.toUtf8().constData(), hint.toUtf8().constData());
  std::abort();
}

// The characters that show: rich text lays out white space and control
// characters its own way, and a plain tooltip may tidy them; neither
// changes what the hint says.
QString Visible(const QString& text) {
  QString visible;
  for (const QChar c : text)
    if (!c.isSpace() && c.category() != QChar::Other_Control) visible.append(c);
  return visible;
}

// Rich text passes only as the escaped form of the hint: it draws the hint's
// characters and nothing else, no picture and no link.
bool ShowsPlainly(const QString& html, const QString& hint) {
  QTextDocument document;
  document.setHtml(html);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.isImageFormat() || format.isAnchor()) return false;
    }
  }
  return Visible(document.toRawText()) == Visible(hint);
}

// What a tooltip shows is the hint's characters: Qt must not read it as
// markup, which could name pictures and files.
void CheckToolTip() {
  const QLabel* tip = VisibleToolTip();
  if (tip == nullptr) return;
  const QString shown = tip->text();
  const Qt::TextFormat format = tip->textFormat();
  const bool rich = format == Qt::RichText || format == Qt::MarkdownText ||
                    (format == Qt::AutoText && Qt::mightBeRichText(shown));
  if (!LastHint()) {
    if (rich) ToolTipFault("is rich text and no hint was shown", shown, QString());
    return;
  }
  const QString hint = AnsiToQString(*LastHint());
  if (rich && !ShowsPlainly(shown, hint)) ToolTipFault("is rich text", shown, hint);
  if (!rich && Visible(shown) != Visible(hint))
    ToolTipFault("shows other text than its hint", shown, hint);
}

void RequestToolTip(QWidget& surface, TPoint At) {
  LastHint().reset();
  // A tooltip hidden a moment ago is still on screen; this request's must
  // be the one looked at.
  if (QLabel* old = VisibleToolTip()) old->hide();
  const QPoint local(At.x, At.y);
  QHelpEvent event(QEvent::ToolTip, local, surface.mapToGlobal(local));
  QCoreApplication::sendEvent(&surface, &event);
  CheckToolTip();
  Application->CancelHint();
}

void PressKey(Qt::Key Key) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return;
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
  QCoreApplication::sendEvent(focus, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier);
  QCoreApplication::sendEvent(focus, &release);
}

void Act(TForm& form, TGlimraBar& bar, FuzzedDataProvider& in) {
  const HWND window = bar.Handle();
  QWidget& surface = *window->Widget();
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
      form.GrabImage();
      break;
    case 1:
      PostMessageA(window, WM_TIMER, 111, 0);
      QCoreApplication::processEvents();
      break;
    case 2:
      Mouse(surface, QEvent::MouseMove, Point(in), Qt::NoButton);
      break;
    case 3: {
      const TPoint p = Point(in);
      const Qt::MouseButton button = in.ConsumeBool() ? Qt::LeftButton : Qt::RightButton;
      Mouse(surface, QEvent::MouseButtonPress, p, button);
      Mouse(surface, QEvent::MouseButtonRelease, p, button);
      break;
    }
    case 4:
      RequestToolTip(surface, Point(in));
      break;
    case 5:
      SetFocus(window);
      PressKey(in.PickValueInArray({Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Space}));
      break;
    case 6: {
      const std::int32_t count = bar.Panels().Count();
      if (count == 0) break;
      bar.Panels().Items(in.ConsumeIntegralInRange(0, count - 1))->SetText(Text(in, 300, true));
      break;
    }
    // Real paints, as the windowing system asks for them: queued and
    // processed by the event loop, or at once; of the bar or its whole form.
    case 7:
      surface.update();
      QCoreApplication::processEvents();
      break;
    case 8:
      (in.ConsumeBool() ? surface : *surface.window()).repaint();
      break;
    default:
      RequestToolTip(surface, TipPoint(bar, in));
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartWidgetApplication(argc, argv);
  RegisterGlimraBarClasses();
  Images();
  // Links are recorded, never opened; a message box would wait for a user
  // who is not there, and errors out of painting must never open one.
  SetShellOpenHandler([](const TShellOpenRequest& request) {
    Opened().push_back(request);
    return true;
  });
  SetShowMessageHandler([](const std::string&) { __builtin_trap(); });
  Application->OnShowHint = [](std::string& HintStr, bool&, THintInfo&) { LastHint() = HintStr; };
  Watch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Opened().clear();
  Watch().Begin();
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, in.ConsumeIntegralInRange(50, 700), 60);
  auto* bar = new TGlimraBar(form.get());
  bar->SetParent(form.get());
  bar->SetSizeGrip(in.ConsumeBool());
  bar->SetShowHint(true);
  bar->SetAnchorHint(in.ConsumeBool());
  if (in.ConsumeBool()) bar->SetImages(&Images());
  const int panels = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < panels; ++i) AddPanel(*bar, in);
  form->Show();
  bar->HandleNeeded();
  for (int step = 0; step < 24 && in.remaining_bytes() > 0; ++step) Act(*form, *bar, in);
  bar->Handle()->Widget()->repaint();
  form->GrabImage();
  Application->CancelHint();
  form.reset();
  QCoreApplication::processEvents();
  Watch().End();
  return 0;
}
