// A bar of any panels under any sequence of paints, ticks, mouse moves,
// presses, keys and tooltip requests works without a fault: errors from the
// markup are reported without a message box, links open nothing but the
// recording opener, and nothing leaks.
#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzApplication.h"
#include "glimra/platform/Bitmap.h"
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
  panel.SetHint(in.ConsumeRandomLengthString(40));
  panel.SetText(in.ConsumeRandomLengthString(300));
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
  switch (in.ConsumeIntegralInRange(0, 6)) {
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
    case 4: {
      const TPoint p = Point(in);
      const QPoint local(p.x, p.y);
      QHelpEvent event(QEvent::ToolTip, local, surface.mapToGlobal(local));
      QCoreApplication::sendEvent(&surface, &event);
      Application->CancelHint();
      break;
    }
    case 5:
      SetFocus(window);
      PressKey(in.PickValueInArray({Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Space}));
      break;
    default: {
      const std::int32_t count = bar.Panels().Count();
      if (count == 0) break;
      bar.Panels()
          .Items(in.ConsumeIntegralInRange(0, count - 1))
          ->SetText(in.ConsumeRandomLengthString(300));
      break;
    }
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
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Opened().clear();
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
  form->GrabImage();
  Application->CancelHint();
  form.reset();
  QCoreApplication::processEvents();
  return 0;
}
