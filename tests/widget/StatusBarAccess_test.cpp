// A Qt program with the bar as its status bar, used without a mouse: an
// accessibility tool walking the main window finds every panel's text and
// every link, and Tab from the program's own widget reaches the bar's link,
// which Return presses.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <memory>
#include <vector>

#include "glimra/StatusBar.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/platform/Types.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {
namespace {

// Walks the tree depth first and adds each node before its children, so the result keeps the order
// of the children. Matches are appended to out, and the search goes on below a match, so nested
// nodes of the same role are found too.
void Collect(QAccessibleInterface* node, QAccessible::Role role,
             std::vector<QAccessibleInterface*>& out) {
  if (!node) return;
  if (node->role() == role) out.push_back(node);
  for (int i = 0; i < node->childCount(); ++i) Collect(node->child(i), role, out);
}

QStringList Names(const std::vector<QAccessibleInterface*>& nodes) {
  QStringList names;
  for (QAccessibleInterface* node : nodes) names << node->text(QAccessible::Name);
  return names;
}

// Each test gets a shown window with an edit field and two panels, the second holding two links.
// What the links do is recorded in pressed, in order: "click" for the widget's signal, "open" for
// the shell handler.
class StatusBarAccessTest : public ::testing::Test {
 protected:
  StatusBarAccessTest() {
    // The window takes ownership of both widgets here, which is why they are plain pointers that
    // nothing else deletes.
    window->setCentralWidget(edit);
    window->setStatusBar(bar);
    bar->addPanel("Ready &amp; <b>waiting</b>", 150);
    bar->addPanel("<a href=\"about-dialog\">About</a> or <a href=\"https://example.org/\">site</a>",
                  150);
    window->resize(500, 200);
    window->show();
    // Key presses go to the focus widget, which exists only in an active window, so the activation
    // is processed before a test starts.
    window->activateWindow();
    QCoreApplication::processEvents();
    // Paints the bar at once, so that the tests do not depend on when a paint event arrives.
    bar->grab();
    // The handler is global and captures this fixture, so the destructor has to put the former one
    // back. Returning true without opening anything keeps a browser from starting.
    previousOpener = SetShellOpenHandler([this](const TShellOpenRequest& r) {
      pressed << "open " + QString::fromStdString(r.File);
      return true;
    });
    QObject::connect(bar, &StatusBar::anchorClicked,
                     [this](const QString& href) { pressed << "click " + href; });
  }
  ~StatusBarAccessTest() override { SetShellOpenHandler(previousOpener); }

  static void Press(Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    // The focus widget is asked for again because the key press may have moved the focus, as Tab
    // does; the release then goes to the new one.
    QCoreApplication::sendEvent(QApplication::focusWidget(), &up);
  }

  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
  QLineEdit* edit = new QLineEdit;
  StatusBar* bar = new StatusBar;
  QStringList pressed;
  TShellOpenHandler previousOpener;
};

TEST_F(StatusBarAccessTest, AToolFindsEveryPanelAndLinkFromTheMainWindow) {
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.get());
  std::vector<QAccessibleInterface*> texts;
  std::vector<QAccessibleInterface*> links;
  Collect(root, QAccessible::StaticText, texts);
  Collect(root, QAccessible::Link, links);
  EXPECT_TRUE(Names(texts).contains("Ready & waiting"));
  EXPECT_TRUE(Names(texts).contains("About or site"));
  // Asserted, not just expected, because the lines below index into links.
  ASSERT_EQ(Names(links), (QStringList{"About", "site"}));
  EXPECT_EQ(links[1]->text(QAccessible::Description), "https://example.org/");
  links[0]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Activating the link through its accessible action has the same effect as a click, with no
  // focus or mouse involved. The target is no web address, so no "open" entry appears.
  EXPECT_EQ(pressed, QStringList{"click about-dialog"});
}

// The widget and the bar inside it are one status bar to a tool: the
// panels are the widget's own children.
TEST_F(StatusBarAccessTest, TheWidgetIsTheOneStatusBar) {
  std::vector<QAccessibleInterface*> bars;
  Collect(QAccessible::queryAccessibleInterface(window.get()), QAccessible::StatusBar, bars);
  ASSERT_EQ(bars.size(), 1u);
  QAccessibleInterface* widget = bars[0];
  EXPECT_EQ(widget->object(), bar);
  ASSERT_GE(widget->childCount(), 2);
  EXPECT_EQ(widget->child(0)->text(QAccessible::Name), "Ready & waiting");
  // Walking up must agree with walking down: a child names as its parent the node it was reached
  // from, for panels and for the links inside them.
  EXPECT_EQ(widget->child(0)->parent(), widget);
  EXPECT_EQ(widget->indexOfChild(widget->child(1)), 1);
  EXPECT_EQ(widget->child(1)->child(0)->parent(), widget->child(1));

  // The bar's window is made anew when its colour changes; the widget
  // still speaks for it.
  bar->control().SetColor(clRed);
  QCoreApplication::processEvents();
  // The interface fetched before the change is used on purpose: it must lead to the new window's
  // second panel with both its links.
  EXPECT_EQ(widget->child(1)->childCount(), 2);
  edit->setFocus();
  Press(Qt::Key_Tab);
  ASSERT_NE(widget->focusChild(), nullptr);
  EXPECT_EQ(widget->focusChild()->text(QAccessible::Name), "About");
}

TEST_F(StatusBarAccessTest, TabReachesTheLinkAndReturnPressesIt) {
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  Press(Qt::Key_Tab);
  ASSERT_NE(QApplication::focusWidget(), edit) << "Tab leaves the program's widget for the bar";
  // Links are counted from 0 across the bar, so Tab enters at the first one.
  EXPECT_EQ(bar->control().FocusedLink(), 0);
  Press(Qt::Key_Return);
  Press(Qt::Key_Tab);
  Press(Qt::Key_Space);
  // Return and Space both press the focused link. "about-dialog" arrives as the signal alone and
  // the web address at the shell handler alone.
  EXPECT_EQ(pressed, (QStringList{"click about-dialog", "open https://example.org/"}));
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), edit) << "past the last link the focus goes round";
}

}  // namespace
}  // namespace glimra
