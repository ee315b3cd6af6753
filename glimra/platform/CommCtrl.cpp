/*
 * Implements a status bar window: a row of bordered parts holding text or owner-drawn content, or
 * one full-width part in simple mode, plus an optional grip that resizes the top-level window.
 * Messages enter through StatusWindowProc, which attaches a StatusData at WM_NCCREATE and drops it
 * at WM_NCDESTROY; the handlers in between share that state. Setters store a change and
 * invalidate, and WM_PAINT draws later from what is stored. Painting, invalidation and rectangle
 * queries take part geometry from the same walk, so they agree. The class must be registered
 * through one of the InitCommonControls functions before a window of it is created.
 */
#include "glimra/platform/CommCtrl.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionSizeGrip>
#include <QTransform>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "glimra/platform/Graphics.h"
#include "glimra/platform/WinApi.h"

namespace glimra {

namespace {

// One part's content. The flags are bits 8 to 15 of the SB_SETTEXT wParam, and they decide whether
// text or value is in use; SetText clears the other.
struct Part {
  std::string text;
  UINT flags = 0;
  // What an owner-drawn part was given instead of a text.
  std::uint32_t value = 0;
};

// The pointer's screen position and the top-level window's size when the drag began. Each move is
// measured from these.
struct GripDrag {
  QPoint start;
  QSize size;
};

// Edges and parts have the same length, at least one; Paint indexes parts by a position in edges.
// An edge of -1 means up to the right limit.
class StatusData : public TWindowExtra {
 public:
  std::vector<std::int32_t> edges{-1};
  std::vector<Part> parts{Part{}};
  Part simple;
  bool simpleMode = false;
  std::optional<QFont> font;
  std::optional<GripDrag> drag;
};

// The static cast relies on the check at the top of StatusWindowProc, which lets a handler run
// only when the extra data is a StatusData.
StatusData& Data(HWND window) {
  auto* data = static_cast<StatusData*>(window->Extra());
  return *data;
}

// Part geometry is computed in 64 bits and narrowed here, so an edge near the 32-bit limit
// saturates instead of wrapping round.
std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

QWidget* TopLevel(HWND window) {
  return window->Widget()->window();
}

// A maximized top-level window hides the grip even with the style set. That also gives its space
// back to the last part, through RightLimit.
bool GripShown(HWND window) {
  return (window->Style() & SBARS_SIZEGRIP) && !TopLevel(window)->isMaximized();
}

TRect Client(HWND window) {
  TRect client;
  GetClientRect(window, &client);
  return client;
}

// Where a part that runs "up to the right border" ends.
std::int32_t RightLimit(HWND window) {
  const TRect client = Client(window);
  return GripShown(window) ? client.Right - SB_GRIPSIZE : client.Right;
}

bool RightToLeft(HWND window) {
  return (window->ExStyle() & WS_EX_LAYOUTRTL) != 0;
}

// A rectangle laid out from the left edge, as a right-to-left window places
// it: measured from the right edge. Empty and inverted parts stay so.
TRect Mirrored(HWND window, const TRect& r) {
  if (!RightToLeft(window)) return r;
  const std::int64_t right = Client(window).Right;
  return Rect(Clamp32(right - r.Right), r.Top, Clamp32(right - r.Left), r.Bottom);
}

// The parts' rectangles from the first, each found from the one before.
class PartWalk {
 public:
  // Bottom and limit are read once, so a walk keeps the geometry it started with. With edges 100,
  // 200, -1, a client width of 400 and the grip shown, the limit is 384 and the parts span 0-100,
  // 102-200 and 202-384.
  PartWalk(HWND window, const StatusData& data)
      : window_(window), data_(data), bottom_(Client(window).Bottom), limit_(RightLimit(window)) {}

  bool Done() const { return index_ >= data_.edges.size(); }
  UINT Index() const { return index_; }
  // Valid only while Done is false, since Right reads the edge at the current index.
  TRect Current() const {
    return Mirrored(window_, Rect(Clamp32(left_), SB_TOPMARGIN, Clamp32(Right()), bottom_));
  }
  void Next() {
    // Uses the current index's right edge, so it must run before the index moves on.
    left_ = Right() + SB_PARTGAP;
    ++index_;
  }

 private:
  std::int64_t Right() const {
    return data_.edges[index_] == -1 ? limit_ : std::int64_t{data_.edges[index_]};
  }

  HWND window_;
  const StatusData& data_;
  std::int32_t bottom_;
  std::int32_t limit_;
  UINT index_ = 0;
  std::int64_t left_ = 0;
};

// The simple part ignores the edges and starts at 0. Other indexes are reached by walking, because
// a part's left edge depends on the one before; an index past the last part yields nullopt.
std::optional<TRect> PartRect(HWND window, const StatusData& data, UINT index) {
  if (index == SB_SIMPLEID)
    return Mirrored(window, Rect(0, SB_TOPMARGIN, RightLimit(window), Client(window).Bottom));
  for (PartWalk walk(window, data); !walk.Done(); walk.Next())
    if (walk.Index() == index) return walk.Current();
  return std::nullopt;
}

// In a client area 400 wide and 20 high the grip spans 384-400 by 4-20. A lower bar, say 12 high,
// has its top held at the margin of 2.
TRect GripRect(HWND window) {
  const TRect client = Client(window);
  return Mirrored(
      window, Rect(client.Right - SB_GRIPSIZE, std::max(SB_TOPMARGIN, client.Bottom - SB_GRIPSIZE),
                   client.Right, client.Bottom));
}

// Right and bottom are exclusive: a rectangle from 384 to 400 holds x = 399 but not 400.
bool InRect(const TRect& r, TPoint p) {
  return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
}

bool OnGrip(HWND window, TPoint client) {
  return GripShown(window) && InRect(GripRect(window), client);
}

// A part that the current mode hides needs no repaint; SB_SIMPLE invalidates the whole window when
// the mode changes, which brings up text stored meanwhile.
void InvalidatePart(HWND window, const StatusData& data, UINT index) {
  const bool shown = (index == SB_SIMPLEID) == data.simpleMode;
  if (!shown) return;
  if (auto r = PartRect(window, data, index)) InvalidateRect(window, &*r, true);
}

Part* FindPart(StatusData& data, UINT index) {
  if (index == SB_SIMPLEID) return &data.simple;
  return index < data.parts.size() ? &data.parts[index] : nullptr;
}

// --- messages ---

LRESULT SetText(HWND window, WPARAM wParam, LPARAM lParam) {
  StatusData& data = Data(window);
  // The low byte of wParam is the part index and the next byte the drawing flags: 0x0201 is part 1
  // with SBT_POPOUT.
  const UINT index = static_cast<UINT>(wParam & 0xFF);
  Part* part = FindPart(data, index);
  if (!part) return false;
  part->flags = static_cast<UINT>(wParam & 0xFF00);
  if (part->flags & SBT_OWNERDRAW) {
    part->text.clear();
    part->value = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(lParam));
  } else {
    // The text is copied up to its terminating zero, so the caller's string need not outlive the
    // message. A null pointer clears the part.
    part->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    part->value = 0;
  }
  InvalidatePart(window, data, index);
  return true;
}

// Packs the length into the low word and the flags into the high word: five bytes of text with
// SBT_POPOUT (0x0200) give 0x02000005. Longer texts report at most 0xFFFF.
LRESULT TextTypeAndLength(const Part& part) {
  return static_cast<LRESULT>(
      (static_cast<std::uint32_t>(part.flags & 0xFF00) << 16) |
      static_cast<std::uint32_t>(std::min<std::size_t>(part.text.size(), 0xFFFF)));
}

LRESULT GetText(HWND window, WPARAM wParam, LPARAM lParam) {
  Part* part = FindPart(Data(window), static_cast<UINT>(wParam & 0xFF));
  if (!part) return 0;
  // An owner-drawn part answers with its stored value, and the buffer is left untouched.
  if (part->flags & SBT_OWNERDRAW) return static_cast<LRESULT>(part->value);
  if (lParam) {
    // The caller's buffer must hold the whole text plus one byte for the terminating zero.
    auto* buffer = reinterpret_cast<char*>(lParam);
    std::memcpy(buffer, part->text.data(), part->text.size());
    buffer[part->text.size()] = '\0';
  }
  return TextTypeAndLength(*part);
}

LRESULT SetParts(HWND window, WPARAM wParam, LPARAM lParam) {
  if (wParam < 1 || wParam > SB_MAXPARTS || !lParam) return false;
  StatusData& data = Data(window);
  const auto* edges = reinterpret_cast<const std::int32_t*>(lParam);
  data.edges.assign(edges, edges + wParam);
  // Parts that remain keep their text and flags, and added ones start empty. This must go with the
  // assignment of edges to keep both lengths equal.
  data.parts.resize(wParam);
  InvalidateRect(window, nullptr, true);
  return true;
}

LRESULT GetParts(HWND window, WPARAM wParam, LPARAM lParam) {
  const StatusData& data = Data(window);
  if (lParam) {
    auto* out = reinterpret_cast<std::int32_t*>(lParam);
    // Copies no more than the caller asked for, but the return value is the full number of parts,
    // so a null lParam can be used to ask for the count alone.
    const std::size_t n = std::min<std::size_t>(wParam, data.edges.size());
    std::copy_n(data.edges.begin(), n, out);
  }
  return static_cast<LRESULT>(data.edges.size());
}

LRESULT GetRect(HWND window, WPARAM wParam, LPARAM lParam) {
  const auto r = PartRect(window, Data(window), static_cast<UINT>(wParam));
  if (!r || !lParam) return false;
  *reinterpret_cast<TRect*>(lParam) = *r;
  return true;
}

// Follows the parent's client area as the status window of a plain window
// does when told its parent was resized: full width, at the bottom or top.
void AlignToParent(HWND window) {
  // A bar 20 high in a client area 300 high goes to y = 280, or to 0 with CCS_TOP.
  // CCS_NOPARENTALIGN keeps the present y and still follows the width.
  const DWORD style = window->Style();
  HWND parent = GetParent(window);
  if (!parent || (style & CCS_NORESIZE)) return;
  TRect area;
  GetClientRect(parent, &area);
  const QRect now = window->Widget()->geometry();
  int y = now.y();
  if (!(style & CCS_NOPARENTALIGN))
    y = (style & CCS_BOTTOM) == CCS_TOP ? 0 : area.Bottom - now.height();
  // A bar already in place is not moved again, so a WM_SIZE brought on by the move itself ends
  // here.
  if (now != QRect(0, y, area.Right, now.height()))
    MoveWindow(window, 0, y, area.Right, now.height(), true);
}

// --- grip ---

TPoint ClientPoint(LPARAM lParam) {
  return TPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Screen coordinates are needed for the drag because the bar itself moves as the window is
// resized, which would shift client coordinates under a still pointer.
QPoint ScreenPoint(HWND window, LPARAM lParam) {
  TPoint p = ClientPoint(lParam);
  ClientToScreen(window, &p);
  return QPoint(p.x, p.y);
}

// True means the press was on the grip and has been dealt with. When the system takes over the
// resize, no drag is stored and FollowGripDrag does nothing.
bool StartGripDrag(HWND window, LPARAM lParam) {
  if (!OnGrip(window, ClientPoint(lParam))) return false;
  QWidget* top = TopLevel(window);
  QWindow* handle = top->windowHandle();
  if (handle && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return true;
  // No window manager to ask: follow the pointer ourselves.
  Data(window).drag = GripDrag{ScreenPoint(window, lParam), top->size()};
  return true;
}

void FollowGripDrag(HWND window, WPARAM wParam, LPARAM lParam) {
  StatusData& data = Data(window);
  if (!data.drag) return;
  // The release may have gone elsewhere, so a move without the left button also ends the drag.
  if (!(wParam & MK_LBUTTON)) {
    data.drag.reset();
    return;
  }
  QWidget* top = TopLevel(window);
  const QPoint delta = ScreenPoint(window, lParam) - data.drag->start;
  // Measured from the start rather than the last move, so limits met on the way leave no error
  // behind. From 640x480, a pointer moved by (30, -10) asks for 670x470. The maximum is applied
  // last and wins over the minimum.
  const QSize wanted = (data.drag->size + QSize(delta.x(), delta.y()))
                           .expandedTo(top->minimumSize())
                           .expandedTo(QSize(1, 1))
                           .boundedTo(top->maximumSize());
  if (wanted != top->size()) top->resize(wanted);
}

// --- painting ---

QFont WindowFont(const StatusData& data) {
  // Without a font of its own the bar asks for the application's font at each paint, so a later
  // change of that font is picked up.
  return data.font ? *data.font : QApplication::font();
}

void DrawBorder(QPainter& painter, const TRect& r, UINT flags) {
  if (flags & SBT_NOBORDERS) return;
  DrawPartBorder(painter, DeviceRect(r), !(flags & SBT_POPOUT));
}

// A leading segment is left-aligned, the one after the first tab centred and
// the one after the second right-aligned; a right-to-left window mirrors the
// text's place as it mirrors the parts, so its leading segment starts on the
// right.
void DrawPlainText(HWND window, HDC dc, const TRect& inner, const Part& part) {
  TRect area = inner;
  area.Left += SB_TEXTINDENT;
  area.Right -= SB_TEXTINDENT;
  const UINT base = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  const bool mirrored = RightToLeft(window);
  const UINT leading = mirrored ? DT_RIGHT : DT_LEFT;
  if (part.flags & SBT_NOTABPARSING) {
    TRect r = area;
    DrawTextA(dc, part.text.c_str(), static_cast<int>(part.text.size()), &r, base | leading);
    return;
  }
  // The text "A\tB\tC" puts A at the leading side, B in the centre and C at the far side. Only the
  // first two tabs split; later ones stay in the third segment.
  const UINT align[3] = {leading, DT_CENTER, mirrored ? DT_LEFT : DT_RIGHT};
  std::string_view rest = part.text;
  for (int segment = 0; segment < 3; ++segment) {
    std::string_view piece = rest;
    if (segment < 2) {
      const std::size_t tab = rest.find('\t');
      piece = rest.substr(0, tab);
      rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
    }
    // An empty segment draws nothing but still uses up its alignment, so "\tB" is centred.
    if (!piece.empty()) {
      TRect r = area;
      // The length is passed explicitly because a piece ends at a tab, not at a terminating zero.
      DrawTextA(dc, piece.data(), static_cast<int>(piece.size()), &r, base | align[segment]);
    }
    if (rest.empty()) break;
  }
}

void RequestOwnerDraw(HWND window, HDC dc, UINT index, const Part& part, const TRect& inner) {
  DRAWITEMSTRUCT item;
  item.CtlType = ODT_STATIC;
  item.CtlID = window->Id();
  item.itemID = index;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = window;
  item.hDC = dc;
  item.rcItem = inner;
  item.itemData = part.value;
  // The parent's handler may change the font, colours or clipping of the DC; saving and restoring
  // keeps that from reaching the next part.
  const int saved = SaveDC(dc);
  SendMessageA(GetParent(window), WM_DRAWITEM, window->Id(), reinterpret_cast<LPARAM>(&item));
  RestoreDC(dc, saved);
}

void DrawPart(HWND window, HDC dc, UINT index, const Part& part, const TRect& r) {
  DrawBorder(dc->Painter(), r, part.flags);
  TRect inner = r;
  // Owner drawing and text both get the area inside the border, so that neither starts on top of
  // it.
  InflateRect(&inner, -SB_BORDERWIDTH, -SB_BORDERWIDTH);
  if (part.flags & SBT_OWNERDRAW)
    RequestOwnerDraw(window, dc, index, part, inner);
  else
    DrawPlainText(window, dc, inner, part);
}

void DrawGrip(HWND window, QPainter& painter) {
  QStyleOptionSizeGrip option;
  option.initFrom(window->Widget());
  // These assignments must follow initFrom, which fills the palette and rectangle from the widget.
  option.palette = QApplication::palette();
  option.rect = DeviceRect(GripRect(window));
  option.corner = RightToLeft(window) ? Qt::BottomLeftCorner : Qt::BottomRightCorner;
  painter.save();
  window->Widget()->style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, window->Widget());
  painter.restore();
}

// Edges are exclusive, so rectangles that merely touch do not intersect.
bool Intersects(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

void Paint(HWND window, HDC dc, const TRect& area) {
  StatusData& data = Data(window);
  const int saved = SaveDC(dc);
  dc->Current().font = WindowFont(data);
  SetTextColor(dc, clBtnText);
  SetBkMode(dc, TRANSPARENT);
  if (data.simpleMode) {
    if (auto r = PartRect(window, data, SB_SIMPLEID))
      DrawPart(window, dc, SB_SIMPLEID, data.simple, *r);
  } else {
    // Only the parts that the paint covers are drawn: a tick that changes
    // one part costs one part, wherever the others are and however many.
    for (PartWalk walk(window, data); !walk.Done(); walk.Next()) {
      const TRect r = walk.Current();
      if (r.Right > r.Left && Intersects(r, area) && RectVisible(dc, &r))
        DrawPart(window, dc, walk.Index(), data.parts[walk.Index()], r);
      // The owner's draw handler may have destroyed the window, and its parts with it.
      if (!IsWindow(window)) break;
    }
  }
  // Checked again after the parts are drawn, since the grip's geometry and style are read from the
  // window.
  if (IsWindow(window)) {
    const TRect grip = GripRect(window);
    if (GripShown(window) && RectVisible(dc, &grip)) DrawGrip(window, dc->Painter());
  }
  RestoreDC(dc, saved);
}

LRESULT OnPaint(HWND window, WPARAM wParam, LPARAM lParam) {
  auto* dc = reinterpret_cast<HDC>(wParam);
  // The DC to draw on arrives in wParam. Without one the message goes to the default procedure
  // instead.
  if (!dc) return DefWindowProcA(window, WM_PAINT, wParam, lParam);
  const auto* paint = reinterpret_cast<const PAINTSTRUCT*>(lParam);
  BeginPaint(window, nullptr);
  Paint(window, dc, paint ? paint->rcPaint : Client(window));
  return 0;
}

LRESULT OnSetCursor(HWND window, WPARAM wParam, LPARAM lParam) {
  // The message is answered only when the pointer is over this window itself and on the grip;
  // returning true skips the default handling.
  if (reinterpret_cast<HWND>(wParam) == window) {
    TPoint p;
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    if (OnGrip(window, p)) {
      SetWindowCursor(window, QCursor(Qt::SizeFDiagCursor));
      return true;
    }
  }
  return DefWindowProcA(window, WM_SETCURSOR, wParam, lParam);
}

bool RegisterStatusClass() {
  WNDCLASSA info;
  // A class already registered counts as success, which makes repeated initialization harmless.
  if (GetClassInfoA(nullptr, STATUSCLASSNAME, &info)) return true;
  info.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  info.lpfnWndProc = StatusWindowProc;
  info.hbrBackground = clBtnFace;
  info.lpszClassName = STATUSCLASSNAME;
  return RegisterClassA(&info) != 0;
}

}  // namespace

void DrawPartBorder(QPainter& painter, const QRect& rect, bool sunken) {
  const QPalette& palette = QApplication::palette();
  // Four rectangles of whole pixels fill what qDrawShadePanel's lines cover,
  // without its pens and list of lines, wherever the painter places lines on
  // whole pixels: a line's width and the corners on a rectangle too small
  // for four sides are left to it.
  const QTransform& device = painter.deviceTransform();
  // A translation by whole pixels qualifies; scaling, rotation, an offset such as 0.5 or
  // antialiasing leaves the work to qDrawShadePanel.
  const bool wholePixels =
      device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx()) &&
      device.dy() == std::floor(device.dy()) && !painter.testRenderHint(QPainter::Antialiasing);
  if (SB_BORDERWIDTH != 1 || !wholePixels || rect.width() < 3 || rect.height() < 3) {
    painter.save();
    qDrawShadePanel(&painter, rect, palette, sunken, SB_BORDERWIDTH);
    painter.restore();
    return;
  }
  const QColor& shade = palette.dark().color();
  const QColor& light = palette.light().color();
  const QColor& topLeft = sunken ? shade : light;
  const QColor& bottomRight = sunken ? light : shade;
  const int x = rect.x();
  const int y = rect.y();
  const int w = rect.width();
  const int h = rect.height();
  // The four strips meet without overlapping, and both shared corners, top right and bottom left,
  // take the bottom-right colour. A 10x5 border is 9 + 3 + 10 + 4 = 26 pixels, its exact outline.
  painter.fillRect(QRect(x, y, w - 1, 1), topLeft);
  painter.fillRect(QRect(x, y + 1, 1, h - 2), topLeft);
  painter.fillRect(QRect(x, y + h - 1, w, 1), bottomRight);
  painter.fillRect(QRect(x + w - 1, y, 1, h - 1), bottomRight);
}

LRESULT StatusWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state must exist before the test below. Messages that come before this one, or after
  // WM_NCDESTROY, find no StatusData and get default handling.
  if (message == WM_NCCREATE) window->SetExtra(std::make_unique<StatusData>());
  if (!dynamic_cast<StatusData*>(window->Extra()))
    return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case SB_SETTEXTA:
      return SetText(window, wParam, lParam);
    case SB_GETTEXTA:
      return GetText(window, wParam, lParam);
    case SB_GETTEXTLENGTHA: {
      Part* part = FindPart(Data(window), static_cast<UINT>(wParam & 0xFF));
      return part ? TextTypeAndLength(*part) : 0;
    }
    case SB_SETPARTS:
      return SetParts(window, wParam, lParam);
    case SB_GETPARTS:
      return GetParts(window, wParam, lParam);
    case SB_GETBORDERS: {
      if (!lParam) return false;
      auto* borders = reinterpret_cast<std::int32_t*>(lParam);
      // Three values are written: the side margin, the top margin and the gap between parts.
      borders[0] = 0;
      borders[1] = SB_TOPMARGIN;
      borders[2] = SB_PARTGAP;
      return true;
    }
    case SB_SIMPLE: {
      StatusData& data = Data(window);
      if (data.simpleMode != (wParam != 0)) {
        data.simpleMode = wParam != 0;
        InvalidateRect(window, nullptr, true);
      }
      return 0;
    }
    case SB_ISSIMPLE:
      return Data(window).simpleMode ? true : false;
    case SB_GETRECT:
      return GetRect(window, wParam, lParam);
    case WM_SETFONT: {
      StatusData& data = Data(window);
      // The font is copied, so the caller's object need not outlive the message. A null wParam
      // returns the bar to the application's font.
      if (wParam)
        data.font = *reinterpret_cast<const QFont*>(wParam);
      else
        data.font.reset();
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(window, nullptr, true);
      return 0;
    }
    case WM_GETFONT: {
      StatusData& data = Data(window);
      // Points into the window's own state: it must not be used after the font is reset or the
      // window is gone. Zero means the application's font is in use.
      return data.font ? reinterpret_cast<LRESULT>(&*data.font) : 0;
    }
    case WM_SIZE:
      AlignToParent(window);
      InvalidateRect(window, nullptr, true);
      return 0;
    case WM_PAINT:
      return OnPaint(window, wParam, lParam);
    case WM_SETCURSOR:
      return OnSetCursor(window, wParam, lParam);
    case WM_NCHITTEST: {
      TPoint p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(window, &p);
      return OnGrip(window, p) ? HTBOTTOMRIGHT : HTCLIENT;
    }
    case WM_LBUTTONDOWN:
      // A press off the grip goes on to the default procedure, as do moves and releases.
      if (StartGripDrag(window, lParam)) return 0;
      break;
    case WM_MOUSEMOVE:
      FollowGripDrag(window, wParam, lParam);
      break;
    case WM_LBUTTONUP:
      Data(window).drag.reset();
      break;
    case WM_NCDESTROY:
      window->SetExtra(nullptr);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return false;
  // Other bits in dwICC are ignored as long as this one is present.
  if (!(init->dwICC & ICC_BAR_CLASSES)) return false;
  return RegisterStatusClass() ? true : false;
}

// Drops the result of the registration; a caller that must know whether it worked uses
// InitCommonControlsEx.
void InitCommonControls() {
  RegisterStatusClass();
}

}  // namespace glimra
