// Links in the bar's panels under scripted mouse input: which panel a position
// falls in, the hand cursor with enter and exit events, presses that open or
// report a link, and the tooltips the bar asks for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {
namespace {

// Sends mouse messages to a bar on a real form and checks what comes back: the panel index, the
// anchor under a point, the logged events, the cursor and the tooltip. The fixture's helpers turn
// a panel index into client points by asking the bar for its parts, and Move and Press send those
// points in as window messages. The bar's handlers append to one event list, which TakeEvents
// reads and empties. Shell openings go to a second list instead of the desktop. The opener and the
// application's hint are shared beyond one test, so the destructor resets them.
std::string Link(const std::string& Href) {
  return "<a href=\"" + Href + "\">WWWWW</a>";
}

// A bar on a form shown off the screen, with links in panels 0 to 2 (the last
// two with one href) and two plain panels. Each link starts at its panel's
// left edge and ends well before the right one, so a point near either edge
// is on or off the link whatever the font.
class AnchorsTest : public ::testing::Test {
 protected:
  // The order matters: the panels are filled and the form shown and painted before any handler is
  // attached, so whatever the setup raises stays out of the event list and a test starts with an
  // empty one.
  AnchorsTest() {
    form->SetBounds(0, 0, 600, 90);
    bar->SetParent(form.get());
    bar->SetSizeGrip(false);
    bar->SetHeight(40);
    bar->SetHint("bar hint|long bar hint");
    bar->SetShowHint(true);
    AddPanel(100, psHTML, Link("https://example.org/a"), "zero hint");
    AddPanel(100, psHTML, Link("page-b"), "");
    AddPanel(100, psHTML, Link("page-b"), "two hint|long");
    AddPanel(100, psText, "plain", "plain hint");
    AddPanel(100, psText, "bare", "");
    form->Show();
    bar->HandleNeeded();
    // A paint gives the bar's canvas the font the hit test measures with.
    form->GrabImage();
    QCoreApplication::processEvents();

    // Returning true reports the request as handled. The previous opener is kept because this
    // lambda captures the fixture and must not stay installed after it is gone.
    previousOpener = SetShellOpenHandler([this](const TShellOpenRequest& r) {
      opened.push_back(r);
      return true;
    });
    bar->OnAnchorEnter = [this](TObject* s, const std::string& a) { Log(s, "enter " + a); };
    bar->OnAnchorExit = [this](TObject* s, const std::string& a) { Log(s, "exit " + a); };
    bar->OnAnchorClick = [this](TObject* s, const std::string& a) { Log(s, "click " + a); };
    bar->OnMouseMove = [this](TObject* s, TShiftState, int, int) { Log(s, "move"); };
    bar->OnMouseDown = [this](TObject* s, TMouseButton, TShiftState, int, int) { Log(s, "down"); };
  }
  // The body runs before the members are destroyed, so the opener is put back and the hint
  // cancelled while the form and bar still exist.
  ~AnchorsTest() override {
    SetShellOpenHandler(previousOpener);
    Application->CancelHint();
  }

  void AddPanel(std::int32_t Width, TGlimraPanelStyle Style, const std::string& Text,
                const std::string& Hint) {
    TGlimraPanel& panel = bar->Panels().Add();
    panel.SetWidth(Width);
    panel.SetStyle(Style);
    panel.SetText(Text);
    panel.SetHint(Hint);
  }
  // Each handler logs through here, so the sender is checked on every event, and a wrong one is
  // reported with the event's text.
  void Log(TObject* Sender, const std::string& What) {
    EXPECT_EQ(Sender, bar) << What;
    events.push_back(What);
  }
  // Leaves the list empty, so successive calls within a test see just the events raised since the
  // last one.
  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

  // Asks the window rather than adding up panel widths, so the points follow the real layout,
  // borders and gaps included.
  TRect Part(std::int32_t Index) {
    TRect r;
    SendMessageA(bar->Handle(), SB_GETRECT, static_cast<WPARAM>(Index),
                 reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Seven pixels below the top of part 0 falls on the first line of text. The parts share one row,
  // so the same height serves for the other panels.
  std::int32_t LineY() { return Part(0).Top + 7; }
  TPoint OnLink(std::int32_t Panel) { return TPoint{Part(Panel).Left + 5, LineY()}; }
  TPoint OffLink(std::int32_t Panel) { return TPoint{Part(Panel).Right - 3, LineY()}; }
  // Part edges count as inside, so Right itself would still hit panel 0; one pixel further is the
  // space before panel 1.
  TPoint Gap() { return TPoint{Part(0).Right + 1, LineY()}; }

  void Move(TPoint P) { SendMessageA(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(P.x, P.y)); }
  void Press(TPoint P, UINT Message = WM_LBUTTONDOWN, WPARAM Keys = MK_LBUTTON) {
    SendMessageA(bar->Handle(), Message, Keys, MAKELPARAM(P.x, P.y));
    // A left press or double click is followed by its release, making a whole click. The other
    // buttons send the press alone, so a test using them sees what the press does by itself.
    if (Message == WM_LBUTTONDOWN || Message == WM_LBUTTONDBLCLK)
      SendMessageA(bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(P.x, P.y));
  }
  // Shows the tooltip the bar would give at P, as a rest of the pointer does.
  bool RestAt(TPoint P) {
    // The point is passed twice, in the bar's client coordinates and in screen coordinates. The
    // result is false when there is no text to show.
    return Application->ActivateHint(bar->Handle(), P, bar->ClientToScreen(P));
  }

  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  // Owned by the form, which deletes it, hence the raw pointer. The form must stay declared above
  // it, since members are initialised in that order.
  TGlimraBar* bar = new TGlimraBar(form.get());
  std::vector<std::string> events;
  std::vector<TShellOpenRequest> opened;
  TShellOpenHandler previousOpener;
};

using Events = std::vector<std::string>;

// ---------------------------------------------------------------- panels

// Answers SB_GETRECT from a table, so that edges can be put anywhere; a part
// without an entry is not answered, as the native window does for a part it
// does not have.
class TTablePartsBar : public TGlimraBar {
 public:
  explicit TTablePartsBar(TComponent* AOwner) : TGlimraBar(AOwner) {
    // Registers the table lookup for this message, so when the bar asks itself for a part's
    // rectangle the answer comes from Rects.
    MessageHandler(SB_GETRECT, &TTablePartsBar::GetRect);
  }
  std::vector<std::optional<TRect>> Rects;

 private:
  void GetRect(TMessage& Message) {
    // The result is set to false first, so that an index past the table or an empty entry returns
    // with the caller's rectangle untouched and the message marked as unanswered.
    Message.Result = false;
    if (Message.WParam >= Rects.size() || !Rects[Message.WParam]) return;
    *reinterpret_cast<TRect*>(Message.LParam) = *Rects[Message.WParam];
    Message.Result = true;
  }
};

TEST(PanelAtXTest, EdgesAreInclusiveAndTheLowerIndexWins) {
  struct Case {
    const char* name;
    std::vector<std::optional<TRect>> rects;
    std::int32_t x;
    std::int32_t panel;
  };
  // The two rectangles leave column 31 free: 30 still belongs to the first and 32 already to the
  // second, so x = 31 gives -1. Where two parts share column 50, the search from the lower index
  // gives 0.
  const TRect first{2, 2, 30, 19};
  const TRect second{32, 2, 162, 19};
  const Case cases[] = {
      {"left of the first", {first, second}, 1, -1},
      {"first's left edge", {first, second}, 2, 0},
      {"first's right edge", {first, second}, 30, 0},
      {"between the two", {first, second}, 31, -1},
      {"second's left edge", {first, second}, 32, 1},
      {"second's right edge", {first, second}, 162, 1},
      {"past the last", {first, second}, 163, -1},
      {"a shared edge", {TRect{0, 0, 50, 19}, TRect{50, 0, 100, 19}}, 50, 0},
      {"a part without a rectangle", {std::nullopt, TRect{10, 0, 20, 19}}, 0, -1},
      {"the part after one without", {std::nullopt, TRect{10, 0, 20, 19}}, 10, 1},
  };
  TForm form(nullptr);
  auto* bar = new TTablePartsBar(&form);
  bar->SetParent(&form);
  // Asked before HandleNeeded on purpose: the lookup must answer -1 without creating the window as
  // a side effect.
  EXPECT_EQ(bar->PanelAtX(5), -1) << "no window, no parts";
  EXPECT_FALSE(bar->HandleAllocated()) << "asking makes no window";
  bar->HandleNeeded();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bar gets as many panels as the case has rectangles, so the lookup can reach each entry,
    // including those that are not answered.
    bar->Panels().Clear();
    for (std::size_t i = 0; i < c.rects.size(); ++i) bar->Panels().Add();
    bar->Rects = c.rects;
    EXPECT_EQ(bar->PanelAtX(c.x), c.panel);
  }
}

TEST_F(AnchorsTest, TheLinkUnderAPointIsFoundInThePanelsPart) {
  EXPECT_EQ(bar->AnchorAtPoint(OnLink(0).x, LineY()), "https://example.org/a");
  EXPECT_EQ(bar->AnchorAtPoint(OnLink(1).x, LineY()), "page-b");
  EXPECT_EQ(bar->AnchorAtPoint(OffLink(0).x, LineY()), "") << "past the link's text";
  // Still inside panel 0 horizontally, but under the text, so the vertical position counts as well
  // as the panel.
  EXPECT_EQ(bar->AnchorAtPoint(OnLink(0).x, Part(0).Bottom - 2), "") << "below its line";
  EXPECT_EQ(bar->AnchorAtPoint(Gap().x, LineY()), "") << "between parts";
  // The hit test reads the text whatever the style, as the renderer lays it out.
  bar->Panels().Items(3)->SetText(Link("in-plain"));
  EXPECT_EQ(bar->AnchorAtPoint(OnLink(3).x, LineY()), "in-plain");
  // Where the link was measured, before its line was aligned, is no hit.
  bar->Panels().Items(1)->SetText("<p align=\"right\">" + Link("right-side"));
  EXPECT_EQ(bar->AnchorAtPoint(OnLink(1).x, LineY()), "");
  // With the paragraph aligned right, the link ends at the panel's right edge, so the two points
  // swap roles: the left one misses and the right one hits.
  EXPECT_EQ(bar->AnchorAtPoint(OffLink(1).x, LineY()), "right-side");
}

TEST_F(AnchorsTest, PanelsPastThePartsAreNeverHit) {
  // Index 255 would name the simple part, which spans the whole bar.
  while (bar->Panels().Count() < 256) AddPanel(1, psHTML, Link("past"), "");
  // The gap lies in no real part, so any index other than -1 here would come from a panel that has
  // no part of its own.
  EXPECT_EQ(bar->PanelAtX(Gap().x), -1);
  EXPECT_EQ(bar->AnchorAtPoint(Gap().x, LineY()), "");
}

// ---------------------------------------------------------------- hovering

TEST_F(AnchorsTest, HoveringRaisesEnterOnceAndExitWithAnEmptyAnchor) {
  struct Step {
    const char* name;
    TPoint at;
    Events events;
    TCursor cursor;
  };
  // The steps build on each other: the bar remembers the last link and cursor, so reordering them
  // changes the expected events. Links are told apart by href, not by panel, which is why going
  // from panel 1 to panel 2 raises nothing. Going from A to B raises an enter with no exit
  // between.
  const Step script[] = {
      {"off any link", OffLink(0), {"move"}, crDefault},
      {"onto link A", OnLink(0), {"enter https://example.org/a", "move"}, crHandPoint},
      {"further over A", TPoint{OnLink(0).x + 3, LineY() + 1}, {"move"}, crHandPoint},
      {"straight onto B", OnLink(1), {"enter page-b", "move"}, crHandPoint},
      {"onto another link to B", OnLink(2), {"move"}, crHandPoint},
      {"off the link", OffLink(2), {"exit ", "move"}, crDefault},
      {"between panels", Gap(), {"move"}, crDefault},
      {"back onto B", OnLink(2), {"enter page-b", "move"}, crHandPoint},
      {"onto a plain panel", OnLink(3), {"exit ", "move"}, crDefault},
  };
  for (const Step& s : script) {
    SCOPED_TRACE(s.name);
    Move(s.at);
    // Enter and exit are expected ahead of the move event, so a move handler already runs with the
    // new link and cursor in place.
    EXPECT_EQ(TakeEvents(), s.events);
    EXPECT_EQ(bar->Cursor(), s.cursor);
  }
}

TEST_F(AnchorsTest, ACursorOfTheApplicationsOwnIsLeftAloneOffLinks) {
  Move(OnLink(1));
  Move(OffLink(1));
  TakeEvents();
  // Set after the exit has restored the default cursor, so the bar is off any link when the
  // application chooses its own.
  bar->SetCursor(crIBeam);
  Move(OffLink(0));
  EXPECT_EQ(TakeEvents(), Events{"move"});
  EXPECT_EQ(bar->Cursor(), crIBeam);
  // The href entered last is remembered past the exit. With the default cursor a return to it
  // raises enter again, as the hovering script shows; with another cursor it raises nothing and
  // the cursor stays. A different href, as in panel 0 below, raises enter and brings the hand
  // back.
  Move(OnLink(1));
  EXPECT_EQ(TakeEvents(), Events{"move"}) << "the link entered last";
  EXPECT_EQ(bar->Cursor(), crIBeam);
  Move(OnLink(0));
  EXPECT_EQ(TakeEvents(), (Events{"enter https://example.org/a", "move"}));
  EXPECT_EQ(bar->Cursor(), crHandPoint);
}

TEST_F(AnchorsTest, LeavingTheBarOverALinkKeepsTheHandUntilTheNextMove) {
  Move(OnLink(0));
  // The leave message changes neither the cursor nor the remembered link, so the exit event comes
  // only with a later move that is off the link.
  SendMessageA(bar->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(bar->Cursor(), crHandPoint);
  TakeEvents();
  Move(OnLink(0));
  EXPECT_EQ(TakeEvents(), Events{"move"}) << "still the same link";
  Move(OffLink(0));
  EXPECT_EQ(TakeEvents(), (Events{"exit ", "move"}));
}

TEST_F(AnchorsTest, AnotherPanelOrNoneCancelsTheTooltip) {
  const TPoint afterPlain{Part(3).Right + 1, LineY()};
  // The move before the first tooltip makes panel 3 the current one; without it the next move
  // would itself count as a change of panel and cancel the hint.
  Move(OffLink(3));
  ASSERT_TRUE(RestAt(OffLink(3)));
  Move(TPoint{OffLink(3).x - 20, LineY()});
  EXPECT_TRUE(Application->CurrentHint()) << "the same panel";
  Move(OffLink(4));
  EXPECT_FALSE(Application->CurrentHint()) << "the next panel";
  ASSERT_TRUE(RestAt(OffLink(4)));
  Move(afterPlain);
  EXPECT_FALSE(Application->CurrentHint()) << "between panels";
  ASSERT_TRUE(RestAt(afterPlain));
  Move(TPoint{afterPlain.x, LineY() + 2});
  EXPECT_TRUE(Application->CurrentHint()) << "still between panels";
  // Both gaps give the panel index -1, so moving from the one after panel 3 to the one after panel
  // 0 is no change, although the pointer crosses most of the bar.
  Move(Gap());
  EXPECT_TRUE(Application->CurrentHint()) << "another gap is no other panel";
}

TEST_F(AnchorsTest, EnteringALinkCancelsTheTooltipOnlyWithAnchorHints) {
  for (bool anchorHint : {false, true}) {
    SCOPED_TRACE(anchorHint);
    bar->SetAnchorHint(anchorHint);
    Move(OffLink(0));
    ASSERT_TRUE(RestAt(OffLink(0)));
    // Both points lie in panel 0, so a cancelled tooltip can only be due to the link and not to a
    // change of panel.
    Move(OnLink(0));
    EXPECT_EQ(Application->CurrentHint().has_value(), !anchorHint);
    ASSERT_TRUE(RestAt(OnLink(0)));
    Move(TPoint{OnLink(0).x + 2, LineY()});
    EXPECT_TRUE(Application->CurrentHint()) << "the same link";
  }
}

// ---------------------------------------------------------------- pressing

// Only web and mail addresses reach the desktop; every other href, whatever
// scheme or "://" it holds, is the application's.
TEST_F(AnchorsTest, APressOpensWebAndMailAddressesAndReportsEverythingElse) {
  struct Case {
    std::string href;
    bool opens;
  };
  // The web schemes match in any letter case but need the full "://", while "mailto:" matches in
  // lower case only. Both must stand at the very start, so a leading space or a letter in front
  // sends the href to the application instead.
  const Case cases[] = {
      {"https://example.org/a?b=1", true},
      {"http://example.org/", true},
      {"HTTPS://X", true},
      {"hTtP://example.org/", true},
      {"mailto:someone@example.org", true},
      {"MAILTO:someone@example.org", false},
      {"file:///home/user/run.desktop", false},
      {"smb://host/share", false},
      {"ssh://host", false},
      {"ftp://files.example.org/", false},
      {"x-custom-handler://anything", false},
      {"notes.txt?://", false},
      {" https://example.org/", false},
      {"see mailto:me", false},
      {"amailto:/../../../../usr/bin/id", false},
      {"https:/not-quite", false},
      {"page-b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    bar->Panels().Items(0)->SetText(Link(c.href));
    // Openings pile up across the cases, so the list is emptied before each press for the size
    // check to hold.
    opened.clear();
    Press(OnLink(0));
    if (c.opens) {
      ASSERT_EQ(opened.size(), 1u);
      // The href is passed on as written, with its letter case and query intact.
      EXPECT_EQ(opened[0].File, c.href);
      EXPECT_EQ(opened[0].Parameters, "");
      EXPECT_EQ(opened[0].Directory, "");
      EXPECT_EQ(opened[0].Show, SW_SHOWNORMAL);
      // An opened address raises no click event, so each press on a link leads to one outcome or
      // the other.
      EXPECT_EQ(TakeEvents(), Events{"down"});
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_EQ(TakeEvents(), (Events{"down", "click " + c.href}));
    }
  }
}

TEST_F(AnchorsTest, EveryButtonAndADoubleClickActOnThePress) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM keys;
  };
  const Case cases[] = {
      {"left", WM_LBUTTONDOWN, MK_LBUTTON},
      {"right", WM_RBUTTONDOWN, MK_RBUTTON},
      {"middle", WM_MBUTTONDOWN, MK_MBUTTON},
      {"second press of a double click", WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Press(OnLink(1), c.message, c.keys);
    EXPECT_EQ(TakeEvents(), (Events{"down", "click page-b"}));
  }
  // Press already sends releases after left clicks; this one comes without a press, to show that
  // the release alone raises nothing.
  SendMessageA(bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(OnLink(1).x, OnLink(1).y));
  EXPECT_TRUE(TakeEvents().empty()) << "nothing on the release";
}

TEST_F(AnchorsTest, APressOffALinkOrWithoutAHandlerDoesNothing) {
  Press(OffLink(1));
  Press(Gap());
  // The mouse down event comes for a press anywhere on the bar, even between panels; only the
  // click needs a link.
  EXPECT_EQ(TakeEvents(), (Events{"down", "down"}));
  // With no handler set, an href that is not a web or mail address is dropped and not handed to
  // the shell instead.
  bar->OnAnchorClick = nullptr;
  Press(OnLink(1));
  EXPECT_EQ(TakeEvents(), Events{"down"});
  EXPECT_TRUE(opened.empty());
}

TEST_F(AnchorsTest, AHandlerThatChangesTheTextIsSeenByTheNextHitTest) {
  bar->OnAnchorClick = [this](TObject*, const std::string& a) {
    events.push_back("click " + a);
    // The text is replaced while the bar is still handling the press. The second press lands on
    // the same point and must find the new href, so no earlier hit result may be kept across a
    // text change.
    bar->Panels().Items(1)->SetText(Link("page-c"));
  };
  Press(OnLink(1));
  Press(OnLink(1));
  EXPECT_EQ(TakeEvents(), (Events{"down", "click page-b", "down", "click page-c"}));
}

// ---------------------------------------------------------------- tooltips

TEST_F(AnchorsTest, TheTooltipShowsThePanelsHintOrTheLinksAddress) {
  struct Case {
    const char* name;
    TPoint at;
    bool anchorHint;
    std::string text;
    bool placedAtLink;
  };
  // "as filled" means the bar left the text alone. An HTML panel's own hint counts only with
  // anchor hints on: panel 0 has "zero hint", yet with them off the text stays as filled. A plain
  // panel's hint is used either way.
  const Case cases[] = {
      {"plain panel with a hint", OffLink(3), false, "plain hint", false},
      {"plain panel with a hint, anchor hints", OffLink(3), true, "plain hint", false},
      {"plain panel without one", OffLink(4), true, "as filled", false},
      {"on a link", OnLink(0), true, "https://example.org/a", true},
      {"off the link, the panel's hint whole", OffLink(2), true, "two hint|long", false},
      {"off the link, no panel hint", OffLink(1), true, "as filled", false},
      {"no anchor hints, on a link", OnLink(0), false, "as filled", false},
      {"no anchor hints, off it", OffLink(0), false, "as filled", false},
      {"between panels", Gap(), true, "as filled", false},
  };
  // A position no real pointer would give, so an untouched value is easy to tell from one the bar
  // computed.
  const TPoint filledPos{-7, -8};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar->SetAnchorHint(c.anchorHint);
    THintInfo info;
    info.HintControl = bar;
    info.CursorPos = c.at;
    info.HintPos = filledPos;
    info.HintStr = "as filled";
    info.CursorRect = TRect{1, 2, 3, 4};
    // A result of 0 lets the hint be shown; the bar changes the record but does not suppress the
    // tooltip.
    EXPECT_EQ(bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, c.text);
    const TPoint screen = bar->ClientToScreen(c.at);
    // Only a link's address moves the tooltip, to ten pixels right of and ten above the pointer in
    // screen coordinates.
    const TPoint besideLink{screen.x + 10, screen.y - 10};
    EXPECT_EQ(info.HintPos, c.placedAtLink ? besideLink : filledPos);
    EXPECT_EQ(info.CursorRect, (TRect{1, 2, 3, 4}));
  }
}

TEST_F(AnchorsTest, TheApplicationShowsWhatTheBarLeaves) {
  bar->SetAnchorHint(true);
  ASSERT_TRUE(RestAt(OnLink(0)));
  const TPoint screen = bar->ClientToScreen(OnLink(0));
  EXPECT_EQ(Application->CurrentHint()->HintStr, "https://example.org/a");
  EXPECT_EQ(Application->CurrentHint()->HintPos, (TPoint{screen.x + 10, screen.y - 10}));
  // Panel 1 has no hint, so the application falls back to the bar's own, "bar hint|long bar hint",
  // and shows the part before the separator.
  ASSERT_TRUE(RestAt(OffLink(1)));
  EXPECT_EQ(Application->CurrentHint()->HintStr, "bar hint") << "the short part of its own";
  bar->SetHint("");
  form->SetHint("form hint");
  // With the bar's hint empty as well, the search goes on to the parent form.
  ASSERT_TRUE(RestAt(OffLink(4)));
  EXPECT_EQ(Application->CurrentHint()->HintStr, "form hint");
  bar->SetAnchorHint(false);
  form->SetHint("");
  // Panel 0 still has a hint and a link, but neither is used with anchor hints off, and the bar
  // and form now have none.
  EXPECT_FALSE(RestAt(OnLink(0))) << "nothing to show";
}

}  // namespace
}  // namespace glimra
