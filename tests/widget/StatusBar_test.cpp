// The bar as a Qt widget in a QMainWindow: panels of every kind through the
// Qt API, bad indexes warned about without exceptions, link signals and
// context menus from real mouse events, tooltips, form descriptions, the
// program's application left as it was, and destruction by the main window.
#include "glimra/StatusBar.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTime>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glimra/platform/DateTime.h"
#include "glimra/platform/Keyboard.h"
#include "glimra/platform/KeyboardIndicators.h"
#include "glimra/platform/WinApi.h"
#include "glimra/platform/Window.h"
#include "glimra/statusbar/GlimraBar.h"
#include "widget/WidgetFixture.h"

namespace glimra {
namespace {

// The first address is the program's own and the second is a web address, so one panel covers both
// ways a click can go. The link texts and the word between them read "About and site" once the
// markup is taken out, which the copy test relies on. The first link also starts the panel, so a
// point a few pixels in from the left edge lands on it.
constexpr const char* kLinks =
    "<a href=\"about-dialog\">About</a> and <a href=\"https://example.org/\">site</a>";

using StatusBarTest = WidgetTest;

// Each add call returns the index of the new panel, counted from 0 in the order of adding, and the
// other members take that index.
TEST_F(StatusBarTest, PanelsAreAddedReadAndRemovedByIndex) {
  EXPECT_EQ(bar->panelCount(), 0);
  EXPECT_EQ(bar->addPanel("<b>one</b>", 80), 0);
  EXPECT_EQ(bar->addPanel("Grüße – Ωμέγα ✓ <i>two</i>", 120), 1);
  EXPECT_EQ(bar->addTextPanel("<b>not bold</b>", 90), 2);
  EXPECT_EQ(bar->panelCount(), 3);
  EXPECT_EQ(bar->panelText(1), QString("Grüße – Ωμέγα ✓ <i>two</i>"))
      << "UTF-8 text comes back intact";
  EXPECT_EQ(bar->control().Panels().Items(2)->Style(), psText) << "plain text, never markup";
  EXPECT_EQ(bar->panelWidth(0), 80);
  bar->setPanelWidth(0, 70);
  EXPECT_EQ(bar->panelWidth(0), 70);
  bar->setPanelAlignment(0, Qt::AlignRight);
  EXPECT_EQ(bar->panelAlignment(0), Qt::AlignRight);

  // The getter answers with the new text at once, although the control's own panel still holds it
  // as pending until a paint. Code that reads a text back need not wait for one.
  bar->setPanelText(0, "changed");
  EXPECT_EQ(bar->panelText(0), QString("changed"));
  EXPECT_TRUE(bar->control().Panels().Items(0)->TextPending()) << "sent at the next paint";
  Paint();
  EXPECT_FALSE(bar->control().Panels().Items(0)->TextPending());

  // Removing a panel moves the later ones down: what was panel 1 now answers at index 0. An index
  // kept from before a removal may therefore name another panel or none.
  bar->removePanel(0);
  ASSERT_EQ(bar->panelCount(), 2);
  EXPECT_EQ(bar->panelText(0), QString("Grüße – Ωμέγα ✓ <i>two</i>"));
  bar->clearPanels();
  EXPECT_EQ(bar->panelCount(), 0);
}

// Every member that takes an index warns once, naming itself and the index,
// changes nothing and throws nothing; getters give neutral values.
TEST_F(StatusBarTest, ABadIndexWarnsOnceAndChangesNothing) {
  // Two panels exist, at 0 and 1, so 2 is the smallest index that is too high. The cases use it as
  // well as larger and negative ones.
  bar->addPanel("only", 50);
  const int progress = bar->addProgressPanel(60);
  // The name goes into the expected warning, so it must be spelled as the member is. The index
  // goes both to the call and into the message.
  struct Case {
    const char* name;
    int index;
    std::function<void(int)> call;
  };
  // Getters check their neutral value inside the call itself: an empty string or rectangle, 0,
  // left alignment or false. Setters return nothing, so what they left alone is checked after the
  // loops.
  const Case cases[] = {
      {"setPanelText", 2, [this](int i) { bar->setPanelText(i, "x"); }},
      {"panelText", -1, [this](int i) { EXPECT_EQ(bar->panelText(i), QString()); }},
      {"removePanel", 7, [this](int i) { bar->removePanel(i); }},
      {"panelRect", 2, [this](int i) { EXPECT_EQ(bar->panelRect(i), QRect()); }},
      {"setPanelToolTip", 9, [this](int i) { bar->setPanelToolTip(i, "tip"); }},
      {"panelToolTip", -3, [this](int i) { EXPECT_EQ(bar->panelToolTip(i), QString()); }},
      {"setPanelWidth", 5, [this](int i) { bar->setPanelWidth(i, 10); }},
      {"panelWidth", 5, [this](int i) { EXPECT_EQ(bar->panelWidth(i), 0); }},
      {"setPanelAlignment", 4, [this](int i) { bar->setPanelAlignment(i, Qt::AlignRight); }},
      {"panelAlignment", 4, [this](int i) { EXPECT_EQ(bar->panelAlignment(i), Qt::AlignLeft); }},
      {"setPanelStretch", 4, [this](int i) { bar->setPanelStretch(i, 1); }},
      {"panelStretch", -1, [this](int i) { EXPECT_EQ(bar->panelStretch(i), 0); }},
      {"setPanelPermanent", 4, [this](int i) { bar->setPanelPermanent(i, true); }},
      {"isPanelPermanent", 2, [this](int i) { EXPECT_FALSE(bar->isPanelPermanent(i)); }},
      {"setProgressRange", 3, [this](int i) { bar->setProgressRange(i, 0, 5); }},
      {"setProgress", 3, [this](int i) { bar->setProgress(i, 5); }},
      {"progress", 3, [this](int i) { EXPECT_EQ(bar->progress(i), 0); }},
      {"setProgressFormat", 3, [this](int i) { bar->setProgressFormat(i, "%v"); }},
      {"progressFormat", 3, [this](int i) { EXPECT_EQ(bar->progressFormat(i), QString()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case and before the call, so it sees that call's warning alone. For the
    // first case the text is "glimra::StatusBar::setPanelText: no panel at index 2".
    const WarningCounter warnings(
        QString("glimra::StatusBar::%1: no panel at index %2").arg(c.name).arg(c.index));
    EXPECT_NO_THROW(c.call(c.index));
    EXPECT_EQ(warnings.Count(), 1);
    // A second warning with a different wording would pass the count above but not this one.
    EXPECT_EQ(warnings.Messages().size(), 1u);
  }
  // Progress settings for a panel of another kind.
  for (const auto& [name, call] : std::vector<std::pair<QString, std::function<void()>>>{
           {"setProgressRange", [this] { bar->setProgressRange(0, 0, 5); }},
           {"setProgress", [this] { bar->setProgress(0, 0); }},
           {"setProgressFormat", [this] { bar->setProgressFormat(0, "%v"); }}}) {
    SCOPED_TRACE(name.toStdString());
    // The index is valid here but the panel holds markup, so the message names the kind of panel
    // instead of a missing index.
    const WarningCounter warnings(
        QString("glimra::StatusBar::%1: panel 0 is no progress panel").arg(name));
    EXPECT_NO_THROW(call());
    EXPECT_EQ(warnings.Count(), 1);
  }
  // The calls carried the text "x" and the width 10, so one that had reached a real panel would
  // show up in these values.
  EXPECT_EQ(bar->panelCount(), 2) << "nothing changed";
  EXPECT_EQ(bar->panelText(0), QString("only"));
  EXPECT_EQ(bar->panelWidth(0), 50);
  EXPECT_EQ(bar->progress(progress), 0);
}

// A slot connected to a signal calls with a stale index; the program goes on.
TEST_F(StatusBarTest, AStaleIndexInASlotDoesNotEndTheProgram) {
  bar->addPanel("<a href=\"go\">go</a>", 100);
  Paint();
  // The first call removes the only panel, which makes index 0 stale for the second, all while the
  // bar is still raising the click. Naming the bar as context ends the connection with it.
  QObject::connect(bar, &StatusBar::anchorClicked, bar, [this] {
    bar->removePanel(0);
    bar->setPanelText(0, "gone");
  });
  const std::optional<QPoint> go = PointOn(0, "go");
  ASSERT_TRUE(go);
  // Created just before the click, so the setup above cannot add to its count.
  const WarningCounter warnings("setPanelText: no panel at index 0");
  Click(*go);
  EXPECT_EQ(warnings.Count(), 1);
  EXPECT_EQ(bar->panelCount(), 0);
}

TEST_F(StatusBarTest, ClockAndDatePanelsUseQtFormatsOfThePlatformsClock) {
  // The source replaces the platform's clock beyond this one bar, so it has to be taken away again
  // before real time can be read below.
  SetLocalTimeSource([] {
    SYSTEMTIME t;
    t.wYear = 2026, t.wMonth = 12, t.wDay = 18, t.wHour = 21, t.wMinute = 33, t.wSecond = 7;
    return t;
  });
  const int clock = bar->addClockPanel("h:mm AP", 80);
  const int date = bar->addDatePanel("ddd d MMM yyyy", 120);
  EXPECT_EQ(bar->panelText(clock), QTime(21, 33, 7).toString("h:mm AP")) << "from the start";
  // The line before formats with Qt on both sides; this literal pins the twelve-hour form on its
  // own, 21 - 12 = 9.
  EXPECT_EQ(bar->panelText(clock), QString("9:33 PM"));
  EXPECT_EQ(bar->panelText(date), QDate(2026, 12, 18).toString("ddd d MMM yyyy"));
  // An empty function brings the real clock back, and the panel added next starts from it.
  SetLocalTimeSource({});
  const int now = bar->addClockPanel("hh:mm", 60);
  const QString expected = QTime::currentTime().toString("hh:mm");
  const QString shown = bar->panelText(now);
  // The minute may turn between the two readings.
  EXPECT_TRUE(shown == expected || shown == QTime::currentTime().toString("hh:mm"))
      << shown.toStdString();
}

TEST_F(StatusBarTest, LockPanelsShowTranslatableTextsWhileTheirKeyIsOn) {
  // The source below holds this vector by reference, so assigning to it later switches the keys
  // without installing a new source.
  std::vector<int> on{VK_CAPITAL};
  // Returns 1 for a key that is on, since the low bit is the toggle state, as with GetKeyState in
  // Windows.
  SetKeyStateSource(
      [&on](int key) -> SHORT { return std::find(on.begin(), on.end(), key) != on.end() ? 1 : 0; });
  const int caps = bar->addLockPanel(Qt::Key_CapsLock, 40);
  const int num = bar->addLockPanel(Qt::Key_NumLock, 40);
  const int scroll = bar->addLockPanel(Qt::Key_ScrollLock, 40);
  EXPECT_EQ(bar->panelText(caps), StatusBar::tr("CAP"));
  EXPECT_EQ(bar->panelText(num), QString());
  EXPECT_EQ(bar->panelText(scroll), QString());
  EXPECT_TRUE(bar->control().TimerRunning()) << "lock keys are polled";
  on = {VK_NUMLOCK, VK_SCROLL};
  // 111 is the number of the bar's timer. Sending the message runs one tick at once, so the test
  // need not wait for the event loop to see the changed keys.
  SendMessageA(bar->control().Handle(), WM_TIMER, 111, 0);
  EXPECT_EQ(bar->panelText(caps), QString());
  EXPECT_EQ(bar->panelText(num), StatusBar::tr("NUM"));
  EXPECT_EQ(bar->panelText(scroll), StatusBar::tr("SCRL"));
  // The source refers to the local vector and must be gone before the test returns.
  SetKeyStateSource({});
  const WarningCounter warnings("addLockPanel");
  // A key that is no lock key is refused with a warning and -1, and no panel is added, so the
  // count below stays at 3.
  EXPECT_EQ(bar->addLockPanel(Qt::Key_A, 40), -1);
  EXPECT_EQ(warnings.Count(), 1);
  EXPECT_EQ(bar->panelCount(), 3);
}

TEST_F(StatusBarTest, ProgressPanelsFollowQProgressBarsRules) {
  const int p = bar->addProgressPanel(120);
  EXPECT_EQ(bar->progress(p), 0);
  // With the range 10 to 20, 15 is taken. The later 25 leaves 15 in place; it is not cut down to
  // 20.
  bar->setProgressRange(p, 10, 20);
  bar->setProgress(p, 15);
  EXPECT_EQ(bar->progress(p), 15);
  bar->setProgress(p, 25);
  EXPECT_EQ(bar->progress(p), 15) << "a value outside the range is ignored";
  // A maximum below the minimum is raised to it, as QProgressBar::setRange does, so 30 and 5 give
  // a maximum of 30.
  bar->setProgressRange(p, 30, 5);
  EXPECT_EQ(bar->control().Panels().Items(p)->Progress().Max(), 30) << "maximum taken as minimum";
  EXPECT_EQ(bar->progressFormat(p), QString("%p%"));
  bar->setProgressFormat(p, "%v of %m");
  EXPECT_EQ(bar->progressFormat(p), QString("%v of %m"));
  // The ends of the range are now equal, which leaves no span to take a share of. Painting it with
  // the custom format is the check: it has to finish.
  Paint();
}

TEST_F(StatusBarTest, UpdateAndRepaintPaintCustomPanels) {
  int paints = 0;
  QRect given;
  const int custom = bar->addCustomPanel(80, [&](QPainter& painter, const QRect& r) {
    ++paints;
    given = r;
    painter.fillRect(r, QColor(1, 2, 3));
  });
  Paint();
  ASSERT_GT(paints, 0);
  // The painter's rectangle is in the control's coordinates while panelRect is in the widget's, so
  // it is moved by the control's position first. It only has to lie within the panel; it need not
  // fill it.
  EXPECT_TRUE(bar->panelRect(custom).contains(
      given.translated(bar->control().Left(), bar->control().Top())));
  // As for any widget: update() paints in the next round of events, and
  // repaint() before it returns.
  for (const auto& call : std::vector<std::function<void()>>{
           [this] {
             bar->update();
             QCoreApplication::processEvents();
           },
           [this] { bar->repaint(); }}) {
    // The number of paints one call causes is not fixed, so each way is only asked to add at least
    // one.
    const int before = paints;
    call();
    EXPECT_GT(paints, before);
  }
  // The callback being called is not enough: its fill colour must also arrive in the picture of
  // the widget, inside the panel.
  const QImage shot = Shot();
  EXPECT_GT(CountColour(shot, bar->panelRect(custom), QColor(1, 2, 3)), 0);
}

TEST_F(StatusBarTest, LinkSignalsFollowRealMouseEvents) {
  bar->addPanel(kLinks, 300);
  bar->addPanel("plain", 100);
  Paint();
  const std::optional<QPoint> about = PointOn(0, "about-dialog");
  const std::optional<QPoint> site = PointOn(0, "https://example.org/");
  ASSERT_TRUE(about && site);
  // A point in the plain panel, so moving there leaves the link and a click there counts as one on
  // the panel.
  const QPoint off = bar->panelRect(1).center();
  // Mouse events and the cursor belong to the child widget under the point, not to the StatusBar
  // itself.
  QWidget* surface = bar->childAt(*about);

  Move(*about);
  EXPECT_EQ(TakeEvents(), std::vector<QString>{"enter about-dialog"});
  EXPECT_EQ(surface->cursor().shape(), Qt::PointingHandCursor);
  Move(off);
  // TakeEvents also empties the list, so the "enter" read above does not come back here.
  EXPECT_EQ(TakeEvents(), std::vector<QString>{"exit about-dialog"});

  Click(*about);
  EXPECT_EQ(TakeEvents(), std::vector<QString>{"click about-dialog"});
  EXPECT_TRUE(opened.empty());
  Click(*site);
  EXPECT_EQ(TakeEvents(), std::vector<QString>{}) << "a web address opens on the desktop";
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
  Click(off);
  // Away from links, the click is reported with the panel's index and the button.
  EXPECT_EQ(TakeEvents(), std::vector<QString>{QString("panel 1 %1").arg(Qt::LeftButton)});
}

// A plain-text panel shows its text as written: link markup in it is no
// link, to the mouse or to anyone asking.
TEST_F(StatusBarTest, APlainTextPanelHasNoLinks) {
  const int text = bar->addTextPanel("<A href=\"https://example.org/\">site</A> and more", 300);
  Paint();
  // The middle row of the panel is probed at every second pixel over its full width, so a link
  // anywhere along the text would be found.
  const QRect part = bar->panelRect(text);
  for (int x = part.left(); x <= part.right(); x += 2)
    EXPECT_TRUE(bar->anchorAt(QPoint(x, part.center().y())).isEmpty()) << x;
  // Eight pixels in from the left edge is where the text that looks like a link begins. The click
  // there is reported as one on the panel.
  Click(part.topLeft() + QPoint(8, part.height() / 2));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(TakeEvents(), std::vector<QString>{QString("panel 0 %1").arg(Qt::LeftButton)});
}

TEST_F(StatusBarTest, OnlyTheLeftButtonActsOnALink) {
  bar->addPanel(kLinks, 300);
  Paint();
  const std::optional<QPoint> site = PointOn(0, "https://example.org/");
  ASSERT_TRUE(site);
  // Even on the link, these buttons are reported as presses on panel 0, with the button that was
  // used, and nothing is opened.
  for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    Click(*site, button);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(TakeEvents(), std::vector<QString>{QString("panel 0 %1").arg(button)});
    // The right button leaves a context menu behind and the middle one may not, hence the test for
    // null. It is closed and its events are run before the next button is tried.
    if (QMenu* menu = bar->findChild<QMenu*>()) menu->close();
    Process();
  }
}

TEST_F(StatusBarTest, ARightPressOffersToCopyThePanelAndTheLink) {
  bar->addPanel(kLinks, 300);
  bar->addPanel("<b>plain</b> text", 100);
  Paint();
  const std::optional<QPoint> site = PointOn(0, "https://example.org/");
  ASSERT_TRUE(site);
  // Presses the right button, lets the events run so that the menu can appear, and reads its
  // entries in order. The result is empty when no menu came up. The menu stays open for the
  // caller.
  const auto menuTexts = [this](QPoint at) {
    Click(at, Qt::RightButton);
    Process();
    std::vector<QString> texts;
    QMenu* menu = bar->findChild<QMenu*>();
    if (!menu) return texts;
    for (QAction* action : menu->actions()) texts.push_back(action->text());
    return texts;
  };
  EXPECT_EQ(menuTexts(*site),
            (std::vector<QString>{StatusBar::tr("Copy"), StatusBar::tr("Copy Link Address")}));
  QMenu* menu = bar->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  // Entry 1 copies the address and entry 0 the text of the panel, in the order just checked. The
  // text arrives without markup: "About and site".
  menu->actions().at(1)->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("https://example.org/"));
  menu->actions().at(0)->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("About and site"));
  // The old menu is closed and its events are run first, so that the next search among the bar's
  // children finds the new one.
  menu->close();
  Process();

  EXPECT_EQ(menuTexts(bar->panelRect(1).center()), std::vector<QString>{StatusBar::tr("Copy")});
  bar->findChild<QMenu*>()->actions().at(0)->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("plain text"));
  EXPECT_TRUE(opened.empty());

  // A second right press replaces the menu that is open.
  menuTexts(*site);
  menuTexts(*site);
  // Only visible menus count, because a replaced one may still be a child of the bar until it is
  // deleted.
  int shown = 0;
  for (QMenu* open : bar->findChildren<QMenu*>()) shown += open->isVisible() ? 1 : 0;
  EXPECT_EQ(shown, 1);
}

// Where each link goes, with external links opened on the desktop or not.
TEST_F(StatusBarTest, ExternalLinksOpenOrGoToTheProgram) {
  // In each row exactly one of the last two is set: a click either opens the link on the desktop
  // or goes to the program, never both.
  struct Case {
    const char* href;
    bool external;
    const char* opened;   // what the desktop is asked to open, or nullptr
    const char* clicked;  // what anchorClicked carries, or nullptr
  };
  // A blank in the path is encoded, "a b" becoming "a%20b", and the link opens. A blank in the
  // host makes the address invalid, so it goes to the program as it was written. With external
  // links off, even a good web address does.
  const Case cases[] = {
      {"https://example.org/a", true, "https://example.org/a", nullptr},
      {"mailto:me@example.org", true, "mailto:me@example.org", nullptr},
      {"https://example.org/a b", true, "https://example.org/a%20b", nullptr},
      {"https://exa mple.org/", true, nullptr, "https://exa mple.org/"},
      {"about-dialog", true, nullptr, "about-dialog"},
      {"https://example.org/a", false, nullptr, "https://example.org/a"},
      {"mailto:me@example.org", false, nullptr, "mailto:me@example.org"},
  };
  EXPECT_TRUE(bar->openExternalLinks()) << "the default";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    // Starting from an empty bar puts each row's link at index 0.
    bar->clearPanels();
    bar->addPanel(QString("<a href=\"%1\">link</a>").arg(c.href), 200);
    bar->setOpenExternalLinks(c.external);
    EXPECT_EQ(bar->openExternalLinks(), c.external);
    Paint();
    // The link is looked up by the address as written in the markup, before any encoding.
    const std::optional<QPoint> at = PointOn(0, c.href);
    ASSERT_TRUE(at);
    Click(*at);
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    EXPECT_EQ(TakeEvents(), c.clicked ? std::vector<QString>{QString("click ") + c.clicked}
                                      : std::vector<QString>{});
    // Reading this list does not empty it as TakeEvents does with its own, so the next row would
    // otherwise see this row's address.
    opened.clear();
  }
}

TEST_F(StatusBarTest, ToolTipsAreTheApplicationsHints) {
  bar->addPanel(kLinks, 300);
  const int plain = bar->addTextPanel("plain", 100);
  bar->setPanelToolTip(plain, "<b>a plain</b> panel");
  EXPECT_EQ(bar->panelToolTip(plain), QString("<b>a plain</b> panel"));
  Paint();
  const std::optional<QPoint> about = PointOn(0, "about-dialog");
  ASSERT_TRUE(about);
  // Sends the tooltip event straight to the child under the point, without waiting for the mouse
  // to rest, and returns the hint that then shows. The point must lie over a child, as the target
  // is used unchecked. The event wants it twice, in the child's and in screen coordinates.
  const auto restAt = [this](QPoint at) -> std::string {
    QWidget* target = bar->childAt(at);
    QHelpEvent help(QEvent::ToolTip, target->mapFrom(bar, at), bar->mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    return Application->CurrentHint() ? Application->CurrentHint()->HintStr : "(none)";
  };
  // No tooltip was set for this panel, so the address of the link is the hint.
  EXPECT_EQ(restAt(*about), "about-dialog");
  // The panel's own tooltip reaches the application with its tags still in it.
  EXPECT_EQ(restAt(bar->panelRect(plain).center()), "<b>a plain</b> panel");
}

// A panel whose markup fails gives no link and raises nothing, even where
// the link comes before the failure; the failure is reported as its paint
// reports it.
TEST_F(StatusBarTest, AnchorAtOverAFailingPanelIsEmptyAndReported) {
  std::vector<std::string> reported;
  // Collects the message of each failure the application is told about. The handler refers to a
  // local, so it is taken off at the end of the test.
  Application->OnException = [&reported](TObject*, const std::exception& e) {
    reported.push_back(e.what());
  };
  // A text file as a picture source, so that loading it makes the panel's paint fail.
  const std::string notAPicture = "file://" GLIMRA_TEST_DATA "/render-input.txt";
  // Every entry starts with a link and then fails: on a font size beyond 64 bits, on a picture
  // after the link or nested inside it, or on a negative size beyond 32 bits behind a very long
  // address.
  const std::string hostile[] = {
      "<a href=\"x\">x</a><font size=\"99999999999999999999\">big</font>",
      "<a href=\"x\">x</a> <img src=\"" + notAPicture + "\">",
      "<a href=\"x\"><b>x<img src=\"" + notAPicture + "\"></b></a>",
      "<a href=\"" + std::string(3000, '<') + "\">x</a><font size=\"-99999999999\">",
  };
  for (const std::string& markup : hostile) {
    // The last entry is over 3000 characters long, so the trace shows only its start.
    SCOPED_TRACE(markup.substr(0, 80));
    bar->clearPanels();
    bar->addPanel(QString::fromStdString(markup), 300);
    reported.clear();
    Paint();
    // Takes the messages of the paint and leaves the list empty, so what arrives from here on
    // comes from anchorAt.
    const std::vector<std::string> painted = std::exchange(reported, {});
    ASSERT_FALSE(painted.empty()) << "the markup fails";
    const QRect part = bar->panelRect(0);
    // The probe crosses the whole panel and so also the place where the link would stand.
    for (int x = part.left(); x <= part.right(); x += 2) {
      QString anchor;
      EXPECT_NO_THROW(anchor = bar->anchorAt(QPoint(x, part.center().y())));
      EXPECT_EQ(anchor, QString());
    }
    ASSERT_FALSE(reported.empty());
    // Each message must be one the paint also gave. How often it is repeated is not compared, as
    // many points are asked about.
    for (const std::string& message : reported)
      EXPECT_NE(std::find(painted.begin(), painted.end(), message), painted.end()) << message;
  }
  Application->OnException = nullptr;
}

TEST_F(StatusBarTest, FormDescriptionsFillTheBar) {
  EXPECT_TRUE(
      bar->loadForm("object Bar1: TGlimraBar\n"
                    "  Height = 24\n"
                    "  Left = 0\n"
                    "  Top = 265\n"
                    "  Width = 660\n"
                    "  Panels = <\n"
                    "    item\n"
                    "      Style = psTime\n"
                    "      Width = 60\n"
                    "    end\n"
                    "    item\n"
                    "      Text = '<b>bold</b>'\n"
                    "      Width = 100\n"
                    "    end>\n"
                    "end\n"));
  ASSERT_EQ(bar->panelCount(), 2);
  EXPECT_EQ(bar->control().Panels().Items(0)->Style(), psTime);
  EXPECT_FALSE(bar->panelText(0).isEmpty()) << "loading ticks the clock once";
  EXPECT_EQ(bar->panelText(1), QString("<b>bold</b>"));
  Process();
  // The form asks for Top = 265 with a height of 24, which is not where a bar sits inside its
  // widget. The panel must still lie within the widget's own area.
  EXPECT_TRUE(bar->rect().contains(bar->panelRect(1))) << "the widget places the bar";
  {
    const WarningCounter warnings("glimra::StatusBar::loadForm");
    // The panel list in this form is good and comes before the unknown property. The bar still
    // keeps its two old panels, so a form takes effect as a whole or not at all.
    EXPECT_FALSE(
        bar->loadForm("object Bar1: TGlimraBar\n"
                      "  Panels = <\n    item\n      Width = 10\n    end>\n"
                      "  Nonsense = 1\nend\n"));
    // A form whose root is of another class is refused as well, with a warning of its own.
    EXPECT_FALSE(bar->loadForm("object Form1: TForm\nend\n"));
    EXPECT_EQ(warnings.Count(), 2);
  }
  EXPECT_EQ(bar->panelCount(), 2) << "a failed read changes nothing";
}

// No timer wakes a bar of static panels; a clock or blinking text starts
// one, and it stops when they go.
TEST_F(StatusBarTest, TheTimerRunsOnlyWhileAPanelNeedsIt) {
  bar->addPanel("<b>static</b>", 80);
  bar->addTextPanel("text", 80);
  bar->addProgressPanel(80);
  bar->addCustomPanel(80, [](QPainter&, const QRect&) {});
  Paint();
  EXPECT_FALSE(bar->control().TimerRunning());
  const int clock = bar->addClockPanel("hh:mm:ss", 80);
  EXPECT_TRUE(bar->control().TimerRunning());
  bar->removePanel(clock);
  EXPECT_FALSE(bar->control().TimerRunning()) << "not even one more tick";
  bar->addDatePanel("yyyy", 80);
  EXPECT_TRUE(bar->control().TimerRunning());
  bar->clearPanels();
  EXPECT_FALSE(bar->control().TimerRunning());
  bar->addPanel("<b>static</b>", 80);
  // Blinking markup starts the timer as soon as the text is set, with no paint in between.
  bar->setPanelText(0, "<blink>now</blink>");
  EXPECT_TRUE(bar->control().TimerRunning());
  bar->setPanelText(0, "still");
  // Unlike removing a panel, replacing a blinking text lets the timer go only at its next tick, so
  // one is sent before looking.
  SendMessageA(bar->control().Handle(), WM_TIMER, 111, 0);
  EXPECT_FALSE(bar->control().TimerRunning());

  // In a bar made without the widget the on-demand mode is off, so the stopping and starting above
  // is not the control's default.
  TGlimraBar formBar(nullptr);
  EXPECT_FALSE(formBar.TimerOnDemand()) << "a form's bar keeps its timer";
}

// The Qt timer behind the bar's timer, as the event loop holds it.
std::optional<Qt::TimerType> BarTimerType(StatusBar& bar) {
  HWND window = bar.control().Handle();
  // Qt lists timers by the object that owns them, here the widget behind the bar's window.
  // QtTimerId turns the window's timer number into the id Qt gave it. With no such timer running
  // the result is empty and equals no type.
  for (const QAbstractEventDispatcher::TimerInfo& info :
       QAbstractEventDispatcher::instance()->registeredTimers(window->Widget()))
    if (info.timerId == window->QtTimerId(111)) return info.timerType;
  return std::nullopt;
}

// Clocks and dates alone wake the bar once a second, just after the second
// turns by the platform's clock, and the timer is aimed anew at each tick;
// blinking text or polled lock keys need the tick of every tenth.
TEST_F(StatusBarTest, ClocksAloneWakeTheBarAtTheTurnOfEachSecond) {
  // Held by reference in the clock below, so each assignment moves the time within the same
  // second.
  WORD milliseconds = 250;
  SetLocalTimeSource([&milliseconds] {
    SYSTEMTIME t;
    t.wYear = 2026, t.wMonth = 12, t.wDay = 18, t.wHour = 21, t.wMinute = 33, t.wSecond = 7;
    t.wMilliseconds = milliseconds;
    return t;
  });
  HWND window = bar->control().Handle();
  bar->addClockPanel("hh:mm:ss", 80);
  // The wait is what remains of the second: 1000 - 250 = 750.
  EXPECT_EQ(window->TimerInterval(111), 750);
  // Qt's coarse timers may fire some percent early, which would show the old second once more;
  // precise ones do not.
  EXPECT_EQ(BarTimerType(*bar), Qt::PreciseTimer) << "never early";
  milliseconds = 4;
  // The tick itself sets the next wait from the clock, 1000 - 4 = 996, so a late tick does not
  // push later ones back.
  SendMessageA(window, WM_TIMER, 111, 0);
  EXPECT_EQ(window->TimerInterval(111), 996);
  bar->addDatePanel("yyyy-MM-dd", 80);
  EXPECT_EQ(window->TimerInterval(111), 996) << "a date needs no other pace";

  const int blink = bar->addPanel("<blink>now</blink>", 60);
  EXPECT_EQ(window->TimerInterval(111), 100);
  // Clocks alone would now wait 1000 - 600 = 400, but the blinking panel is still there and holds
  // the pace at 100.
  milliseconds = 600;
  SendMessageA(window, WM_TIMER, 111, 0);
  EXPECT_EQ(window->TimerInterval(111), 100) << "blinking keeps the tenths";
  EXPECT_EQ(BarTimerType(*bar), Qt::CoarseTimer);
  bar->removePanel(blink);
  // With the blinking panel gone, the next tick goes back to aiming at the second: 1000 - 980 =
  // 20.
  milliseconds = 980;
  SendMessageA(window, WM_TIMER, 111, 0);
  EXPECT_EQ(window->TimerInterval(111), 20);

  bar->addLockPanel(Qt::Key_CapsLock, 40);
  EXPECT_EQ(window->TimerInterval(111), 100) << "lock keys are polled";
  SetLocalTimeSource({});
}

// Where the lights are followed by events, lock-key panels change when
// they do and need no timer; elsewhere they are looked at every tick.
TEST(StatusBarLockTest, FollowedLightsNeedNoTimer) {
  bool capsOn = false;
  // The key source and the switch are in place before the bar exists, so its lock panel starts
  // under them. The source reads capsOn by reference.
  SetKeyStateSource([&capsOn](int key) -> SHORT { return key == VK_CAPITAL && capsOn ? 1 : 0; });
  SetLockIndicatorsFollowed(true);
  {
    QMainWindow window;
    auto* bar = new StatusBar;
    window.setStatusBar(bar);
    window.show();
    const int caps = bar->addLockPanel(Qt::Key_CapsLock, 40);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->control().TimerRunning());
    capsOn = true;
    // The notice only queues the change. The panel keeps its old text until the events are
    // processed, so callers must not expect it on return.
    NotifyLockIndicators();
    EXPECT_EQ(bar->panelText(caps), QString()) << "from the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->panelText(caps), StatusBar::tr("CAP"));
    bar->addClockPanel("hh:mm:ss", 60);
    EXPECT_TRUE(bar->control().TimerRunning()) << "a clock still needs its tick";
  }
  // The bar and its window are gone by now; a notice sent then must find no listener that was left
  // behind.
  NotifyLockIndicators();
  QCoreApplication::processEvents();  // nobody listens any more
  SetLockIndicatorsFollowed(false);
  {
    // The same kind of panel with the lights not followed: now the timer has to run, as polling is
    // the only way to see a change.
    StatusBar bar;
    bar.addLockPanel(Qt::Key_CapsLock, 40);
    EXPECT_TRUE(bar.control().TimerRunning());
  }
  // An empty optional takes back the forced choice, and the empty source drops the function that
  // refers to capsOn before that variable goes.
  SetLockIndicatorsFollowed(std::nullopt);
  SetKeyStateSource({});
}

TEST(StatusBarApplicationTest, TheProgramsApplicationStaysItsOwn) {
  // What belongs to the program is noted before a bar is made and compared while one is shown.
  QCoreApplication* before = QCoreApplication::instance();
  const QString name = QCoreApplication::applicationName();
  QStyle* style = QApplication::style();
  QPalette palette = QApplication::palette();
  // An unusual window colour, so that a palette put back to its default would be noticed.
  palette.setColor(QPalette::Window, QColor(10, 20, 30));
  QApplication::setPalette(palette);
  {
    QMainWindow window;
    window.setStatusBar(new StatusBar);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(QCoreApplication::instance(), before);
    EXPECT_EQ(QCoreApplication::applicationName(), name);
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(10, 20, 30));
  }
  // The palette is shared by the whole process, so the default one is put back for the tests that
  // follow.
  QApplication::setPalette(QPalette());
}

TEST(StatusBarLifetimeTest, TheMainWindowDestroysTheWidgetAndItsBar) {
  // A QPointer turns null when its object is destroyed, which is how these tests see a destruction
  // without touching the object.
  QPointer<StatusBar> first;
  QPointer<QWidget> surface;
  {
    QMainWindow window;
    first = new StatusBar;
    // The main window takes ownership of the bar here, so the test must not delete it.
    window.setStatusBar(first);
    first->addPanel(kLinks, 200);
    window.show();
    QCoreApplication::processEvents();
    surface = first->control().Handle()->Widget();

    // A replaced status bar goes with its bar, later.
    window.setStatusBar(new StatusBar);
    // QMainWindow lets the old bar go with deleteLater. With no event loop running, processEvents
    // leaves such deletions waiting, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(surface.isNull());
    // The pointer now watches a child of the second bar, which goes with the window at the end of
    // this block.
    surface = window.statusBar()->findChild<QWidget*>();
  }
  EXPECT_TRUE(surface.isNull()) << "and the main window's own with it";
}

// A slot may destroy the widget while the bar is raising its signal, at
// once or later, and with it the main window.
TEST(StatusBarLifetimeTest, ASlotMayDestroyTheWidgetWhileItsSignalIsRaised) {
  for (const bool later : {false, true}) {
    SCOPED_TRACE(later ? "deleteLater" : "delete");
    // On the heap, because the slot may delete it. Deleting the window also destroys the bar,
    // which is the sender of the signal being handled.
    QPointer<QMainWindow> window = new QMainWindow;
    QPointer<StatusBar> bar = new StatusBar;
    window->setStatusBar(bar);
    bar->addPanel("<a href=\"close\">close</a>", 200);
    window->show();
    QCoreApplication::processEvents();
    bar->repaint();
    QObject::connect(bar, &StatusBar::anchorClicked, [&window, later] {
      if (later)
        window->deleteLater();
      else
        delete window;
    });
    // Four pixels in and eight down should hit the link at the start of the panel; the next line
    // makes sure before the click depends on it.
    const QPoint at = bar->panelRect(0).topLeft() + QPoint(4, 8);
    ASSERT_EQ(bar->anchorAt(at), QString("close"));
    QWidget* target = bar->childAt(at);
    // The press alone raises the signal. No release follows, since the target may already be
    // destroyed when this returns.
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(bar, at));
    // Deleted at once, the bar is gone when the press returns; with deleteLater it must outlive
    // the press and goes only when the deferred deletion is sent below.
    EXPECT_EQ(bar.isNull(), !later);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.isNull());
    EXPECT_TRUE(window.isNull());
  }
}

// The application's hint handler destroys the widget, and with it the bar
// and its window, or the main window, or makes the bar's window again, while
// that window is asking for a tooltip. Nothing shows then.
TEST(StatusBarLifetimeTest, AHintHandlerMayDestroyTheWidgetOrMakeItsWindowAgain) {
  enum TVictim : std::uint8_t { vWidget, vMainWindow, vBarWindow };
  const struct {
    const char* name;
    TVictim victim;
  } cases[] = {
      {"the widget", vWidget},
      {"the main window", vMainWindow},
      {"the bar's window, made again", vBarWindow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<QMainWindow> window = new QMainWindow;
    QPointer<StatusBar> bar = new StatusBar;
    window->setStatusBar(bar);
    bar->addPanel(kLinks, 300);
    window->show();
    QCoreApplication::processEvents();
    // Renders the bar once, so that the panel and its link have their places before the point is
    // looked up.
    bar->grab();
    const QPoint at = bar->panelRect(0).topLeft() + QPoint(4, 8);
    ASSERT_EQ(bar->anchorAt(at), QString("about-dialog"));
    bool asked = false;
    // Runs inside the sendEvent below, while the bar's window is still handling the tooltip event.
    // It refers to locals of this round, so it is taken off right after.
    Application->OnShowHint = [&](std::string&, bool&, THintInfo&) {
      asked = true;
      if (c.victim == vWidget) delete bar.data();
      if (c.victim == vMainWindow) delete window.data();
      if (c.victim == vBarWindow) bar->control().SetColor(clRed);
    };
    QWidget* target = bar->childAt(at);
    QHelpEvent help(QEvent::ToolTip, target->mapFrom(bar, at), bar->mapToGlobal(at));
    // The target may be destroyed during this call and is not used after it.
    QApplication::sendEvent(target, &help);
    Application->OnShowHint = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Application->CurrentHint());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Only the case that makes the bar's window again keeps the widget; in the other two it is
    // gone.
    EXPECT_EQ(bar.isNull(), c.victim != vBarWindow);
    // Cleans up the window where it survived. Where the handler deleted it the pointer is null,
    // and deleting null does nothing.
    delete window.data();
  }
}

// What runs inside a real paint, the program's paint function or its error
// handler, may destroy the main window later, change the panels or make the
// bar's window again; the paint ends and nothing is touched after.
TEST(StatusBarLifetimeTest, WhatRunsInsideAPaintMayDestroyLaterOrChangeTheBar) {
  const struct {
    const char* name;
    std::function<void(QMainWindow&, StatusBar&)> act;
  } acts[] = {
      {"the main window, later", [](QMainWindow& w, StatusBar&) { w.deleteLater(); }},
      {"the panels cleared", [](QMainWindow&, StatusBar& b) { b.clearPanels(); }},
      {"the bar's window made again",
       [](QMainWindow&, StatusBar& b) { b.control().SetColor(clRed); }},
  };
  // Each act is tried from both places, the paint function of a custom panel and the error
  // handler, which gives six rounds.
  for (const bool inHandler : {false, true}) {
    for (const auto& a : acts) {
      SCOPED_TRACE(std::string(a.name) + (inHandler ? ", by OnException" : ", by the paint"));
      QPointer<QMainWindow> window = new QMainWindow;
      QPointer<StatusBar> bar = new StatusBar;
      window->setStatusBar(bar);
      // Wide enough for both panels, 200 and at most 100, so that the second one, which triggers
      // the act, is painted.
      window->resize(600, 200);
      bar->addPanel(kLinks, 200);
      int calls = 0;
      // Acts on the first call only and counts the rest. Some acts cause further paints, and each
      // of those would otherwise act again.
      const auto once = [&] {
        if (calls++ == 0) a.act(*window, *bar);
      };
      if (inHandler) {
        const std::string notAPicture = "file://" GLIMRA_TEST_DATA "/render-input.txt";
        // The source is a text file, so painting this panel fails and the failure reaches
        // OnException in the middle of the paint.
        bar->addPanel(QString::fromStdString("<IMG src=\"" + notAPicture + "\">"), 100);
        Application->OnException = [&](TObject*, const std::exception&) { once(); };
      } else {
        bar->addCustomPanel(50, [&](QPainter&, const QRect&) { once(); });
      }
      window->show();
      QCoreApplication::processEvents();
      // Paints again after the act, to show that the bar still works or has gone cleanly. The
      // pointer is tested each time because the bar may no longer exist.
      if (bar) bar->repaint();
      if (bar) bar->update();
      QCoreApplication::processEvents();
      EXPECT_GE(calls, 1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
      // Does nothing if the deferred deletion already took the window; otherwise it takes the bar
      // along, so the bar is gone in every round.
      delete window.data();
      // The handler refers to locals of this round and must be off before they go.
      Application->OnException = nullptr;
      EXPECT_TRUE(bar.isNull());
    }
  }
}

}  // namespace
}  // namespace glimra
