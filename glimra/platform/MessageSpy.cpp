/*
 * Keeps a log of the messages to and from one window, fed by the observer calls at the start and
 * finish of each delivery. A start pushes one index onto open_ and a finish pops one, so nested
 * deliveries, which finish innermost first, find their own records. Arguments are copied at the
 * start, results at the finish.
 */
#include "glimra/platform/MessageSpy.h"

#include "glimra/platform/CommCtrl.h"

namespace glimra {

namespace {
constexpr std::size_t kNotRecorded = static_cast<std::size_t>(-1);

// A null text pointer is recorded as an empty string, so an unset Text means the message carried
// no plain text.
void CopyArguments(TSpiedMessage& m) {
  switch (m.Msg) {
    case WM_SETTEXT:
      m.Text = m.LParam ? reinterpret_cast<const char*>(m.LParam) : "";
      break;
    case SB_SETTEXTA:
      if (!(m.WParam & SBT_OWNERDRAW))
        m.Text = m.LParam ? reinterpret_cast<const char*>(m.LParam) : "";
      break;
    case SB_SETPARTS:
      // Only a count the window accepts says how long the array is.
      if (m.LParam && m.WParam >= 1 && m.WParam <= SB_MAXPARTS) {
        const auto* edges = reinterpret_cast<const std::int32_t*>(m.LParam);
        m.Edges.assign(edges, edges + m.WParam);
      }
      break;
    case WM_DRAWITEM:
    case CN_DRAWITEM:
      if (m.LParam) m.DrawItem = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
      break;
    default:
      break;
  }
}
}  // namespace

TMessageSpy::TMessageSpy(HWND window) : window_(window) {
  AddMessageObserver(this);
}

TMessageSpy::TMessageSpy(std::function<HWND()> window) : resolve_(std::move(window)) {
  AddMessageObserver(this);
}

TMessageSpy::~TMessageSpy() {
  RemoveMessageObserver(this);
}

HWND TMessageSpy::Watched() const {
  return resolve_ ? resolve_() : window_;
}

std::vector<TSpiedMessage> TMessageSpy::Received(UINT message) const {
  std::vector<TSpiedMessage> result;
  for (const TSpiedMessage& m : messages_)
    if (m.Msg == message && m.Incoming) result.push_back(m);
  return result;
}

std::vector<TSpiedMessage> TMessageSpy::Sent(UINT message) const {
  std::vector<TSpiedMessage> result;
  for (const TSpiedMessage& m : messages_)
    if (m.Msg == message && m.Outgoing) result.push_back(m);
  return result;
}

std::size_t TMessageSpy::Count(UINT message) const {
  std::size_t n = 0;
  for (const TSpiedMessage& m : messages_) n += m.Msg == message;
  return n;
}

void TMessageSpy::Clear() {
  messages_.clear();
  // Keeps the length of open_: deliveries still running will each pop an entry when they finish,
  // and must not find an index into the emptied list.
  for (std::size_t& index : open_) index = kNotRecorded;
}

void TMessageSpy::MessageStarted(HWND sender, HWND target, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
  const HWND watched = Watched();
  // Without the null test, a message with no sender would match when there is no window to watch.
  if (!watched || (target != watched && sender != watched)) {
    // Pushed for unwatched messages too, or their finish would pop another delivery's index.
    open_.push_back(kNotRecorded);
    return;
  }
  TSpiedMessage m;
  m.Sender = sender;
  m.Target = target;
  m.Msg = message;
  m.WParam = wParam;
  m.LParam = lParam;
  m.Incoming = target == watched;
  m.Outgoing = sender == watched;
  CopyArguments(m);
  // An index rather than a pointer, as messages_ may move its records when nested messages make it
  // grow.
  open_.push_back(messages_.size());
  messages_.push_back(std::move(m));
}

void TMessageSpy::MessageFinished(HWND /*target*/, UINT message, WPARAM /*wParam*/, LPARAM lParam,
                                  LRESULT result) {
  if (open_.empty()) return;
  const std::size_t index = open_.back();
  open_.pop_back();
  if (index == kNotRecorded || index >= messages_.size()) return;
  TSpiedMessage& m = messages_[index];
  m.Result = result;
  m.Finished = true;
  // Read only now, since the procedure fills the rectangle, and only when it answered with a
  // nonzero result.
  if (message == SB_GETRECT && lParam && result) m.Rect = *reinterpret_cast<const TRect*>(lParam);
}

void TMessageSpy::WindowDestroyed(HWND window) {
  // Another window may later be made at the same address.
  if (window == window_) window_ = nullptr;
}

}  // namespace glimra
