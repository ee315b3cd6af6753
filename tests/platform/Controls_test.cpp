/*
 * Checks the control layer on top of the native windows: window creation, alignment, inherited
 * fonts and colours, mouse and cursor routing, painting and message handlers. Most tests use a
 * form with one status control at its bottom, and the control's window does not exist until Handle
 * is asked for or the form is pictured. Draw requests travel from the status window to its parent
 * and come back to the control as CN_DRAWITEM. Small control classes log what reaches them, and
 * tests clear those logs between steps.
 */
#include "glimra/platform/Controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/Menus.h"
#include "glimra/platform/MessageSpy.h"

namespace glimra {
namespace {

// A status control of the kind the bar is: the native status class as its
// default handler, a grip on a form and CCS_TOP elsewhere, owner-drawn part 1.
class TTestStatus : public TWinControl {
 public:
  // Sets up properties and handlers only. Nothing here asks for Handle, which would fail since the
  // control has no parent yet.
  explicit TTestStatus(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle({csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csAcceptsControls});
    SetColor(clBtnFace);
    SetHeight(19);
    SetAlign(alBottom);
    // CN_DRAWITEM is the parent's WM_DRAWITEM sent back to the control it concerns, so the control
    // can draw its own parts.
    MessageHandler(CN_DRAWITEM, &TTestStatus::CNDrawItem);
    MessageHandler(WM_SIZE, &TTestStatus::WMSize);
  }
  std::string ClassName() const override { return "TTestStatus"; }

  using TWinControl::RecreateWnd;
  std::vector<DRAWITEMSTRUCT> draws;
  int creations = 0;

  // Asking for the handle creates the window if there is none, so calling this needs a parent.
  TRect PartRect(int index) {
    TRect r{};
    SendMessageA(Handle(), SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    INITCOMMONCONTROLSEX init;
    init.dwICC = ICC_BAR_CLASSES;
    // Falls back on the older call, which takes no argument, when the first one reports failure.
    if (!InitCommonControlsEx(&init)) InitCommonControls();
    TWinControl::CreateParams(Params);
    // Takes over the native status class, so its window procedure handles what the control does
    // not. The base call comes first because it fills in the parameters that are adjusted here.
    CreateSubClass(Params, STATUSCLASSNAME);
    // The style is chosen when the window is created, so it depends on the parent at that moment:
    // a form gives the grip, any other parent CCS_TOP.
    Params.Style |= dynamic_cast<TCustomForm*>(Parent()) ? SBARS_SIZEGRIP : CCS_TOP;
    Params.WindowClass.style &= ~CS_HREDRAW;
  }
  // Runs for every new window, including one made by RecreateWnd. Parts and flags live in the
  // native window and are lost with it, so they are set here and not in the constructor.
  void CreateWnd() override {
    TWinControl::CreateWnd();
    ++creations;
    std::int32_t edges[] = {60, -1};
    SendMessageA(Handle(), SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    SendMessageA(Handle(), SB_SETTEXT, 1 | SBT_OWNERDRAW, 0);
  }

 private:
  void CNDrawItem(TMessage& Message) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
    // Keeps a copy because the request is passed by pointer. The tests read the part, window and
    // rectangle from it afterwards.
    draws.push_back(*item);
    item->hDC->Painter().fillRect(DeviceRect(item->rcItem), Qt::red);
    // Marks the request as handled; the tests find this value again in the spied message.
    Message.Result = 1;
  }
  // The platform's alignment places it; the status class is kept out of it.
  void WMSize(TMessage&) { Repaint(); }
};

// A control without a window that paints itself blue.
class TBlueBox : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(clBlue);
    Canvas().FillRect(ClientRect());
  }
};

// Counts the notifications a control receives.
class TListener : public TWinControl {
 public:
  explicit TListener(TComponent* AOwner) : TWinControl(AOwner) {
    // One handler body serves the four messages. It notes the message before passing it on, so
    // notifications caused by the inherited handler come later in the log.
    for (UINT m : {CM_PARENTFONTCHANGED, CM_FONTCHANGED, CM_COLORCHANGED, CM_PARENTCOLORCHANGED})
      SetMessageHandler(m, [this](TMessage& msg) {
        received.push_back(msg.Msg);
        Inherited(msg);
      });
  }
  std::vector<UINT> received;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    // The frame takes 8 pixels of width and 27 of height; later tests rely on the same difference
    // when they resize the form.
    form->SetBounds(0, 0, 408, 227);  // a client area of 400 x 200
    // The form owns the component, so the fixture holds a plain pointer that stays valid as long
    // as the form does.
    status = &form->Create<TTestStatus>();
    status->SetParent(form.get());
  }

  QImage Picture() { return form->GrabImage(); }

  // Gives the event both local and global positions, so code that reads either sees the same
  // point. The held buttons are the state after the event, so a release passes none.
  void Mouse(HWND window, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::MouseButtons held = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(at), QPointF(window->Widget()->mapToGlobal(at)), button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(window->Widget(), &e);
  }

  std::unique_ptr<TForm> form;
  TTestStatus* status = nullptr;
};

TEST_F(ControlsTest, SubclassesTheStatusClassWithAGripOnAForm) {
  // Being placed on a form does not create a window; the next line does, and it brings the form's
  // window with it.
  EXPECT_FALSE(status->HandleAllocated());
  HWND window = status->Handle();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(form->HandleAllocated()) << "a child's window needs its parent's";
  EXPECT_EQ(FindControl(window), status);

  WNDCLASSA info;
  // The subclass is registered under the control's own class name, which is why it can be looked
  // up here.
  ASSERT_TRUE(GetClassInfoA(nullptr, "TTestStatus", &info));
  EXPECT_EQ(info.lpfnWndProc, &StatusWindowProc) << "the native procedure is the default handler";
  EXPECT_FALSE(info.style & CS_HREDRAW);
  EXPECT_TRUE(info.style & CS_VREDRAW);

  const DWORD style = window->Style();
  EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBARS_SIZEGRIP),
            WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBARS_SIZEGRIP);
  EXPECT_FALSE(style & CCS_TOP);
  EXPECT_TRUE(window->ExStyle() & WS_EX_CONTROLPARENT);
  EXPECT_EQ(status->PartRect(0), Rect(0, 2, 60, 19)) << "the status class answers";

  // Inside another control it gets CCS_TOP and no grip.
  TWinControl& panel = form->Create<TWinControl>();
  panel.SetParent(form.get());
  TTestStatus& inner = form->Create<TTestStatus>();
  inner.SetParent(&panel);
  EXPECT_EQ(inner.Handle()->Style() & (CCS_TOP | SBARS_SIZEGRIP), CCS_TOP);

  // No owner and no parent: the properties can be set, and only the request for a window fails.
  TTestStatus orphan(nullptr);
  orphan.SetName("Orphan");
  try {
    orphan.Handle();
    FAIL() << "a child window without a parent";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'Orphan' has no parent window");
  }
}

TEST_F(ControlsTest, OwnerDrawnPartsComeBackAsCnDrawItem) {
  HWND window = status->Handle();
  TMessageSpy spy(window);
  const QImage image = Picture();

  ASSERT_EQ(status->draws.size(), 1u);
  const DRAWITEMSTRUCT& item = status->draws[0];
  EXPECT_EQ(item.itemID, 1u);
  EXPECT_EQ(item.hwndItem, window);
  TRect inner = status->PartRect(1);
  // Takes the one-pixel border off the part, which leaves the rectangle that the draw request
  // should name.
  InflateRect(&inner, -1, -1);
  EXPECT_EQ(item.rcItem, inner);

  ASSERT_EQ(spy.Sent(WM_DRAWITEM).size(), 1u);
  // Both halves of the trip are checked: the request goes to the form's window, and the control's
  // window then receives it as CN_DRAWITEM.
  EXPECT_EQ(spy.Sent(WM_DRAWITEM)[0].Target, form->Handle());
  ASSERT_EQ(spy.Received(CN_DRAWITEM).size(), 1u);
  EXPECT_EQ(spy.Received(CN_DRAWITEM)[0].Result, 1);

  const int y = status->Top() + inner.Top;
  EXPECT_EQ(image.pixelColor(status->Left() + inner.Left, y), QColor(Qt::red));
  // The pixel just left of the rectangle belongs to the border and must not be red.
  EXPECT_NE(image.pixelColor(status->Left() + inner.Left - 1, y), QColor(Qt::red));
}

TEST(ParentWindowTest, AControlLivesInAProgramsWidgetThroughItsParentWindow) {
  auto host = std::make_unique<QWidget>();
  host->resize(300, 40);
  // Wraps an existing widget as a window, so a control can be placed in it without a form. The
  // widget stays with its owner.
  std::unique_ptr<TWindow> parent = AdoptParentWindow(host.get());
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->Widget(), host.get());
  EXPECT_EQ(SetTimer(parent.get(), 1, 100, nullptr), 0u) << "Qt's events never reach it";

  TTestStatus status(nullptr);
  status.SetBounds(0, 0, 300, 19);
  // Stands in for SetParent here: the control has a parent window but no parent control.
  status.SetParentWindow(parent.get());
  HWND window = status.Handle();
  EXPECT_EQ(window->Widget()->parentWidget(), host.get());
  EXPECT_EQ(GetParent(window), parent.get());
  EXPECT_EQ(window->Style() & (CCS_TOP | SBARS_SIZEGRIP), CCS_TOP) << "no form, no grip";

  // The draw request the status window sends its parent comes back to the control.
  TMessageSpy spy(window);
  // Painting the control alone is enough to send the draw request; the host need not be shown.
  window->Widget()->grab();
  EXPECT_EQ(status.draws.size(), 1u);
  ASSERT_EQ(spy.Sent(WM_DRAWITEM).size(), 1u);
  EXPECT_EQ(spy.Sent(WM_DRAWITEM)[0].Target, parent.get());

  // The window goes along when its parent window changes, and goes for none.
  auto other = std::make_unique<QWidget>();
  std::unique_ptr<TWindow> otherParent = AdoptParentWindow(other.get());
  status.SetParentWindow(otherParent.get());
  EXPECT_EQ(status.Handle(), window) << "moved, not made again";
  EXPECT_EQ(window->Widget()->parentWidget(), other.get());
  status.SetParentWindow(nullptr);
  EXPECT_FALSE(status.HandleAllocated());

  // An adopted window leaves its widget alive and lets its children go.
  status.SetParentWindow(parent.get());
  // QPointer turns null when its widget is destroyed, so it can tell a detached widget from a
  // deleted one without touching freed memory.
  QPointer<QWidget> child = status.Handle()->Widget();
  QPointer<QWidget> watched = host.get();
  // Destroys the adopted window before the host widget and before the control, the order in which
  // both must survive.
  parent.reset();
  EXPECT_FALSE(watched.isNull());
  EXPECT_EQ(child->parentWidget(), nullptr) << "detached, not freed with the host";
  EXPECT_EQ(GetParent(status.Handle()), nullptr);
}

TEST_F(ControlsTest, RecreateWndReallyReplacesTheWindow) {
  TWinControl& child = form->Create<TWinControl>();
  child.SetBounds(100, 2, 20, 10);
  child.SetParent(status);
  HWND before = status->Handle();
  QPointer<QWidget> oldWidget = before->Widget();
  QPointer<QWidget> oldChild = child.Handle()->Widget();
  ASSERT_EQ(oldChild->parentWidget(), oldWidget.data());
  // Looks the handle up through a function, because the window is replaced during the test and a
  // fixed handle would go on naming the old one.
  TMessageSpy spy([this] { return status->HandleAllocated() ? status->Handle() : nullptr; });

  status->RecreateWnd();

  EXPECT_TRUE(oldWidget.isNull()) << "the old widget is gone";
  EXPECT_TRUE(oldChild.isNull()) << "and its children's with it";
  ASSERT_TRUE(status->HandleAllocated());
  // One creation came from the first request for the handle, the second from RecreateWnd.
  EXPECT_EQ(status->creations, 2);
  QWidget* widget = status->Handle()->Widget();
  EXPECT_EQ(widget->parentWidget(), form->Handle()->Widget());
  // The bounds belong to the control and are given to the new window: 200 - 19 = 181 for the top.
  EXPECT_EQ(widget->geometry(), QRect(0, 181, 400, 19));
  ASSERT_TRUE(child.HandleAllocated());
  EXPECT_EQ(child.Handle()->Widget()->parentWidget(), widget) << "children are made again";
  EXPECT_EQ(spy.Received(SB_SETPARTS).size(), 1u) << "the new window is set up";

  // Without a window there is nothing to re-create.
  TTestStatus loose(nullptr);
  loose.RecreateWnd();
  EXPECT_FALSE(loose.HandleAllocated());
}

TEST_F(ControlsTest, AlBottomFollowsTheParentsClientArea) {
  EXPECT_EQ(status->BoundsRect(), Rect(0, 181, 400, 200)) << "aligned before any window exists";
  TTestStatus& second = form->Create<TTestStatus>();
  // The height is set before the parent, so the control already has its final size when it is
  // first aligned: 181 - 10 = 171.
  second.SetHeight(10);
  second.SetParent(form.get());
  EXPECT_EQ(second.BoundsRect(), Rect(0, 171, 400, 181)) << "stacked above the first";

  // The client area becomes 500 x 300, so the first control starts at 300 - 19 = 281 and the
  // second at 281 - 10 = 271.
  form->SetBounds(0, 0, 508, 327);
  EXPECT_EQ(status->BoundsRect(), Rect(0, 281, 500, 300));
  EXPECT_EQ(second.BoundsRect(), Rect(0, 271, 500, 281));

  // A resize that comes from the window system realigns as well.
  form->Show();
  // Resizes the widget itself, which is the client area, so no frame is taken off the 300 x 150.
  form->Handle()->Widget()->resize(300, 150);
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(status->BoundsRect(), Rect(0, 131, 300, 150));
  EXPECT_EQ(status->Handle()->Widget()->geometry(), QRect(0, 131, 300, 19));

  second.SetVisible(false);
  // The new height triggers alignment again: 150 - 30 = 120, with the bottom edge still at 150
  // because the hidden control is skipped.
  status->SetHeight(30);
  EXPECT_EQ(status->BoundsRect(), Rect(0, 120, 300, 150)) << "a hidden control takes no room";
  status->SetAlign(alNone);
  // An aligned control would be put back at once; with alNone the position that is set stays.
  status->SetTop(5);
  EXPECT_EQ(status->Top(), 5);
}

TEST_F(ControlsTest, AControlThatStopsAligningGivesItsRoomBack) {
  TTestStatus& second = form->Create<TTestStatus>();
  second.SetHeight(10);
  second.SetParent(form.get());
  ASSERT_EQ(second.BoundsRect(), Rect(0, 171, 400, 181));
  // The first control keeps its place but no longer reserves it, so the second drops to the bottom
  // edge, 200 - 10 = 190.
  status->SetAlign(alNone);
  EXPECT_EQ(second.BoundsRect(), Rect(0, 190, 400, 200)) << "moved down into the room";
  status->SetTop(5);
  EXPECT_EQ(second.BoundsRect(), Rect(0, 190, 400, 200)) << "an unaligned move moves no other";
}

TEST_F(ControlsTest, FontAndColourReachChildrenThatFollowTheirParent) {
  TListener& follower = form->Create<TListener>();
  follower.SetParent(form.get());
  TListener& own = form->Create<TListener>();
  // Both flags are cleared before the parent is set, so this control never takes over the form's
  // font or colour.
  own.SetParentFont(false);
  own.SetParentColor(false);
  own.SetParent(form.get());
  // Setting the parent already causes notifications, which would otherwise mix with those under
  // test.
  follower.received.clear();
  own.received.clear();

  TFont font;
  font.SetName("DejaVu Serif");
  font.SetHeight(-20);
  form->SetFont(font);
  EXPECT_EQ(follower.Font().Name(), "DejaVu Serif");
  EXPECT_EQ(follower.Font().Height(), -20);
  EXPECT_TRUE(follower.ParentFont()) << "taking the parent's font keeps following it";
  // The order matters: the parent's notice arrives first, and taking over the font then causes the
  // control's own change notice.
  EXPECT_EQ(follower.received, (std::vector<UINT>{CM_PARENTFONTCHANGED, CM_FONTCHANGED}));
  // A control that does not follow still hears of the parent's change but makes no change of its
  // own.
  EXPECT_EQ(own.received, std::vector<UINT>{CM_PARENTFONTCHANGED});
  EXPECT_NE(own.Font().Name(), "DejaVu Serif");

  follower.received.clear();
  form->SetColor(clYellow);
  EXPECT_EQ(follower.Color(), clYellow);
  EXPECT_EQ(own.Color(), clWindow);
  EXPECT_EQ(follower.received, (std::vector<UINT>{CM_PARENTCOLORCHANGED, CM_COLORCHANGED}));

  follower.Font().SetColor(clRed);  // a change in place counts too
  // Setting a value of its own stops the control from following, which is why the form's next
  // colour does not reach it.
  EXPECT_FALSE(follower.ParentFont());
  follower.SetColor(clAqua);
  EXPECT_FALSE(follower.ParentColor());
  form->SetColor(clLime);
  EXPECT_EQ(follower.Color(), clAqua);
  follower.SetParentColor(true);
  EXPECT_EQ(follower.Color(), clLime) << "following again takes the parent's at once";

  own.SetDesktopFont(true);
  EXPECT_EQ(own.Font().Name(), QApplication::font().family().toStdString());
  EXPECT_TRUE(own.DesktopFont());
  own.Font().SetSize(20);
  // Changing the font by hand ends the link to the desktop font, just as it ends the link to the
  // parent's.
  EXPECT_FALSE(own.DesktopFont());
}

TEST_F(ControlsTest, GraphicChildrenArePaintedOverTheNativePaint) {
  // The box has no window of its own and is painted by the status control, after the native class
  // has drawn.
  TBlueBox& box = form->Create<TBlueBox>();
  box.SetBounds(0, 0, 10, 10);  // over part 0's border and the top margin
  box.SetParent(status);
  const QImage image = Picture();
  const int top = status->Top();
  // Row 0 of the status control lies above its parts, which start at 2, so blue here shows that
  // the box can cover the margin too.
  EXPECT_EQ(image.pixelColor(0, top), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(9, top + 9), QColor(Qt::blue));
  // The box covers columns 0 to 9, so column 10 is the first that must not be blue.
  EXPECT_NE(image.pixelColor(10, top + 9), QColor(Qt::blue)) << "clipped to its bounds";
  EXPECT_NE(image.pixelColor(0, top + 12), QColor(Qt::blue));

  box.SetVisible(false);
  EXPECT_NE(Picture().pixelColor(5, top + 5), QColor(Qt::blue));
}

TEST_F(ControlsTest, MouseMessagesReachTheControlUnderThePointer) {
  TBlueBox& box = form->Create<TBlueBox>();
  box.SetBounds(10, 2, 20, 15);
  box.SetParent(status);
  std::vector<std::string> events;
  // The position is relative to the box: window point 15,5 minus its corner 10,2 gives 5,3.
  box.OnMouseDown = [&](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    EXPECT_EQ(sender, &box);
    events.push_back("down " + std::to_string(button) + " " + std::to_string(x) + "," +
                     std::to_string(y) + (shift.Contains(ssDouble) ? " double" : ""));
  };
  box.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  box.OnClick = [&](TObject*) { events.push_back("click"); };
  box.OnDblClick = [&](TObject*) { events.push_back("dblclick"); };
  status->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("status down " + std::to_string(x) + "," + std::to_string(y));
  };
  HWND window = status->Handle();

  Mouse(window, QEvent::MouseButtonPress, {15, 5});
  Mouse(window, QEvent::MouseButtonRelease, {15, 5}, Qt::LeftButton, Qt::NoButton);
  Mouse(window, QEvent::MouseButtonDblClick, {15, 5});
  Mouse(window, QEvent::MouseButtonRelease, {15, 5}, Qt::LeftButton, Qt::NoButton);
  // The second press of a double click arrives as a double-click event and produces both a
  // dblclick and a down marked double. The click is reported before the up.
  EXPECT_EQ(events, (std::vector<std::string>{"down 0 5,3", "click", "up 5,3", "dblclick",
                                              "down 0 5,3 double", "up 5,3"}))
      << "the release that ends a double click is no click";

  // The child holds the mouse until the release, which is no click outside it.
  events.clear();
  Mouse(window, QEvent::MouseButtonPress, {15, 5});
  Mouse(window, QEvent::MouseMove, {100, 5});
  Mouse(window, QEvent::MouseButtonRelease, {100, 5}, Qt::LeftButton, Qt::NoButton);
  // A press at the same point after the release reaches the status control, which shows that the
  // box no longer holds the mouse.
  Mouse(window, QEvent::MouseButtonPress, {100, 5}, Qt::RightButton, Qt::RightButton);
  // The release lies outside the box, so its x is 100 - 10 = 90 and no click is logged. The move
  // has no handler and leaves no entry.
  EXPECT_EQ(events, (std::vector<std::string>{"down 0 5,3", "up 90,3", "status down 100,5"}));
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(ControlsTest, RightButtonReleaseShowsThePopupMenu) {
  TPopupMenu& menu = form->Create<TPopupMenu>();
  int popups = 0;
  menu.OnPopup = [&](TObject*) { ++popups; };
  menu.Add("Item");
  status->SetPopupMenu(&menu);
  HWND window = status->Handle();
  // No press is needed first: the release of the right button alone brings up the menu.
  Mouse(window, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(menu.PopupComponent(), status);
  // The popup point is kept in screen coordinates, so the client point of the event is converted
  // before comparing.
  TPoint screen{5, 5};
  ClientToScreen(window, &screen);
  EXPECT_EQ(menu.PopupPoint(), screen);
  ASSERT_NE(menu.Shown(), nullptr);
  EXPECT_EQ(menu.Shown()->actions().size(), 1);

  // Removing hands ownership to the caller, so the menu is destroyed by the reset and not by the
  // removal.
  std::unique_ptr<TComponent> gone = form->RemoveComponent(&menu);
  gone.reset();
  EXPECT_EQ(status->PopupMenu(), nullptr) << "a destroyed menu is forgotten";
}

TEST_F(ControlsTest, CursorsFollowTheControlUnderThePointer) {
  TBlueBox& box = form->Create<TBlueBox>();
  box.SetBounds(10, 2, 20, 15);
  box.SetCursor(crHandPoint);
  box.SetParent(status);
  HWND window = status->Handle();
  QWidget* widget = window->Widget();

  // A move with no button held, so the cursor comes from the control under the pointer and not
  // from one holding the mouse.
  Mouse(window, QEvent::MouseMove, {15, 5}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
  Mouse(window, QEvent::MouseMove, {100, 5}, Qt::NoButton, Qt::NoButton);
  // The box and the bar share one widget, so its cursor has to be switched as the pointer crosses
  // from one to the other.
  EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);

  // The last move left the pointer over the bar itself, outside the box, so the bar's own cursor
  // is the one to show.
  status->SetCursor(crHandPoint);  // shows at once, without another move
  EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
  status->SetCursor(crDefault);
  // The default cursor means no choice of its own, and with none from the parents the arrow is
  // shown.
  EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(CursorToQCursor(crDrag).shape(), Qt::DragCopyCursor);
}

TEST_F(ControlsTest, AWriterFindsChildControlsUnderTheirParent) {
  TPopupMenu& menu = form->Create<TPopupMenu>();
  TBlueBox& box = form->Create<TBlueBox>();
  box.SetParent(status);
  std::vector<TComponent*> top, inBar;
  // The form is passed as the root in both calls, since it owns the components even where another
  // control is their parent.
  form->GetChildren([&](TComponent* c) { top.push_back(c); }, form.get());
  status->GetChildren([&](TComponent* c) { inBar.push_back(c); }, form.get());
  // The box is owned by the form but has the bar as parent, so it is listed under the bar. The
  // menu comes before the bar although it was created later: it is not a control and has no place
  // among the child controls.
  EXPECT_EQ(top, (std::vector<TComponent*>{&menu, status}));
  EXPECT_EQ(inBar, std::vector<TComponent*>{&box});
  EXPECT_EQ(box.GetParentComponent(), status);
}

TEST_F(ControlsTest, AControlCanvasDrawsOnTheControlsWindowOrItsOwnDevice) {
  TControlCanvas canvas;
  canvas.SetControl(status);
  // Measuring text needs a device context, so this call also allocates the canvas handle that the
  // next line finds.
  EXPECT_GT(canvas.TextWidth("abc"), 0) << "measures before the control has a window";
  EXPECT_TRUE(canvas.HandleAllocated());
  canvas.FreeHandle();
  EXPECT_FALSE(canvas.HandleAllocated());

  QImage target(20, 10, QImage::Format_RGB32);
  target.fill(Qt::white);
  {
    TDeviceContext dc(target);
    canvas.SetHandle(&dc);  // as a draw request attaches it
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 5, 5));
    // Detaches the canvas before the device context goes out of scope; otherwise it would keep a
    // pointer to a destroyed object.
    canvas.SetHandle(nullptr);
  }
  EXPECT_EQ(target.pixelColor(2, 2), QColor(Qt::red));
  status->Handle();
  EXPECT_GT(canvas.TextHeight("abc"), 0) << "and falls back on the window's context again";
}

// Handlers registered by a derived class run first and can pass the message on.
class TChain : public TWinControl {
 public:
  explicit TChain(TComponent* AOwner) : TWinControl(AOwner) {
    SetMessageHandler(WM_USER, [this](TMessage& m) {
      log += "base ";
      m.Result = 7;
    });
    // A second handler for the same message is put in front of the first, and Inherited calls the
    // earlier one. The result is then 7 + 1 = 8.
    SetMessageHandler(WM_USER, [this](TMessage& m) {
      log += "derived ";
      Inherited(m);
      m.Result += 1;
    });
    // Has no earlier handler, so Inherited ends in DefaultHandler.
    SetMessageHandler(WM_USER + 1, [this](TMessage& m) {
      log += "alone ";
      Inherited(m);
    });
  }
  // Last stop for messages that no handler takes or that the first handler in the chain passes on.
  // Its result of 100 tells it apart from the registered handlers.
  void DefaultHandler(TMessage& m) override {
    log += "default ";
    m.Result = 100;
  }
  std::string log;
};

TEST(ControlMessages, HandlersChainToTheDefaultHandler) {
  TChain chain(nullptr);
  EXPECT_EQ(chain.Perform(WM_USER, 0, 0), 8);
  EXPECT_EQ(chain.log, "derived base ");
  chain.log.clear();
  EXPECT_EQ(chain.Perform(WM_USER + 1, 0, 0), 100);
  EXPECT_EQ(chain.log, "alone default ");
  chain.log.clear();
  EXPECT_EQ(chain.Perform(WM_USER + 2, 0, 0), 100);
  EXPECT_EQ(chain.log, "default ");
}

TEST(ControlMessages, CaptionAndTextMessages) {
  TControl control(nullptr);
  control.SetCaption("abc");
  EXPECT_EQ(control.Perform(WM_GETTEXTLENGTH, 0, 0), 3);
  char buffer[8];
  // The size passed includes room for the terminating zero, while the result counts the characters
  // without it.
  EXPECT_EQ(control.Perform(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_STREQ(buffer, "abc");
  control.Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("xy"));
  EXPECT_EQ(control.Caption(), "xy");
  // A buffer too short for a character of several bytes leaves it out whole.
  control.SetCaption("ab\xE2\x82\xAC");
  char four[4];
  // Four bytes leave three for text after the zero. "ab" uses two and the euro sign needs three,
  // so copying stops at 2.
  EXPECT_EQ(control.Perform(WM_GETTEXT, sizeof four, reinterpret_cast<LPARAM>(four)), 2);
  EXPECT_STREQ(four, "ab");
}

// A control being read scales only what its scaling flags name.
class TScaled : public TControl {
 public:
  using TControl::TControl;
  // Puts the control in the state it has while being read from a stream, when ChangeScale looks at
  // the flags. Both members set here are out of reach for a test, hence the subclass.
  void StartReading(TScalingFlags flags) {
    SetComponentState(csLoading, true);
    ScalingFlags = flags;
  }
};

TEST(ControlScaling, ChangeScaleScalesBoundsAndFont) {
  TScaled control(nullptr);
  // A control's own font is scaled here, so it must not follow a parent's.
  control.SetParentFont(false);
  control.SetBounds(10, 20, 30, 40);
  control.Font().SetHeight(-11);
  control.ChangeScale(3, 2);
  // Position and size are each scaled by 3/2: the corner 10,20 becomes 15,30 and the size 30 x 40
  // becomes 45 x 60, which puts the far corner at 60,90.
  EXPECT_EQ(control.BoundsRect(), Rect(15, 30, 60, 90));
  // The exact value would be -16.5, so the expected height is computed with MulDiv to follow its
  // rounding.
  EXPECT_EQ(control.Font().Height(), MulDiv(-11, 3, 2));

  TScaled reading(nullptr);
  reading.SetBounds(10, 20, 30, 40);
  reading.StartReading({sfTop});
  reading.ChangeScale(2, 1);
  // The top goes from 20 to 40 and the height stays 40, so the bottom lands at 80; left and width
  // are untouched.
  EXPECT_EQ(reading.BoundsRect(), Rect(10, 40, 40, 80)) << "only the top moves";
}

}  // namespace
}  // namespace glimra
