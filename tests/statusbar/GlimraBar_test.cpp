// The status bar control as its native window sees it: what it sends, when,
// and what it makes of the messages it keeps for itself.
#include "glimra/statusbar/GlimraBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/DeviceContext.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/FormWriter.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/MessageSpy.h"
#include "glimra/platform/SysUtils.h"
#include "support/Pictures.h"

namespace glimra {
namespace {

// Checks the bar by the messages its native window receives and by the pixels it paints. BarTest
// puts a bar on a form and leaves its window unmade, so a test can set panels first, call Create,
// then Paint, and read from the spy what was sent at each stage. DrawRequestTest skips the window
// and hands the bar single draw requests on a picture of its own. The scaling tests work on a bar
// without a form, and the streaming tests read and write bars as form text.
class BarTest : public ::testing::Test {
 protected:
  BarTest() {
    form->SetBounds(0, 0, 400, 80);
    bar->SetParent(form.get());
  }

  // HandleAllocated is asked first, so the spy gets null while there is no window and looking for
  // messages cannot be what creates one.
  HWND Window() const { return bar->HandleAllocated() ? bar->Handle() : nullptr; }
  void Create() { bar->HandleNeeded(); }
  // A real paint of the whole form, which the bar's window takes part in.
  QImage Paint() {
    // The picture is taken before the events run; what the paint left in the queue is then worked
    // off, so it does not leak into the next count of messages.
    QImage picture = form->GrabImage();
    QCoreApplication::processEvents();
    return picture;
  }
  // The panel is added first and then changed property by property, so tests that count messages
  // call this before Create or inside a TUpdateBracket.
  TGlimraPanel& AddPanel(std::int32_t Width, TGlimraPanelStyle Style = psText,
                         const std::string& Text = "") {
    TGlimraPanel& panel = bar->Panels().Add();
    panel.SetWidth(Width);
    panel.SetStyle(Style);
    panel.SetText(Text);
    return panel;
  }
  // The texts sent for one part, in order.
  std::vector<TSpiedMessage> SetTexts(UINT Part) const {
    std::vector<TSpiedMessage> result;
    // The low byte of WParam is the part and the bits above it are drawing flags, so SBT_POPOUT |
    // 1 still counts as part 1. SB_SIMPLEID is 255 and fits the same mask.
    for (const TSpiedMessage& m : spy.Received(SB_SETTEXT))
      if ((m.WParam & 0xFF) == Part) result.push_back(m);
    return result;
  }
  std::vector<UINT> Order() const {
    std::vector<UINT> order;
    // The range from SB_SETTEXT to SB_GETRECT also takes in SB_SETPARTS and SB_SIMPLE, and leaves
    // out the general window messages that creation brings.
    for (const TSpiedMessage& m : spy.Messages())
      if (m.Incoming && m.Msg >= SB_SETTEXT && m.Msg <= SB_GETRECT) order.push_back(m.Msg);
    return order;
  }

  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TGlimraBar* bar = new TGlimraBar(form.get());
  // The spy gets a way to look the window up, not a handle, so it keeps up when the bar makes its
  // window again. Declared last, it is destroyed first, while the bar it asks about still exists.
  TMessageSpy spy{[this] { return Window(); }};
};

// Align, Color, SizeGrip and UseSystemFont are left out of a written form while they hold these
// values, so a form read back relies on the constructor setting the same ones.
TEST_F(BarTest, StartsAsABottomStatusBarInButtonFace) {
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->Height(), 19);
  EXPECT_EQ(bar->Color(), clBtnFace);
  EXPECT_FALSE(bar->ParentFont());
  EXPECT_TRUE(bar->SizeGrip());
  EXPECT_TRUE(bar->UseSystemFont());
  EXPECT_EQ(bar->URLColor(), clBlue);
  EXPECT_EQ(bar->TickCount(), 0);
  const TControlStyle style = bar->ControlStyle();
  for (TControlStyleFlag f :
       {csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csAcceptsControls})
    EXPECT_TRUE(style.Contains(f)) << int(f);
  EXPECT_FALSE(style.Contains(csSetCaption));
}

TEST_F(BarTest, CreationSendsTheLayoutTheSimplePartAndStartsTheTimer) {
  AddPanel(40);
  AddPanel(60);
  bar->SetSimpleText("simple");
  bar->SetSimplePanel(true);
  EXPECT_TRUE(spy.Messages().empty()) << "nothing is sent without a window";
  Create();
  // The one SB_SETTEXT here is for the simple part. The two panels only have their rectangles
  // asked for, and their texts stay pending until a paint.
  EXPECT_EQ(Order(),
            (std::vector<UINT>{SB_SETPARTS, SB_GETRECT, SB_GETRECT, SB_SETTEXT, SB_SIMPLE}));
  ASSERT_EQ(SetTexts(SB_SIMPLEID).size(), 1u);
  EXPECT_EQ(SetTexts(SB_SIMPLEID)[0].Text, "simple");
  EXPECT_EQ(spy.Received(SB_SIMPLE).at(0).WParam, 1u);
  EXPECT_EQ(Window()->TimerIds(), std::vector<UINT_PTR>{111});
  // The interval is in milliseconds, which makes ten ticks a second.
  EXPECT_EQ(Window()->TimerInterval(111), 100);
  EXPECT_TRUE(bar->Panels().Items(0)->TextPending());
}

TEST_F(BarTest, EmptySimpleTextIsSentOnlyWhenSetLater) {
  Create();
  EXPECT_TRUE(SetTexts(SB_SIMPLEID).empty());
  EXPECT_TRUE(spy.Received(SB_SIMPLE).empty());
  bar->SetSimpleText("x");
  // An empty text is skipped at creation, when the part is empty anyway, but must be sent here
  // because the window still holds \"x\".
  bar->SetSimpleText("");
  ASSERT_EQ(SetTexts(SB_SIMPLEID).size(), 2u);
  EXPECT_EQ(SetTexts(SB_SIMPLEID)[1].Text, "");
  bar->SetSimplePanel(true);
  bar->SetSimplePanel(true);
  EXPECT_EQ(spy.Count(SB_SIMPLE), 1u);
}

TEST_F(BarTest, PartEdgesFollowTheWidths) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> edges;
  };
  // Each edge is the sum of the widths so far: 28, then 28 + 130 = 158, then 158 + 40 = 198. The
  // last part gets -1, which means up to the right border, so its width of 60 is not used.
  const Case cases[] = {
      {"no panels", {}, {-1}},
      {"one panel spans the bar", {100}, {-1}},
      {"the last width plays no part", {28, 130, 40, 60}, {28, 158, 198, -1}},
  };
  Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spy.Clear();
    {
      // The bracket folds the clearing and all the adds into one layout. Its block closes before
      // the messages are counted.
      TUpdateBracket bracket(bar->Panels());
      bar->Panels().Clear();
      for (std::int32_t w : c.widths) AddPanel(w);
    }
    ASSERT_EQ(spy.Count(SB_SETPARTS), 1u);
    EXPECT_EQ(spy.Received(SB_SETPARTS)[0].Edges, c.edges);
  }
}

TEST_F(BarTest, NoPanelsGiveOneEmptyLoweredPart) {
  Create();
  ASSERT_EQ(spy.Count(SB_SETPARTS), 1u);
  EXPECT_EQ(spy.Received(SB_SETPARTS)[0].Edges, std::vector<std::int32_t>{-1});
  // With no panel to mark as pending, this text goes out at creation and needs no paint. A WParam
  // of 0 is part 0 with the standard lowered border.
  ASSERT_EQ(SetTexts(0).size(), 1u);
  EXPECT_EQ(SetTexts(0)[0].WParam, 0u);
  EXPECT_EQ(SetTexts(0)[0].Text, "");
}

TEST_F(BarTest, OnlyTheFirst128PanelsGetParts) {
  for (int i = 0; i < 130; ++i) AddPanel(2, psText, "p" + IntToStr(i));
  Create();
  // Parts are numbered 0 to 127, so panels 128 and 129 exist in the collection but never reach the
  // window.
  EXPECT_EQ(spy.Received(SB_SETPARTS).at(0).Edges.size(), 128u);
  Paint();
  EXPECT_EQ(spy.Count(SB_SETTEXT), 128u);
  for (const TSpiedMessage& m : spy.Received(SB_SETTEXT)) EXPECT_LT(m.WParam & 0xFF, 128u);

  spy.Clear();
  bar->Panels().Items(129)->SetText("later");
  EXPECT_TRUE(bar->Panels().Items(129)->TextPending());
  EXPECT_EQ(spy.Count(SB_GETRECT), 0u) << "a panel without a part invalidates nothing";
  Paint();
  EXPECT_EQ(spy.Count(SB_SETTEXT), 0u);
}

TEST_F(BarTest, TextsGoOutAtThePaintWithFlagsAndTabs) {
  struct Case {
    TGlimraPanelStyle style;
    TGlimraPanelBevel bevel;
    TAlignment alignment;
    WPARAM flags;
    std::optional<std::string> text;  // plain parts only
  };
  // The bevel picks the border flag, and a style the bar draws itself adds SBT_OWNERDRAW and sends
  // no text, whatever its alignment. For plain parts the alignment travels as leading tabs: none
  // for left, one for centre, two for right. The third row is part 2 without borders, so its
  // WParam is 0x100 | 2 = 0x102.
  const Case cases[] = {
      {psText, pbLowered, taLeftJustify, 0, "abc"},
      {psText, pbRaised, taCenter, SBT_POPOUT, "\tabc"},
      {psTime, pbNone, taRightJustify, SBT_NOBORDERS, "\t\tabc"},
      {psHTML, pbLowered, taCenter, SBT_OWNERDRAW, std::nullopt},
      {psOwnerDraw, pbNone, taLeftJustify, SBT_OWNERDRAW | SBT_NOBORDERS, std::nullopt},
      {psProgress, pbRaised, taLeftJustify, SBT_OWNERDRAW | SBT_POPOUT, std::nullopt},
  };
  for (const Case& c : cases) {
    TGlimraPanel& p = AddPanel(50, c.style, "abc");
    p.SetBevel(c.bevel);
    p.SetAlignment(c.alignment);
  }
  Create();
  EXPECT_TRUE(spy.Received(SB_SETTEXT).empty()) << "texts wait for the paint";
  Paint();
  for (UINT i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const std::vector<TSpiedMessage> sent = SetTexts(i);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].WParam, cases[i].flags | i);
    EXPECT_EQ(sent[0].Text, cases[i].text);
    EXPECT_FALSE(bar->Panels().Items(static_cast<std::int32_t>(i))->TextPending());
  }
}

TEST_F(BarTest, TwoChangesBetweenPaintsCostOneText) {
  AddPanel(50);
  TGlimraPanel& panel = AddPanel(50);
  Create();
  Paint();
  spy.Clear();
  // A change only marks the panel and invalidates its part. The paint sends the text the panel
  // holds by then, so \"first\" never reaches the window.
  panel.SetText("first");
  panel.SetText("second");
  EXPECT_EQ(spy.Count(SB_GETRECT), 2u) << "each change invalidates the part";
  EXPECT_EQ(spy.Count(SB_SETPARTS), 0u) << "a text change keeps the layout";
  Paint();
  ASSERT_EQ(spy.Count(SB_SETTEXT), 1u);
  EXPECT_EQ(SetTexts(1).at(0).Text, "second");
  Paint();
  EXPECT_EQ(spy.Count(SB_SETTEXT), 1u) << "nothing pending, nothing sent";
}

TEST_F(BarTest, GripOnlyOnAFormAndOnlyWhenWanted) {
  Create();
  EXPECT_TRUE(Window()->Style() & SBARS_SIZEGRIP);
  EXPECT_FALSE(Window()->ClassStyle() & CS_HREDRAW);

  bar->SetSizeGrip(false);
  // The window is looked up again after each change, since a new size grip setting makes another
  // one with another style.
  EXPECT_FALSE(Window()->Style() & SBARS_SIZEGRIP);
  EXPECT_TRUE(Window()->Style() & CCS_TOP);

  // The grip depends on the direct parent: this bar has the form as its owner but stands on a
  // plain control.
  auto* holder = new TWinControl(form.get());
  holder->SetParent(form.get());
  holder->SetBounds(0, 0, 300, 40);
  auto* inner = new TGlimraBar(form.get());
  inner->SetParent(holder);
  const DWORD style = inner->Handle()->Style();
  EXPECT_FALSE(style & SBARS_SIZEGRIP) << "a control parent gives no grip";
  EXPECT_TRUE(style & CCS_TOP);
}

TEST_F(BarTest, ColourSizeGripAndSystemColoursRecreateTheWindow) {
  AddPanel(50);
  Create();
  // True if one window went and one layout was sent to its successor. Clearing the spy first keeps
  // the messages of earlier changes out of both counts.
  auto recreated = [&](const std::function<void()>& change) {
    spy.Clear();
    change();
    return spy.Count(WM_NCDESTROY) == 1 && spy.Count(SB_SETPARTS) == 1;
  };
  EXPECT_TRUE(recreated([&] { bar->SetColor(clWhite); }));
  EXPECT_TRUE(recreated([&] { bar->SetSizeGrip(false); }));
  EXPECT_TRUE(recreated([&] { bar->Perform(CM_SYSCOLORCHANGE, 0, 0); }));
  EXPECT_EQ(Window()->TimerIds(), std::vector<UINT_PTR>{111}) << "a new timer with the window";
  EXPECT_TRUE(bar->Panels().Items(0)->TextPending()) << "every panel marked again";

  spy.Clear();
  // The link colour matters only to painting, so the window stays and receives nothing.
  bar->SetURLColor(clRed);
  bar->SetSizeGrip(false);  // unchanged
  EXPECT_TRUE(spy.Messages().empty());
}

TEST_F(BarTest, PanelsTakeCopiesInOneLayout) {
  TGlimraPanels source(nullptr, nullptr);
  for (const char* text : {"a", "b", "c"}) source.Add().SetText(text);
  AddPanel(10);
  Create();
  spy.Clear();
  // The copies replace the panel that was there, which leaves three panels and not four, and they
  // are objects of the bar's own, apart from the source.
  bar->SetPanels(&source);
  EXPECT_EQ(spy.Count(SB_SETPARTS), 1u);
  ASSERT_EQ(bar->Panels().Count(), 3);
  EXPECT_EQ(bar->Panels().Items(2)->Text(), "c");
  EXPECT_NE(bar->Panels().Items(2), source.Items(2));

  TFont font;
  try {
    // The type has to be checked before the old panels are cleared, or the refused assignment
    // would cost the bar its three panels.
    bar->SetPanels(&font);
    FAIL() << "a font was taken as panels";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TFont to a TGlimraPanels");
  }
  EXPECT_EQ(bar->Panels().Count(), 3);
}

TEST_F(BarTest, StaysAtTheBottomWhenTheFormIsResized) {
  bar->SetSizeGrip(false);  // a top-aligned native window would jump to the top
  form->Show();             // hidden widgets hear of their size only when shown
  QCoreApplication::processEvents();
  spy.Clear();
  form->SetBounds(0, 0, 500, 160);
  QCoreApplication::processEvents();
  const TRect client = form->ClientRect();
  EXPECT_EQ(bar->BoundsRect(), Rect(0, client.Bottom - 19, client.Right, client.Bottom));
  // The control's own bounds and the place of the native widget are compared separately, because
  // one could be right while the other has moved.
  const QRect actual = Window()->Widget()->geometry();
  EXPECT_EQ(actual, QRect(0, client.Bottom - 19, client.Right, 19));
  EXPECT_FALSE(spy.Received(WM_SIZE).empty());
}

TEST_F(BarTest, TextLengthIsTheSimpleText) {
  AddPanel(50, psText, "a much longer panel text");
  bar->SetSimpleText("abc");
  Create();
  // The answer is 3 for \"abc\", not the 24 characters of the panel's text.
  EXPECT_EQ(SendMessageA(Window(), WM_GETTEXTLENGTH, 0, 0), 3);
}

// Drawn for twice the pixels, a file icon is the theme's larger picture, not
// the small one doubled: it has a 2 x 2 block of device pixels that is not
// one colour. The grip comes from the style at the same scale, as Qt's own
// grip does.
TEST_F(BarTest, PaintsSharplyAtTwiceThePixelRatio) {
  form->SetBounds(0, 0, 300, 60);
  bar->SetHeight(22);
  AddPanel(24, psHTML, "<img src=\"ssys:notes.txt\">");
  AddPanel(110, psHTML, "<img src=\"ssys:\"> <A href=\"x\">link</A> text");
  Paint();
  QWidget* widget = form->Handle()->Widget();
  QImage picture(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(2);
  picture.fill(Qt::white);
  widget->render(&picture);
  EXPECT_TRUE(test::MatchesReference(picture, "glimra-bar-ratio2"));

  const TPoint origin = bar->ClientToScreen(TPoint{0, 0});
  const TPoint formOrigin = form->ClientToScreen(TPoint{0, 0});
  // Takes a rectangle in the bar's coordinates and shifts it to the form's, since the form is what
  // was rendered. It answers true at the first block that is not one colour.
  const auto sharpIn = [&](TRect r) {
    r = Rect(r.Left + origin.x - formOrigin.x, r.Top + origin.y - formOrigin.y,
             r.Right + origin.x - formOrigin.x, r.Bottom + origin.y - formOrigin.y);
    // Starting at even device pixels and stepping by two makes each block exactly one logical
    // pixel. A picture that was merely doubled would fill every such block evenly.
    for (int y = 2 * r.Top; y + 1 < 2 * r.Bottom; y += 2)
      for (int x = 2 * r.Left; x + 1 < 2 * r.Right; x += 2) {
        const QRgb p = picture.pixel(x, y);
        if (picture.pixel(x + 1, y) != p || picture.pixel(x, y + 1) != p ||
            picture.pixel(x + 1, y + 1) != p)
          return true;
      }
    return false;
  };
  // Inside the border lines, which are one device pixel wide at this scale.
  TRect icon = bar->PanelRect(0);
  InflateRect(&icon, -2, -2);
  EXPECT_TRUE(sharpIn(icon)) << "the file icon is the theme's larger picture";
}

TEST_F(BarTest, TimerTicksCountElevenValues) {
  Create();
  std::vector<std::int32_t> seen;
  for (int i = 0; i < 11; ++i) {
    // Sending the message directly avoids waiting for the real timer, and as no events are
    // processed in the loop, that timer cannot add ticks of its own.
    SendMessageA(Window(), WM_TIMER, 999, 0);  // any identifier counts
    seen.push_back(bar->TickCount());
  }
  // The count runs from 0 to 10 and starts again, so the eleventh tick brings it back to 0.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
}

// The font is stored only while the system font, the desktop font and the parent font are all off;
// each is switched on in turn to show that it alone is enough. The system font and the parent font
// also exclude each other, and the one set last wins.
TEST_F(BarTest, SystemFontDecidesStreamingAndParentFont) {
  EXPECT_FALSE(bar->IsFontStored());
  bar->SetUseSystemFont(false);
  EXPECT_TRUE(bar->IsFontStored());
  bar->SetDesktopFont(true);
  EXPECT_FALSE(bar->IsFontStored());
  bar->SetDesktopFont(false);

  bar->SetParentFont(true);
  EXPECT_FALSE(bar->IsFontStored());
  bar->SetUseSystemFont(true);
  EXPECT_FALSE(bar->ParentFont()) << "switching the system font on turns the parent font off";

  bar->SetParentFont(true);
  EXPECT_FALSE(bar->UseSystemFont()) << "the parent font arriving turns the system font off";
  EXPECT_TRUE(bar->ParentFont());
}

TEST_F(BarTest, PaintsEveryKindOfPanelWithBordersAndGrip) {
  form->SetBounds(0, 0, 560, 70);
  bar->SetHeight(22);
  // The first five panels take 150 + 70 + 70 + 40 + 100 = 430 pixels; the last one runs on to the
  // right end of the bar, where the grip is.
  AddPanel(150, psHTML,
           "<BODY bgcolor=\"#C0FFFF\"><B>Bold</B>, <I>italic</I> and <A "
           "href=\"http://example.org\">a link</A>");
  AddPanel(70, psText, "centred").SetAlignment(taCenter);
  AddPanel(70, psText, "right").SetAlignment(taRightJustify);
  AddPanel(40, psOwnerDraw).SetBevel(pbRaised);
  TGlimraPanel& progress = AddPanel(100, psProgress);
  progress.Progress().SetPosition(60);
  AddPanel(60, psText, "last").SetBevel(pbNone);
  bar->OnDrawPanel = [](TGlimraBar* b, TGlimraPanel*, const TRect& r) {
    b->Canvas().Brush().SetColor(clNavy);
    TRect inner = r;
    InflateRect(&inner, -4, -3);
    b->Canvas().FillRect(inner);
  };
  // The stored picture covers the bar as a whole, so a change to any one kind of panel, to the
  // borders or to the grip shows up here.
  EXPECT_TRUE(test::MatchesReference(Paint(), "glimra-bar-panels"));
}

// Right-to-left panels start on the right; a bar that reads right to left
// starts every formatted panel there, Latin text included.
TEST_F(BarTest, PaintsRightToLeftPanels) {
  form->SetBounds(0, 0, 560, 70);
  bar->SetHeight(22);
  AddPanel(150, psHTML, "שלום <B>עולם</B>, <A href=\"x\">קישור</A> 12");
  AddPanel(150, psHTML, "مرحبا <FONT color=\"clRed\">بالعا</FONT>لم!");
  AddPanel(150, psHTML, "Ready: <B>3</B> files.");
  AddPanel(60, psText, "last");
  const QImage leftToRight = Paint();
  EXPECT_TRUE(test::MatchesReference(leftToRight, "glimra-bar-right-to-left"));
  bar->SetRightToLeftReading(true);
  EXPECT_TRUE(test::MatchesReference(Paint(), "glimra-bar-reading-right-to-left"));
  bar->SetRightToLeftReading(false);
  // Switching the reading order back must give the first picture again exactly, with nothing kept
  // from the pass in between.
  EXPECT_EQ(Paint(), leftToRight);
}

class LoadingBar : public TGlimraBar {
 public:
  using TGlimraBar::TGlimraBar;
  // Opens the component's loading state to the tests, so that scaling during the reading of a form
  // can be tried without reading one.
  void SetLoading(bool On) { SetComponentState(csLoading, On); }
};

TEST(BarScaling, WhileReadingTheSystemFontMovesOnlyTheTop) {
  struct Case {
    bool loading, systemFont;
    TRect bounds;
    std::int32_t fontHeight;
  };
  // The bar starts at (10, 20) with a size of 100 by 19 and is scaled by 2/1. While loading with
  // the system font only the top doubles, from 20 to 40, so the bottom is 40 + 19 = 59 and the
  // font stays at -11. Otherwise everything doubles: left 20, top 40, right 20 + 200 = 220, bottom
  // 40 + 38 = 78, font -22.
  const Case cases[] = {
      {true, true, Rect(10, 40, 110, 59), -11},
      {true, false, Rect(20, 40, 220, 78), -22},
      {false, true, Rect(20, 40, 220, 78), -22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loading << c.systemFont);
    LoadingBar bar(nullptr);
    // A bar is aligned to the bottom by default; without alignment the bounds are the test's own.
    bar.SetAlign(alNone);
    bar.SetBounds(10, 20, 100, 19);
    bar.Font().SetHeight(-11);
    bar.SetUseSystemFont(c.systemFont);
    bar.SetLoading(c.loading);
    bar.ChangeScale(2, 1);
    EXPECT_EQ(bar.BoundsRect(), c.bounds);
    EXPECT_EQ(bar.Font().Height(), c.fontHeight);
  }
  LoadingBar bar(nullptr);
  bar.SetAlign(alNone);
  bar.SetBounds(10, 20, 100, 19);
  bar.SetLoading(true);
  bar.ChangeScale(2, 1);
  bar.SetUseSystemFont(false);
  bar.ChangeScale(2, 1);
  // The first call moved only the top, to 40. With the system font off the second doubles
  // everything: left 20, top 80, right 20 + 200 = 220, bottom 80 + 38 = 118.
  EXPECT_EQ(bar.BoundsRect(), Rect(20, 80, 220, 118)) << "the restriction outlived its call";
}

// A bar whose device for one draw request is a picture of the test's own.
class DrawRequestTest : public BarTest {
 protected:
  DrawRequestTest() : picture(60, 20, QImage::Format_RGB32), dc(picture) {
    picture.fill(Qt::white);
    item.hwndItem = nullptr;
    item.hDC = &dc;
    item.rcItem = Rect(0, 0, 60, 20);
  }
  LRESULT Request(UINT Index) {
    item.itemID = Index;
    // Perform hands the request straight to the bar, so no window or parent takes part. The item's
    // ID is the index of the panel to draw.
    return bar->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
  bool CanvasFreeForOthers() {
    bool locked = false;
    // The attempt is made on another thread because a thread that already holds a lock may be let
    // in again, which would hide a canvas left locked. The join comes before the result is read.
    std::thread other([&] {
      locked = bar->Canvas().TryLock();
      if (locked) bar->Canvas().Unlock();
    });
    other.join();
    return locked;
  }

  // The picture must stay declared before the device context, which is built on it in the
  // constructor.
  QImage picture;
  TDeviceContext dc;
  DRAWITEMSTRUCT item;
};

TEST_F(DrawRequestTest, AFailingPanelLeavesTheDeviceAndCanvasAsTheyWere) {
  // The first panel fails inside its markup, after some text that can be drawn; the second fails
  // in the handler, after it has changed the font colour.
  AddPanel(50, psHTML, "ok <FONT size=\"big\">no");
  AddPanel(50, psOwnerDraw);
  bar->OnDrawPanel = [](TGlimraBar* b, TGlimraPanel*, const TRect& r) {
    b->Canvas().Font().SetColor(clRed);
    b->Canvas().TextOut(r.Left, r.Top, "x");
    throw Exception("handler failed");
  };
  dc.Current().textColor = clGreen;
  // Save returns the depth of the saved states. If a failed request left one behind, the next Save
  // would return a higher number than this one.
  const int level = dc.Save();
  dc.Restore(level);

  for (UINT index : {0u, 1u}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(Request(index), Exception);
    EXPECT_EQ(dc.Current().textColor, clGreen);
    EXPECT_EQ(dc.Save(), level) << "the saved state was not restored";
    dc.Restore(level);
    EXPECT_FALSE(bar->Canvas().HandleAllocated()) << "the canvas is still attached";
    EXPECT_TRUE(CanvasFreeForOthers()) << "the canvas is still locked";
  }
  // There are only two panels, so index 7 is refused with a list error, and the canvas has to be
  // free after that as well.
  EXPECT_THROW(Request(7), EListError);
  EXPECT_TRUE(CanvasFreeForOthers());
}

TEST_F(DrawRequestTest, OwnerDrawPanelsAreTheHandlersOrButtonFace) {
  AddPanel(50, psOwnerDraw);
  EXPECT_EQ(Request(0), 1);
  // The device may still hold back drawing, so it is flushed before the picture's pixels are read.
  dc.Flush();
  EXPECT_EQ(picture.pixel(30, 10), ColorToQColor(clBtnFace).rgb());

  picture.fill(Qt::white);
  TRect given;
  TGlimraPanel* seen = nullptr;
  bar->OnDrawPanel = [&](TGlimraBar* b, TGlimraPanel* p, const TRect& r) {
    EXPECT_EQ(b, bar);
    EXPECT_TRUE(b->Canvas().HandleAllocated());
    EXPECT_EQ(b->Canvas().Brush().Color(), clBtnFace);
    seen = p;
    given = r;
  };
  // A rectangle away from the origin shows that the handler gets the request's own area. The pixel
  // tested below, (30, 10), lies inside it and would change if the bar filled its ground.
  item.rcItem = Rect(3, 4, 40, 18);
  EXPECT_EQ(Request(0), 1);
  dc.Flush();
  EXPECT_EQ(seen, bar->Panels().Items(0));
  EXPECT_EQ(given, Rect(3, 4, 40, 18));
  EXPECT_EQ(picture.pixel(30, 10), qRgb(255, 255, 255)) << "with a handler the bar paints nothing";
}

// Forms are read here only as the holders of bars.
void RegisterFormClass() {
  using F = TForm;
  RegisterClass<F>("TForm", "TComponent",
                   TPropertyList<F>().Integer(
                       "Width", [](const F& f) { return f.Width(); },
                       [](F& f, std::int32_t v) { f.SetWidth(v); }));
}

TEST(BarStreaming, ReadsPanelsAndWritesOnlyWhatDiffers) {
  // Both classes must be registered before the text is read, because the reader finds them by the
  // names in it.
  RegisterGlimraBarClasses();
  RegisterFormClass();
  TForm form(nullptr);
  ReadComponent(R"(object Form1: TForm
  object Bar1: TGlimraBar
    Left = 0
    Top = 60
    Width = 300
    Height = 19
    AnchorHint = True
    Panels = <
      item
        Style = psText
        Text = 'plain'
        Width = 80
      end
      item
        Style = psProgress
        Width = 100
        Progress.Position = 40
      end>
    SimplePanel = False
    URLColor = clRed
  end
end
)",
                form);
  auto* bar = dynamic_cast<TGlimraBar*>(form.FindComponent("Bar1"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Parent(), &form);
  EXPECT_TRUE(bar->AnchorHint());
  EXPECT_EQ(bar->URLColor(), clRed);
  ASSERT_EQ(bar->Panels().Count(), 2);
  EXPECT_EQ(bar->Panels().Items(0)->Text(), "plain");
  EXPECT_EQ(bar->Panels().Items(1)->Progress().Position(), 40);

  const std::string written = WriteComponent(*bar);
  // SimplePanel is expected in the output even though it is False.
  for (const char* present : {"AnchorHint = True", "SimplePanel = False", "URLColor = clRed",
                              "Panels = <", "Progress.Position = 40"})
    EXPECT_NE(written.find(present), std::string::npos) << present << "\n" << written;
  // Color is searched for with its value because URLColor contains the same word. \"Align\" would
  // also match a panel's Alignment, so that must be missing too.
  for (const char* absent : {"SizeGrip", "UseSystemFont", "Font.", "Align", "Color = clBtnFace",
                             "AutoHint", "SimpleText"})
    EXPECT_EQ(written.find(absent), std::string::npos) << absent << "\n" << written;
  // The positions fix the order in which the properties are written.
  EXPECT_LT(written.find("AnchorHint"), written.find("Panels"));
  EXPECT_LT(written.find("Panels"), written.find("SimplePanel"));
  EXPECT_LT(written.find("SimplePanel"), written.find("URLColor"));
}

// A bar without a name, as the widget's is, is written as its class alone,
// and that reads back.
TEST(BarStreaming, ABarWithoutANameReadsBack) {
  RegisterGlimraBarClasses();
  TGlimraBar bar(nullptr);
  bar.Panels().Add().SetText("<b>one</b>");
  const std::string written = WriteComponent(bar);
  // Searching backwards from position 0 can only match at the very start, so this tests that the
  // text begins with the class line and has no name or colon.
  EXPECT_EQ(written.rfind("object TGlimraBar\n", 0), 0u) << written;
  TGlimraBar copy(nullptr);
  ReadComponent(written, copy);
  // Comparing the two texts covers everything the writer puts out, the panel included.
  EXPECT_EQ(WriteComponent(copy), written);
  EXPECT_EQ(copy.Name(), "");
  ReadComponent("object : TGlimraBar\n  URLColor = clRed\nend\n", copy);
  EXPECT_EQ(copy.URLColor(), clRed) << "as the writer once wrote it";
}

}  // namespace
}  // namespace glimra
