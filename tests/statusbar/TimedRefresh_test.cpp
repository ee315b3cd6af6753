// The bar's tick: clock, date and lock-key panels follow the system, and
// blinking panels are refreshed where blinking text changes state.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/DateTime.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/Keyboard.h"
#include "glimra/platform/MessageSpy.h"
#include "glimra/statusbar/GlimraBar.h"
#include "support/Pictures.h"

namespace glimra {
namespace {

// Drives the bar's timer by hand and observes the effect through a message spy. The fixture
// replaces the system clock and key state with its own members, so a test changes those, sends a
// tick and compares panel texts, the parts that were marked and the parts that were drawn. Marking
// happens during the tick, while painting waits until events are processed, and the repaint test
// looks at the two separately.
SYSTEMTIME At(WORD Hour, WORD Minute, WORD Second) {
  SYSTEMTIME t;
  t.wYear = 2001;
  t.wMonth = 3;
  t.wDay = 7;
  t.wHour = Hour;
  t.wMinute = Minute;
  t.wSecond = Second;
  return t;
}

class TickTest : public ::testing::Test {
 protected:
  TickTest() {
    form->SetBounds(0, 0, 400, 80);
    bar->SetParent(form.get());
    SetLocalTimeSource([this] { return clock; });
    SetKeyStateSource([this](int key) -> SHORT {
      ++keyReads[key];
      return key == VK_NUMLOCK && numLock ? 1 : 0;
    });
  }
  // The sources capture this fixture and are global, so they are cleared before the members they
  // read are destroyed.
  ~TickTest() override {
    SetLocalTimeSource({});
    SetKeyStateSource({});
  }

  TGlimraPanel& AddPanel(TGlimraPanelStyle Style, const std::string& Text = "") {
    TGlimraPanel& panel = bar->Panels().Add();
    panel.SetStyle(Style);
    panel.SetText(Text);
    return panel;
  }
  // Ticks once and tells how many times each panel was marked meanwhile.
  std::vector<int> Tick() {
    spy.Clear();
    SendMessageA(bar->Handle(), WM_TIMER, 111, 0);
    std::vector<int> marks(static_cast<std::size_t>(bar->Panels().Count()));
    for (const TSpiedMessage& m : spy.Received(SB_GETRECT)) ++marks.at(m.WParam);
    return marks;
  }

  SYSTEMTIME clock = At(13, 5, 9);
  bool numLock = true;
  std::map<int, int> keyReads;
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TGlimraBar* bar = new TGlimraBar(form.get());
  // The handle is looked up at each use, because the window does not exist yet when the spy is
  // built and asking for the handle would create it too early.
  TMessageSpy spy{[this] { return bar->HandleAllocated() ? bar->Handle() : nullptr; }};
};

// The tag is matched without regard to case and as a prefix, but only in formatted panels. From a
// count of 0, the sixth and eleventh ticks mark each blinking panel twice, and the eleventh brings
// the count back to 0.
TEST_F(TickTest, BlinkingPanelsAreRefreshedAtTheTicksThatChangeTheirState) {
  TGlimraPanel& blinking = AddPanel(psHTML, "a <blink>b</Blink> c");
  AddPanel(psHTML, "<BLINKER>prefix counts</BLINKER>");
  TGlimraPanel& plain = AddPanel(psText, "<BLINK>not markup</BLINK>");
  AddPanel(psHTML, "<B>no blink</B>");
  bar->HandleNeeded();
  std::vector<std::vector<int>> marks;
  for (int i = 0; i < 11; ++i) marks.push_back(Tick());
  for (int tick = 0; tick < 11; ++tick) {
    SCOPED_TRACE(tick);
    const int expected = tick == 5 || tick == 10 ? 2 : 0;
    EXPECT_EQ(marks[tick], (std::vector<int>{expected, expected, 0, 0}));
  }
  EXPECT_EQ(bar->TickCount(), 0);
  EXPECT_EQ(blinking.Text(), "a <blink>b</Blink> c");
  // The text itself is the same as before, yet it is waiting to be sent again, which is what makes
  // the panel redraw.
  EXPECT_TRUE(blinking.TextPending());
  EXPECT_EQ(plain.Text(), "<BLINK>not markup</BLINK>");
}

TEST_F(TickTest, ClockDateAndLockPanelsFollowTheSystem) {
  TGlimraPanel& time = AddPanel(psTime);
  TGlimraPanel& date = AddPanel(psDate);
  TGlimraPanel& num = AddPanel(psNumLock);
  TGlimraPanel& caps = AddPanel(psCapsLock, "stale");
  TGlimraPanel& progress = AddPanel(psProgress, "kept");
  bar->HandleNeeded();
  Tick();
  const TFormatSettings& f = FormatSettings();
  // The separators come from the format settings, so the expected texts hold whatever the locale
  // uses; the fields are padded to two digits.
  EXPECT_EQ(time.Text(), std::string("13") + f.TimeSeparator + "05" + f.TimeSeparator + "09");
  EXPECT_EQ(date.Text(), std::string("03") + f.DateSeparator + "07" + f.DateSeparator + "2001");
  EXPECT_EQ(num.Text(), "NUM");
  EXPECT_EQ(caps.Text(), "");
  EXPECT_EQ(progress.Text(), "kept");

  EXPECT_EQ(Tick(), (std::vector<int>{0, 0, 0, 0, 0})) << "nothing changed, nothing marked";
  clock = At(13, 5, 10);
  numLock = false;
  // One second later only the clock and the Num Lock panel differ from what they showed, so the
  // date, Caps Lock and progress parts stay unmarked.
  EXPECT_EQ(Tick(), (std::vector<int>{1, 0, 1, 0, 0}));
  EXPECT_EQ(num.Text(), "");
}

TEST_F(TickTest, EachLockKeyIsReadOncePerTickHoweverManyPanelsShowIt) {
  for (TGlimraPanelStyle style : {psNumLock, psCapsLock, psNumLock, psTime, psNumLock, psCapsLock})
    AddPanel(style);
  bar->HandleNeeded();
  // Reads made while the window was created must not count towards the tick.
  keyReads.clear();
  Tick();
  EXPECT_EQ(keyReads, (std::map<int, int>{{VK_NUMLOCK, 1}, {VK_CAPITAL, 1}}));
  for (int i : {0, 2, 4}) EXPECT_EQ(bar->Panels().Items(i)->Text(), "NUM");

  numLock = false;
  Tick();
  // One reading serves all panels of a tick but must not outlive it, or the panels would miss the
  // key being switched off.
  EXPECT_EQ(keyReads[VK_NUMLOCK], 2) << "read again at the next tick";
  for (int i : {0, 2, 4}) EXPECT_EQ(bar->Panels().Items(i)->Text(), "");
}

// The clock is plain text; the others draw their markup.
TEST_F(TickTest, ATickRepaintsOnlyThePartsWhoseContentChanged) {
  // A braced list is evaluated from left to right, so the panels get indexes 0 to 3 in the order
  // written and the blinking one is number 3.
  for (TGlimraPanel* panel :
       {&AddPanel(psTime), &AddPanel(psHTML, "<B>first</B>"), &AddPanel(psHTML, "<I>second</I>"),
        &AddPanel(psHTML, "x <BLINK>blinks</BLINK>")})
    panel->SetWidth(90);
  form->Show();
  QCoreApplication::processEvents();
  // What the paint after a tick draws. Laying a panel out asks for its
  // part's rectangle: the paint lays out none, not even to find links in
  // blinking text that is sent again unchanged.
  auto tick = [this](WORD second) {
    clock = At(13, 5, second);
    Tick();
    // Clearing here separates the tick's own messages from those of the paint that follows.
    spy.Clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.Count(SB_GETRECT), 0u);
    std::vector<std::int32_t> drawn;
    // Only owner-drawn parts send this message, so the clock never appears in the list, even
    // though it changes at every tick.
    for (const TSpiedMessage& m : spy.Received(CN_DRAWITEM))
      drawn.push_back(static_cast<std::int32_t>(m.DrawItem->itemID));
    return drawn;
  };
  // The tick whose refresh shows blinking text.
  constexpr std::int32_t kBlinkTick = 5;
  WORD second = 10;
  while (bar->TickCount() != kBlinkTick) EXPECT_EQ(tick(++second), std::vector<std::int32_t>{});
  EXPECT_EQ(spy.Sent(SB_SETTEXT).size(), 1u) << "only the clock's text is sent";

  // The clock and the blinking panel change; the panels between are left alone.
  EXPECT_EQ(tick(++second), std::vector<std::int32_t>{3});
  // The window's picture was built up from partial paints, while grab draws the widget in full; a
  // part wrongly left out would show as a difference.
  EXPECT_EQ(test::DifferingPixels(test::ShownPicture(*bar->Handle()->Widget()),
                                  bar->Handle()->Widget()->grab().toImage()),
            0)
      << "what a tick paints is what a whole paint gives";
}

TEST_F(TickTest, ReadingABarRefreshesItsClockBeforeAnyTick) {
  // The reader finds the bar by its class name, so the classes have to be registered first.
  RegisterGlimraBarClasses();
  TComponent root(nullptr);
  ReadComponent(R"(object Root: TComponent
  object Bar1: TGlimraBar
    Panels = <
      item
        Style = psTime
        Text = '00:06:49'
        Width = 60
      end>
  end
end
)",
                root);
  auto* read = dynamic_cast<TGlimraBar*>(root.FindComponent("Bar1"));
  ASSERT_NE(read, nullptr);
  EXPECT_NE(read->Panels().Items(0)->Text(), "00:06:49");
  EXPECT_EQ(read->Panels().Items(0)->Text().substr(0, 2), "13");
  // The count is still 0, so the new text came from reading the bar and not from a tick.
  EXPECT_EQ(read->TickCount(), 0);
}

}  // namespace
}  // namespace glimra
