/*
 * Checks the status window class through its messages and its pictures. A fixture creates a plain
 * parent with a status window in it, and small helpers wrap the messages that set and read parts,
 * rectangles and texts. Owner-drawn parts make the status window send WM_DRAWITEM to the parent,
 * which fills them in red, while a message spy records those requests. Painting happens when a
 * picture is grabbed or a pending repaint is carried out, so tests create the spy or clear it
 * before that step.
 */
#include "glimra/platform/CommCtrl.h"

#include <gtest/gtest.h>
#include <qdrawutil.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cstring>

#include "glimra/platform/Graphics.h"
#include "glimra/platform/MessageSpy.h"
#include "support/Pictures.h"

namespace glimra {
namespace {

// A part's border has exactly the pixels of qDrawShadePanel, sunken and
// raised, on every size down to nothing, moved by the painter, and on a
// picture of twice the pixels.
TEST(PartBorderTest, DrawsThePixelsOfQtsShadePanel) {
  // At ratio 2 the image holds 32 x 32 pixels for the same 16 x 16 logical units, which shows
  // whether border lines keep their width on a dense screen.
  for (const qreal ratio : {1.0, 2.0}) {
    for (const QPoint shift : {QPoint(0, 0), QPoint(3, 1)}) {
      // Sizes from 0 to 7 include those too small for the two opposite borders to fit without
      // meeting.
      for (int w = 0; w <= 7; ++w) {
        for (int h = 0; h <= 7; ++h) {
          for (const bool sunken : {true, false}) {
            // Both borders are drawn by the same steps on a fresh white image, so a difference can
            // come only from the border code itself.
            auto draw = [&](auto&& border) {
              QImage image(QSize(16, 16) * ratio, QImage::Format_RGB32);
              image.setDevicePixelRatio(ratio);
              image.fill(Qt::white);
              QPainter painter(&image);
              painter.translate(shift);
              border(painter, QRect(2, 3, w, h));
              return image;
            };
            const QImage ours =
                draw([&](QPainter& p, const QRect& r) { DrawPartBorder(p, r, sunken); });
            const QImage qts = draw([&](QPainter& p, const QRect& r) {
              qDrawShadePanel(&p, r, QApplication::palette(), sunken, SB_BORDERWIDTH);
            });
            EXPECT_EQ(ours, qts) << w << " x " << h << (sunken ? " sunken" : " raised")
                                 << " at ratio " << ratio;
          }
        }
      }
    }
  }
}

constexpr int kWidth = 300;
constexpr int kHeight = 22;

// A status window on a plain parent that fills owner-drawn parts in red.
class StatusTest : public ::testing::Test {
 protected:
  // The status class must be registered before a window of it can be created, and the parent's
  // class is needed by every test, so both are registered once for the suite.
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX init;
    init.dwICC = ICC_BAR_CLASSES;
    ASSERT_TRUE(InitCommonControlsEx(&init));
    WNDCLASSA info;
    info.lpfnWndProc = DefWindowProcA;
    info.hbrBackground = clBtnFace;
    info.lpszClassName = "GlimraStatusParent";
    RegisterClassA(&info);
  }

  // Creates the windows with the status window at the bottom: its top is 60 - 22 = 38. The
  // assertions inside end just this helper, not the test that called it.
  void Make(DWORD style) {
    parent = CreateWindowExA(0, "GlimraStatusParent", "", WS_POPUP, 0, 0, kWidth, 60, nullptr, 0,
                             [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                               // Everything but the draw request goes to the default procedure, so
                               // the parent otherwise behaves as a plain window.
                               if (m != WM_DRAWITEM) return DefWindowProcA(w, m, wp, lp);
                               auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
                               item->hDC->Painter().fillRect(DeviceRect(item->rcItem), Qt::red);
                               return true;
                             });
    status = CreateWindowExA(0, STATUSCLASSNAME, "", WS_CHILD | WS_VISIBLE | style, 0, 60 - kHeight,
                             kWidth, kHeight, parent.get(), 5);
    ASSERT_NE(status, nullptr);
    ShowWindow(parent.get(), SW_SHOW);
    // Lets the events from showing the window run now, so the first paint does not land in a spy
    // that a test creates later.
    QCoreApplication::processEvents();
  }

  // Each value is the right edge of a part in client pixels, and -1 stands for the right end of
  // the window.
  void SetParts(std::vector<std::int32_t> edges) {
    ASSERT_TRUE(SendMessageA(status.get(), SB_SETPARTS, edges.size(),
                             reinterpret_cast<LPARAM>(edges.data())));
  }
  TRect PartRect(UINT index) {
    // The odd starting values show whether the message wrote the rectangle or left it alone.
    TRect r{-9, -9, -9, -9};
    SendMessageA(status.get(), SB_GETRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  LRESULT SetText(WPARAM indexAndFlags, const char* text) {
    return SendMessageA(status.get(), SB_SETTEXT, indexAndFlags, reinterpret_cast<LPARAM>(text));
  }
  // Asks for the length first and then fetches the text. The low word of the answer is the length,
  // the high word the part's drawing flags.
  std::string Text(UINT index) {
    const LRESULT info = SendMessageA(status.get(), SB_GETTEXTLENGTH, index, 0);
    // One byte more than the length, for the terminating zero that the message writes and the
    // pop_back below takes off again.
    std::string text(LOWORD(static_cast<std::uintptr_t>(info)) + 1, '\0');
    SendMessageA(status.get(), SB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.pop_back();
    return text;
  }
  // Grabbing renders the widget anew, so each call also triggers the draw requests of owner-drawn
  // parts.
  QImage Picture() { return status->Widget()->grab().toImage(); }

  // The status window is declared second and so destroyed first, while its parent still exists.
  std::unique_ptr<TWindow> parent;
  std::unique_ptr<TWindow> status;
};

// Columns of a picture's row band that hold text-dark pixels.
std::pair<int, int> InkColumns(const QImage& image, const TRect& r) {
  // Both stay -1 when no dark pixel is found, so callers check the first value before they use the
  // range.
  int first = -1, last = -1;
  for (int x = r.Left; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y)
      if (qGray(image.pixel(x, y)) < 80) {
        if (first < 0) first = x;
        last = x;
      }
  return {first, last};
}

TEST_F(StatusTest, PartsRunFromEdgeToEdgeWithGaps) {
  Make(0);
  TRect client;
  GetClientRect(status.get(), &client);
  EXPECT_EQ(PartRect(0), Rect(0, SB_TOPMARGIN, kWidth, kHeight)) << "one part spans the window";

  SetParts({28, 158, 198, -1});
  // A part starts 2 pixels after the previous edge: edges 28 and 158 give a first part up to 28
  // and a second from 30 to 158.
  EXPECT_EQ(PartRect(0), Rect(0, 2, 28, kHeight));
  EXPECT_EQ(PartRect(1), Rect(30, 2, 158, kHeight));
  EXPECT_EQ(PartRect(2), Rect(160, 2, 198, kHeight));
  EXPECT_EQ(PartRect(3), Rect(200, 2, kWidth, kHeight));
  EXPECT_EQ(PartRect(4), Rect(-9, -9, -9, -9)) << "no such part: the rectangle is left alone";
  EXPECT_EQ(SendMessageA(status.get(), SB_GETRECT, 4, 0), false);

  // One element more than the limit, so that even the refused count of SB_MAXPARTS + 1 describes
  // memory that exists.
  std::int32_t edges[SB_MAXPARTS + 1] = {};
  for (WPARAM bad : {WPARAM{0}, WPARAM{SB_MAXPARTS + 1}})
    EXPECT_FALSE(SendMessageA(status.get(), SB_SETPARTS, bad, reinterpret_cast<LPARAM>(edges)));
  EXPECT_FALSE(SendMessageA(status.get(), SB_SETPARTS, 2, 0));
  EXPECT_EQ(SendMessageA(status.get(), SB_GETPARTS, 0, 0), 4) << "a refused layout changes nothing";

  for (int i = 0; i < SB_MAXPARTS; ++i) edges[i] = (i + 1) * 2;
  EXPECT_TRUE(
      SendMessageA(status.get(), SB_SETPARTS, SB_MAXPARTS, reinterpret_cast<LPARAM>(edges)));
  // The last part has edge 128 * 2 = 256 and starts at 254 + 2 = 256, so its width is zero.
  EXPECT_EQ(PartRect(127), Rect(256, 2, 256, kHeight)) << "edges 2 apart leave empty parts";

  // Decreasing edges give empty parts rather than anything undefined.
  SetParts({100, 50, -1});
  // The start still follows the previous edge, 100 + 2 = 102, while the right edge stays 50; the
  // next part starts at 50 + 2 = 52.
  EXPECT_EQ(PartRect(1), Rect(102, 2, 50, kHeight));
  EXPECT_EQ(PartRect(2), Rect(52, 2, kWidth, kHeight));
}

TEST_F(StatusTest, TextsAreCopiedWithTheirFlags) {
  Make(0);
  SetParts({100, 200, -1});
  char buffer[] = "abc";
  // The part index and the drawing flag share one parameter: the index sits in the low byte and
  // the flag above it.
  EXPECT_TRUE(SetText(1 | SBT_POPOUT, buffer));
  std::strcpy(buffer, "xyz");
  EXPECT_EQ(Text(1), "abc") << "the window keeps its own copy";
  EXPECT_EQ(HIWORD(SendMessageA(status.get(), SB_GETTEXTLENGTH, 1, 0)), SBT_POPOUT);
  // A null text clears the part and still counts as success.
  EXPECT_TRUE(SetText(0, nullptr));
  EXPECT_EQ(Text(0), "");
  EXPECT_FALSE(SetText(3, "nowhere")) << "part 3 does not exist";

  // With the owner-draw flag the last parameter is not read as a pointer, so a plain number can be
  // passed here.
  EXPECT_TRUE(SendMessageA(status.get(), SB_SETTEXT, 2 | SBT_OWNERDRAW, LPARAM{0x12345678}));
  EXPECT_EQ(SendMessageA(status.get(), SB_GETTEXT, 2, 0), 0x12345678)
      << "an owner-drawn part keeps a 32-bit value, not a text";

  // Texts of parts that remain survive a new layout.
  SetParts({150, -1});
  EXPECT_EQ(Text(1), "abc");
  // Part 2 was owner-drawn before the layout shrank to two parts; when it comes back, neither its
  // flag nor its value has survived.
  SetParts({150, 200, -1});
  EXPECT_EQ(Text(2), "") << "a new part starts empty";
}

TEST_F(StatusTest, SimpleModeKeepsBothTexts) {
  Make(0);
  SetParts({100, -1});
  SetText(0, "part");
  SetText(SB_SIMPLEID, "simple");
  SendMessageA(status.get(), SB_SIMPLE, 1, 0);
  EXPECT_TRUE(SendMessageA(status.get(), SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(Text(0), "part");
  EXPECT_EQ(PartRect(SB_SIMPLEID), Rect(0, 2, kWidth, kHeight));
  EXPECT_EQ(PartRect(1), Rect(102, 2, kWidth, kHeight)) << "the layout stays queryable";

  // Makes part 0 owner-drawn, so that painting the parts would be visible as a draw request even
  // though simple mode is on.
  SetText(0 | SBT_OWNERDRAW, nullptr);
  TMessageSpy spy(status.get());
  Picture();
  EXPECT_TRUE(spy.Sent(WM_DRAWITEM).empty()) << "simple mode shows only the simple part";

  SendMessageA(status.get(), SB_SIMPLE, 0, 0);
  EXPECT_EQ(Text(SB_SIMPLEID), "simple");
  Picture();
  // The spy has run since before the first picture, so the single request comes from the second
  // one, after simple mode ended.
  EXPECT_EQ(spy.Sent(WM_DRAWITEM).size(), 1u);
}

TEST_F(StatusTest, OwnerDrawnPartsAreRequestedFromTheParent) {
  Make(0);
  SetParts({40, 120, -1});
  SendMessageA(status.get(), SB_SETTEXT, 1 | SBT_OWNERDRAW, LPARAM{77});
  SetText(2, "plain");
  TMessageSpy spy(status.get());
  const QImage image = Picture();

  const auto requests = spy.Sent(WM_DRAWITEM);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target, parent.get());
  const DRAWITEMSTRUCT& item = *requests[0].DrawItem;
  EXPECT_EQ(item.itemID, 1u);
  EXPECT_EQ(item.hwndItem, status.get());
  EXPECT_NE(item.hDC, nullptr);
  EXPECT_EQ(item.itemData, 77u);
  // Part 1 runs from 40 + 2 = 42 to 120 and from 2 to 22; taking one pixel of border off each side
  // gives 43 to 119 and 3 to 21.
  EXPECT_EQ(item.rcItem, Rect(43, 3, 119, kHeight - 1)) << "inside the part's border";
  EXPECT_EQ(image.pixelColor(43, 3), QColor(Qt::red));
  // Right and bottom edges lie outside the rectangle, so its last pixel is at 118 and 20.
  EXPECT_EQ(image.pixelColor(118, kHeight - 2), QColor(Qt::red));
  EXPECT_NE(image.pixelColor(42, 3), QColor(Qt::red)) << "the border stays the window's";
}

TEST_F(StatusTest, ARepaintDrawsOnlyThePartsItCoversAndMatchesAFullPaint) {
  Make(SBARS_SIZEGRIP);
  SetParts({40, 80, 120, 160, 200, -1});
  // Parts 0, 2 and 4 become owner-drawn and the odd ones hold text, so the draw requests tell
  // which parts were painted.
  for (UINT i = 0; i < 6; ++i) {
    if (i % 2 == 0)
      SendMessageA(status.get(), SB_SETTEXT, i | SBT_OWNERDRAW, LPARAM{1});
    else
      SetText(i, "old");
  }
  // Carries out the pending paint before the spy exists, so it sees only the repaint caused by the
  // changes below.
  UpdateWindow(status.get());
  TMessageSpy spy(status.get());

  // The two ends change; the parts between them are not asked for.
  SendMessageA(status.get(), SB_SETTEXT, 0 | SBT_OWNERDRAW, LPARAM{2});
  SetText(5, "new");
  QCoreApplication::processEvents();
  std::vector<UINT> drawn;
  for (const TSpiedMessage& m : spy.Sent(WM_DRAWITEM)) drawn.push_back(m.DrawItem->itemID);
  // Part 5 is painted as well but holds text, so it makes no request. Parts 2 and 4 would appear
  // here if the repaint covered the whole span between the two ends.
  EXPECT_EQ(drawn, std::vector<UINT>{0});
  // Takes what the partial repaint left on the window and compares it with a full paint, which
  // reveals stale or missing pixels.
  const QImage shown = test::ShownPicture(*status->Widget());
  EXPECT_EQ(test::DifferingPixels(shown, Picture()), 0);

  spy.Clear();
  InvalidateRect(status.get(), nullptr, true);
  UpdateWindow(status.get());
  EXPECT_EQ(spy.Sent(WM_DRAWITEM).size(), 3u) << "a whole repaint draws every part";
}

TEST_F(StatusTest, TabsAlignPlainText) {
  Make(0);
  SetParts({100, 200, -1});
  SetText(0, "ab");
  SetText(1, "\tab");
  SetText(2, "\t\tab");
  const QImage image = Picture();
  const auto [left0, right0] = InkColumns(image, PartRect(0));
  const auto [left1, right1] = InkColumns(image, PartRect(1));
  const auto [left2, right2] = InkColumns(image, PartRect(2));
  ASSERT_GE(left0, 0);
  EXPECT_LE(left0, 0 + SB_BORDERWIDTH + SB_TEXTINDENT + 2);
  // Part 1 runs from 102 to 200, so its centre is 151; the tolerance allows for the blank columns
  // beside the letters.
  EXPECT_NEAR((left1 + right1) / 2.0, 151, 2.0) << "one tab centres";
  EXPECT_GE(right2, kWidth - SB_BORDERWIDTH - SB_TEXTINDENT - 3) << "two tabs right-align";
  // Equal ink widths show that the tabs only move the text and are not drawn themselves.
  EXPECT_EQ(right0 - left0, right1 - left1);
  EXPECT_EQ(right1 - left1, right2 - left2);
}

TEST_F(StatusTest, CcsTopAndBottomFollowTheParentOnWmSize) {
  Make(CCS_TOP);
  MoveWindow(parent.get(), 0, 0, 250, 80, true);
  // The window places itself when it gets WM_SIZE. Resizing the parent does not tell it, so the
  // message is sent by hand.
  SendMessageA(status.get(), WM_SIZE, 0, 0);
  EXPECT_EQ(status->Widget()->geometry(), QRect(0, 0, 250, kHeight));

  // Created with a width of 10 and at the top, so the expected geometry can only come from the
  // class. Without CCS_TOP it takes the bottom, at 80 - 22 = 58.
  auto bottom = CreateWindowExA(0, STATUSCLASSNAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, kHeight,
                                parent.get());
  SendMessageA(bottom.get(), WM_SIZE, 0, 0);
  EXPECT_EQ(bottom->Widget()->geometry(), QRect(0, 80 - kHeight, 250, kHeight));
}

TEST_F(StatusTest, TheGripResizesTheTopLevelWindow) {
  Make(SBARS_SIZEGRIP);
  EXPECT_EQ(PartRect(0).Right, kWidth - SB_GRIPSIZE) << "the last part stops short of the grip";

  TPoint grip{kWidth - 4, kHeight - 4};
  TPoint screen = grip;
  ClientToScreen(status.get(), &screen);
  // Hit tests take screen coordinates, hence the conversion above. The answer is the corner code
  // that a sizing border would give.
  EXPECT_EQ(SendMessageA(status.get(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)),
            HTBOTTOMRIGHT);

  QWidget* top = parent->Widget();
  const QSize before = top->size();
  // Sends the event straight to the widget, which keeps the test independent of the real pointer.
  auto send = [&](QEvent::Type type, Qt::MouseButtons held, QPoint at) {
    QMouseEvent e(type, QPointF(at), QPointF(status->Widget()->mapToGlobal(at)), Qt::LeftButton,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(status->Widget(), &e);
  };
  send(QEvent::MouseMove, Qt::NoButton, QPoint(grip.x, grip.y));
  EXPECT_EQ(status->Widget()->cursor().shape(), Qt::SizeFDiagCursor);
  send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(grip.x, grip.y));
  send(QEvent::MouseMove, Qt::LeftButton, QPoint(grip.x + 30, grip.y + 15));
  send(QEvent::MouseButtonRelease, Qt::NoButton, QPoint(grip.x + 30, grip.y + 15));
  // The window grows by exactly the distance dragged between press and release, 30 across and 15
  // down.
  EXPECT_EQ(top->size(), before + QSize(30, 15));

  send(QEvent::MouseMove, Qt::NoButton, QPoint(5, 10));
  EXPECT_EQ(status->Widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(StatusTest, PictureOfPlainPartsBordersAndGrip) {
  Make(SBARS_SIZEGRIP);
  // A fixed font and pixel size keep the letter shapes independent of the desktop's settings, as
  // the reference picture needs.
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  SendMessageA(status.get(), WM_SETFONT, reinterpret_cast<WPARAM>(&font), 0);
  SetParts({70, 150, 220, -1});
  SetText(0, "Left");
  SetText(1 | SBT_POPOUT, "\tRaised");
  SetText(2 | SBT_NOBORDERS, "\t\tNone");
  // More tabs than the two that align; the reference picture fixes how they are shown.
  SetText(3, "a\tb\tc");
  EXPECT_TRUE(test::MatchesReference(Picture(), "status_window_plain_parts"));
}

}  // namespace
}  // namespace glimra
