#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/markup/PictureSources.h"
#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/Controls.h"
#include "glimra/platform/Messages.h"
#include "glimra/platform/Types.h"
#include "glimra/statusbar/GlimraPanels.h"

namespace glimra {

class TCustomImageList;
class TGlimraBar;

// A link the keyboard can reach: the panel it is in, and the link as the
// panel draws it there.
struct GLIMRA_EXPORT TBarLink {
  std::int32_t Panel = -1;
  TMarkupLink Link;
};

// Raised with the href of a link (empty for OnAnchorExit).
using TAnchorClick = std::function<void(TObject* Sender, const std::string& Anchor)>;
// Raised for an owner-draw panel; the bar's Canvas is prepared for Rect.
using TDrawPanelEvent =
    std::function<void(TGlimraBar* StatusBar, TGlimraPanel* Panel, const TRect& Rect)>;

// A status bar whose panels show mini-HTML, plain text, clocks, lock keys,
// progress bars or what the application draws. The window is a native status
// window; panel texts reach it lazily: a change marks the panel and
// invalidates its part, and the next paint sends what is marked.
class GLIMRA_EXPORT TGlimraBar : public TWinControl, public TPanelSync {
 public:
  explicit TGlimraBar(TComponent* AOwner);
  ~TGlimraBar() override;
  std::string ClassName() const override { return "TGlimraBar"; }

  TGlimraPanels& Panels() { return FPanels; }
  const TGlimraPanels& Panels() const { return FPanels; }
  // Takes copies of the given collection's panels.
  void SetPanels(const TPersistent* Value) { FPanels.Assign(Value); }

  // The surface owner-draw handlers paint on while OnDrawPanel runs.
  TCanvas& Canvas() { return FCanvas; }

  const std::string& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const std::string& Value);
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value) { FAutoHint = Value; }
  bool AnchorHint() const { return FAnchorHint; }
  void SetAnchorHint(bool Value) { FAnchorHint = Value; }
  TColor URLColor() const { return FURLColor; }
  // Takes effect at the next paint; nothing is repainted for it.
  void SetURLColor(TColor Value) { FURLColor = Value; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);

  // Off (the default): the refresh timer runs while the window exists. On:
  // it runs only while a panel needs it (a clock, a date, blinking text, or a
  // lock key where the lights cannot be followed by events; where they can,
  // lock-key panels change when they do), so that a bar of static panels
  // never wakes the program; while clocks and dates are all that need it,
  // it wakes once a second, at the turn of the second by the platform's
  // clock. For hosts of the bar outside forms; not streamed.
  bool TimerOnDemand() const { return FTimerOnDemand; }
  void SetTimerOnDemand(bool Value);
  // Whether the refresh timer is running now.
  bool TimerRunning() const { return FTimerId != 0; }
  // On (the default): the native window draws each panel's bevel. Off: it
  // draws none, for a host that frames the panels itself; not streamed.
  bool PartBorders() const { return FPartBorders; }
  void SetPartBorders(bool Value);
  // Off (the default): the mouse finds links in every panel's text, whatever
  // its style, as the native control does. On: only formatted panels have
  // links, so that a plain-text panel's text is never read as markup, for
  // hosts that promise that; not streamed.
  bool FormattedLinksOnly() const { return FFormattedLinksOnly; }
  void SetFormattedLinksOnly(bool Value) { FFormattedLinksOnly = Value; }
  // How "file://" and "res://" pictures are read; prBitmaps, Windows bitmaps
  // only, unless a program chooses otherwise. Neither published nor streamed.
  TPictureReaders PictureReaders() const { return FPictures.Readers(); }
  void SetPictureReaders(TPictureReaders Value);
  // Named pictures, drawn by <IMG src="NAME"> where the source is none of
  // the others; they count against the picture budget together (beyond it
  // AddPicture raises EOutOfResources and changes nothing). A change repaints
  // the panels.
  void AddPicture(const std::string& Name, const QImage& Picture);
  void RemovePicture(const std::string& Name);
  const TPictureSources& PictureSources() const { return FPictures; }

  // Whether every panel reads right to left, as in a right-to-left widget:
  // each formatted panel is a right-to-left paragraph that starts on the
  // right, whatever its text (the canvas's ETO_RTLREADING). Off, a panel is
  // right to left when its first strong character is. Neither published nor
  // streamed; a change lays the links out again and repaints the panels.
  bool RightToLeftReading() const { return (FCanvas.TextFlags() & ETO_RTLREADING) != 0; }
  void SetRightToLeftReading(bool Value);

  // Ticks seen so far, counting 0 .. 10 and around again.
  std::int32_t TickCount() const { return FTickCount; }

  // Lays out the parts again (UpdateParts) and marks every panel, or sends
  // the texts of the marked panels (PushText). Without a window nothing
  // happens; at most the first 128 panels have parts.
  void SyncPanels(bool UpdateParts, bool PushText) override;
  // Marks one panel and invalidates its part, or sends its text if marked.
  void SyncPanel(std::int32_t Index, bool PushText) override;
  void SyncSimpleText();

  // The bar never changes its own font; the system font only decides what
  // is streamed and how the bar scales.
  void AdoptSystemFont() {}
  bool IsFontStored() const;

  void ChangeScale(std::int32_t M, std::int32_t D) override;

  // The panel whose part holds client position X (edges included), or -1.
  // Without a window there are no parts.
  std::int32_t PanelAtX(std::int32_t X);
  // The href of the link under a client point, or empty. The panel's text is
  // laid out in its part's rectangle with the canvas font the last panel
  // paint left, whatever the panel's style.
  std::string AnchorAtPoint(std::int32_t X, std::int32_t Y);

  // The links of the formatted panels with parts, in panel order, laid out
  // where the panels draw them; what Tab moves through. Without a window
  // there are none.
  std::vector<TBarLink> KeyboardLinks();
  // The links of one formatted panel, laid out as KeyboardLinks; for a panel
  // whose markup raises an error, those drawn before the failure. The layout
  // is kept until the panel's text or style, its part, the bar's font or its
  // image list changes, so asking again costs no layout; the reference holds
  // until the next call.
  const std::vector<TMarkupLink>& PanelLinks(std::int32_t Index);
  // The rectangle a panel draws in: its part inside the border.
  TRect PanelRect(std::int32_t Index);
  // The index in KeyboardLinks of the link with the keyboard's focus rectangle,
  // or -1 while the bar has no focus.
  std::int32_t FocusedLink() const { return FFocusLink; }
  // Does what a press on a link does: opens it on the desktop or reports it.
  virtual void PressAnchor(const std::string& Anchor);

  TDrawPanelEvent OnDrawPanel;
  TNotifyEvent OnHint;
  TAnchorClick OnAnchorClick;
  TAnchorClick OnAnchorEnter;
  TAnchorClick OnAnchorExit;

 protected:
  // The periodic refresh of clock, lock-key and blinking panels.
  virtual void TickPanels();
  // Raises OnHint; true when it was assigned.
  virtual bool FireHint();
  // Paints one owner-drawn panel into Rect on Canvas.
  virtual void PaintPanel(TGlimraPanel& Panel, const TRect& Rect);
  // What a clock, date or lock-key panel shows at a tick; LockOn tells a
  // lock-key panel whether its key is on. The bar's own: the panel's Delphi
  // format of now, and "NUM", "CAP" or "SCRL" while on.
  virtual std::string TickedText(const TGlimraPanel& Panel, bool LockOn);
  // The right edges of the parts (see PartEdges) for panels of these widths.
  virtual std::vector<std::int32_t> LayoutParts(std::span<const std::int32_t> Widths);

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  // The pointer over links: hand cursor, enter and exit events, tooltips
  // cancelled where the panel or the link changes. A press on a link opens
  // it or reports it, whichever button it was.
  void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;

 private:
  void WMGetTextLength(TMessage& Message);
  void WMPaint(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMTimer(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMSysColorChange(TMessage& Message);
  void CMWinIniChange(TMessage& Message);
  void CMSysFontChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CNDrawItem(TMessage& Message);
  void CMHintShow(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void WMKeyDown(TMessage& Message);
  void WMGetObject(TMessage& Message);
  void MoveFocus(std::int32_t To);
  void InvalidateLink(const std::vector<TBarLink>& Links, std::int32_t Index);
  void DrawLinkFocus(HDC DC);
  // Whether each panel shows a link is remembered with what its layout
  // depends on (style, text, part and font), so that neither a paint after a
  // tick (blinking text is sent again unchanged) nor a panel added to a long
  // bar lays out the panels that did not change to learn whether the bar is
  // still a tab stop.
  struct TLinkState {
    bool Links = false;
    TGlimraPanelStyle Style = psText;
    std::string Text;
    TRect Part{};
    std::uint64_t FontGeneration = 0;
  };
  void UpdateTabStop();
  void PicturesChanged();
  void UpdateTabStop(std::int32_t Index);
  void RefreshLinkState(std::int32_t Index, bool PartsMoved);
  void DecideTabStop();
  void RefreshBlink(TGlimraPanel& Panel);
  // How often a panel needs a tick on demand: never; at the turn of each
  // second, for a clock or a date; or every tenth of a second, for blinking
  // text and lock keys that are looked at.
  enum class TTickPace { None, Seconds, Tenths };
  TTickPace PaceOf(const TGlimraPanel& Panel) const;
  // Starts or stops the timer on demand: a changed panel can only start it
  // or quicken it, a tick looks at them all and may slow or stop it.
  void StartTimerFor(const TGlimraPanel& Panel);
  void UpdateTimer();
  void ArmTimer(TTickPace Pace);
  void RefreshLockPanels();
  void MarkPanel(TGlimraPanel& Panel, std::int32_t Index);
  void PushPanel(TGlimraPanel& Panel, std::int32_t Index);
  // The hit test of mouse input: a failing panel still gives the link found
  // before the failure, and the error is kept for the caller to raise once
  // the input has been answered.
  std::string AnchorForInput(std::int32_t X, std::int32_t Y, std::exception_ptr& Error);
  bool HasLinks(const TGlimraPanel& Panel) const;

  TGlimraPanels FPanels;
  TControlCanvas FCanvas;
  std::string FSimpleText;
  bool FSimplePanel = false;
  bool FSizeGrip = true;
  bool FUseSystemFont = true;
  bool FAutoHint = false;
  TColor FURLColor = clBlue;
  UINT_PTR FTimerId = 0;
  // The timer is aimed at the turn of the next second, and again at each tick.
  bool FTimerBySecond = false;
  bool FTimerOnDemand = false;
  std::uint64_t FLockObserver = 0;
  bool FPartBorders = true;
  bool FFormattedLinksOnly = false;
  std::int32_t FTickCount = 0;
  TCustomImageList* FImages = nullptr;
  TPictureSources FPictures;
  std::int32_t FHintPanel = -1;
  std::string FLastAnchor;
  bool FAnchorHint = false;
  std::int32_t FFocusLink = -1;
  std::vector<TLinkState> FLinkPanels;
  // The links of a panel, with what their layout was made from.
  struct TLinkLayout {
    std::uint64_t TextStamp = 0;
    TRect Rect{};
    std::uint64_t FontGeneration = 0;
    const TCustomImageList* Images = nullptr;
    std::int32_t ImageWidth = 0;
    std::int32_t ImageHeight = 0;
    std::int32_t ImageCount = 0;
    TColor LinkColor = clBlue;
    bool operator==(const TLinkLayout&) const = default;
  };
  std::vector<std::pair<TLinkLayout, std::vector<TMarkupLink>>> FPanelLinks;
};

// Makes TGlimraBar and its panel classes known to the component streaming.
// Idempotent; a program that reads bars from form descriptions calls it.
GLIMRA_EXPORT void RegisterGlimraBarClasses();

}  // namespace glimra
