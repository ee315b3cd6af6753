#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "glimra/glimra_export.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/Types.h"

namespace glimra {

enum TGlimraPanelStyle : std::uint8_t {
  psHTML,
  psText,
  psOwnerDraw,
  psTime,
  psDate,
  psNumLock,
  psCapsLock,
  psScrollLock,
  psProgress
};

enum TGlimraPanelBevel : std::uint8_t { pbNone, pbLowered, pbRaised };

enum TProgressIndication : std::uint8_t { piPercentage, piAbsolute, piNone };

// The side of the status bar that hears of panel changes. Both calls only
// mark panels and invalidate; texts reach the native window at its next paint.
class GLIMRA_EXPORT TPanelSync {
 public:
  // All items changed: lay out the parts again and mark every panel.
  virtual void SyncPanels(bool UpdateParts, bool PushText) = 0;
  // The panel at Index changed: mark it.
  virtual void SyncPanel(std::int32_t Index, bool PushText) = 0;

 protected:
  ~TPanelSync() = default;
};

class TGlimraPanel;

// The settings of a panel's progress bar. Every assignment, equal or not,
// reports that all items changed through the owning panel.
class GLIMRA_EXPORT TProgressStyle : public TPersistent {
 public:
  explicit TProgressStyle(TGlimraPanel& Panel);

  std::string ClassName() const override { return "TProgressStyle"; }
  // Copies the seven settings of another TProgressStyle without a report of
  // its own: both callers report right afterwards.
  void Assign(const TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor BackGround() const { return FBackGround; }
  void SetBackGround(TColor Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  TProgressIndication Indication() const { return FIndication; }
  void SetIndication(TProgressIndication Value);
  std::int32_t Min() const { return FMin; }
  void SetMin(std::int32_t Value);
  std::int32_t Max() const { return FMax; }
  void SetMax(std::int32_t Value);
  std::int32_t Position() const { return FPosition; }
  void SetPosition(std::int32_t Value);

 private:
  void Changed();

  TGlimraPanel& FOwnerPanel;
  TColor FColor = clHighlight;
  TColor FBackGround = clBtnFace;
  TColor FTextColor = clHighlightText;
  TProgressIndication FIndication = piPercentage;
  std::int32_t FMin = 0;
  std::int32_t FMax = 100;
  std::int32_t FPosition = 0;
};

// One part of the status bar. A change of Alignment, Bevel, Style or Text
// to a different value reports this panel; Width to a different value, and
// any assignment of DateFormat, TimeFormat, Hint or Progress, report all
// items. Values are stored without range checks.
class GLIMRA_EXPORT TGlimraPanel : public TCollectionItem {
 public:
  TGlimraPanel();
  ~TGlimraPanel() override;

  std::string ClassName() const override { return "TGlimraPanel"; }
  // From another TGlimraPanel through this panel's setters, each with its own
  // report, in the order Text, Width, Alignment, Bevel, Style, DateFormat,
  // TimeFormat, Progress, Hint; ParentBiDiMode is not copied.
  void Assign(const TPersistent* Source) override;
  // Text, or the class name when Text is empty.
  std::string GetDisplayName() const override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TGlimraPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TGlimraPanelBevel Value);
  // Stored and streamed; nothing reads it. Every panel takes its direction
  // as True would have it: from its bar (TGlimraBar::RightToLeftReading,
  // which a right-to-left widget sets), else from its text.
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  TGlimraPanelStyle Style() const { return FStyle; }
  void SetStyle(TGlimraPanelStyle Value);
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  std::int32_t Width() const { return FWidth; }
  void SetWidth(std::int32_t Value);
  const std::string& DateFormat() const { return FDateFormat; }
  void SetDateFormat(const std::string& Value);
  const std::string& TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const std::string& Value);
  // The panel's own settings object, the same from construction to
  // destruction; SetProgress copies Value's settings into it.
  TProgressStyle& Progress() const { return *FProgress; }
  void SetProgress(const TProgressStyle* Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);

  // The text and drawing flags still have to be sent to the native window;
  // the bar sets it when it marks the panel and clears it when it sends.
  bool TextPending() const { return FTextPending; }
  void SetTextPending(bool Value) { FTextPending = Value; }

  // A number no other panel has had, drawn anew at every change of Text or
  // Style, so that what is worked out from them can be kept until it is
  // stale without comparing the text.
  std::uint64_t TextStamp() const { return FTextStamp; }
  // Whether Text holds a blink tag, worked out when it is set, so that the
  // ticks that look at every panel need not search the texts again.
  bool TextBlinks() const { return FTextBlinks; }

 private:
  TAlignment FAlignment = taLeftJustify;
  TGlimraPanelBevel FBevel = pbLowered;
  bool FParentBiDiMode = true;
  TGlimraPanelStyle FStyle = psHTML;
  std::string FText;
  std::int32_t FWidth = 50;
  std::string FDateFormat;
  std::string FTimeFormat;
  std::unique_ptr<TProgressStyle> FProgress;
  std::string FHint;
  bool FTextPending = false;
  std::uint64_t FTextStamp;
  bool FTextBlinks = false;
};

// The bar's panels. Reports go to the bar: all items to SyncPanels(True,
// False), one panel to SyncPanel(its Index, False).
class GLIMRA_EXPORT TGlimraPanels : public TCollection {
 public:
  // Bar hears the reports (nullptr: nobody does); Owner is the object that
  // holds the collection as its Panels property, normally the bar itself.
  TGlimraPanels(TPanelSync* Bar, TPersistent* Owner);

  std::string ClassName() const override { return "TGlimraPanels"; }
  TPersistent* GetOwner() const override { return FOwner; }

  // Raises EListError "List index out of bounds (%d)" outside 0 .. Count - 1.
  TGlimraPanel* Items(std::int32_t Index) const;
  TGlimraPanel& Add();

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TPanelSync* const FOwnerBar;
  TPersistent* const FOwner;
};

// Makes the three classes known to the component streaming. Idempotent;
// linking this unit also does it before main runs.
GLIMRA_EXPORT void RegisterPanelClasses();

}  // namespace glimra
