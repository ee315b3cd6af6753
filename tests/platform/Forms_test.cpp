/*
 * Drives forms, labels, speed buttons and hints through real Qt widgets, without a user. Input is
 * made as Qt events or Windows-style messages and delivered at once, so the checks can follow
 * directly. The fixture collects message boxes and error reports in lists, and the tests share the
 * one global Application, which is why TearDown has to clear its hint, its components and its
 * handler. THinted is the test control that records hint requests, changes or refuses them, and
 * throws on demand.
 */
#include "glimra/platform/Forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <memory>

#include "glimra/platform/Buttons.h"
#include "glimra/platform/Dialogs.h"
#include "glimra/platform/StdCtrls.h"
#include "support/FifoWatch.h"
#include "support/ShownToolTip.h"

namespace glimra {
namespace {

// Answers tooltip requests as a control with panels of its own would.
class THinted : public TWinControl {
 public:
  // Binds each message to the method that handles it. WM_USER only serves the error tests, as a
  // message whose handler fails.
  explicit THinted(TComponent* AOwner) : TWinControl(AOwner) {
    MessageHandler(CM_HINTSHOW, &THinted::CMHintShow);
    MessageHandler(WM_USER, &THinted::Fail);
  }
  // Copies made before the control changes anything, so they show what Application asked, not what
  // was answered.
  std::vector<THintInfo> requests;
  // While empty, the hint's text and position stay as they came.
  std::string replace;
  // The result of CM_HINTSHOW: 0 lets the hint show, 1 refuses it.
  LRESULT answer = 0;
  // Runs inside CM_HINTSHOW, after the request is recorded.
  std::function<void()> onHintShow;
  using TWinControl::RecreateWnd;

 private:
  // LParam carries a pointer to the caller's THintInfo, so writing through info changes the hint
  // that is shown. The answer travels separately, in Message.Result.
  void CMHintShow(TMessage& Message) {
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    requests.push_back(*info);
    if (onHintShow) {
      // The hook may destroy this control. The guard is made before the call, and the method
      // returns before it reads replace or answer if the control is gone. The hook runs from a
      // copy because the member would be destroyed in the middle of its own call.
      const TAliveGuard alive(*this);
      const std::function<void()> hook = onHintShow;  // outlives this object
      hook();
      if (!alive.Alive()) return;
    }
    if (!replace.empty()) {
      info->HintStr = replace;
      info->HintPos = TPoint{info->HintPos.x + 10, info->HintPos.y - 10};
    }
    Message.Result = answer;
  }
  void Fail(TMessage&) { throw EConvertError(failure); }

 public:
  // Read at the time of the throw, so a test can change the message between two sends.
  std::string failure = "'x' is not a valid integer value";
};

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each setter returns the handler it replaces, which TearDown puts back. The new ones capture
    // this and must not outlast the fixture.
    previous = SetShowMessageHandler([this](const std::string& text) { shown.push_back(text); });
    previousReport =
        SetReportErrorHandler([this](const std::string& text) { reported.push_back(text); });
  }
  void TearDown() override {
    Application->CancelHint();
    Application->DestroyComponents();
    // A test's handler captures local variables that no longer exist here, so it must not reach
    // the next test.
    Application->OnException = nullptr;
    SetShowMessageHandler(previous);
    SetReportErrorHandler(previousReport);
  }

  // The point is in the window's own coordinates. The last argument is the set of buttons held
  // after the event: the left one for a press, none for a release. The event is handled before
  // sendEvent returns.
  static void Mouse(HWND window, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(window->Widget()->mapToGlobal(at)), Qt::LeftButton,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(window->Widget(), &e);
  }

  TShowMessageHandler previous;
  TReportErrorHandler previousReport;
  std::vector<std::string> shown;
  std::vector<std::string> reported;
};

TEST_F(FormsTest, TheFrameSurroundsTheClientArea) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  EXPECT_EQ(Application->MainForm(), form);
  form->SetBounds(270, 344, 668, 316);
  form->SetCaption("TGlimraBar");
  // The frame takes 668 - 660 = 8 pixels of the width and 316 - 289 = 27 of the height.
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, 660, 289)) << "before the window exists";
  EXPECT_FALSE(form->Visible());

  // The form is still hidden; taking the picture does not need Show, and the picture covers the
  // client area without the frame.
  const QImage picture = form->GrabImage();
  EXPECT_EQ(picture.size(), QSize(660, 289));
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, 660, 289));
  EXPECT_EQ(form->Handle()->Widget()->windowTitle(), "TGlimraBar");
  EXPECT_EQ(picture.pixelColor(300, 100), ColorToQColor(clBtnFace));

  // The bounds are unchanged, so without a frame the client area grows to the full 668 by 316.
  form->SetBorderStyle(bsNone);
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, 668, 316));
}

TEST_F(FormsTest, ClosingTheMainFormEndsTheLoop) {
  TForm* main = nullptr;
  TForm* other = nullptr;
  Application->CreateForm(main);
  Application->CreateForm(other);
  other->Show();
  bool allow = false;
  other->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
  // SendMessageA finishes the close before it returns. OnCloseQuery gets its say first, and while
  // it sets canClose to false the form stays open.
  SendMessageA(other->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(other->Visible()) << "the close was refused";
  allow = true;
  SendMessageA(other->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(other->Visible());
  // Only the main form's closing ends the program; this was the second form created.
  EXPECT_FALSE(Application->Terminated());

  bool closed = false;
  main->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
  // Posted rather than sent, so that it waits in the queue until Run is going. A sent message
  // would close the form before the loop began.
  PostMessageA(main->Handle(), WM_CLOSE, 0, 0);
  Application->Run();  // shows the main form and returns once it is closed
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Application->ComponentCount(), 0) << "the forms go when the loop ends";
}

TEST_F(FormsTest, AProgramStoppingBeforeTheLoopShutsDownItself) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  Application->Shutdown();
  EXPECT_EQ(Application->ComponentCount(), 0);
  EXPECT_NE(QCoreApplication::instance(), nullptr) << "a Qt application made by others stays";
}

TEST_F(FormsTest, InitializeAttachesToTheProgramsApplication) {
  QCoreApplication* running = QCoreApplication::instance();
  const QString name = QCoreApplication::applicationName();
  const QStringList arguments = QCoreApplication::arguments();
  // Both forms of Initialize are called while a Qt application exists. Neither may replace it, and
  // "another-name" must not become its name or its arguments.
  Application->Initialize();
  int argc = 1;
  char program[] = "another-name";
  char* argv[] = {program, nullptr};
  Application->Initialize(argc, argv);
  EXPECT_EQ(QCoreApplication::instance(), running);
  EXPECT_EQ(QCoreApplication::applicationName(), name);
  EXPECT_EQ(QCoreApplication::arguments(), arguments);
  Application->Shutdown();
  EXPECT_EQ(QCoreApplication::instance(), running) << "and leaves it to the program";
}

TEST_F(FormsTest, TooltipsAskTheControlAndUseTheNearestHint) {
  TForm& form = Application->Create<TForm>();
  // The bar has a hint and a window of its own, and the button inside it has neither a hint nor
  // its own ShowHint setting. The steps below depend on that difference.
  THinted& bar = form.Create<THinted>();
  bar.SetBounds(0, 100, 300, 24);
  bar.SetHint("Test|the long part");
  bar.SetShowHint(true);
  bar.SetParent(&form);
  TSpeedButton& button = form.Create<TSpeedButton>();
  button.SetBounds(5, 5, 19, 17);
  button.SetParent(&bar);
  EXPECT_TRUE(button.ShowHint()) << "it follows its parent's ShowHint";
  HWND window = bar.Handle();

  TPoint screen{50, 10};
  // Converts the point in place, from the window to the screen. ActivateHint takes the same spot
  // in both forms.
  ClientToScreen(window, &screen);
  ASSERT_TRUE(Application->ActivateHint(window, TPoint{50, 10}, screen));
  ASSERT_EQ(bar.requests.size(), 1u);
  // Refers into the vector, which later requests make grow, so it is used only before the next
  // one.
  const THintInfo& asked = bar.requests[0];
  EXPECT_EQ(asked.HintControl, &bar);
  EXPECT_EQ(asked.CursorPos, (TPoint{50, 10}));
  EXPECT_EQ(asked.HintStr, "Test") << "the short part";
  EXPECT_EQ(asked.CursorRect, bar.ClientRect());
  ASSERT_TRUE(Application->CurrentHint());
  EXPECT_EQ(Application->CurrentHint()->HintStr, "Test");

  // Over the button, which has no hint: the button is asked, the bar's hint shown.
  TPoint overButton{10, 10};
  ClientToScreen(window, &overButton);
  ASSERT_TRUE(Application->ActivateHint(window, TPoint{10, 10}, overButton));
  EXPECT_EQ(Application->CurrentHint()->HintControl, &button);
  EXPECT_EQ(Application->CurrentHint()->HintStr, "Test");
  // The cursor is given relative to the button: (10, 10) in the bar less the button's corner at
  // (5, 5).
  EXPECT_EQ(Application->CurrentHint()->CursorPos, (TPoint{5, 5}));

  // The control may change what is shown and where, or refuse.
  bar.replace = "http://example.org";
  ASSERT_TRUE(Application->ActivateHint(window, TPoint{50, 10}, screen));
  EXPECT_EQ(Application->CurrentHint()->HintStr, "http://example.org");
  // The position offered is 16 pixels below the cursor. THinted then adds 10 to x and takes 10
  // from y, which leaves the hint 10 to the right and 6 below.
  EXPECT_EQ(Application->CurrentHint()->HintPos, (TPoint{screen.x + 10, screen.y + 16 - 10}));
  bar.answer = 1;
  EXPECT_FALSE(Application->ActivateHint(window, TPoint{50, 10}, screen));
  // A refusal also drops the hint that was current before.
  EXPECT_FALSE(Application->CurrentHint());

  bar.answer = 0;
  bar.SetShowHint(false);
  EXPECT_FALSE(Application->ActivateHint(window, TPoint{50, 10}, screen))
      << "no ShowHint up the chain";

  // The window system's own request takes the same road.
  bar.SetShowHint(true);
  // Emptied so that the count of 1 below belongs to the Qt event alone.
  bar.requests.clear();
  QHelpEvent help(QEvent::ToolTip, QPoint(60, 12), window->Widget()->mapToGlobal(QPoint(60, 12)));
  QCoreApplication::sendEvent(window->Widget(), &help);
  ASSERT_EQ(bar.requests.size(), 1u);
  EXPECT_EQ(bar.requests[0].CursorPos, (TPoint{60, 12}));
  Application->CancelHint();
  EXPECT_FALSE(Application->CurrentHint());
}

// Qt reads a tooltip that looks like rich text as HTML, and would load the
// files its pictures name on the GUI thread (a named pipe hangs it for good).
// A hint shows as the plain text it is, spaces and line breaks kept.
TEST_F(FormsTest, HintsShowAsWrittenAndNameNoFiles) {
  // Stands in for a file a picture tag could name. It is checked once after all the cases, as no
  // case may open it.
  test::TFifoWatch pipe;
  const std::string picture = "<img src=\"" + pipe.Path() + "\">";
  const struct {
    const char* name;
    std::string hint;
  } cases[] = {
      {"a picture", picture},
      {"a picture after an escaped bracket", "&lt; " + picture},
      {"markup, spaces and lines", "<b>bold</b>  &amp; two spaces\n" + picture + "\n  indented"},
  };
  TForm& form = Application->Create<TForm>();
  form.SetBounds(0, 0, 200, 100);
  THinted& control = form.Create<THinted>();
  control.SetParent(&form);
  control.SetBounds(0, 0, 100, 40);
  control.SetShowHint(true);
  form.Show();
  QWidget* widget = control.Handle()->Widget();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetHint is never called here: the control is asked even with an empty hint, and its answer
    // supplies the text.
    control.replace = c.hint;
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(widget, &help);
    EXPECT_EQ(test::ShownToolTip(), c.hint);
    // Taken down so that the next case cannot pass on this one's tooltip.
    Application->CancelHint();
  }
  EXPECT_FALSE(pipe.Opened()) << "a tooltip read the file its text names";
}

TEST_F(FormsTest, ErrorsInHandlersAreReportedOnceEachWithoutAMessageBox) {
  TForm& form = Application->Create<TForm>();
  THinted& control = form.Create<THinted>();
  control.SetName("Failing");
  control.SetParent(&form);
  THinted& other = form.Create<THinted>();
  other.SetParent(&form);
  // A result of 0 shows that the exception stayed inside SendMessageA and did not reach the
  // caller.
  const auto fail = [](THinted& c, const std::string& message) {
    c.failure = message;
    EXPECT_EQ(SendMessageA(c.Handle(), WM_USER, 0, 0), 0);
  };
  fail(control, "'x' is not a valid integer value");
  fail(control, "'x' is not a valid integer value");
  fail(control, "Bitmap image is not valid");
  fail(control, "'x' is not a valid integer value");
  fail(other, "'x' is not a valid integer value");
  // Five sends give three reports. The fourth send repeats the first message after a different one
  // and is still dropped, so more than the latest message is remembered. The fifth has the same
  // text but comes from another control, so it counts.
  ASSERT_EQ(reported.size(), 3u) << "each distinct message once per control";
  const std::string app = QCoreApplication::applicationName().toStdString();
  EXPECT_EQ(reported[0], app + ": Failing: 'x' is not a valid integer value");
  EXPECT_EQ(reported[1], app + ": Failing: Bitmap image is not valid");
  EXPECT_EQ(reported[2], app + ": 'x' is not a valid integer value") << "an unnamed control";
  EXPECT_TRUE(shown.empty()) << "no modal message box";

  std::vector<std::pair<TObject*, std::string>> received;
  // With this handler set, errors go to it instead of the report: both repeats arrive, and the
  // number of reports stays at 3.
  Application->OnException = [&](TObject* sender, const std::exception& e) {
    received.emplace_back(sender, e.what());
  };
  fail(control, "'x' is not a valid integer value");
  fail(control, "'x' is not a valid integer value");
  using Received = std::vector<std::pair<TObject*, std::string>>;
  EXPECT_EQ(received, (Received(2, {&control, "'x' is not a valid integer value"})))
      << "the application's handler receives every one, with the control as Sender";
  EXPECT_EQ(reported.size(), 3u);
  EXPECT_THROW(control.Perform(WM_USER, 0, 0), EConvertError) << "Perform passes errors on";
}

TEST_F(FormsTest, TheCurrentHintForgetsADestroyedControl) {
  TForm& form = Application->Create<TForm>();
  form.SetBounds(0, 0, 200, 100);
  THinted* control = &form.Create<THinted>();
  control->SetParent(&form);
  control->SetBounds(0, 0, 100, 40);
  control->SetShowHint(true);
  control->replace = "tip";
  form.Show();
  ASSERT_TRUE(Application->ActivateHint(control->Handle(), TPoint{5, 5},
                                        control->ClientToScreen(TPoint{5, 5})));
  ASSERT_TRUE(Application->CurrentHint());
  EXPECT_EQ(Application->CurrentHint()->HintControl, control);
  // From here on control points to a destroyed object. The current hint holds the same pointer in
  // HintControl, so it has to be dropped along with the control.
  form.RemoveComponent(control);
  EXPECT_FALSE(Application->CurrentHint());
}

// The control's answer or the application's handler destroys the control or
// its form, or makes the window again, while a real tooltip request is in
// progress: nothing shows, and nothing freed is touched.
TEST_F(FormsTest, ATooltipRequestMayDestroyWhatItAsks) {
  enum TVictim : std::uint8_t { vControl, vForm, vWindow };
  const struct {
    const char* name;
    bool inHintShow;  // else in OnShowHint
    TVictim victim;
  } cases[] = {
      {"CM_HINTSHOW destroys the control", true, vControl},
      {"CM_HINTSHOW makes the window again", true, vWindow},
      {"OnShowHint destroys the control", false, vControl},
      {"OnShowHint destroys the form", false, vForm},
      {"OnShowHint makes the window again", false, vWindow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Owned by the test and not by Application, so that the action below can destroy the form with
    // reset.
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    auto* control = new THinted(form.get());
    control->SetParent(form.get());
    control->SetBounds(0, 0, 100, 40);
    control->SetShowHint(true);
    control->replace = "tip";
    form->Show();
    bool acted = false;
    // Setting acted first proves that the hook was reached. Without it, a request that never
    // arrived would look the same as one that rightly showed nothing.
    const auto act = [&] {
      acted = true;
      if (c.victim == vControl) form->RemoveComponent(control);
      if (c.victim == vForm) form.reset();
      if (c.victim == vWindow) control->RecreateWnd();
    };
    // The two moments differ: the first is inside the control's own message handler, the second in
    // the application's handler.
    if (c.inHintShow)
      control->onHintShow = act;
    else
      Application->OnShowHint = [&](std::string&, bool&, THintInfo&) { act(); };
    // Fetched before the event. The action may do away with this widget, so it is not used
    // afterwards.
    QWidget* widget = control->Handle()->Widget();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(widget, &help);
    Application->OnShowHint = nullptr;
    EXPECT_TRUE(acted);
    EXPECT_FALSE(Application->CurrentHint());
    EXPECT_EQ(test::ShownToolTip(), std::nullopt);
    // No event loop runs here, so widgets waiting for a deferred delete are deleted now, within
    // the case that caused it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(FormsTest, LabelsSizeThemselvesAndClick) {
  TForm& form = Application->Create<TForm>();
  TLabel& label = form.Create<TLabel>();
  label.SetParent(&form);
  label.SetBounds(20, 30, 5, 5);
  label.SetCaption("A caption");
  // The 5 by 5 bounds set above do not last: the label measures its caption and resizes itself,
  // which the longer caption and the larger font confirm.
  const std::int32_t width = label.Width();
  EXPECT_GT(width, 30);
  EXPECT_GT(label.Height(), 8);
  label.SetCaption("A caption, longer");
  EXPECT_GT(label.Width(), width);
  TFont big;
  // A negative height asks for the size of the characters without the line's extra space, so the
  // label must come out taller than 30.
  big.SetHeight(-30);
  label.SetParentFont(false);
  label.SetFont(big);
  EXPECT_GT(label.Height(), 30);

  label.SetCursor(crHandPoint);
  int clicks = 0;
  label.OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, &label);
    ++clicks;
  };
  // The label takes its mouse input through the form's window, so the point is its position on the
  // form plus 3.
  HWND window = form.Handle();
  const QPoint inside(label.Left() + 3, label.Top() + 3);
  Mouse(window, QEvent::MouseMove, inside, Qt::NoButton);
  EXPECT_EQ(window->Widget()->cursor().shape(), Qt::PointingHandCursor);
  Mouse(window, QEvent::MouseButtonPress, inside, Qt::LeftButton);
  Mouse(window, QEvent::MouseButtonRelease, inside, Qt::NoButton);
  EXPECT_EQ(clicks, 1);

  // It paints its caption in its font colour over its parent's colour.
  label.Font().SetColor(clBlack);
  const QImage picture = form.GrabImage();
  // Counts only purely black pixels. Smoothed edges of the letters have other colours, so the
  // bound is low.
  int ink = 0;
  for (int y = label.Top(); y < label.Top() + label.Height(); ++y)
    for (int x = label.Left(); x < label.Left() + label.Width(); ++x)
      ink += picture.pixelColor(x, y) == QColor(Qt::black);
  EXPECT_GT(ink, 20);
  EXPECT_EQ(picture.pixelColor(label.Left() + label.Width() + 2, label.Top()),
            ColorToQColor(clBtnFace));

  // A label that wraps keeps its width and grows in height.
  const std::int32_t oneLine = label.Height();
  label.SetWordWrap(true);
  label.SetBounds(20, 30, 60, 5);
  label.SetCaption("A caption that wraps");
  EXPECT_LE(label.Width(), 60);
  EXPECT_GE(label.Height(), 2 * oneLine);
}

TEST_F(FormsTest, SpeedButtonsShowPressedAndClick) {
  TForm& form = Application->Create<TForm>();
  TSpeedButton& button = form.Create<TSpeedButton>();
  button.SetBounds(5, 5, 19, 17);
  button.SetCaption("B");
  button.SetParent(&form);
  // ShowMessage ends in the fixture's handler, which adds the text to shown instead of opening a
  // box.
  button.OnClick = [](TObject*) { ShowMessage("Sample control in the statusbar"); };
  HWND window = form.Handle();
  // Kept for comparison: the test asks only that the pressed button looks different, not how.
  const QImage up = form.GrabImage();
  Mouse(window, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
  EXPECT_EQ(button.State(), bsDown);
  EXPECT_NE(form.GrabImage(), up) << "drawn pressed";
  Mouse(window, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
  EXPECT_EQ(button.State(), bsUp);
  // Exactly one entry, so press and release together make a single click.
  EXPECT_EQ(shown, std::vector<std::string>{"Sample control in the statusbar"});
}

}  // namespace
}  // namespace glimra
