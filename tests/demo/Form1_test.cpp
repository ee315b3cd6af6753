// The demonstration's main form as its description builds it: components and
// panels, what the bar shows right after loading, the two handlers, the bar's
// place, the configured tooltips and links, and a picture of the whole form.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "demo/uquorbel.h"
#include "glimra/platform/DateTime.h"
#include "glimra/platform/Dialogs.h"
#include "glimra/platform/Keyboard.h"
#include "glimra/platform/ShellApi.h"
#include "support/Pictures.h"

namespace glimra {
namespace {

// Both keys start switched off. A test sets them before Create, because loading the form already
// fills the lock key panels.
struct TLockKeys {
  bool NumLock = false;
  bool CapsLock = false;
};

// Form1 made as the program makes it, with the clock pinned to 13:05:09 on
// 7 March 2001, the lock keys as each test sets them, and the shell and the
// message box recording instead of acting.
class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sources are replaced before any form exists, since the time panel takes its text from
    // the clock during loading.
    SetLocalTimeSource([] {
      SYSTEMTIME t;
      t.wYear = 2001;
      t.wMonth = 3;
      t.wDay = 7;
      t.wDayOfWeek = 3;
      t.wHour = 13;
      t.wMinute = 5;
      t.wSecond = 9;
      return t;
    });
    // The lambda reads keys through this at each query, so a test can still change them after
    // SetUp. A result of 1 sets the low bit, which marks a toggled key; keys other than these two,
    // Scroll Lock among them, report 0.
    SetKeyStateSource([this](int key) -> SHORT {
      if (key == VK_NUMLOCK) return keys.NumLock ? 1 : 0;
      if (key == VK_CAPITAL) return keys.CapsLock ? 1 : 0;
      return 0;
    });
    // Returning true reports the request as carried out. The handler that was installed before is
    // kept so that TearDown can put it back.
    previousOpener = SetShellOpenHandler([this](const TShellOpenRequest& r) {
      opened.push_back(r);
      return true;
    });
    previousMessage =
        SetShowMessageHandler([this](const std::string& text) { shown.push_back(text); });
  }

  // The order matters: the tooltip goes first, then the form, while the recording handlers are
  // still in place for anything the form does as it is destroyed. The handlers capture this, so
  // they must be gone before the fixture itself is.
  void TearDown() override {
    Application->CancelHint();
    Application->DestroyComponents();
    EXPECT_EQ(Application->MainForm(), nullptr);
    // DestroyComponents has deleted the form, so the global would otherwise dangle into the next
    // test.
    Form1 = nullptr;
    SetShowMessageHandler(previousMessage);
    SetShellOpenHandler(previousOpener);
    // Empty functions withdraw the lambdas set in SetUp; unlike the two handlers, no previous
    // source was kept for these.
    SetKeyStateSource({});
    SetLocalTimeSource({});
  }

  TForm1& Create() {
    Application->CreateForm(Form1);
    return *Form1;
  }

  // Shows the form off the screen and paints it once, which also gives the
  // bar's canvas the font its hit tests measure with.
  TForm1& CreateShown() {
    TForm1& form = Create();
    form.Show();
    form.GrabImage();
    // Delivers events that were posted while showing and painting, so that a test starts from a
    // settled form.
    QCoreApplication::processEvents();
    return form;
  }

  // The pointer first moves to the spot with no button down, as a real one would. Following Qt's
  // convention, the pressed button counts among the held ones at the press but no longer at the
  // release.
  static void Click(HWND window, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Send(window, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Send(window, QEvent::MouseButtonPress, at, button, button);
    Send(window, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }

  static void Send(HWND window, QEvent::Type type, QPoint at, Qt::MouseButton button,
                   Qt::MouseButtons held) {
    // The event goes straight to the given window's widget and is handled before sendEvent
    // returns, so results can be checked at once. Qt does no search for a child under the point: a
    // click on a label or on the button in the bar is sent to the surrounding window, with the
    // point in that window's coordinates.
    QMouseEvent e(type, QPointF(at), QPointF(window->Widget()->mapToGlobal(at)), button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(window->Widget(), &e);
  }

  // The tooltip the application would show for a rest of the pointer at a
  // point of the bar; empty when none.
  static std::string HintAt(TGlimraBar& bar, TPoint at) {
    // ClientToScreen converts in place, so it works on a copy; ActivateHint needs the point in
    // both forms. CurrentHint is read only after ActivateHint has reported a tooltip.
    TPoint screen = at;
    ClientToScreen(bar.Handle(), &screen);
    if (!Application->ActivateHint(bar.Handle(), at, screen)) return {};
    return Application->CurrentHint()->HintStr;
  }

  TLockKeys keys;
  std::vector<TShellOpenRequest> opened;
  std::vector<std::string> shown;
  TShellOpenHandler previousOpener;
  TShowMessageHandler previousMessage;
};

// One row of the panel table below. The rows are filled by position, so a field added here must be
// added at the same place in each row.
struct TExpectedPanel {
  TGlimraPanelStyle Style;
  std::int32_t Width;
  std::string Text;
  std::string Hint;
  TColor Color, BackGround, TextColor;
  TProgressIndication Indication;
  std::int32_t Position;
};

TEST_F(Form1Test, ReadsEveryComponentFromItsDescription) {
  // With Num Lock on, panel 2 is expected to read NUM; Caps Lock stays off, which leaves panel 3
  // empty.
  keys.NumLock = true;
  TForm1& form = Create();
  EXPECT_EQ(Application->MainForm(), &form);
  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Caption(), "TGlimraBar");
  // Rect takes edges, not a size: left 270 and width 668 give right 938, top 344 and height 316
  // give bottom 660.
  EXPECT_EQ(form.BoundsRect(), Rect(270, 344, 270 + 668, 344 + 316));
  EXPECT_EQ(form.Font().Name(), "MS Sans Serif");
  EXPECT_EQ(form.Font().Height(), -11);
  EXPECT_EQ(form.Font().Color(), clWindowText);
  EXPECT_EQ(form.Font().Charset(), DEFAULT_CHARSET);
  EXPECT_TRUE(form.Font().Style().Empty());
  EXPECT_EQ(form.PixelsPerInch(), 96);
  EXPECT_EQ(form.TextHeight(), 13);

  // Creation order, and the fields bound to what was built.
  const std::vector<TComponent*> fields{form.Label1, form.Label2,     form.Label3,      form.Label4,
                                        form.Label5, form.GlimraBar1, form.SpeedButton1};
  // This one is fatal, because the loop after it would ask for components that are not there.
  ASSERT_EQ(form.ComponentCount(), 7);
  for (std::int32_t i = 0; i < 7; ++i) EXPECT_EQ(form.Components(i), fields[i]) << i;

  struct TExpectedLabel {
    TLabel* Label;
    std::int32_t Left, Top;
    std::string Caption;
  };
  const std::vector<TExpectedLabel> labels{
      {form.Label1, 112, 64, "Mini HTML formatting allowed in the statusbar "},
      {form.Label2, 112, 88,
       "opens possibility to add background color, text formatting, images & hyperlinks in "
       "the statusbar"},
      {form.Label3, 112, 112, "See mini HTML document for all capabilities :"},
      {form.Label4, 336, 112, "https://glimra.example.org/markup.html"},
      {form.Label5, 112, 168,
       "Additional panel styles are : NUMLock, CAPSLock, SCROLLLock, Time, Date and progress "
       "bar"},
  };
  // The width is only checked to be positive, as its exact value depends on the font that the
  // machine supplies.
  for (const TExpectedLabel& e : labels) {
    SCOPED_TRACE(e.Label->Name());
    EXPECT_EQ(e.Label->Parent(), &form);
    EXPECT_EQ(e.Label->Left(), e.Left);
    EXPECT_EQ(e.Label->Top(), e.Top);
    EXPECT_EQ(e.Label->Caption(), e.Caption);
    EXPECT_TRUE(e.Label->AutoSize());
    EXPECT_GT(e.Label->Width(), 0) << "sized to its caption";
  }
  EXPECT_FALSE(form.Label2->ShowAccelChar()) << "its '&' is shown, not taken as a prefix";
  EXPECT_TRUE(form.Label1->ParentFont());
  EXPECT_EQ(form.Label4->Cursor(), crHandPoint);
  EXPECT_FALSE(form.Label4->ParentFont());
  EXPECT_EQ(form.Label4->Font().Color(), clBlue);
  EXPECT_EQ(form.Label4->Font().Style(), TFontStyles{fsUnderline});
  EXPECT_EQ(form.Label4->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(form.Label4->Font().Height(), -11);
  EXPECT_TRUE(form.Label4->OnClick);
  EXPECT_FALSE(form.Label1->OnClick);

  TGlimraBar& bar = *form.GlimraBar1;
  EXPECT_EQ(bar.Parent(), &form);
  EXPECT_EQ(bar.Hint(), "Test");
  EXPECT_TRUE(bar.AnchorHint());
  EXPECT_FALSE(bar.ParentShowHint());
  EXPECT_TRUE(bar.ShowHint());
  EXPECT_FALSE(bar.SimplePanel());
  EXPECT_EQ(bar.URLColor(), clBlue);
  EXPECT_EQ(bar.Align(), alBottom);
  EXPECT_TRUE(bar.SizeGrip());
  EXPECT_TRUE(bar.UseSystemFont());
  EXPECT_FALSE(bar.AutoHint());
  EXPECT_EQ(bar.Color(), clBtnFace);
  EXPECT_EQ(bar.Height(), 24);
  // One check for five events: it fails as soon as any of them has a handler.
  EXPECT_FALSE(bar.OnAnchorClick || bar.OnAnchorEnter || bar.OnAnchorExit || bar.OnDrawPanel ||
               bar.OnHint);

  TSpeedButton& button = *form.SpeedButton1;
  // The button is a child of the bar, so its bounds count from the bar's corner: it covers x 5 to
  // 24 and y 5 to 22, inside panel 0, which is 28 wide.
  EXPECT_EQ(button.Parent(), &bar);
  EXPECT_EQ(button.BoundsRect(), Rect(5, 5, 5 + 19, 5 + 17));
  EXPECT_EQ(button.Caption(), "B");
  EXPECT_TRUE(button.OnClick);

  const std::string link = "https://glimra.example.org/";
  // Texts are compared as raw markup, including the tags closed out of order in panel 6. Panel 3
  // alone has progress colours that differ from the others. The text of panel 4 is the pinned
  // clock time.
  const std::vector<TExpectedPanel> panels{
      {psHTML, 28, "", "", clHighlight, clBtnFace, clHighlightText, piPercentage, 0},
      {psHTML, 130,
       "<BODY BGCOLOR=\"clYellow\">Written by <A href=\"" + link + "\">Vandrel software</A>",
       "Click on the link to open the website.", clHighlight, clBtnFace, clHighlightText, piNone,
       0},
      {psNumLock, 40, "NUM", "Panel 2", clHighlight, clBtnFace, clHighlightText, piNone, 0},
      {psCapsLock, 40, "", "", clLime, clWhite, clBlack, piPercentage, 50},
      {psTime, 60, "13:05:09", "", clHighlight, clBtnFace, clHighlightText, piNone, 0},
      {psHTML, 120, "<IMG src=\"ssys:a.htm\"> A HTML document", "", clHighlight, clBtnFace,
       clHighlightText, piPercentage, 0},
      {psHTML, 120, "Some <FONT color=\"clred\"><B><BLINK>blinking</BLINK></FONT></B> text", "",
       clHighlight, clBtnFace, clHighlightText, piPercentage, 0},
      {psProgress, 50, "", "", clHighlight, clBtnFace, clHighlightText, piPercentage, 50},
  };
  // Fatal for the same reason as the component count: the loop indexes eight panels.
  ASSERT_EQ(bar.Panels().Count(), 8);
  for (std::int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE("panel " + std::to_string(i));
    const TGlimraPanel& p = *bar.Panels().Items(i);
    const TExpectedPanel& e = panels[static_cast<std::size_t>(i)];
    EXPECT_EQ(p.Style(), e.Style);
    EXPECT_EQ(p.Width(), e.Width);
    EXPECT_EQ(p.Text(), e.Text);
    EXPECT_EQ(p.Hint(), e.Hint);
    // From here to the formats, and again for Min and Max, all eight panels are expected to agree,
    // so these values are not in the table.
    EXPECT_EQ(p.Alignment(), taLeftJustify);
    EXPECT_EQ(p.Bevel(), pbLowered);
    EXPECT_TRUE(p.ParentBiDiMode());
    EXPECT_EQ(p.DateFormat(), "mm/dd/yyyy");
    EXPECT_EQ(p.TimeFormat(), "hh:mm:ss");
    const TProgressStyle& progress = p.Progress();
    EXPECT_EQ(progress.Color(), e.Color);
    EXPECT_EQ(progress.BackGround(), e.BackGround);
    EXPECT_EQ(progress.TextColor(), e.TextColor);
    EXPECT_EQ(progress.Indication(), e.Indication);
    EXPECT_EQ(progress.Min(), 0);
    EXPECT_EQ(progress.Max(), 100);
    EXPECT_EQ(progress.Position(), e.Position);
  }
}

TEST_F(Form1Test, LoadingReplacesTheDesignTimeClockAndLockKeyTexts) {
  // Only Caps Lock is on, the reverse of the test above, so panel 2 has to be empty and panel 3
  // has to read CAP.
  keys.CapsLock = true;
  TForm1& form = Create();
  const TGlimraPanels& panels = form.GlimraBar1->Panels();
  EXPECT_EQ(panels.Items(2)->Text(), "") << "NumLock is off";
  EXPECT_EQ(panels.Items(3)->Text(), "CAP");
  EXPECT_EQ(panels.Items(4)->Text(), "13:05:09") << "not the stored 00:06:49";
  EXPECT_EQ(form.GlimraBar1->TickCount(), 0) << "no tick has happened yet";
}

TEST_F(Form1Test, TheBarRunsAlongTheBottomOfTheClientArea) {
  TForm1& form = CreateShown();
  TGlimraBar& bar = *form.GlimraBar1;
  // The form's 668 x 316 include its frame, which leaves 660 x 289 inside. The bar is 24 high, so
  // its top is at 289 - 24 = 265.
  EXPECT_EQ(form.ClientRect(), Rect(0, 0, 660, 289));
  EXPECT_EQ(bar.BoundsRect(), Rect(0, 265, 660, 289)) << "the stored place";
  form.SetBounds(form.Left(), form.Top(), 800, 400);
  // The expected place is worked out from the new client area, so the check does not depend on the
  // size of the frame.
  const TRect client = form.ClientRect();
  EXPECT_EQ(bar.BoundsRect(), Rect(0, client.Bottom - 24, client.Right, client.Bottom));
}

TEST_F(Form1Test, ClickingTheAddressLabelOpensItsCaption) {
  TForm1& form = CreateShown();
  const TLabel& label = *form.Label4;
  // Four pixels in from the label's corner, at (340, 116). The form's window gets the click and
  // has to find the label under it.
  Click(form.Handle(), QPoint(label.Left() + 4, label.Top() + 4));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].File, label.Caption());
  EXPECT_EQ(opened[0].Parameters, "");
  EXPECT_EQ(opened[0].Directory, "");
  EXPECT_EQ(opened[0].Show, SW_SHOWNORMAL);
  EXPECT_TRUE(shown.empty());

  Click(form.Handle(), QPoint(form.Label3->Left() + 4, form.Label3->Top() + 4));
  EXPECT_EQ(opened.size(), 1u) << "the other labels do nothing";
}

TEST_F(Form1Test, TheButtonInTheBarShowsTheMessage) {
  TForm1& form = CreateShown();
  // The point (10, 10) of the bar falls within the button, which must get the click in place of
  // the panel beneath.
  Click(form.GlimraBar1->Handle(), QPoint(10, 10));
  EXPECT_EQ(shown, std::vector<std::string>{"Sample control in the statusbar"});
  EXPECT_TRUE(opened.empty());
}

// What a screen reader finds in the demonstration's bar: the button among its
// children, pressed as a click would, and the site's link.
TEST_F(Form1Test, AScreenReaderFindsTheButtonAndTheLink) {
  TForm1& form = CreateShown();
  QAccessibleInterface* bar =
      QAccessible::queryAccessibleInterface(form.GlimraBar1->Handle()->Widget());
  ASSERT_NE(bar, nullptr);
  QAccessibleInterface* button = nullptr;
  QAccessibleInterface* link = nullptr;
  // The button is a direct child of the bar, while the link sits one level deeper, as the first
  // child of one of the bar's children.
  for (int i = 0; i < bar->childCount(); ++i) {
    QAccessibleInterface* child = bar->child(i);
    if (child->role() == QAccessible::Button) button = child;
    if (child->childCount() > 0 && child->child(0)->role() == QAccessible::Link)
      link = child->child(0);
  }
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(QAccessible::Name), "B");
  // Works through the accessibility interface alone; no mouse event is sent.
  button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(shown, std::vector<std::string>{"Sample control in the statusbar"});
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->text(QAccessible::Name), "Vandrel");
}

TEST_F(Form1Test, TheWrittenByLinkOpensTheSiteWithAnyButton) {
  TForm1& form = CreateShown();
  TGlimraBar& bar = *form.GlimraBar1;
  // Somewhere in panel 1 (28 to 158) after "Written by ".
  std::int32_t linkX = -1;
  // The link's position depends on the font, so it is searched for: the scan goes right pixel by
  // pixel, at half the bar's height of 24, and stops at the first x that has an anchor.
  for (std::int32_t x = 29; x < 158 && linkX < 0; ++x)
    if (!bar.AnchorAtPoint(x, 12).empty()) linkX = x;
  // Without a link, linkX is still -1 and the checks below would mean nothing.
  ASSERT_GE(linkX, 0) << "no link drawn in panel 1";
  EXPECT_EQ(bar.AnchorAtPoint(linkX, 12), "https://glimra.example.org/");
  EXPECT_EQ(HintAt(bar, TPoint{linkX + 2, 12}), "https://glimra.example.org/")
      << "the link's tooltip is its address";

  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    // Cleared for each button, so that a size of 1 counts this click alone.
    opened.clear();
    Click(bar.Handle(), QPoint(linkX + 2, 12), button);
    ASSERT_EQ(opened.size(), 1u) << button;
    EXPECT_EQ(opened[0].File, "https://glimra.example.org/");
  }
  opened.clear();
  // x = 31 is three pixels into panel 1, still on the words before the link.
  Click(bar.Handle(), QPoint(31, 12));
  EXPECT_TRUE(opened.empty()) << "\"Written by\" is no link";
}

TEST_F(Form1Test, TooltipsFollowThePanelHintsAndTheBarsOwn) {
  TForm1& form = CreateShown();
  TGlimraBar& bar = *form.GlimraBar1;
  struct TCase {
    const char* Where;
    TPoint At;
    std::string Hint;
  };
  // Each panel starts where the widths before it end: 28 + 130 = 158 for panel 2, then 198 and
  // 238, so 178 and 218 are the middles of panels 2 and 3. Panels with an empty hint fall back to
  // the bar's own, "Test". At x = 26 the point is past the button's edge at 24 but still in panel
  // 0. The last point, 600, lies right of 588, where the stored widths add up.
  const std::vector<TCase> cases{
      {"the button", {10, 10}, "Test"},
      {"panel 0 beside the button", {26, 20}, "Test"},
      {"panel 1 before the link", {31, 12}, "Click on the link to open the website."},
      {"panel 2", {178, 12}, "Panel 2"},
      {"panel 3", {218, 12}, "Test"},
      {"panel 4", {258, 12}, "Test"},
      {"panel 7", {600, 12}, "Test"},
  };
  for (const TCase& c : cases) EXPECT_EQ(HintAt(bar, c.At), c.Hint) << c.Where;
}

TEST_F(Form1Test, PictureOfTheWholeForm) {
  // The picture contains the lock key and clock panels, so the key state set here and the pinned
  // time are part of what the reference shows.
  keys.NumLock = true;
  TForm1& form = CreateShown();
  // Checked first because a tick would change the blinking text and make the comparison fail for a
  // reason hard to see in the picture.
  ASSERT_EQ(form.GlimraBar1->TickCount(), 0) << "the blinking word is in its hidden phase";
  EXPECT_TRUE(test::MatchesReference(form.GrabImage(), "quorbel-form"));
}

}  // namespace
}  // namespace glimra
