/*
 * Checks a collection of status bar panels through a recording bar that turns every layout or
 * repaint request into a short string. A test changes panels, takes the log and compares it
 * exactly, so the number, the order and the kind of reports all count, along with the widths at
 * that moment. Set-up steps report as well, so the log has to be emptied before the action under
 * test. The later tests write a bar to its text form and read it back, which needs the recording
 * bar to be registered as a class first.
 */
#include "glimra/statusbar/GlimraPanels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/FormWriter.h"

namespace glimra {
namespace {

// Stands in for the bar: owns the panels and writes down every report, with
// the widths the panels have when it arrives.
class TRecordingBar : public TComponent, public TPanelSync {
 public:
  // Hands itself to the collection twice, once as owner and once as receiver of the reports.
  explicit TRecordingBar(TComponent* AOwner) : TComponent(AOwner), Panels(this, this) {}
  std::string ClassName() const override { return "TRecordingBar"; }

  // A flag's word appears only when the flag is set, so an expected "all parts [50,50]" also
  // asserts that PushText was false. Widths are read during the call, which shows whether the
  // report came before or after the change; an empty collection gives "[]".
  void SyncPanels(bool UpdateParts, bool PushText) override {
    std::string widths;
    for (std::int32_t i = 0; i < Panels.Count(); ++i)
      widths += (i ? "," : "") + std::to_string(Panels.Items(i)->Width());
    sink->push_back("all " + std::string(UpdateParts ? "parts " : "") + (PushText ? "push " : "") +
                    "[" + widths + "]");
  }
  void SyncPanel(std::int32_t Index, bool PushText) override {
    sink->push_back("panel " + std::to_string(Index) + (PushText ? " push" : ""));
  }
  // Empties the log as it returns it, so each check sees only what came after the previous Take.
  // It reads reports, not whatever sink points to.
  std::vector<std::string> Take() { return std::exchange(reports, {}); }

  std::vector<std::string> reports;
  // Reports go through this pointer so that a test can send them to a log that outlives the bar.
  // It and reports are declared before Panels because members are built in this order and
  // destroyed in reverse: both exist for as long as the collection can report.
  std::vector<std::string>* sink = &reports;
  TGlimraPanels Panels;
};

// The function-local static makes the registration run once per process, however many tests call
// this. The accessor returns the bar's own collection by reference, so reading a description fills
// that collection in place.
void RegisterRecordingBar() {
  static const bool done =
      RegisterClass("TRecordingBar", "TComponent",
                    TPropertyList<TRecordingBar>().Collection(
                        "Panels", [](TRecordingBar& b) -> TCollection& { return b.Panels; }));
  (void)done;
}

using Reports = std::vector<std::string>;

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) bar.Panels.Add();
    // Drops the reports of the three Adds, so a test body starts with an empty log and three
    // panels of width 50.
    bar.Take();
  }
  TGlimraPanel& Panel(int i) { return *bar.Panels.Items(i); }
  TRecordingBar bar{nullptr};
};

TEST_F(PanelTest, ANewPanelStartsWithTheInitialValues) {
  const TGlimraPanel& p = bar.Panels.Add();
  EXPECT_EQ(p.Style(), psHTML);
  EXPECT_EQ(p.Width(), 50);
  EXPECT_EQ(p.Bevel(), pbLowered);
  EXPECT_EQ(p.Alignment(), taLeftJustify);
  EXPECT_TRUE(p.ParentBiDiMode());
  EXPECT_EQ(p.Text(), "");
  EXPECT_EQ(p.Hint(), "");
  EXPECT_EQ(p.TimeFormat(), "hh:mm:ss");
  EXPECT_EQ(p.DateFormat(), "mm/dd/yyyy");
  EXPECT_FALSE(p.TextPending());
  const TProgressStyle& g = p.Progress();
  // System colours have the top bit set, which makes the literal unsigned, hence the cast. The
  // streaming test below shows these three written as clHighlight, clBtnFace and clHighlightText.
  EXPECT_EQ(g.Color(), static_cast<TColor>(0x8000000D));
  EXPECT_EQ(g.BackGround(), static_cast<TColor>(0x8000000F));
  EXPECT_EQ(g.TextColor(), static_cast<TColor>(0x8000000E));
  EXPECT_EQ(g.Indication(), piPercentage);
  EXPECT_EQ(g.Min(), 0);
  EXPECT_EQ(g.Max(), 100);
  EXPECT_EQ(g.Position(), 0);
}

// Each operation reports once, after the collection has changed. Widths go from [30,50,50] to
// [30,50,50,50] with the Add, then to [50,50,50] when the panel of width 30 is deleted.
TEST_F(PanelTest, AddingAndDeletingLayOutAgainWithTheNewPanelsWidth) {
  Panel(0).SetWidth(30);
  bar.Take();
  bar.Panels.Add();
  bar.Panels.Delete(0);
  EXPECT_EQ(bar.Take(), (Reports{"all parts [30,50,50,50]", "all parts [50,50,50]"}));
}

// Pins down three behaviours. Text, width, alignment, bevel and style stay silent when the value
// is unchanged; a new width lays out the whole bar, while the other four report one panel. Hint,
// both formats and the progress values ask for a full layout even when nothing changed.
// ParentBiDiMode reports nothing even when it does change.
TEST_F(PanelTest, EachSetterReportsWhatItChanged) {
  struct Case {
    const char* what;
    std::function<void(TGlimraPanel&)> act;
    Reports expected;
  };
  // Every case acts on panel 1, hence "panel 1". The full report assumes untouched widths, so the
  // width case spells out its own list, where -5 shows that a negative width is stored as given.
  const Reports none, mine{"panel 1"}, all{"all parts [50,50,50]"};
  // Belongs to no collection and only supplies a progress object to copy from. The last case
  // captures it by reference, so it has to outlive the loop.
  TGlimraPanel other;
  const Case cases[] = {
      {"same text", [](TGlimraPanel& p) { p.SetText(""); }, none},
      {"text", [](TGlimraPanel& p) { p.SetText("a"); }, mine},
      {"same width", [](TGlimraPanel& p) { p.SetWidth(50); }, none},
      {"width", [](TGlimraPanel& p) { p.SetWidth(-5); }, {"all parts [50,-5,50]"}},
      {"same alignment", [](TGlimraPanel& p) { p.SetAlignment(taLeftJustify); }, none},
      {"alignment", [](TGlimraPanel& p) { p.SetAlignment(taCenter); }, mine},
      {"same bevel", [](TGlimraPanel& p) { p.SetBevel(pbLowered); }, none},
      {"bevel", [](TGlimraPanel& p) { p.SetBevel(pbRaised); }, mine},
      {"same style", [](TGlimraPanel& p) { p.SetStyle(psHTML); }, none},
      {"style", [](TGlimraPanel& p) { p.SetStyle(psProgress); }, mine},
      {"bidi", [](TGlimraPanel& p) { p.SetParentBiDiMode(false); }, none},
      {"same hint", [](TGlimraPanel& p) { p.SetHint(""); }, all},
      {"same date format", [](TGlimraPanel& p) { p.SetDateFormat("mm/dd/yyyy"); }, all},
      {"same time format", [](TGlimraPanel& p) { p.SetTimeFormat("hh:mm:ss"); }, all},
      {"same position", [](TGlimraPanel& p) { p.Progress().SetPosition(0); }, all},
      {"min above max", [](TGlimraPanel& p) { p.Progress().SetMin(200); }, all},
      {"progress colours",
       [](TGlimraPanel& p) {
         p.Progress().SetColor(clRed);
         p.Progress().SetBackGround(clRed);
         p.Progress().SetTextColor(clRed);
       },
       {all[0], all[0], all[0]}},
      {"indication and max",
       [](TGlimraPanel& p) {
         p.Progress().SetIndication(piNone);
         p.Progress().SetMax(5);
       },
       {all[0], all[0]}},
      {"progress object", [&](TGlimraPanel& p) { p.SetProgress(&other.Progress()); }, all},
  };
  for (const Case& c : cases) {
    // A new bar for each case keeps the "same value" cases true: they rely on panel 1 still having
    // its initial values.
    TRecordingBar fresh(nullptr);
    for (int i = 0; i < 3; ++i) fresh.Panels.Add();
    fresh.Take();
    c.act(*fresh.Panels.Items(1));
    EXPECT_EQ(fresh.Take(), c.expected) << c.what;
  }
}

TEST_F(PanelTest, TextComparesCaseSensitively) {
  Panel(2).SetText("abc");
  bar.Take();
  Panel(2).SetText("abc");
  // Differs from the stored text only in case, and is the one call of the two that reports.
  Panel(2).SetText("ABC");
  EXPECT_EQ(bar.Take(), Reports{"panel 2"});
}

// On their own these calls would give "panel 0" and three or more full reports. Inside the bracket
// they are held back and merged into a single full layout, even though one of them concerned only
// one panel. The widths are those at EndUpdate, so the added panel is included.
TEST_F(PanelTest, ReportsInsideAnUpdateBracketBecomeOne) {
  bar.Panels.BeginUpdate();
  Panel(0).SetText("x");
  Panel(1).SetWidth(10);
  Panel(2).Progress().SetPosition(3);
  bar.Panels.Add();
  EXPECT_EQ(bar.Take(), Reports{});
  bar.Panels.EndUpdate();
  EXPECT_EQ(bar.Take(), Reports{"all parts [50,10,50,50]"});
}

TEST_F(PanelTest, AssigningAPanelCopiesThroughTheSettersInOrder) {
  // Not part of the bar's collection, so the setters below leave nothing in the bar's log.
  TGlimraPanel source;
  source.SetText("t");
  source.SetWidth(77);
  source.SetAlignment(taRightJustify);
  source.SetBevel(pbNone);
  source.SetStyle(psDate);
  source.SetDateFormat("yyyy");
  source.SetTimeFormat("hh");
  source.SetHint("h");
  source.SetParentBiDiMode(false);
  TProgressStyle& g = source.Progress();
  g.SetColor(clLime);
  g.SetBackGround(clWhite);
  g.SetTextColor(clBlack);
  g.SetIndication(piAbsolute);
  g.SetMin(-1);
  g.SetMax(9);
  g.SetPosition(4);

  TGlimraPanel& target = Panel(1);
  // Remembers the address to check that Assign copies values into the existing progress object
  // instead of replacing it; references to it stay valid.
  const TProgressStyle* ownProgress = &target.Progress();
  target.Assign(&source);
  // Text reports panel 1, width the full layout with 77 already stored, then alignment, bevel and
  // style one panel each. Four values remain (both formats, hint and progress) but three full
  // reports follow, so do not count on one report per value. Equal strings cannot show the order
  // within a group.
  EXPECT_EQ(bar.Take(),
            (Reports{"panel 1", "all parts [50,77,50]", "panel 1", "panel 1", "panel 1",
                     "all parts [50,77,50]", "all parts [50,77,50]", "all parts [50,77,50]"}));
  EXPECT_EQ(target.Text(), "t");
  EXPECT_EQ(target.Width(), 77);
  EXPECT_EQ(target.Alignment(), taRightJustify);
  EXPECT_EQ(target.Bevel(), pbNone);
  EXPECT_EQ(target.Style(), psDate);
  EXPECT_EQ(target.DateFormat(), "yyyy");
  EXPECT_EQ(target.TimeFormat(), "hh");
  EXPECT_EQ(target.Hint(), "h");
  // The source has False here, but Assign does not copy this property, so the target keeps its own
  // value.
  EXPECT_TRUE(target.ParentBiDiMode());
  EXPECT_EQ(&target.Progress(), ownProgress);
  const TProgressStyle& t = target.Progress();
  EXPECT_EQ((std::vector<std::int32_t>{t.Color(), t.BackGround(), t.TextColor(), t.Indication(),
                                       t.Min(), t.Max(), t.Position()}),
            (std::vector<std::int32_t>{clLime, clWhite, clBlack, piAbsolute, -1, 9, 4}));
}

// The message names the source's class, or "nil", and then the target's class. Besides the
// exception, each case checks that text and position survive and that nothing was reported, so the
// type check must come before any setter runs.
TEST_F(PanelTest, AssigningFromAnythingElseRaisesBeforeStoring) {
  struct Case {
    const char* what;
    std::function<void(TGlimraPanel&)> act;
    const char* message;
  };
  TGlimraPanel other;
  const Case cases[] = {
      {"nil panel", [](TGlimraPanel& p) { p.Assign(nullptr); },
       "Cannot assign a nil to a TGlimraPanel"},
      {"progress into panel", [&](TGlimraPanel& p) { p.Assign(&other.Progress()); },
       "Cannot assign a TProgressStyle to a TGlimraPanel"},
      {"nil progress", [](TGlimraPanel& p) { p.SetProgress(nullptr); },
       "Cannot assign a nil to a TProgressStyle"},
      {"panel into progress", [&](TGlimraPanel& p) { p.Progress().Assign(&other); },
       "Cannot assign a TGlimraPanel to a TProgressStyle"},
  };
  // Values other than the initial ones, so that a partial copy or a reset would show.
  Panel(0).SetText("kept");
  Panel(0).Progress().SetPosition(7);
  bar.Take();
  for (const Case& c : cases) {
    try {
      c.act(Panel(0));
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.what;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(Panel(0).Text(), "kept");
    EXPECT_EQ(Panel(0).Progress().Position(), 7);
    EXPECT_EQ(bar.Take(), Reports{}) << c.what;
  }
}

TEST_F(PanelTest, AssigningACollectionCopiesEveryPanelWithOneReport) {
  TGlimraPanels source(nullptr, nullptr);
  for (int i = 0; i < 3; ++i) {
    TGlimraPanel& p = source.Add();
    p.SetText("p" + std::to_string(i));
    p.SetWidth(10 * (i + 1));
    // The offset gives the three panels the style values 3, 4 and 5, each different from its
    // neighbours.
    p.SetStyle(static_cast<TGlimraPanelStyle>(i + 3));
    p.SetParentBiDiMode(false);
    p.Progress().SetPosition(i);
  }
  bar.Panels.Items(0)->SetText("old");
  // Makes the target one panel longer than the source, so Assign has to shrink it from 4 to 3 as
  // well as overwrite "old".
  bar.Panels.Add();
  bar.Take();
  bar.Panels.Assign(&source);
  EXPECT_EQ(bar.Take(), Reports{"all parts [10,20,30]"});
  ASSERT_EQ(bar.Panels.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const TGlimraPanel& p = *bar.Panels.Items(i);
    EXPECT_EQ(p.Text(), "p" + std::to_string(i));
    EXPECT_EQ(p.Style(), static_cast<TGlimraPanelStyle>(i + 3));
    EXPECT_EQ(p.Progress().Position(), i);
    EXPECT_TRUE(p.ParentBiDiMode());
    // The copies belong to the target collection; the source keeps its own panels.
    EXPECT_EQ(p.Collection(), &bar.Panels);
  }
}

TEST_F(PanelTest, ItemsOutsideTheCollectionRaiseTheListError) {
  try {
    // With three panels the valid indexes are 0 to 2, so 3 is the first one past the end. The
    // message carries the rejected index.
    bar.Panels.Items(3);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (3)");
  }
  EXPECT_THROW(bar.Panels.Items(-1), EListError);
}

TEST_F(PanelTest, DisplayNameIsTheTextOrTheClassName) {
  EXPECT_EQ(Panel(0).GetDisplayName(), "TGlimraPanel");
  Panel(0).SetText("abc");
  EXPECT_EQ(Panel(0).GetDisplayName(), "abc");
}

TEST(Panels, DestroyingTheCollectionReportsNothing) {
  auto bar = std::make_unique<TRecordingBar>(nullptr);
  bar->Panels.Add().Progress().SetPosition(1);
  bar->Panels.Add();
  bar->Take();
  bar->Panels.Clear();
  // Clearing two panels gives one report, sent when the collection is already empty.
  EXPECT_EQ(bar->Take(), Reports{"all parts []"});
  // Leaves a panel in place so that the destructor has something to remove.
  bar->Panels.Add();
  Reports late;
  // The bar's own log dies with the bar, so anything reported during destruction is caught in a
  // local one. The reset must come before the end of the scope, because late is declared after bar
  // and would be destroyed first.
  bar->sink = &late;
  bar.reset();
  EXPECT_EQ(late, Reports{});
}

// The path is built from the bar's name, the property name and the panel's index. The reference p
// is used again after a second Add, so a panel has to keep its address while the collection grows.
TEST(Panels, NamePathAndOwnerLeadToTheBar) {
  TRecordingBar bar(nullptr);
  bar.SetName("GlimraBar1");
  TGlimraPanel& p = bar.Panels.Add();
  bar.Panels.Add();
  EXPECT_EQ(bar.Panels.GetOwner(), &bar);
  EXPECT_EQ(bar.Panels.Items(1)->GetNamePath(), "GlimraBar1.Panels[1]");
  EXPECT_EQ(p.GetOwner(), &bar.Panels);
}

// ---------------------------------------------------------------- streaming

class PanelStreamingTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterRecordingBar(); }
};

void ExpectSamePanels(const TGlimraPanels& a, const TGlimraPanels& b) {
  // Stops this helper before it indexes past the shorter collection. A fatal assertion returns
  // only from the helper, so the calling test carries on.
  ASSERT_EQ(a.Count(), b.Count());
  for (std::int32_t i = 0; i < a.Count(); ++i) {
    const TGlimraPanel& x = *a.Items(i);
    const TGlimraPanel& y = *b.Items(i);
    // Adds the panel index to failure messages, which would otherwise not tell which panel
    // differed.
    SCOPED_TRACE(i);
    EXPECT_EQ(x.Alignment(), y.Alignment());
    EXPECT_EQ(x.Bevel(), y.Bevel());
    EXPECT_EQ(x.ParentBiDiMode(), y.ParentBiDiMode());
    EXPECT_EQ(x.Style(), y.Style());
    EXPECT_EQ(x.Text(), y.Text());
    EXPECT_EQ(x.Width(), y.Width());
    EXPECT_EQ(x.DateFormat(), y.DateFormat());
    EXPECT_EQ(x.TimeFormat(), y.TimeFormat());
    EXPECT_EQ(x.Hint(), y.Hint());
    const TProgressStyle& g = x.Progress();
    const TProgressStyle& h = y.Progress();
    EXPECT_EQ((std::vector<std::int32_t>{g.Color(), g.BackGround(), g.TextColor(), g.Indication(),
                                         g.Min(), g.Max(), g.Position()}),
              (std::vector<std::int32_t>{h.Color(), h.BackGround(), h.TextColor(), h.Indication(),
                                         h.Min(), h.Max(), h.Position()}));
  }
}

// Alignment, bevel, ParentBiDiMode and style are left out at their initial values, and so are
// empty strings. Width, the formats and the progress values have no such default: the untouched
// first panel still writes Width = 50 and Progress.Max = 100.
TEST_F(PanelStreamingTest, PanelsRoundTripAndOnlyDeclaredDefaultsAreLeftOut) {
  TRecordingBar bar(nullptr);
  bar.SetName("GlimraBar1");
  TGlimraPanel& plain = bar.Panels.Add();  // nothing but what a new panel has
  TGlimraPanel& text = bar.Panels.Add();
  text.SetStyle(psText);
  // The apostrophe must be doubled in the written text, while the # stays an ordinary character
  // inside the quotes.
  text.SetText("It's #1");
  text.SetWidth(130);
  text.SetHint("Click on the link to open the website.");
  text.SetAlignment(taCenter);
  text.SetBevel(pbRaised);
  text.SetParentBiDiMode(false);
  TGlimraPanel& progress = bar.Panels.Add();
  progress.SetStyle(psProgress);
  progress.SetDateFormat("");
  progress.Progress().SetColor(clLime);
  // A colour that is written without a name: 0x00123456 comes out as the decimal 1193046.
  progress.Progress().SetBackGround(0x00123456);
  progress.Progress().SetIndication(piAbsolute);
  progress.Progress().SetMin(-10);
  progress.Progress().SetPosition(50);
  (void)plain;

  const std::string written = WriteComponent(bar);
  EXPECT_EQ(written, R"(object GlimraBar1: TRecordingBar
  Panels = <
    item
      Width = 50
      DateFormat = 'mm/dd/yyyy'
      TimeFormat = 'hh:mm:ss'
      Progress.Color = clHighlight
      Progress.BackGround = clBtnFace
      Progress.TextColor = clHighlightText
      Progress.Indication = piPercentage
      Progress.Min = 0
      Progress.Max = 100
      Progress.Position = 0
    end
    item
      Alignment = taCenter
      Bevel = pbRaised
      ParentBiDiMode = False
      Style = psText
      Text = 'It''s #1'
      Width = 130
      DateFormat = 'mm/dd/yyyy'
      TimeFormat = 'hh:mm:ss'
      Progress.Color = clHighlight
      Progress.BackGround = clBtnFace
      Progress.TextColor = clHighlightText
      Progress.Indication = piPercentage
      Progress.Min = 0
      Progress.Max = 100
      Progress.Position = 0
      Hint = 'Click on the link to open the website.'
    end
    item
      Style = psProgress
      Width = 50
      TimeFormat = 'hh:mm:ss'
      Progress.Color = clLime
      Progress.BackGround = 1193046
      Progress.TextColor = clHighlightText
      Progress.Indication = piAbsolute
      Progress.Min = -10
      Progress.Max = 100
      Progress.Position = 50
    end>
end
)");

  // An empty DateFormat is not written, so it reads back as a new panel's.
  progress.SetDateFormat("mm/dd/yyyy");
  TRecordingBar copy(nullptr);
  ReadComponent(written, copy);
  ExpectSamePanels(copy.Panels, bar.Panels);
  EXPECT_EQ(copy.Take(), Reports{"all parts [50,130,50]"});  // one bracket for the whole collection
}

// Reads a description that gives only some properties per panel; the others must come from a new
// panel's values. The last item has no Width and therefore reads as 50.
TEST_F(PanelStreamingTest, ADescriptionOfEightPanelsReadsAsWritten) {
  const std::string description = R"(object GlimraBar1: TRecordingBar
  Panels = <
    item
      Width = 28
    end
    item
      Text = '<BODY BGCOLOR="clYellow">Written by <A href="https://example.org/">Vandr' +
        'el software</A>'
      Width = 130
      Progress.Indication = piNone
      Hint = 'Click on the link to open the website.'
    end
    item
      Style = psNumLock
      Text = 'NUM'
      Width = 40
      Progress.Indication = piNone
      Hint = 'Panel 2'
    end
    item
      Style = psCapsLock
      Width = 40
      Progress.Color = clLime
      Progress.BackGround = clWhite
      Progress.TextColor = clBlack
      Progress.Position = 50
    end
    item
      Style = psTime
      Text = '00:06:49'
      Width = 60
      Progress.Indication = piNone
    end
    item
      Style = psHTML
      Text = '<IMG src="ssys:a.htm"> A HTML document'
      Width = 120
    end
    item
      Text = 'Some <FONT color="clred"><B><BLINK>blinking</BLINK></FONT></B> text'
      Width = 120
    end
    item
      Style = psProgress
      Progress.Position = 50
    end>
end
)";
  TRecordingBar bar(nullptr);
  ReadComponent(description, bar);
  ASSERT_EQ(bar.Panels.Count(), 8);
  // The description splits this string over two lines with a +; the reader has to join the pieces
  // with nothing in between.
  EXPECT_EQ(bar.Panels.Items(1)->Text(),
            "<BODY BGCOLOR=\"clYellow\">Written by <A href=\"https://example.org/\">Vandrel "
            "software</A>");
  EXPECT_EQ(bar.Panels.Items(3)->Progress().Color(), clLime);
  EXPECT_EQ(bar.Panels.Items(5)->Style(), psHTML);
  EXPECT_EQ(bar.Panels.Items(7)->Width(), 50);
  EXPECT_EQ(bar.Panels.Items(7)->Progress().Position(), 50);

  TRecordingBar again(nullptr);
  // Compares panels rather than text, because writing does not reproduce the description: it adds
  // values such as Progress.Max and leaves out Style = psHTML, which item 5 states although it is
  // the initial style.
  ReadComponent(WriteComponent(bar), again);
  ExpectSamePanels(again.Panels, bar.Panels);
}

}  // namespace
}  // namespace glimra
