// The bar as a Qt widget in a QMainWindow: panels through the widget, link
// signals from real mouse events, one size grip, the bar following the
// window's size, the program's application left as it was, and destruction
// by the main window.
#include "glimra/StatusBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QSizeGrip>
#include <QStyle>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {
namespace {

constexpr const char* kLinks =
    "<a href=\"about-dialog\">About</a> and <a href=\"https://example.org/\">site</a>";

class StatusBarTest : public ::testing::Test {
 protected:
  StatusBarTest() {
    window->setStatusBar(bar);
    window->setCentralWidget(new QWidget);
    window->resize(500, 200);
    window->show();
    QCoreApplication::processEvents();
    previousOpener = SetShellOpenHandler([this](const TShellOpenRequest& r) {
      opened.push_back(r.File);
      return true;
    });
    QObject::connect(bar, &StatusBar::anchorClicked,
                     [this](const QString& href) { events.push_back("click " + href); });
    QObject::connect(bar, &StatusBar::anchorEntered,
                     [this](const QString& href) { events.push_back("enter " + href); });
    QObject::connect(bar, &StatusBar::anchorExited,
                     [this](const QString& href) { events.push_back("exit " + href); });
  }
  ~StatusBarTest() override {
    SetShellOpenHandler(previousOpener);
    Application->CancelHint();
  }

  // A paint gives the bar's canvas the font its hit tests measure with.
  void Paint() {
    bar->grab();
    QCoreApplication::processEvents();
  }

  // The first point of the panel, along its middle line, on the link href.
  std::optional<QPoint> PointOn(int index, const QString& href) {
    const QRect part = bar->panelRect(index);
    for (int x = part.left(); x < part.right(); ++x) {
      const QPoint p(x, part.center().y());
      if (bar->anchorAt(p) == href) return p;
    }
    return std::nullopt;
  }

  // Mouse events as Qt delivers them, to the widget under the point.
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton) {
    QWidget* target = bar->childAt(at);
    ASSERT_NE(target, nullptr);
    const QPoint local = target->mapFrom(bar, at);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  void Click(QPoint at) {
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
  }

  int VisibleGrips() const {
    int count = 0;
    for (QSizeGrip* grip : window->findChildren<QSizeGrip*>())
      if (grip->isVisible()) ++count;
    return count;
  }

  std::vector<QString> TakeEvents() { return std::exchange(events, {}); }

  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
  StatusBar* bar = new StatusBar;
  std::vector<QString> events;
  std::vector<std::string> opened;
  TShellOpenHandler previousOpener;
};

TEST_F(StatusBarTest, PanelsAreAddedReadAndRemovedByIndex) {
  EXPECT_EQ(bar->panelCount(), 0);
  EXPECT_EQ(bar->addPanel("<b>one</b>", 80), 0);
  EXPECT_EQ(bar->addPanel("Grüße – Ωμέγα ✓ <i>two</i>", 120), 1);
  EXPECT_EQ(bar->panelCount(), 2);
  EXPECT_EQ(bar->panelText(1), QString("Grüße – Ωμέγα ✓ <i>two</i>"))
      << "UTF-8 text comes back intact";
  EXPECT_EQ(bar->panel(1).Style(), psHTML);
  EXPECT_EQ(bar->panel(0).Width(), 80);

  bar->setPanelText(0, "changed");
  EXPECT_EQ(bar->panelText(0), QString("changed"));
  EXPECT_TRUE(bar->panel(0).TextPending()) << "sent at the next paint, as any change";
  Paint();
  EXPECT_FALSE(bar->panel(0).TextPending());

  bar->removePanel(0);
  ASSERT_EQ(bar->panelCount(), 1);
  EXPECT_EQ(bar->panelText(0), QString("Grüße – Ωμέγα ✓ <i>two</i>"));
  bar->clearPanels();
  EXPECT_EQ(bar->panelCount(), 0);
}

TEST_F(StatusBarTest, IndexesOutOfRangeRaiseTheListError) {
  bar->addPanel("only", 50);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"setPanelText", [this] { bar->setPanelText(1, "x"); }, "List index out of bounds (1)"},
      {"panelText", [this] { bar->panelText(-1); }, "List index out of bounds (-1)"},
      {"removePanel", [this] { bar->removePanel(7); }, "List index out of bounds (7)"},
      {"panel", [this] { bar->panel(1); }, "List index out of bounds (1)"},
      {"panelRect", [this] { bar->panelRect(2); }, "List index out of bounds (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(bar->panelCount(), 1) << "nothing changed";
}

TEST_F(StatusBarTest, LinkSignalsFollowRealMouseEvents) {
  bar->addPanel(kLinks, 300);
  bar->addPanel("plain", 100);
  Paint();
  const std::optional<QPoint> about = PointOn(0, "about-dialog");
  const std::optional<QPoint> site = PointOn(0, "https://example.org/");
  ASSERT_TRUE(about && site);
  const QPoint off = bar->panelRect(1).center();
  QWidget* surface = bar->childAt(*about);

  Send(QEvent::MouseMove, *about);
  EXPECT_EQ(TakeEvents(), std::vector<QString>{"enter about-dialog"});
  EXPECT_EQ(surface->cursor().shape(), Qt::PointingHandCursor);
  Send(QEvent::MouseMove, *about + QPoint(1, 0));
  EXPECT_EQ(TakeEvents(), std::vector<QString>{}) << "still the same link";
  Send(QEvent::MouseMove, off);
  EXPECT_EQ(TakeEvents(), std::vector<QString>{"exit about-dialog"});
  EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);

  Click(*about);
  EXPECT_EQ(TakeEvents(), std::vector<QString>{"click about-dialog"});
  EXPECT_TRUE(opened.empty());
  Click(*site);
  EXPECT_EQ(TakeEvents(), std::vector<QString>{}) << "a web address opens on the desktop";
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
}

TEST_F(StatusBarTest, TooltipsComeFromTheApplicationsHintMachinery) {
  bar->addPanel(kLinks, 300);
  bar->addPanel("plain", 100);
  bar->panel(1).SetStyle(psText);
  bar->panel(1).SetHint("a plain panel");
  Paint();
  const std::optional<QPoint> about = PointOn(0, "about-dialog");
  ASSERT_TRUE(about);
  const auto restAt = [this](QPoint at) -> std::string {
    QWidget* target = bar->childAt(at);
    QHelpEvent help(QEvent::ToolTip, target->mapFrom(bar, at), bar->mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    return Application->CurrentHint() ? Application->CurrentHint()->HintStr : "(none)";
  };
  EXPECT_EQ(restAt(*about), "about-dialog");
  EXPECT_EQ(restAt(bar->panelRect(1).center()), "a plain panel");
}

TEST_F(StatusBarTest, ExactlyOneGripShowsAndTheBarFillsTheRest) {
  bar->addPanel("a", 100);
  EXPECT_EQ(VisibleGrips(), 1);
  EXPECT_EQ(bar->control().Handle()->Style() & SBARS_SIZEGRIP, 0u) << "the bar draws none";
  QSizeGrip* grip = bar->findChild<QSizeGrip*>();
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(bar->control().Width(), grip->x()) << "up to the grip";

  window->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_EQ(VisibleGrips(), 0) << "a maximized window has none";
  EXPECT_EQ(bar->control().Width(), bar->width());
  window->showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(VisibleGrips(), 1);
  EXPECT_EQ(bar->control().Width(), grip->x());

  window->setLayoutDirection(Qt::RightToLeft);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->control().Left(), grip->geometry().right() + 1) << "the grip on the left";
  EXPECT_EQ(bar->control().Left() + bar->control().Width(), bar->width());
  window->setLayoutDirection(Qt::LeftToRight);
  QCoreApplication::processEvents();

  bar->setSizeGripEnabled(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(VisibleGrips(), 0);
  EXPECT_EQ(bar->control().Width(), bar->width()) << "the whole width without one";
  bar->setSizeGripEnabled(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(VisibleGrips(), 1) << "a new grip is followed too";
  EXPECT_EQ(bar->control().Width(), bar->findChild<QSizeGrip*>()->x());
}

TEST_F(StatusBarTest, TheBarFollowsTheWindowsSizeAndSetsTheHeight) {
  bar->addPanel("a", 100);
  EXPECT_EQ(bar->height(), bar->control().Height());
  EXPECT_EQ(bar->y() + bar->height(), window->height()) << "along the bottom";
  bar->setSizeGripEnabled(false);
  for (int width : {700, 320}) {
    SCOPED_TRACE(width);
    window->resize(width, 240);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->width(), width);
    EXPECT_EQ(bar->control().Width(), width);
    TRect client;
    GetClientRect(bar->control().Handle(), &client);
    EXPECT_EQ(client.Right, width) << "the native window too";
  }
  bar->control().SetHeight(30);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->height(), 30);
  EXPECT_EQ(bar->control().Top(), 0);
  EXPECT_EQ(bar->y() + 30, window->height());
}

TEST_F(StatusBarTest, FormDescriptionsFillTheBar) {
  bar->loadForm(
      "object Bar1: TGlimraBar\n"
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
      "end\n");
  ASSERT_EQ(bar->panelCount(), 2);
  EXPECT_EQ(bar->panel(0).Style(), psTime);
  EXPECT_FALSE(bar->panelText(0).isEmpty()) << "loading ticks the clock once";
  EXPECT_EQ(bar->panelText(1), QString("<b>bold</b>"));
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->height(), 24) << "the widget takes the bar's height";
  EXPECT_EQ(bar->control().BoundsRect(), Rect(0, 0, bar->findChild<QSizeGrip*>()->x(), 24))
      << "and keeps its place";
  EXPECT_THROW(bar->loadForm("object Bar1: TGlimraBar\n"
                             "  Panels = <\n    item\n      Width = 10\n    end>\n"
                             "  Nonsense = 1\nend\n"),
               EReadError);
  EXPECT_EQ(bar->panelCount(), 2) << "a failed read changes nothing";
  EXPECT_THROW(bar->loadForm("object Form1: TForm\nend\n"), EReadError);
}

TEST_F(StatusBarTest, ANewPaletteMakesTheBarsWindowAgain) {
  QPointer<QWidget> before = bar->control().Handle()->Widget();
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Button, QColor(200, 100, 50));
  QApplication::setPalette(palette);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(before.isNull()) << "as a system colour change does on a form";
  EXPECT_TRUE(bar->control().HandleAllocated());
  QApplication::setPalette(QPalette());
  QCoreApplication::processEvents();
}

TEST_F(StatusBarTest, TemporaryMessagesShowInTheSimplePart) {
  bar->addPanel("a", 100);
  bar->showMessage("Opens a file");
  EXPECT_TRUE(bar->control().SimplePanel());
  EXPECT_EQ(bar->control().SimpleText(), "Opens a file");
  bar->clearMessage();
  EXPECT_FALSE(bar->control().SimplePanel());
}

TEST(StatusBarApplicationTest, TheProgramsApplicationStaysItsOwn) {
  QCoreApplication* before = QCoreApplication::instance();
  const QString name = QCoreApplication::applicationName();
  QStyle* style = QApplication::style();
  QPalette palette = QApplication::palette();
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
  QApplication::setPalette(QPalette());
}

TEST(StatusBarLifetimeTest, TheMainWindowDestroysTheWidgetAndItsBar) {
  QPointer<StatusBar> first;
  QPointer<QWidget> surface;
  {
    QMainWindow window;
    first = new StatusBar;
    window.setStatusBar(first);
    first->addPanel(kLinks, 200);
    window.show();
    QCoreApplication::processEvents();
    surface = first->control().Handle()->Widget();

    // A replaced status bar goes with its bar, later.
    window.setStatusBar(new StatusBar);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(surface.isNull());
    surface = window.statusBar()->findChild<QWidget*>();
  }
  EXPECT_TRUE(surface.isNull()) << "and the main window's own with it";
}

// A slot may destroy the widget while the bar is raising its signal, at
// once or later, and with it the main window.
TEST(StatusBarLifetimeTest, ASlotMayDestroyTheWidgetWhileItsSignalIsRaised) {
  for (const bool later : {false, true}) {
    SCOPED_TRACE(later ? "deleteLater" : "delete");
    QPointer<QMainWindow> window = new QMainWindow;
    QPointer<StatusBar> bar = new StatusBar;
    window->setStatusBar(bar);
    bar->addPanel("<a href=\"close\">close</a>", 200);
    window->show();
    QCoreApplication::processEvents();
    bar->grab();
    QObject::connect(bar, &StatusBar::anchorClicked, [&window, later] {
      if (later)
        window->deleteLater();
      else
        delete window;
    });
    const QPoint at = bar->panelRect(0).topLeft() + QPoint(4, 8);
    ASSERT_EQ(bar->anchorAt(at), QString("close"));
    QWidget* target = bar->childAt(at);
    QMouseEvent press(QEvent::MouseButtonPress, target->mapFrom(bar, at), bar->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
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
    bar->grab();
    const QPoint at = bar->panelRect(0).topLeft() + QPoint(4, 8);
    ASSERT_EQ(bar->anchorAt(at), QString("about-dialog"));
    bool asked = false;
    Application->OnShowHint = [&](std::string&, bool&, THintInfo&) {
      asked = true;
      if (c.victim == vWidget) delete bar.data();
      if (c.victim == vMainWindow) delete window.data();
      if (c.victim == vBarWindow) bar->control().SetColor(clRed);
    };
    QWidget* target = bar->childAt(at);
    QHelpEvent help(QEvent::ToolTip, target->mapFrom(bar, at), bar->mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    Application->OnShowHint = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Application->CurrentHint());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.isNull(), c.victim != vBarWindow);
    delete window.data();
  }
}

}  // namespace
}  // namespace glimra
