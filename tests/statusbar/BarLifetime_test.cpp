// Event handlers that destroy the bar or the form it stands on, or make the
// bar's window again, while the bar or the platform is still inside the
// message that raised them: mouse input, tooltip requests, and paints that
// Qt's own repaint machinery runs. Run under the address sanitizer, a touch
// of freed memory fails the test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "glimra/platform/Buttons.h"
#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/Dialogs.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {
namespace {

// What a handler destroys: the bar, its form, or the bar's window, which a
// new colour makes again.
enum TVictim : std::uint8_t { vBar, vForm, vWindow };

// Panel 0 holds a link at its left edge, panel 1 is drawn by the
// application, panel 2 is plain with a hint.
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
    if (bar) form->RemoveComponent(bar);
    form->SetBounds(0, 0, 400, 90);
    bar = new TGlimraBar(form.get());
    bar->SetParent(form.get());
    bar->SetSizeGrip(false);
    bar->SetHeight(30);
    bar->SetShowHint(true);
    bar->SetAnchorHint(true);
    AddPanel(100, psHTML, "<a href=\"page\">WWWWW</a>");
    AddPanel(100, psOwnerDraw, "");
    AddPanel(100, psText, "plain");
    bar->Panels().Items(2)->SetHint("a plain panel");
    form->Show();
    bar->HandleNeeded();
    // A first paint gives the canvas the font the hit test measures with.
    form->GrabImage();
    QCoreApplication::processEvents();
    barWindow = bar->Handle();
  }
  ~BarLifetimeTest() override {
    Disarm();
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
    switch (GetParam()) {
      case vBar:
        form->RemoveComponent(std::exchange(bar, nullptr));
        break;
      case vForm:
        bar = nullptr;
        form.reset();
        break;
      case vWindow:
        bar->SetColor(bar->Color() == clRed ? clBlue : clRed);
        break;
    }
  }
  // The application's handlers go back to none after each case.
  void Disarm() {
    Application->OnShowHint = nullptr;
    Application->OnException = nullptr;
    Application->CancelHint();
    if (previousReport) SetReportErrorHandler(std::exchange(previousReport, {}));
  }
  void ReportErrorsBy(TReportErrorHandler Handler) {
    previousReport = SetReportErrorHandler(std::move(Handler));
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
  // A paint as a program gets it: Qt's repaint machinery paints the window's
  // widget and then flushes the form's backing store to the screen, either
  // when it comes to the update request or at once.
  void Paint(bool Now) {
    QWidget* widget = barWindow->Widget();
    if (Now) {
      widget->repaint();
    } else {
      widget->update();
      QCoreApplication::processEvents();
    }
  }
  // The pointer rests: Qt asks the window under it for a tooltip.
  void Rest(QPoint At) {
    QWidget* widget = barWindow->Widget();
    QHelpEvent e(QEvent::ToolTip, At, widget->mapToGlobal(At));
    QCoreApplication::sendEvent(widget, &e);
  }
  QPoint OnPlainPanel() const { return QPoint(250, 12); }

  std::unique_ptr<TForm> form;
  TGlimraBar* bar = nullptr;
  HWND barWindow = nullptr;
  bool destroyed = false;
  TShellOpenHandler previousOpener;
  TReportErrorHandler previousReport;
};

struct TEventCase {
  const char* name;
  std::function<void(BarLifetimeTest&, TGlimraBar&)> arm;
  std::function<void(BarLifetimeTest&)> act;
};

// An owner-drawn panel that fails, for the handlers that hear of errors.
void FailToDraw(TGlimraBar& Bar) {
  Bar.OnDrawPanel = [](TGlimraBar*, TGlimraPanel*, const TRect&) {
    throw EConvertError("'x' is not a valid integer value");
  };
}

// Each case sets one handler to destroy the victim and sends what raises it.
const TEventCase kEvents[] = {
    {"OnDrawPanel",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       b.OnDrawPanel = [&t](TGlimraBar*, TGlimraPanel*, const TRect&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.form->GrabImage(); }},
    {"OnDrawPanel in an update",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       b.OnDrawPanel = [&t](TGlimraBar*, TGlimraPanel*, const TRect&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Paint(false); }},
    {"OnDrawPanel in a repaint",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       b.OnDrawPanel = [&t](TGlimraBar*, TGlimraPanel*, const TRect&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Paint(true); }},
    {"OnException in an update",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       FailToDraw(b);
       Application->OnException = [&t](TObject*, const std::exception&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Paint(false); }},
    {"OnException in a repaint",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       FailToDraw(b);
       Application->OnException = [&t](TObject*, const std::exception&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Paint(true); }},
    {"the error report in an update",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       FailToDraw(b);
       t.ReportErrorsBy([&t](const std::string&) { t.Destroy(); });
     },
     [](BarLifetimeTest& t) { t.Paint(false); }},
    {"the error report in a repaint",
     [](BarLifetimeTest& t, TGlimraBar& b) {
       FailToDraw(b);
       t.ReportErrorsBy([&t](const std::string&) { t.Destroy(); });
     },
     [](BarLifetimeTest& t) { t.Paint(true); }},
    {"OnShowHint over a link",
     [](BarLifetimeTest& t, TGlimraBar&) {
       Application->OnShowHint = [&t](std::string&, bool&, THintInfo&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Rest(t.OnLink()); }},
    {"OnShowHint over a panel's hint",
     [](BarLifetimeTest& t, TGlimraBar&) {
       Application->OnShowHint = [&t](std::string&, bool&, THintInfo&) { t.Destroy(); };
     },
     [](BarLifetimeTest& t) { t.Rest(t.OnPlainPanel()); }},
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
    Disarm();
    // The bar, if it is still there, goes on painting and showing tooltips.
    if (bar) {
      barWindow = bar->Handle();
      bar->OnDrawPanel = nullptr;
      Paint(true);
      Rest(OnPlainPanel());
      ASSERT_TRUE(Application->CurrentHint());
      EXPECT_EQ(Application->CurrentHint()->HintStr, "a plain panel");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

INSTANTIATE_TEST_SUITE_P(Victims, BarLifetimeTest, ::testing::Values(vBar, vForm, vWindow),
                         [](const auto& info) {
                           switch (info.param) {
                             case vBar:
                               return "Bar";
                             case vForm:
                               return "Form";
                             default:
                               return "Window";
                           }
                         });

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
