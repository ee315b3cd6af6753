#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/Messages.h"
#include "glimra/platform/Window.h"

namespace glimra {

// One message that reached or left the watched window, with copies of what
// its pointers pointed to at the time, since those are gone afterwards.
struct GLIMRA_EXPORT TSpiedMessage {
  HWND Sender = nullptr;  // the window whose procedure sent it, if any
  HWND Target = nullptr;
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
  bool Finished = false;
  // Delivered to the watched window; sent by it. A message to itself is both.
  bool Incoming = false;
  bool Outgoing = false;
  // WM_SETTEXT, and SB_SETTEXT of a plain part.
  std::optional<std::string> Text;
  // SB_SETPARTS: the right edges.
  std::vector<std::int32_t> Edges;
  // WM_DRAWITEM and CN_DRAWITEM.
  std::optional<DRAWITEMSTRUCT> DrawItem;
  // SB_GETRECT: the rectangle as the procedure filled it.
  std::optional<TRect> Rect;
};

// Records, in the order they start, every message delivered to the watched
// window's procedure and every message that procedure sends. A message a
// window sends to itself is recorded once. Attach it for as long as it lives.
class GLIMRA_EXPORT TMessageSpy : public TMessageObserver {
 public:
  explicit TMessageSpy(HWND window);
  // Watches whatever window the function names at each message, so that a
  // window that is destroyed and created again stays watched.
  explicit TMessageSpy(std::function<HWND()> window);
  ~TMessageSpy() override;
  TMessageSpy(const TMessageSpy&) = delete;
  TMessageSpy& operator=(const TMessageSpy&) = delete;

  const std::vector<TSpiedMessage>& Messages() const { return messages_; }
  // Those delivered to the watched window, or sent by it, with that number.
  std::vector<TSpiedMessage> Received(UINT message) const;
  std::vector<TSpiedMessage> Sent(UINT message) const;
  std::size_t Count(UINT message) const;
  void Clear();

  void MessageStarted(HWND sender, HWND target, UINT message, WPARAM wParam,
                      LPARAM lParam) override;
  void MessageFinished(HWND target, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT result) override;
  void WindowDestroyed(HWND window) override;

 private:
  HWND Watched() const;

  HWND window_ = nullptr;
  std::function<HWND()> resolve_;
  std::vector<TSpiedMessage> messages_;
  // Index of each open delivery's record, or npos for one not recorded.
  std::vector<std::size_t> open_;
};

}  // namespace glimra
