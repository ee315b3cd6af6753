// QStatusBar's contract: normal widgets left of the panels, permanent ones
// at the right edge, none overlapping a panel or the grip; messages in
// place of the normal widgets and the panels that are not permanent;
// right-to-left mirroring; stretching panels taking and giving space first.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QSizeGrip>
#include <QStatusBar>
#include <optional>
#include <vector>

#include "glimra/StatusBar.h"
#include "glimra/statusbar/GlimraBar.h"
#include "widget/WidgetFixture.h"

namespace glimra {
namespace {

// The base fixture supplies bar, window and Process(). The tests here change the bar or the
// window, call Process() so that the new layout takes effect, and only then read rectangles;
// geometry read before that may still be the old one.
class StatusBarLayoutTest : public WidgetTest {
 protected:
  // Made without a parent: QStatusBar's add and insert calls reparent a widget to the bar, which
  // then owns it.
  QLabel* Label(const QString& text) { return new QLabel(text); }

  // A grip that is missing or hidden gives a null rectangle. QRect::intersects() is false for a
  // null rectangle, so the overlap checks pass without a special case for a bar that has no grip.
  QRect Grip() const {
    QSizeGrip* grip = bar->findChild<QSizeGrip*>();
    return grip && grip->isVisible() ? grip->geometry() : QRect();
  }

  // Every panel shown lies between the normal and the permanent widgets,
  // off the grip, with nothing overlapping.
  void ExpectNoOverlap(const std::vector<QWidget*>& normal,
                       const std::vector<QWidget*>& permanent) {
    // Panels that are not shown, such as those a message replaces, have an empty rectangle and
    // drop out here. If none is left, the loop below checks nothing, not even that the permanent
    // widgets are visible, so a caller needs at least one shown panel.
    std::vector<QRect> panels;
    for (int i = 0; i < bar->panelCount(); ++i)
      if (!bar->panelRect(i).isEmpty()) panels.push_back(bar->panelRect(i));
    for (const QRect& panel : panels) {
      EXPECT_TRUE(bar->rect().contains(panel));
      EXPECT_FALSE(panel.intersects(Grip())) << "the grip";
      // A hidden widget keeps its last geometry, which may lie under a panel, so only visible
      // normal widgets count. QRect::right() is the last pixel inside, so the strict comparison
      // still lets neighbours touch: a widget ending at 79 passes beside a panel starting at 80.
      for (QWidget* w : normal) {
        if (w->isVisible()) {
          EXPECT_LT(w->geometry().right(), panel.left()) << "normal widget";
        }
      }
      // Permanent widgets must be visible in every state, so unlike the normal ones a hidden one
      // fails here instead of being skipped.
      for (QWidget* w : permanent) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_GT(w->geometry().left(), panel.right()) << "permanent widget";
      }
    }
  }
};

TEST_F(StatusBarLayoutTest, WidgetsStandBesideThePanelsNeverOverThem) {
  bar->addPanel("one", 80);
  bar->addPanel("two", 80);
  QLabel* left = Label("left");
  QLabel* first = Label("first");
  QLabel* right = Label("right");
  QLabel* rightmost = Label("rightmost");
  bar->addWidget(left);
  EXPECT_EQ(bar->insertWidget(0, first), 0);
  bar->addPermanentWidget(rightmost);
  // Two normal widgets are already in the bar, so an index counted over all widgets would not come
  // back as 0.
  EXPECT_EQ(bar->insertPermanentWidget(0, right), 0) << "counted among the permanent widgets";
  // This label goes to the right of rightmost, which is why the edge check below allows a gap
  // between rightmost and the grip.
  EXPECT_EQ(bar->insertPermanentWidget(2, Label("last")), 2);
  Process();
  EXPECT_LT(first->geometry().right(), left->geometry().left());
  EXPECT_LT(right->geometry().right(), rightmost->geometry().left());
  ExpectNoOverlap({first, left}, {right, rightmost});
  EXPECT_LE(rightmost->geometry().right(), Grip().isEmpty() ? bar->width() : Grip().left())
      << "permanent widgets at the right edge";

  // Removing hides the widget but does not delete it, so left can be inserted again at the end of
  // the test.
  bar->removeWidget(left);
  Process();
  EXPECT_FALSE(left->isVisible());
  ExpectNoOverlap({first}, {right, rightmost});
  // The widget is destroyed without telling the bar first; the layout has to drop it by itself and
  // keep the rest in place.
  delete first;
  Process();
  ExpectNoOverlap({}, {right, rightmost});
  // The counter is made before the call it watches; index 9 is past the end, and exactly one
  // warning must come of it.
  const WarningCounter warnings("insertWidget: index 9");
  bar->insertWidget(9, left);
  EXPECT_EQ(warnings.Count(), 1);
}

// A program that reaches the bar through QMainWindow::statusBar() calls
// QStatusBar's own members; the widgets still stand where they belong.
TEST_F(StatusBarLayoutTest, WidgetsAddedThroughQStatusBarStandBesideThePanels) {
  bar->addPanel("one", 80);
  QStatusBar* plain = window->statusBar();
  // It is the same object, but QStatusBar::addWidget() and addPermanentWidget() are not virtual,
  // so calls through this pointer reach the base class's members and the panels have to make room
  // all the same.
  ASSERT_EQ(plain, bar);
  QLabel* normal = Label("normal");
  QLabel* permanent = Label("permanent");
  plain->addWidget(normal, 1);
  plain->addPermanentWidget(permanent);
  Process();
  ExpectNoOverlap({normal}, {permanent});
  bar->showMessage("a message");
  Process();
  EXPECT_FALSE(normal->isVisible());
  EXPECT_TRUE(permanent->isVisible());
  bar->clearMessage();
  Process();
  EXPECT_TRUE(normal->isVisible());
  ExpectNoOverlap({normal}, {permanent});
}

TEST_F(StatusBarLayoutTest, AMessageKeepsPermanentWidgetsAndPanels) {
  // The markup holds a link so that the control's TabStop() can be followed before and after the
  // message.
  const int plain = bar->addPanel("<a href=\"x\">link</a>", 80);
  const int kept = bar->addPanel("kept", 80);
  bar->setPanelPermanent(kept, true);
  EXPECT_TRUE(bar->isPanelPermanent(kept));
  QLabel* normal = Label("normal");
  QLabel* permanent = Label("permanent");
  bar->addWidget(normal);
  bar->addPermanentWidget(permanent);
  Process();
  // Taken before the message, because the rectangle is empty while the message shows; it serves
  // both the anchor check at the old place and the comparison after clearing.
  const QRect before = bar->panelRect(plain);
  ASSERT_FALSE(before.isEmpty());
  EXPECT_TRUE(bar->control().TabStop()) << "a link takes Tab";

  bar->showMessage("Opens a file");
  Process();
  EXPECT_FALSE(normal->isVisible());
  EXPECT_TRUE(permanent->isVisible());
  EXPECT_TRUE(bar->panelRect(plain).isEmpty()) << "the message takes its place";
  const QRect keptRect = bar->panelRect(kept);
  ASSERT_FALSE(keptRect.isEmpty());
  EXPECT_LT(keptRect.right(), permanent->geometry().left());
  EXPECT_EQ(bar->anchorAt(before.center()), QString());
  ExpectNoOverlap({}, {permanent});
  const QImage shot = Shot();
  // The normal widget and the plain panel are hidden by now, so text-coloured pixels between the
  // bar's left edge and the kept panel come from the message.
  EXPECT_GT(CountColour(shot, QRect(0, 0, keptRect.left(), bar->height()),
                        bar->palette().color(QPalette::WindowText)),
            0)
      << "the message is drawn left of the kept panel";

  bar->clearMessage();
  Process();
  EXPECT_TRUE(normal->isVisible());
  EXPECT_EQ(bar->panelRect(plain), before);
  EXPECT_TRUE(bar->control().Handle()->Widget()->isVisible());
  EXPECT_TRUE(bar->control().TabStop()) << "Tab reaches the links again";
  ExpectNoOverlap({normal}, {permanent});

  // Without permanent panels the whole group goes for the message.
  bar->setPanelPermanent(kept, false);
  bar->showMessage("again");
  Process();
  EXPECT_TRUE(bar->panelRect(kept).isEmpty());
  EXPECT_TRUE(permanent->isVisible());
  bar->clearMessage();
  Process();
  EXPECT_FALSE(bar->panelRect(kept).isEmpty());
}

TEST_F(StatusBarLayoutTest, RightToLeftMirrorsThePanelsAndTheGrip) {
  bar->addPanel("<a href=\"first\">first</a>", 100);
  bar->addPanel("second", 100);
  Process();
  const QRect a = bar->panelRect(0);
  const QRect b = bar->panelRect(1);
  EXPECT_LT(a.right(), b.left());

  window->setLayoutDirection(Qt::RightToLeft);
  Process();
  const QRect ra = bar->panelRect(0);
  const QRect rb = bar->panelRect(1);
  EXPECT_GT(ra.left(), rb.right()) << "the first panel at the right";
  EXPECT_EQ(ra.width(), a.width());
  // Mirroring maps pixel x to width - 1 - x. In a bar 500 wide, a panel from 2 to 101 moves to 398
  // to 497, and 500 - 1 - 497 gives the old left edge, 2.
  EXPECT_EQ(bar->width() - 1 - ra.right(), a.left()) << "mirrored";
  ASSERT_FALSE(Grip().isEmpty());
  EXPECT_LT(Grip().right(), rb.left()) << "the grip at the left";
  // Painted again after the direction changed, so that the search for the link meets the mirrored
  // drawing.
  Paint();
  EXPECT_TRUE(PointOn(0, "first")) << "links answer where they are drawn";
  EXPECT_TRUE(bar->control().RightToLeftReading()) << "panels read from the right";
  const std::optional<QPoint> link = PointOn(0, "first");
  ASSERT_TRUE(link);
  EXPECT_GT(link->x(), ra.center().x()) << "a right-to-left paragraph stands at the right";

  window->setLayoutDirection(Qt::LeftToRight);
  Process();
  EXPECT_EQ(bar->panelRect(0), a);
  EXPECT_FALSE(bar->control().RightToLeftReading());
}

// A plain panel's alignment reads as a label's does: left and right are the
// leading and trailing sides, mirrored in a right-to-left widget unless
// absolute, and the getter gives what was set whatever the direction.
class StatusBarAlignmentTest : public StatusBarLayoutTest,
                               public testing::WithParamInterface<bool> {};

// The parameter picks the kind of panel: true for formatted markup, false for plain text. Both
// must give the same sides for the same settings.
TEST_P(StatusBarAlignmentTest, PanelAlignmentFollowsTheLayoutDirection) {
  const bool formatted = GetParam();
  const int panel = formatted ? bar->addPanel("<B>abc</B>", 200) : bar->addTextPanel("abc", 200);
  // Where the text stands: the column of its first and last ink.
  const auto ink = [this, panel] {
    const QImage shot = Shot();
    // The inset of 3 pixels keeps the frame out, so that the corner pixel read next is background
    // and any pixel that differs from it is ink.
    const QRect part = bar->panelRect(panel).adjusted(3, 3, -3, -3);
    const QColor ground = shot.pixelColor(part.left(), part.top());
    int first = -1;
    int last = -1;
    for (int x = part.left(); x <= part.right(); ++x)
      for (int y = part.top(); y <= part.bottom(); ++y)
        if (shot.pixelColor(x, y) != ground) {
          if (first < 0) first = x - part.left();
          last = x - part.left();
        }
    // Gives -1 for ink in the left half, 1 for the right half and 0 for no ink, which matches no
    // case and so fails. For a panel 200 wide the part is 194; ink in columns 0 to 24 has its
    // middle at 12, below 97, so the result is -1.
    return first < 0 ? 0 : (first + last) / 2 < part.width() / 2 ? -1 : 1;
  };
  struct Case {
    Qt::LayoutDirection direction;
    std::optional<Qt::Alignment> set;
    int side;  // -1 left, 1 right
  };
  // One panel goes through all the cases in turn and keeps what was set, so the two cases without
  // an alignment must come first to see the default.
  const std::vector<Case> cases = {
      {Qt::LeftToRight, std::nullopt, -1},
      {Qt::RightToLeft, std::nullopt, 1},
      {Qt::RightToLeft, Qt::AlignLeft, 1},
      {Qt::RightToLeft, Qt::AlignRight, -1},
      {Qt::RightToLeft, Qt::AlignLeft | Qt::AlignAbsolute, -1},
      {Qt::LeftToRight, Qt::AlignRight, 1},
      {Qt::LeftToRight, Qt::AlignLeft | Qt::AlignAbsolute, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << " " << (c.set ? int(*c.set) : -1));
    window->setLayoutDirection(c.direction);
    Process();
    if (c.set) {
      bar->setPanelAlignment(panel, *c.set);
      // The value must come back unchanged, with AlignAbsolute still in it and without left and
      // right swapped for the direction.
      EXPECT_EQ(bar->panelAlignment(panel), *c.set);
    }
    EXPECT_EQ(ink(), c.side);
  }
  // The loop changes the direction before it sets the alignment; this is the other order, where an
  // alignment already stored has to follow a later change of direction.
  bar->setPanelAlignment(panel, Qt::AlignLeft);
  window->setLayoutDirection(Qt::RightToLeft);
  Process();
  EXPECT_EQ(ink(), 1) << "set left to right, then mirrored";
  EXPECT_EQ(bar->panelAlignment(panel), Qt::AlignLeft);
  EXPECT_EQ(bar->panelText(panel), formatted ? "<B>abc</B>" : "abc");
  bar->setPanelText(panel, formatted ? "<I>abc</I>" : "abc");
  EXPECT_EQ(ink(), 1) << "a new text keeps the alignment";
  EXPECT_EQ(bar->panelText(panel), formatted ? "<I>abc</I>" : "abc");
}

INSTANTIATE_TEST_SUITE_P(PlainAndFormatted, StatusBarAlignmentTest, testing::Bool());

// The middle of the text drawn inside a panel, its borders left out.
int InkCentre(const QImage& image, QRect panel) {
  // Drops the frame, whose dark lines would otherwise count as text.
  panel.adjust(4, 4, -4, -4);
  int first = -1;
  int last = -1;
  // Columns run from left to right, so first is set once and last moves on with each column that
  // has a dark pixel. The fixed grey limit of 200 expects dark text on a light ground.
  for (int x = panel.left(); x <= panel.right(); ++x)
    for (int y = panel.top(); y <= panel.bottom(); ++y)
      if (qGray(image.pixel(x, y)) < 200) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  // The result is in image coordinates, so callers compare it with the panel's centre and not with
  // its width; -1 means that nothing was drawn.
  return first < 0 ? -1 : (first + last) / 2;
}

// Panels whose text the status window draws itself read from the right in
// a right-to-left bar, as the formatted ones do.
TEST_F(StatusBarLayoutTest, RightToLeftStartsPlainPanelsOnTheRight) {
  const int text = bar->addTextPanel("Ready", 140);
  const int clock = bar->addClockPanel("hh:mm", 80);
  const int formatted = bar->addPanel("Ready", 140);
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft);
    window->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    Process();
    const QImage shot = Shot();
    for (const int panel : {text, clock, formatted}) {
      SCOPED_TRACE(panel);
      const QRect r = bar->panelRect(panel);
      const int ink = InkCentre(shot, r);
      // Without this a panel with no text would give -1 and pass the left-to-right comparison
      // below.
      ASSERT_GE(ink, 0);
      if (rightToLeft)
        EXPECT_GT(ink, r.center().x());
      else
        EXPECT_LT(ink, r.center().x());
    }
  }
}

// Widths as given while they fit; the space beyond goes to stretching
// panels, and a narrow bar shrinks them first.
TEST_F(StatusBarLayoutTest, StretchingPanelsTakeAndGiveSpaceFirst) {
  const int fixed = bar->addPanel("fixed", 120);
  const int wide = bar->addPanel("wide", 120);
  const int last = bar->addPanel("last", 80);
  Process();
  EXPECT_EQ(bar->panelRect(wide).width(), 120);
  bar->setPanelStretch(wide, 1);
  EXPECT_EQ(bar->panelStretch(wide), 1);
  struct Case {
    int windowWidth;
    bool wideGrows;
  };
  // The panels ask for 120 + 120 + 80 = 320 pixels. A window of 700 leaves space over, which the
  // stretching panel takes; at 260 the two fixed ones leave it at most 260 - 120 - 80 = 60.
  for (const Case c : {Case{700, true}, Case{260, false}}) {
    SCOPED_TRACE(c.windowWidth);
    window->resize(c.windowWidth, 200);
    Process();
    EXPECT_EQ(bar->panelRect(fixed).width(), 120) << "fixed panels stay whole";
    EXPECT_EQ(bar->panelRect(last).width(), 80);
    if (c.wideGrows) {
      EXPECT_GT(bar->panelRect(wide).width(), 120);
    } else {
      EXPECT_LT(bar->panelRect(wide).width(), 120);
    }
    EXPECT_FALSE(bar->panelRect(last).intersects(Grip()));
    EXPECT_LE(bar->panelRect(last).right(), bar->width());
  }
}

TEST_F(StatusBarLayoutTest, ExactlyOneGripAndItsPlaceIsKept) {
  bar->addPanel("a", 100);
  int grips = 0;
  // The search covers the whole window, not just the bar, so a second grip from elsewhere would be
  // counted too; each visible one adds 1.
  for (QSizeGrip* grip : window->findChildren<QSizeGrip*>()) grips += grip->isVisible();
  EXPECT_EQ(grips, 1);
  EXPECT_EQ(bar->control().Handle()->Style() & 0x0100u, 0u) << "the bar draws none";
  // With no widgets passed, this checks that the panel lies inside the bar and off the grip.
  ExpectNoOverlap({}, {});
  bar->setSizeGripEnabled(false);
  Process();
  EXPECT_TRUE(Grip().isEmpty());
  bar->setSizeGripEnabled(true);
  Process();
  EXPECT_FALSE(Grip().isEmpty());
  ExpectNoOverlap({}, {});
}

}  // namespace
}  // namespace glimra
