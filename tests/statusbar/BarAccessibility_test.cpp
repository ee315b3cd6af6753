// The bar as an accessibility tool sees it through Qt: a status bar whose
// panels say their text, whose links can be pressed, whose progress panel
// has a value and whose button is a child; and the events a tool hears when
// what it would say changes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Accessibility.h"
#include "glimra/platform/Buttons.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {
namespace {

// Walks the tree of accessible objects that Qt gives for a bar and checks names, roles,
// rectangles, values and actions against what the panels hold. The fixture fills four panels and a
// button, paints once, and only then installs Record as the observer, so setup events are not
// counted. Record turns each later event into an entry of the shared list, which the tests compare
// after a repaint. Actions go through the bar's usual handlers into the pressed list.
struct TSeen {
  QAccessible::Event Type;
  QString Name;
  QVariant Value;
};
// Kept outside the fixture because Record is a plain function with no object to write to. It lasts
// from test to test, so the fixture clears it before installing the observer.
std::vector<TSeen> seen;

void Record(QAccessibleEvent& event) {
  // The name is read while the event is being delivered, so the entry keeps what a tool would have
  // heard at that moment. An event without an interface gives an empty name.
  QAccessibleInterface* target = event.accessibleInterface();
  QVariant value;
  // The cast is valid for this event type only; for the others the value stays an empty QVariant.
  if (event.type() == QAccessible::ValueChanged)
    value = static_cast<QAccessibleValueChangeEvent&>(event).value();
  seen.push_back({event.type(), target ? target->text(QAccessible::Name) : QString(), value});
}

class BarAccessibilityTest : public ::testing::Test {
 protected:
  BarAccessibilityTest() {
    form->SetBounds(0, 0, 640, 90);
    bar->SetParent(form.get());
    bar->SetSizeGrip(false);
    AddPanel(psHTML, "<b>Written</b> by <a href=\"https://example.org/\">Vandrel</a> &amp; co");
    AddPanel(psText, "NUM");
    AddPanel(psHTML, "<blink>Some</blink>   text <a href=\"page\">a  page</a>");
    TGlimraPanel& progress = AddPanel(psProgress, "");
    progress.Progress().SetMin(10);
    progress.Progress().SetMax(60);
    progress.Progress().SetPosition(35);
    button->SetParent(bar);
    button->SetBounds(2, 2, 18, 15);
    button->SetCaption("B");
    button->OnClick = [this](TObject*) { pressed.push_back("button"); };
    form->Show();
    form->GrabImage();
    previousOpener = SetShellOpenHandler([this](const TShellOpenRequest& r) {
      pressed.push_back("open " + r.File);
      return true;
    });
    bar->OnAnchorClick = [this](TObject*, const std::string& a) {
      pressed.push_back("click " + a);
    };
    // Asked for through Qt's own lookup on the widget behind the bar's handle, the same way in as
    // a real tool has.
    accessible = QAccessible::queryAccessibleInterface(bar->Handle()->Widget());
    seen.clear();
    previousObserver = SetAccessibleEventObserver(&Record);
  }
  // Observer and opener are put back before the members go, so destroying the form calls neither
  // Record nor the lambda that uses this fixture.
  ~BarAccessibilityTest() override {
    SetAccessibleEventObserver(previousObserver);
    SetShellOpenHandler(previousOpener);
  }

  TGlimraPanel& AddPanel(TGlimraPanelStyle Style, const std::string& Text) {
    TGlimraPanel& panel = bar->Panels().Add();
    panel.SetWidth(140);
    panel.SetStyle(Style);
    panel.SetText(Text);
    return panel;
  }
  static QString Name(QAccessibleInterface* i) { return i ? i->text(QAccessible::Name) : "-"; }

  // The form owns the bar and the button and deletes them with itself, so it has to be declared,
  // and so created, before both.
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TGlimraBar* bar = new TGlimraBar(form.get());
  TSpeedButton* button = new TSpeedButton(form.get());
  QAccessibleInterface* accessible = nullptr;
  std::vector<std::string> pressed;
  TShellOpenHandler previousOpener;
  TAccessibleEventObserver previousObserver;
};

TEST_F(BarAccessibilityTest, PanelsLinksProgressAndButtonAreChildren) {
  ASSERT_NE(accessible, nullptr);
  ASSERT_TRUE(accessible->isValid());
  EXPECT_EQ(accessible->role(), QAccessible::StatusBar);
  // Four panels come first, in panel order, then the button as the fifth child.
  ASSERT_EQ(accessible->childCount(), 5);
  EXPECT_EQ(Name(accessible->child(0)), "Written by Vandrel & co");
  EXPECT_EQ(Name(accessible->child(1)), "NUM");
  // Runs of spaces in the markup count as one, both between words and inside the link, so the name
  // reads as the text is laid out.
  EXPECT_EQ(Name(accessible->child(2)), "Some text a page") << "hidden blinking text is said";
  EXPECT_EQ(accessible->child(0)->role(), QAccessible::StaticText);
  EXPECT_EQ(accessible->child(0)->parent(), accessible);
  EXPECT_EQ(accessible->indexOfChild(accessible->child(2)), 2);

  QAccessibleInterface* link = accessible->child(0)->child(0);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(accessible->child(0)->childCount(), 1);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(Name(link), "Vandrel");
  EXPECT_EQ(link->text(QAccessible::Description), "https://example.org/");
  EXPECT_TRUE(accessible->child(0)->rect().contains(link->rect()));
  // A hit test goes down one level at a time: the bar answers with the panel, and the panel
  // answers with the link.
  EXPECT_EQ(accessible->childAt(link->rect().center().x(), link->rect().center().y()),
            accessible->child(0));
  EXPECT_EQ(accessible->child(0)->childAt(link->rect().center().x(), link->rect().center().y()),
            link);
  QAccessibleInterface* page = accessible->child(2)->child(0);
  EXPECT_EQ(Name(page), "a page");
  EXPECT_EQ(accessible->child(1)->childCount(), 0) << "a plain panel shows no link";

  QAccessibleInterface* progress = accessible->child(3);
  EXPECT_EQ(progress->role(), QAccessible::ProgressBar);
  QAccessibleValueInterface* value = progress->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->minimumValue().toInt(), 10);
  EXPECT_EQ(value->maximumValue().toInt(), 60);
  EXPECT_EQ(value->currentValue().toInt(), 35);
  EXPECT_EQ(accessible->child(0)->valueInterface(), nullptr);

  QAccessibleInterface* b = accessible->child(4);
  EXPECT_EQ(b->role(), QAccessible::Button);
  EXPECT_EQ(Name(b), "B");
  // The button covers part of panel 0, so its centre lies in both; the control on top must win
  // over the panel beneath.
  EXPECT_EQ(accessible->childAt(b->rect().center().x(), b->rect().center().y()), b)
      << "the button lies over the first panel";

  // Pressing through accessibility follows the same split as the mouse: the web address goes to
  // the shell opener, and the other href to the click handler.
  link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  page->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(pressed,
            (std::vector<std::string>{"open https://example.org/", "click page", "button"}));

  // The children follow the bar: fewer panels, fewer children, and the ones
  // that went are no longer valid.
  QAccessibleInterface* last = accessible->child(3);
  bar->Panels().Delete(3);
  EXPECT_EQ(accessible->childCount(), 4);
  // The interface pointer is still held by the test after its panel is gone, and must answer that
  // it is invalid rather than be left dangling.
  EXPECT_FALSE(last->isValid());
  delete button;
  EXPECT_EQ(accessible->childCount(), 3);
  EXPECT_FALSE(b->isValid());
  // Takes the form down while interfaces from its tree have been handed out; the fixture's
  // destructor then finds the pointer already empty.
  form.reset();
}

TEST_F(BarAccessibilityTest, ChangesAreAnnouncedOnceWhenPainted) {
  bar->Panels().Items(1)->SetText("CAP");
  bar->Panels().Items(3)->Progress().SetPosition(50);
  form->GrabImage();
  // Nothing is announced for panels 0 and 2, whose text did not change. The rest come in panel
  // order, with a panel's name ahead of its value.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].Type, QAccessible::NameChanged);
  EXPECT_EQ(seen[0].Name, "CAP");
  EXPECT_EQ(seen[1].Type, QAccessible::NameChanged) << "a progress panel says its text";
  // The spoken text is the position with a percent sign, not its share of the range: 50 between 10
  // and 60 would be 80 percent of the way.
  EXPECT_EQ(seen[1].Name, "50%");
  EXPECT_EQ(seen[2].Type, QAccessible::ValueChanged);
  EXPECT_EQ(seen[2].Value.toInt(), 50);

  seen.clear();
  // The blink refresh sends the same text again: nothing changes for a reader.
  for (int tick = 0; tick < 11; ++tick) SendMessageA(bar->Handle(), WM_TIMER, 111, 0);
  form->GrabImage();
  EXPECT_TRUE(seen.empty());

  // The bar is the form's only stop for Tab, so it takes the focus with the form.
  form->Handle()->Widget()->activateWindow();
  // The activation reaches the bar through the event loop, so the focus cannot be checked before
  // the events are processed.
  QCoreApplication::processEvents();
  ASSERT_EQ(GetFocus(), bar->Handle());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().Type, QAccessible::Focus);
  // The focus event names the first link and not the bar, since that link is what Enter or a tool
  // would act on.
  EXPECT_EQ(seen.back().Name, "Vandrel");
  EXPECT_TRUE(accessible->child(0)->child(0)->state().focused);
}

// What a tool does with every object it meets.
int Walk(QAccessibleInterface* node) {
  // Counts the node itself, then adds its children's totals; this local is separate from the
  // recorded event list of the same name.
  int seen = 1;
  (void)node->text(QAccessible::Name);
  (void)node->text(QAccessible::Description);
  (void)node->rect();
  (void)node->state();
  // The top node may have no parent. Asking the parent for the index is part of the load, as tools
  // do it for each object they visit.
  if (QAccessibleInterface* parent = node->parent()) (void)parent->indexOfChild(node);
  for (int i = 0; i < node->childCount(); ++i) seen += Walk(node->child(i));
  return seen;
}

// A tool reading a panel's links one after another lays the panel out once,
// however many links there are; a change of what the layout depends on is
// seen at the next question.
TEST_F(BarAccessibilityTest, WalkingAPanelsLinksLaysItOutOnce) {
  TGlimraPanel& panel = *bar->Panels().Items(0);
  // Wide enough to hold 200 short links on one line, so that all of them are shown and counted as
  // children.
  panel.SetWidth(30000);
  for (const int links : {50, 200}) {
    std::string text;
    for (int i = 0; i < links; ++i) text += "<a href=\"l" + std::to_string(i) + "\">x</a> ";
    panel.SetText(text);
    // Painting first keeps the paint's own layouts out of the count taken on the next line.
    form->GrabImage();
    const std::uint64_t before = DocumentLayouts();
    ASSERT_EQ(accessible->child(0)->childCount(), links);
    Walk(accessible);
    // The limit covers the child count and the whole walk together and is the same for 50 and 200
    // links, so work that grows with the number of links fails it.
    EXPECT_LE(DocumentLayouts() - before, 1u) << links << " links";
  }
  QAccessibleInterface* link = accessible->child(0)->child(1);
  const QRect wide = link->rect();
  panel.SetText("<a href=\"l0\">x</a> <a href=\"new\">new</a>");
  // The pointer was obtained before the change and stands for the second link by position: it
  // described "l1" and now says "new", with no repaint in between.
  EXPECT_EQ(link->text(QAccessible::Description), "new") << "a new text";
  EXPECT_NE(link->rect(), wide);
  const QRect narrow = link->rect();
  bar->Font().SetSize(bar->Font().Size() * 2);
  EXPECT_GT(link->rect().width(), narrow.width()) << "a new font";
  panel.SetWidth(20);
  EXPECT_EQ(accessible->child(0)->childCount(), 1) << "a part too narrow for the second line";
}

// A lock-key panel shows nothing while its key is off; a reader still hears
// which key it is for.
TEST_F(BarAccessibilityTest, LockKeyPanelsAreNamedByTheirKey) {
  struct Case {
    TGlimraPanelStyle style;
    const char* text;
    QString name;
  };
  // The name comes from the style and from whether the text is empty: "" is read as off and "CAP"
  // or "SCRL" as on. The text itself is not spoken.
  for (const Case& c :
       {Case{psCapsLock, "", "Caps Lock off"}, Case{psCapsLock, "CAP", "Caps Lock on"},
        Case{psNumLock, "", "Num Lock off"}, Case{psScrollLock, "SCRL", "Scroll Lock on"}}) {
    TGlimraPanel& panel = *bar->Panels().Items(1);
    panel.SetStyle(c.style);
    panel.SetText(c.text);
    EXPECT_EQ(Name(accessible->child(1)), c.name);
  }
}

}  // namespace
}  // namespace glimra
