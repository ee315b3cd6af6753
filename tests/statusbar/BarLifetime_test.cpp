// Event handlers that destroy the bar, or the form it stands on, while the
// bar or the platform is still inside the message that raised them. Run
// under the address sanitizer, a touch of freed memory fails the test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "glimra/platform/Buttons.h"
#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {
namespace {

enum TVictim : std::uint8_t { vBar, vForm };

// Panel 0 holds a link at its left edge, panel 1 is drawn by the
// application, panel 2 is plain.
class BarLifetimeTest : public ::testing::TestWithParam<TVictim> {
 public:
  BarLifetimeTest() {
    Build();
    previousOpener = SetShellOpenHandler([](const TShellOpenRequest&) { return true; });
  }
  // A bar on a form shown off the screen; a new form if the last one went.
  void Build() {
    destroyed = false;
    if (!form) form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 90);
    bar = new TGlimraBar(form.get());
    bar->SetParent(form.get());
    bar->SetSizeGrip(false);
    bar->SetHeight(30);
    AddPanel(100, psHTML, "<a href=\"page\">WWWWW</a>");
    AddPanel(100, psOwnerDraw, "");
    AddPanel(100, psText, "plain");
    form->Show();
    bar->HandleNeeded();
    // A first paint gives the canvas the font the hit test measures with.
    form->GrabImage();
    QCoreApplication::processEvents();
    barWindow = bar->Handle();
  }
  ~BarLifetimeTest() override {
    SetShellOpenHandler(previousOpener);
    // Widgets whose window went while Qt was inside them go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void AddPanel(std::int32_t Width, TGlimraPanelStyle Style, const std::string& Text) {
    TGlimraPanel& panel = bar->Panels().Add();
    panel.SetWidth(Width);
    panel.SetStyle(Style);
    panel.SetText(Text);
  }

  // What a handler calls: destroys the victim of this run, once.
  void Destroy() {
    if (destroyed) return;
    destroyed = true;
    if (GetParam() == vBar)
      form->RemoveComponent(bar);
    else
      form.reset();
  }

  QPoint OnLink() const { return QPoint(6, 12); }
  QPoint OffLink() const { return QPoint(80, 12); }

  // Input as Qt delivers it to the bar's window, one event at a time; the
  // rest of a gesture is skipped once the window has gone.
  void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButton Button = Qt::NoButton) {
    if (destroyed) return;
    const Qt::MouseButtons held =
        Type == QEvent::MouseButtonRelease || Type == QEvent::MouseMove ? Qt::NoButton : Button;
    QWidget* widget = barWindow->Widget();
    QMouseEvent e(Type, QPointF(At), QPointF(widget->mapToGlobal(At)), Button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
  }
  void Click(QPoint At) {
    Mouse(QEvent::MouseButtonPress, At, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At, Qt::LeftButton);
  }

  std::unique_ptr<TForm> form;
  TGlimraBar* bar = nullptr;
  HWND barWindow = nullptr;
  bool destroyed = false;
  TShellOpenHandler previousOpener;
};

struct TEventCase {
  const char* name;
  std::function<void(BarLifetimeTest&, TGlimraBar&)> arm;
  std::function<void(BarLifetimeTest&)> act;
};

// Each case sets one handler to destroy the victim and sends what raises it.
const TEventCase kEvents[] = {
    {"OnDrawPanel",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       b.OnDrawPanel = [&t](TGlimraBar*, TGlimraPanel*, const TRect&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.form->GrabImage(); }},
    {"OnAnchorEnter",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       b.OnAnchorEnter = [&t](TObject*, const std::string&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Mouse(QEvent::MouseMove, t.OnLink()); }},
    {"OnAnchorExit",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       b.OnAnchorExit = [&t](TObject*, const std::string&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) {
       t.Mouse(QEvent::MouseMove, t.OnLink());
       t.Mouse(QEvent::MouseMove, t.OffLink());
     }},
    {"OnAnchorClick",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       b.OnAnchorClick = [&t](TObject*, const std::string&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Click(t.OnLink()); }},
    {"OnMouseDown",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       b.OnMouseDown = [&t](TObject*, TMouseButton, TShiftState, int, int) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Click(t.OnLink()); }},
    {"OnMouseMove",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       b.OnMouseMove = [&t](TObject*, TShiftState, int, int) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Mouse(QEvent::MouseMove, t.OnLink()); }},
    {"OnMouseUp",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       b.OnMouseUp = [&t](TObject*, TMouseButton, TShiftState, int, int) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Click(t.OffLink()); }},
    {"OnClick",
     [](BarLifetimeTest& t, TGlimraBar& b) { b.OnClick = [&t](TObject*) { t.Destroy(); }; },
     [](BarLifetimeTest& t) { t.Click(t.OffLink()); }},
    {"OnDblClick",
     [](BarLifetimeTest& t, TGlimraBar& b) { b.OnDblClick = [&t](TObject*) { t.Destroy(); }; },
     [](BarLifetimeTest& t) {
       t.Click(t.OffLink());
       t.Mouse(QEvent::MouseButtonDblClick, t.OffLink(), Qt::LeftButton);
     }},
};

TEST_P(BarLifetimeTest, AHandlerMayDestroyWhatRaisedIt) {
  for (const TEventCase& event : kEvents) {
    SCOPED_TRACE(event.name);
    // A fresh bar per event: the fixture's is used by the first only.
    if (destroyed) Build();
    event.arm(*this, *bar);
    event.act(*this);
    EXPECT_TRUE(destroyed) << "the handler ran";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

INSTANTIATE_TEST_SUITE_P(Victims, BarLifetimeTest, ::testing::Values(vBar, vForm),
                         [](const auto& info) { return info.param == vBar ? "Bar" : "Form"; });

// A speed button on the bar whose click destroys the bar.
TEST(BarLifetime, AChildControlsClickMayDestroyTheBar) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 80);
  auto* bar = new TGlimraBar(form.get());
  bar->SetParent(form.get());
  bar->SetHeight(30);
  auto& button = form->Create<TSpeedButton>();
  button.SetParent(bar);
  button.SetBounds(2, 2, 20, 20);
  bool clicked = false;
  button.OnClick = [&](TObject*) {
    clicked = true;
    form->RemoveComponent(bar);
  };
  form->Show();
  HWND window = bar->Handle();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    if (!IsWindow(window)) break;
    QWidget* widget = window->Widget();
    QMouseEvent e(type, QPointF(5, 5), QPointF(widget->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
  }
  EXPECT_TRUE(clicked);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Release destroys an owned form after the handler that asked for it.
TEST(BarLifetime, ReleaseDestroysTheFormOnceItsHandlersAreDone) {
  TForm& form = Application->Create<TForm>();
  auto* bar = new TGlimraBar(&form);
  bar->SetParent(&form);
  const TAliveGuard alive(form);
  bar->OnClick = [&](TObject*) { form.Release(); };
  form.Show();
  SendMessageA(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(alive.Alive());
  EXPECT_FALSE(form.Visible());
  QCoreApplication::processEvents();
  EXPECT_FALSE(alive.Alive());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace glimra
