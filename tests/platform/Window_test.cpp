/*
 * Drives Qt widgets through Windows-style window calls and checks which messages reach the window
 * procedures, in what order and with what arguments. The window classes are registered once for
 * the suite. Input goes in as Qt events sent to a widget, and comes out as messages recorded by
 * Recorder, by a procedure set in the test or by a TMessageSpy. Each window is owned by the
 * unique_ptr its creation returned, even a child, so the order of destruction is itself under
 * test. Recorder::seen and TabTaker::wants are static and carry over between tests unless reset.
 */
#include "glimra/platform/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>
#include <QWidget>

#include "glimra/platform/Keyboard.h"
#include "glimra/platform/MessageSpy.h"

namespace glimra {
namespace {

// A plain class whose procedure records what reaches it and otherwise does
// the default processing.
struct Recorder {
  // Static because a class procedure is a plain function with no object of its own; SetUp empties
  // it.
  static inline std::vector<UINT> seen;
  static LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    seen.push_back(m);
    // A result computed from the argument shows that the message got here and that the answer
    // travelled back: 21 gives 42.
    if (m == WM_USER + 7) return static_cast<LRESULT>(wp * 2);
    return DefWindowProcA(w, m, wp, lp);
  }
};

// Takes Tab for itself while its flag says so.
struct TabTaker {
  static inline bool wants = true;
  static LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_GETDLGCODE) {
      // lParam holds the key message being asked about, or 0 when the question is a general one,
      // hence the null check.
      const auto* msg = reinterpret_cast<const MSG*>(lp);
      // && binds tighter than ?:, so DLGC_WANTTAB is the answer only if all three conditions hold.
      return msg && msg->wParam == static_cast<WPARAM>(VK_TAB) && wants ? DLGC_WANTTAB : 0;
    }
    return DefWindowProcA(w, m, wp, lp);
  }
};

class WindowTest : public ::testing::Test {
 protected:
  // Done once per suite because a name that is already taken is refused. The same record is
  // reused, changing just the fields that differ, so the Tab-taking class also goes without
  // CS_DBLCLKS.
  static void SetUpTestSuite() {
    WNDCLASSA info;
    info.style = CS_DBLCLKS;
    info.lpfnWndProc = Recorder::Proc;
    info.hbrBackground = clWhite;
    info.lpszClassName = "GlimraTestPlain";
    RegisterClassA(&info);
    info.style = 0;
    info.lpszClassName = "GlimraTestNoDbl";
    RegisterClassA(&info);
    info.lpfnWndProc = TabTaker::Proc;
    info.lpszClassName = "GlimraTestTabTaker";
    RegisterClassA(&info);
  }
  void SetUp() override { Recorder::seen.clear(); }

  // WS_POPUP brings no frame, so the client area has the full width and height asked for.
  static std::unique_ptr<TWindow> Top(int w = 200, int h = 100) {
    return CreateWindowExA(0, "GlimraTestPlain", "top", WS_POPUP, 0, 0, w, h, nullptr);
  }
  // The parent does not own the result: the caller must keep the pointer for as long as the child
  // is needed.
  static std::unique_ptr<TWindow> Child(HWND parent, const char* cls = "GlimraTestPlain") {
    return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, parent, 7);
  }
};

TEST_F(WindowTest, ClassesAndCreationFailures) {
  WNDCLASSA info;
  info.lpfnWndProc = Recorder::Proc;
  info.lpszClassName = "GlimraTestPlain";
  EXPECT_EQ(RegisterClassA(&info), 0) << "a taken name is refused";
  // The refused registration must have left the first one in place, style included.
  ASSERT_TRUE(GetClassInfoA(nullptr, "GlimraTestPlain", &info));
  EXPECT_EQ(info.lpfnWndProc, &Recorder::Proc);
  EXPECT_EQ(info.style, CS_DBLCLKS);
  EXPECT_FALSE(GetClassInfoA(nullptr, "NoSuchClass", &info));

  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExA(0, "GlimraTestPlain", "", WS_CHILD, 0, 0, 1, 1, nullptr), nullptr)
      << "a child window needs a parent";
}

TEST_F(WindowTest, SubclassProcedureSeesEverythingAndReachesTheClassProcedure) {
  std::vector<UINT> mine;
  // Handing the procedure over at creation lets it see WM_NCCREATE and WM_CREATE, which
  // SetWindowProc would come too late for. mine is declared before the window because destroying
  // the window still writes to it.
  auto top = CreateWindowExA(0, "GlimraTestPlain", "caption", WS_POPUP, 0, 0, 10, 10, nullptr, 0,
                             [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
                               mine.push_back(m);
                               return CallWindowProcA(w->ClassProc(), w, m, wp, lp);
                             });
  ASSERT_NE(top, nullptr);
  ASSERT_GE(mine.size(), 2u);
  EXPECT_EQ(mine[0], WM_NCCREATE);
  EXPECT_EQ(mine[1], WM_CREATE);
  EXPECT_EQ(Recorder::seen, mine) << "the class procedure is the default handler";
  EXPECT_EQ(SendMessageA(top.get(), WM_USER + 7, 21, 0), 42);

  // Room for three characters and the terminator; the returned length leaves the terminator out.
  char buffer[4];
  EXPECT_EQ(SendMessageA(top.get(), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)),
            3);
  EXPECT_STREQ(buffer, "cap") << "WM_GETTEXT stops at the buffer size";
  EXPECT_EQ(SendMessageA(top.get(), WM_GETTEXTLENGTH, 0, 0), 7);
  // The text is four bytes, the last two forming one character. Cutting after three would split
  // it, so only two are copied.
  SendMessageA(top.get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ca\xC3\xA9"));
  EXPECT_EQ(SendMessageA(top.get(), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)),
            2);
  EXPECT_STREQ(buffer, "ca") << "nor inside a character";
  EXPECT_EQ(top->Widget()->windowTitle(), QString::fromUtf16(u"caé"));

  mine.clear();
  top.reset();
  EXPECT_EQ(mine, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  // Sending to no window is harmless and gives 0, where Recorder would have answered 2.
  EXPECT_EQ(SendMessageA(nullptr, WM_USER + 7, 1, 0), 0);
}

TEST_F(WindowTest, SpyRecordsReceivedAndSentMessagesInOrder) {
  auto top = Top();
  auto child = Child(top.get());
  // The child's procedure passes WM_USER on to its parent.
  SetWindowProc(child.get(), [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) return SendMessageA(GetParent(w), WM_USER + 7, wp, lp);
    return DefWindowProcA(w, m, wp, lp);
  });
  TMessageSpy childSpy(child.get());
  TMessageSpy topSpy(top.get());

  const char text[] = "hello";
  SendMessageA(child.get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(SendMessageA(child.get(), WM_USER, 5, 0), 10);

  const auto& log = childSpy.Messages();
  // Entries stand in the order the messages began, not ended: WM_USER comes before the WM_USER + 7
  // sent from inside it, and its result is filled in when it returns.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].Msg, WM_SETTEXT);
  EXPECT_EQ(log[0].Text, "hello");
  EXPECT_TRUE(log[0].Incoming);
  EXPECT_EQ(log[1].Msg, WM_USER);
  EXPECT_EQ(log[1].Result, 10);
  // The child sent this one to another window, so in the child's log it is outgoing; the parent's
  // spy has the same message as received, with the child as its sender.
  EXPECT_EQ(log[2].Msg, WM_USER + 7);
  EXPECT_TRUE(log[2].Outgoing);
  EXPECT_FALSE(log[2].Incoming);
  EXPECT_EQ(log[2].Target, top.get());
  EXPECT_EQ(log[2].Result, 10);

  ASSERT_EQ(topSpy.Received(WM_USER + 7).size(), 1u);
  EXPECT_EQ(topSpy.Received(WM_USER + 7)[0].Sender, child.get());
}

TEST_F(WindowTest, EraseFollowsTheInvalidation) {
  auto top = Top(40, 30);
  std::vector<std::pair<UINT, bool>> paints;  // message, with a device
  // wParam carries the device for both messages, so a nonzero value means that there is something
  // to draw on.
  SetWindowProc(top.get(), [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_ERASEBKGND || m == WM_PAINT) paints.emplace_back(m, wp != 0);
    return DefWindowProcA(w, m, wp, lp);
  });
  ShowWindow(top.get(), SW_SHOW);
  QCoreApplication::processEvents();
  // Showing the window paints it by itself, and that must not count below.
  paints.clear();

  const TRect part = Rect(0, 0, 10, 10);
  InvalidateRect(top.get(), &part, false);
  UpdateWindow(top.get());
  EXPECT_EQ(paints, (std::vector<std::pair<UINT, bool>>{{WM_PAINT, true}}));

  paints.clear();
  InvalidateRect(top.get(), &part, true);
  InvalidateRect(top.get(), &part, false);  // does not take the erase back
  UpdateWindow(top.get());
  EXPECT_EQ(paints, (std::vector<std::pair<UINT, bool>>{{WM_ERASEBKGND, true}, {WM_PAINT, true}}));

  // A picture of the window erases it all with the class background.
  const QImage image = top->Widget()->grab().toImage();
  EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
}

TEST_F(WindowTest, InvalidatingBeforeThePaintBeginsJoinsIt) {
  auto top = Top(40, 30);
  int paints = 0;
  // The procedure holds this and the counter by reference, so each round of the loop below can set
  // them anew.
  bool late = false;  // invalidate after the default procedure began the paint
  const TRect part = Rect(0, 0, 10, 10);
  SetWindowProc(top.get(), [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_PAINT) return DefWindowProcA(w, m, wp, lp);
    ++paints;
    if (!late) InvalidateRect(w, &part, true);
    const LRESULT result = DefWindowProcA(w, m, wp, lp);
    // Restricted to the first paint, since invalidating after every one would keep the window
    // repainting without end.
    if (late && paints == 1) InvalidateRect(w, &part, true);
    return result;
  });
  ShowWindow(top.get(), SW_SHOW);
  QCoreApplication::processEvents();

  for (bool after : {false, true}) {
    late = after;
    paints = 0;
    InvalidateRect(top.get(), nullptr, false);
    UpdateWindow(top.get());
    // Gives a paint that is still pending its chance to run; without it a second one could be
    // missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, after ? 2 : 1) << (after ? "after" : "before") << " the paint began";
  }
}

TEST_F(WindowTest, SizeAndPlaceAreToldAtOnceEvenOffTheScreen) {
  auto top = Top(100, 50);
  TMessageSpy spy(top.get());
  // Qt holds back the resize event of a hidden widget until it is shown. The messages must come at
  // once, and the later event must not repeat them.
  MoveWindow(top.get(), 5, 6, 120, 40, false);
  ASSERT_EQ(spy.Received(WM_SIZE).size(), 1u) << "the window is not shown";
  // The width is in the low half of lParam, the height in the high half.
  EXPECT_EQ(spy.Received(WM_SIZE)[0].LParam, MAKELPARAM(120, 40));
  EXPECT_EQ(spy.Received(WM_MOVE).size(), 1u);
  MoveWindow(top.get(), 5, 6, 120, 40, false);
  EXPECT_EQ(spy.Received(WM_SIZE).size(), 1u) << "nothing changed";
  ShowWindow(top.get(), SW_SHOW);
  EXPECT_EQ(spy.Received(WM_SIZE).size(), 1u) << "showing it tells nothing twice";
  MoveWindow(top.get(), 5, 6, 130, 40, false);
  EXPECT_EQ(spy.Received(WM_SIZE).size(), 2u);
}

TEST_F(WindowTest, TimersDeliverWmTimerUntilKilled) {
  auto top = Top();
  EXPECT_EQ(SetTimer(top.get(), 111, 100, nullptr), 111u);
  EXPECT_EQ(top->TimerInterval(111), 100);
  // Qt numbers its timers itself, so an incoming tick has to be translated back to the caller's
  // 111.
  const int qtId = top->QtTimerId(111);
  ASSERT_NE(qtId, 0);

  TMessageSpy spy(top.get());
  // A tick made by hand saves waiting 100 ms. No event loop runs here, so the real timer adds none
  // of its own.
  QTimerEvent tick(qtId);
  QCoreApplication::sendEvent(top->Widget(), &tick);
  ASSERT_EQ(spy.Received(WM_TIMER).size(), 1u);
  EXPECT_EQ(spy.Received(WM_TIMER)[0].WParam, 111u);

  EXPECT_EQ(SetTimer(top.get(), 111, 250, nullptr), 111u) << "setting an id again restarts it";
  // Setting the id again replaces the timer instead of adding a second one, so a single KillTimer
  // ends it.
  EXPECT_EQ(top->TimerIds(), std::vector<UINT_PTR>{111});
  EXPECT_EQ(top->TimerInterval(111), 250);
  EXPECT_TRUE(KillTimer(top.get(), 111));
  EXPECT_FALSE(KillTimer(top.get(), 111));
  EXPECT_TRUE(top->TimerIds().empty());
  EXPECT_EQ(SetTimer(nullptr, 1, 100, nullptr), 0u);
}

TEST_F(WindowTest, MouseEventsBecomeButtonMessages) {
  auto top = Top();
  auto plain = Child(top.get());
  auto noDouble = Child(top.get(), "GlimraTestNoDbl");
  // Sends a Qt event straight to the window's widget. sendEvent returns after the event is
  // handled, so the messages can be checked at once.
  auto send = [](HWND w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
                 QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), QPointF(w->Widget()->mapToGlobal(at)), button, held, mods);
    QCoreApplication::sendEvent(w->Widget(), &e);
  };
  TMessageSpy spy(plain.get());
  send(plain.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {3, 4},
       Qt::ShiftModifier);
  send(plain.get(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {3, 4});
  // A position left of the window: -2 has to survive being packed into 16 bits.
  send(plain.get(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {-2, 5});
  ASSERT_EQ(spy.Received(WM_LBUTTONDOWN).size(), 1u);
  const TSpiedMessage down = spy.Received(WM_LBUTTONDOWN)[0];
  EXPECT_EQ(down.WParam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(GET_X_LPARAM(down.LParam), 3);
  EXPECT_EQ(GET_Y_LPARAM(down.LParam), 4);
  EXPECT_EQ(spy.Received(WM_LBUTTONDBLCLK).size(), 1u);
  ASSERT_EQ(spy.Received(WM_MOUSEMOVE).size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(spy.Received(WM_MOUSEMOVE)[0].LParam), -2) << "coordinates are signed";
  // The move asks for the cursor; the two button presses before it do not.
  EXPECT_EQ(spy.Received(WM_SETCURSOR).size(), 1u);

  TMessageSpy other(noDouble.get());
  send(noDouble.get(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {1, 1});
  EXPECT_EQ(other.Received(WM_LBUTTONDBLCLK).size(), 0u) << "the class has no CS_DBLCLKS";
  EXPECT_EQ(other.Received(WM_LBUTTONDOWN).size(), 1u);

  // A right-button release raises WM_CONTEXTMENU, which goes up to the parent.
  TMessageSpy topSpy(top.get());
  send(plain.get(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {3, 4});
  EXPECT_EQ(spy.Received(WM_CONTEXTMENU).size(), 1u);
  ASSERT_EQ(topSpy.Received(WM_CONTEXTMENU).size(), 1u);
  // The parent gets the message through default processing, and wParam still names the window that
  // was clicked.
  EXPECT_EQ(topSpy.Received(WM_CONTEXTMENU)[0].WParam, reinterpret_cast<WPARAM>(plain.get()));
}

// Tab moves between WS_TABSTOP windows and skips the others, unless the
// window with the focus answers WM_GETDLGCODE for it; keys reach the window
// with the focus as WM_KEYDOWN and WM_KEYUP.
TEST_F(WindowTest, KeyboardFocusAndKeys) {
  auto top = Top();
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  auto first = CreateWindowExA(0, "GlimraTestPlain", "", style, 0, 0, 20, 20, top.get());
  auto skipped = Child(top.get());
  auto taker = CreateWindowExA(0, "GlimraTestTabTaker", "", style, 40, 0, 20, 20, top.get());
  TMessageSpy firstSpy(first.get());
  TMessageSpy takerSpy(taker.get());
  // Qt gives the keyboard focus only within an active window, so the window is shown and activated
  // and the events are let through first.
  top->Widget()->show();
  top->Widget()->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_TRUE(top->Widget()->isActiveWindow());
  auto press = [](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, mods);
    // The focus widget is looked up for each event separately: after Tab has moved the focus, the
    // release goes to the new window.
    QCoreApplication::sendEvent(QApplication::focusWidget(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &up);
  };

  SetFocus(first.get());
  EXPECT_EQ(GetFocus(), first.get());
  EXPECT_EQ(firstSpy.Received(WM_SETFOCUS).size(), 1u);
  EXPECT_EQ(SendMessageA(first.get(), WM_QUERYUISTATE, 0, 0), UISF_HIDEFOCUS)
      << "no focus rectangles before the keyboard is used";
  // The first key ends the hiding of focus rectangles, so the same query answers 0 afterwards.
  press(Qt::Key_Return);
  EXPECT_EQ(SendMessageA(first.get(), WM_QUERYUISTATE, 0, 0), 0);
  EXPECT_EQ(firstSpy.Received(WM_UPDATEUISTATE).size(), 1u) << "the first key tells the window";
  ASSERT_EQ(firstSpy.Received(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(firstSpy.Received(WM_KEYDOWN)[0].WParam, static_cast<WPARAM>(VK_RETURN));
  EXPECT_EQ(firstSpy.Received(WM_KEYUP).size(), 1u);

  press(Qt::Key_Tab);
  EXPECT_EQ(GetFocus(), taker.get()) << "the window without WS_TABSTOP is skipped";
  EXPECT_EQ(firstSpy.Received(WM_KILLFOCUS).size(), 1u);
  EXPECT_EQ(firstSpy.Received(WM_KEYDOWN).size(), 1u) << "Tab moved on, it was no key";

  TabTaker::wants = true;
  // The window with the focus now claims Tab, so it arrives as an ordinary key and the focus stays
  // put.
  press(Qt::Key_Tab);
  EXPECT_EQ(GetFocus(), taker.get());
  ASSERT_EQ(takerSpy.Received(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(takerSpy.Received(WM_KEYDOWN)[0].WParam, static_cast<WPARAM>(VK_TAB));
  TabTaker::wants = false;
  // Qt reports Shift+Tab as a key of its own, Backtab. With the flag off it moves the focus back,
  // again past the window without WS_TABSTOP.
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(GetFocus(), first.get());

  SetWindowLongPtrA(first.get(), GWL_STYLE, WS_CHILD | WS_VISIBLE);
  EXPECT_EQ(first->Widget()->focusPolicy(), Qt::NoFocus) << "dropping WS_TABSTOP takes it out";
  // Put back because the flag is shared by the whole class and outlives this test.
  TabTaker::wants = true;
}

TEST_F(WindowTest, DestroyingAParentFirstDetachesItsChildren) {
  auto top = Top();
  auto child = Child(top.get());
  ASSERT_EQ(top->Children(), std::vector<HWND>{child.get()});
  EXPECT_EQ(child->Widget()->parentWidget(), top->Widget());
  // A Qt parent deletes its child widgets, but this child still has an owner, so its widget must
  // be detached before the parent's goes.
  top.reset();
  EXPECT_EQ(GetParent(child.get()), nullptr);
  EXPECT_EQ(child->Widget()->parentWidget(), nullptr);
  EXPECT_FALSE(IsWindowVisible(child.get()));
  EXPECT_EQ(SendMessageA(child.get(), WM_GETTEXTLENGTH, 0, 0), 0) << "the child still works";
}

TEST_F(WindowTest, AProcedureMayDestroyItsOwnWindow) {
  auto top = Top();
  std::unique_ptr<TWindow> child = Child(top.get());
  // QPointer turns null when the widget is deleted, which shows when that happens.
  QPointer<QWidget> widget = child->Widget();
  std::vector<UINT> seen;
  SetWindowProc(child.get(), [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    seen.push_back(m);
    // This destroys the window while its own procedure is running. After it, only the parameter m
    // may be used, because w points to nothing.
    if (m == WM_SETCURSOR) child.reset();
    return m == WM_SETCURSOR ? true : DefWindowProcA(w, m, wp, lp);
  });
  QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
  EXPECT_EQ(child, nullptr);
  // The destruction messages come from within WM_SETCURSOR, and the WM_MOUSEMOVE that would have
  // followed is dropped.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_SETCURSOR, WM_DESTROY, WM_NCDESTROY}))
      << "nothing reaches a destroyed window";
  // Qt was still delivering an event to the widget when the window went, so the deletion was
  // deferred; this carries it out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(widget.isNull()) << "its widget goes once Qt is done with it";
}

TEST_F(WindowTest, PostedMessagesArriveLaterOrNotAtAll) {
  auto top = Top();
  TMessageSpy spy(top.get());
  PostMessageA(top.get(), WM_USER + 7, 1, 0);
  // Posting only queues the message. It arrives once events are processed.
  EXPECT_EQ(spy.Count(WM_USER + 7), 0u);
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.Count(WM_USER + 7), 1u);

  auto doomed = Top();
  PostMessageA(doomed.get(), WM_USER + 7, 1, 0);
  doomed.reset();
  // Destroying the window recorded WM_DESTROY and WM_NCDESTROY; with those cleared, anything seen
  // later could only be the posted message.
  Recorder::seen.clear();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Recorder::seen.empty());
}

TEST_F(WindowTest, DeviceContextsOutsideAPaint) {
  auto top = Top(30, 20);
  HDC dc = GetDC(top.get());
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->Device()->width(), 30);
  EXPECT_EQ(dc->Device()->height(), 20);
  TRect r = Rect(0, 0, 30, 20);
  EXPECT_GT(DrawTextA(dc, "Ag", -1, &r, DT_CALCRECT | DT_SINGLELINE), 0) << "it measures";
  top.reset();
  // The device stays valid until released, whatever became of its window; a second release is
  // refused with 0.
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1) << "it outlives its window";
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
}

TEST_F(WindowTest, TopLevelFramesSurroundTheClientArea) {
  auto form =
      CreateWindowExA(0, "GlimraTestPlain", "", WS_OVERLAPPEDWINDOW, 270, 344, 668, 316, nullptr);
  TRect client, frame;
  GetClientRect(form.get(), &client);
  GetWindowRect(form.get(), &frame);
  // The size asked for includes the frame: 668 - 660 = 8 is 4 on each side, and 316 - 289 = 27 is
  // 23 above and 4 below.
  EXPECT_EQ(client, Rect(0, 0, 660, 289));
  EXPECT_EQ(frame.Width(), 668);
  EXPECT_EQ(frame.Height(), 316);
  auto child = Child(form.get());
  TPoint p{0, 0};
  ClientToScreen(child.get(), &p);
  // The child's origin is the frame's corner plus the 4 and 23 of the frame plus its own place at
  // (10, 10).
  EXPECT_EQ(p, (TPoint{frame.Left + 4 + 10, frame.Top + 23 + 10}));
}

}  // namespace
}  // namespace glimra
