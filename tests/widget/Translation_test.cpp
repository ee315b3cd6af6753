// The library's German translation, loaded with a QTranslator: the widget's
// lock keys, context menu and screen-reader names follow it while it is
// installed, and are English again once it is removed.
#include "glimra/Translation.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QTranslator>
#include <algorithm>
#include <vector>

#include "glimra/platform/Keyboard.h"
#include "glimra/platform/WinApi.h"
#include "glimra/platform/Window.h"
#include "glimra/statusbar/GlimraBar.h"
#include "widget/WidgetFixture.h"

namespace glimra {
namespace {

// Lets a test decide which lock keys count as on. The constructor replaces the key state source
// with one that answers from the list "on", so the keyboard of the machine running the tests has
// no say. A test edits "on", calls Tick(), then reads the panels.
class TranslationTest : public WidgetTest {
 protected:
  TranslationTest() {
    SetKeyStateSource([this](int key) -> SHORT {
      return std::find(on.begin(), on.end(), key) != on.end() ? 1 : 0;
    });
  }
  // The key state source holds a pointer to this object, so it is reset here, before the members
  // go. The translator is taken out as well, because a failed assertion can end a test while it is
  // still installed.
  ~TranslationTest() override {
    QCoreApplication::removeTranslator(&german);
    SetKeyStateSource({});
  }

  void SetUp() override {
#ifndef GLIMRA_HAVE_TRANSLATIONS
    GTEST_SKIP() << "the library was built without its translations (no Qt Linguist tools)";
#endif
  }

  // The lock panels read the keys again, as their timer makes them do.
  void Tick() {
    SendMessageA(bar->control().Handle(), WM_TIMER, 111, 0);
  }

  // Right-clicks the point and copies the entries' texts before closing the menu, so that a later
  // call does not start with this one open. The result is empty if no menu appeared.
  std::vector<QString> MenuTexts(QPoint at) {
    Click(at, Qt::RightButton);
    Process();
    std::vector<QString> texts;
    QMenu* menu = bar->findChild<QMenu*>();
    if (!menu) return texts;
    for (QAction* action : menu->actions()) texts.push_back(action->text());
    menu->close();
    Process();
    return texts;
  }

  QString AccessibleName(int index) {
    QAccessibleInterface* widget = QAccessible::queryAccessibleInterface(bar);
    return widget && index < widget->childCount() ? widget->child(index)->text(QAccessible::Name)
                                                  : QString();
  }

  std::vector<int> on{VK_NUMLOCK, VK_CAPITAL, VK_SCROLL};
  QTranslator german;
};

TEST_F(TranslationTest, TheGermanTranslationChangesTheWidgetsTextsWhileInstalled) {
  ASSERT_TRUE(loadTranslation(german, QLocale(QLocale::German, QLocale::Germany)));
  const int num = bar->addLockPanel(Qt::Key_NumLock, 60);
  const int caps = bar->addLockPanel(Qt::Key_CapsLock, 60);
  const int scroll = bar->addLockPanel(Qt::Key_ScrollLock, 60);
  bar->addPanel("<a href=\"https://example.org/\">site</a>", 120);
  Paint();
  const std::optional<QPoint> link = PointOn(3, "https://example.org/");
  // The point is dereferenced for both menu checks below, so the test has to stop here without
  // one.
  ASSERT_TRUE(link);

  QCoreApplication::installTranslator(&german);
  Tick();
  EXPECT_EQ(bar->panelText(num), "NUM");
  EXPECT_EQ(bar->panelText(caps), "FEST");
  EXPECT_EQ(bar->panelText(scroll), "ROLLEN");
  EXPECT_EQ(MenuTexts(*link), (std::vector<QString>{"Kopieren", "Linkadresse kopieren"}));
  EXPECT_EQ(AccessibleName(caps), "Feststelltaste an");
  // With no key on, the same panel's name must go from "an" to "aus".
  on = {};
  Tick();
  EXPECT_EQ(AccessibleName(caps), "Feststelltaste aus");

  QCoreApplication::removeTranslator(&german);
  on = {VK_CAPITAL, VK_SCROLL};
  Tick();
  EXPECT_EQ(bar->panelText(caps), "CAP");
  EXPECT_EQ(bar->panelText(scroll), "SCRL");
  EXPECT_EQ(MenuTexts(*link), (std::vector<QString>{"Copy", "Copy Link Address"}));
  EXPECT_EQ(AccessibleName(caps), "Caps Lock on");
}

TEST_F(TranslationTest, ALocaleWithoutATranslationLoadsNothing) {
  // The failed load comes first, since the emptiness check needs a translator that nothing has
  // been loaded into yet.
  EXPECT_FALSE(loadTranslation(german, QLocale(QLocale::French, QLocale::France)));
  EXPECT_TRUE(german.isEmpty());
  EXPECT_TRUE(loadTranslation(german, QLocale(QLocale::German, QLocale::Austria)))
      << "any country's German";
  EXPECT_EQ(german.language(), "de");
}

}  // namespace
}  // namespace glimra
