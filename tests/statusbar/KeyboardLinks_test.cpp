// The bar's links by keyboard: Tab and Shift+Tab through the links of every
// panel and on out of the bar, Return and Space pressing the focused link as
// a mouse press would, the focus rectangle around it, and no stop at a bar
// without links.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "glimra/platform/Forms.h"
#include "glimra/platform/Keyboard.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {
namespace {

class KeyboardLinksTest : public ::testing::Test {
 protected:
  KeyboardLinksTest() {
    form->SetBounds(0, 0, 500, 90);
    other->SetParent(form.get());
    other->SetBounds(0, 0, 40, 20);
    other->SetTabStop(true);
    bar->SetParent(form.get());
    bar->SetSizeGrip(false);
    AddPanel(psHTML, "<a href=\"https://example.org/\">site</a> and <a href=\"page\">page</a>");
    AddPanel(psText, "<a href=\"hidden\">plain text shows no link</a>");
    AddPanel(psHTML, "no link here");
    AddPanel(psHTML, "<b><a href=\"mailto:x@example.org\">mail</a></b>");
    form->Show();
    form->Handle()->Widget()->activateWindow();
    QCoreApplication::processEvents();
    form->GrabImage();
    previousOpener = SetShellOpenHandler([this](const TShellOpenRequest& r) {
      pressed.push_back("open " + r.File);
      return true;
    });
    bar->OnAnchorClick = [this](TObject*, const std::string& a) {
      pressed.push_back("click " + a);
    };
  }
  ~KeyboardLinksTest() override { SetShellOpenHandler(previousOpener); }

  void AddPanel(TGlimraPanelStyle Style, const std::string& Text) {
    TGlimraPanel& panel = bar->Panels().Add();
    panel.SetWidth(120);
    panel.SetStyle(Style);
    panel.SetText(Text);
  }
  static void Key(Qt::Key key, QEvent::Type type, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(type, key, mods);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &e);
  }
  static void Press(Qt::Key key) {
    Key(key, QEvent::KeyPress);
    Key(key, QEvent::KeyRelease);
  }
  static void ShiftTab() {
    Key(Qt::Key_Shift, QEvent::KeyPress, Qt::ShiftModifier);
    Press(Qt::Key_Backtab);
    Key(Qt::Key_Shift, QEvent::KeyRelease);
  }
  HWND Focus() { return GetFocus(); }

  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TWinControl* other = new TWinControl(form.get());
  TGlimraBar* bar = new TGlimraBar(form.get());
  std::vector<std::string> pressed;
  TShellOpenHandler previousOpener;
};

TEST_F(KeyboardLinksTest, TabWalksTheLinksAndReturnOrSpacePressesThem) {
  ASSERT_TRUE(bar->TabStop());
  const std::vector<TBarLink> links = bar->KeyboardLinks();
  ASSERT_EQ(links.size(), 3u) << "only formatted panels show links";
  EXPECT_EQ(links[2].Panel, 3);

  SetFocus(other->Handle());
  Press(Qt::Key_Tab);
  ASSERT_EQ(Focus(), bar->Handle());
  EXPECT_EQ(bar->FocusedLink(), 0);
  Press(Qt::Key_Return);
  Press(Qt::Key_Tab);
  EXPECT_EQ(bar->FocusedLink(), 1);
  Press(Qt::Key_Space);
  Press(Qt::Key_Tab);
  EXPECT_EQ(bar->FocusedLink(), 2);
  Press(Qt::Key_Return);
  EXPECT_EQ(pressed, (std::vector<std::string>{"open https://example.org/", "click page",
                                               "open mailto:x@example.org"}));

  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), other->Handle()) << "past the last link Tab leaves the bar";
  EXPECT_EQ(bar->FocusedLink(), -1);
  ShiftTab();
  ASSERT_EQ(Focus(), bar->Handle());
  EXPECT_EQ(bar->FocusedLink(), 2) << "Shift+Tab comes back to the last link";
  ShiftTab();
  ShiftTab();
  EXPECT_EQ(bar->FocusedLink(), 0);
  ShiftTab();
  EXPECT_EQ(Focus(), other->Handle()) << "before the first link Shift+Tab leaves the bar";
}

// The rectangle is drawn over the painted panel, exactly on the edges of the
// focused link's box, and nowhere else.
TEST_F(KeyboardLinksTest, TheFocusedLinkHasADottedRectangle) {
  SetFocus(other->Handle());
  const QImage before = form->GrabImage();
  Press(Qt::Key_Tab);
  ASSERT_EQ(bar->FocusedLink(), 0);
  const QImage focused = form->GrabImage();
  const TRect box = bar->KeyboardLinks()[0].Link.Boxes.at(0);
  const TPoint origin = bar->ClientToScreen(TPoint{0, 0});
  const TPoint formOrigin = form->ClientToScreen(TPoint{0, 0});
  const int dx = origin.x - formOrigin.x;
  const int dy = origin.y - formOrigin.y;
  int changed = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) {
      if (before.pixel(x, y) == focused.pixel(x, y)) continue;
      ++changed;
      const int bx = x - dx;
      const int by = y - dy;
      const bool onEdge =
          (bx == box.Left || bx == box.Right - 1 || by == box.Top || by == box.Bottom - 1) &&
          bx >= box.Left && bx < box.Right && by >= box.Top && by < box.Bottom;
      ASSERT_TRUE(onEdge) << "changed at " << bx << "," << by;
    }
  EXPECT_GT(changed, box.Width()) << "the rectangle shows";
  EXPECT_EQ(focused.pixel(dx + box.Left, dy + box.Top),
            ~before.pixel(dx + box.Left, dy + box.Top) | 0xFF000000u);

  SetFocus(other->Handle());
  EXPECT_EQ(form->GrabImage(), before) << "leaving takes the rectangle away";
}

TEST_F(KeyboardLinksTest, ABarWithoutLinksTakesNoFocus) {
  bar->Panels().Items(0)->SetText("no more links");
  bar->Panels().Items(3)->SetStyle(psText);
  form->GrabImage();
  EXPECT_FALSE(bar->TabStop());
  SetFocus(other->Handle());
  Press(Qt::Key_Tab);
  EXPECT_NE(Focus(), bar->Handle());
  bar->Panels().Items(2)->SetText("<a href=\"back\">back</a>");
  form->GrabImage();
  EXPECT_TRUE(bar->TabStop()) << "a link that appears makes it a stop again";
  bar->SetSimplePanel(true);
  EXPECT_FALSE(bar->TabStop()) << "the simple part hides the panels' links";
  EXPECT_TRUE(bar->KeyboardLinks().empty());
  bar->SetSimplePanel(false);
  EXPECT_TRUE(bar->TabStop());
}

// A layout change lists the links again; a panel whose markup fails must not
// make that fail, and it offers no link of its own.
TEST_F(KeyboardLinksTest, APanelWhoseMarkupFailsOffersNoLinks) {
  bar->Panels().Items(2)->SetText("<a href=\"lost\">lost</a> <FONT size=\"zz\">bad</FONT>");
  EXPECT_NO_THROW(bar->Panels().Add());
  const std::vector<TBarLink> links = bar->KeyboardLinks();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[2].Panel, 3);
  EXPECT_TRUE(bar->TabStop());
}

// A bar that reads right to left starts every panel on the right; its links,
// the mouse's hit test and the focus rectangle go where the links are drawn.
TEST_F(KeyboardLinksTest, ABarReadingRightToLeftMovesItsLinksToTheRight) {
  const TRect panel = bar->PanelRect(0);
  const TRect before = bar->KeyboardLinks()[0].Link.Boxes.at(0);
  const QImage painted = form->GrabImage();
  bar->SetRightToLeftReading(true);
  EXPECT_TRUE(bar->RightToLeftReading());
  EXPECT_NE(form->GrabImage(), painted) << "the panels are painted again";
  const std::vector<TBarLink> links = bar->KeyboardLinks();
  ASSERT_EQ(links.size(), 3u);
  // "site and page" is one left-to-right run of a right-to-left paragraph:
  // in its order, on the right.
  const TRect site = links[0].Link.Boxes.at(0);
  const TRect page = links[1].Link.Boxes.at(0);
  EXPECT_LT(site.Right, page.Left);
  EXPECT_GE(page.Right, panel.Right - 1);
  EXPECT_GT(site.Left, before.Left + 20);
  const TPoint middle{(site.Left + site.Right) / 2, (site.Top + site.Bottom) / 2};
  EXPECT_EQ(bar->AnchorAtPoint(middle.x, middle.y), "https://example.org/");
  bar->SetRightToLeftReading(false);
  EXPECT_EQ(bar->KeyboardLinks()[0].Link.Boxes.at(0), before);
  EXPECT_EQ(form->GrabImage(), painted);
}

// Whether a panel shows its link is remembered, but not past a change of what
// its layout depends on, such as the bar's font.
TEST_F(KeyboardLinksTest, TheTabStopFollowsTheFont) {
  bar->Panels().Items(0)->SetText("no more links");
  bar->Panels().Items(3)->SetText("words first, then <a href=\"late\">late</a>");
  form->GrabImage();
  ASSERT_TRUE(bar->TabStop());
  bar->Font().SetHeight(-40);
  form->GrabImage();
  EXPECT_FALSE(bar->TabStop()) << "the link wrapped below the panel's bottom";
  bar->Font().SetHeight(-11);
  form->GrabImage();
  EXPECT_TRUE(bar->TabStop());
}

}  // namespace
}  // namespace glimra
