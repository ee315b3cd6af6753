/*
 * Keeps the data of a status bar's panels and reports changes to the bar that shows them. Most
 * setters store the value and call Changed, which leads through the collection's Update to the
 * bar: SyncPanel for one panel, SyncPanels for the whole row. A progress style does not know the
 * bar and reports through the panel that owns it. Nothing is drawn here; the bar marks panels and
 * sends their texts later. A change of text or style also takes a new stamp, which tells an older
 * layout from a current one. The rest registers the classes by name for streaming.
 */
#include "glimra/statusbar/GlimraPanels.h"

#include <atomic>

#include "glimra/markup/TextHelpers.h"
#include "glimra/platform/ClassRegistry.h"

namespace glimra {

// ---------------------------------------------------------------- TProgressStyle

TProgressStyle::TProgressStyle(TGlimraPanel& Panel) : FOwnerPanel(Panel) {}

// Copies the fields directly, not through the setters, so nothing is reported from here and the
// caller has to call Changed once afterwards. A null source or one of another class fails the cast
// and goes to the base class before any field is touched.
void TProgressStyle::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TProgressStyle*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FColor = source->FColor;
  FBackGround = source->FBackGround;
  FTextColor = source->FTextColor;
  FIndication = source->FIndication;
  FMin = source->FMin;
  FMax = source->FMax;
  FPosition = source->FPosition;
}

// Reports with true, as a change of the whole collection, so even a step of Position makes the bar
// lay out its parts again and mark all its panels.
void TProgressStyle::Changed() {
  FOwnerPanel.Changed(true);
}

// Like the other setters of this class, reports even when the value is the one already held.
void TProgressStyle::SetColor(TColor Value) {
  FColor = Value;
  Changed();
}

void TProgressStyle::SetBackGround(TColor Value) {
  FBackGround = Value;
  Changed();
}

void TProgressStyle::SetTextColor(TColor Value) {
  FTextColor = Value;
  Changed();
}

void TProgressStyle::SetIndication(TProgressIndication Value) {
  FIndication = Value;
  Changed();
}

// Stored as given, without a comparison with Max or Position, so the three can be set in any
// order. On the way to a range of 200 to 300, Min may be 200 for a moment while Max still holds a
// lower value.
void TProgressStyle::SetMin(std::int32_t Value) {
  FMin = Value;
  Changed();
}

void TProgressStyle::SetMax(std::int32_t Value) {
  FMax = Value;
  Changed();
}

void TProgressStyle::SetPosition(std::int32_t Value) {
  FPosition = Value;
  Changed();
}

// ---------------------------------------------------------------- TGlimraPanel

namespace {

// Gives a number no other panel in the process has been given, even when threads ask at once. The
// first stamp is 1, so 0, the value a new TLinkLayout starts with, never matches a real panel.
std::uint64_t NextTextStamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

// The collection adopts a panel only once it is fully built, so the report of
// its insertion already sees the width of 50 and the formats.
TGlimraPanel::TGlimraPanel()
    : FDateFormat("mm/dd/yyyy"),
      FTimeFormat("hh:mm:ss"),
      FProgress(std::make_unique<TProgressStyle>(*this)),
      FTextStamp(NextTextStamp()) {}

TGlimraPanel::~TGlimraPanel() = default;

// Goes through the setters, so that the blink flag, the stamp and the reports follow from the
// copied values. The stamp itself is not copied: a changed text or style draws a fresh one.
void TGlimraPanel::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TGlimraPanel*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetText(source->FText);
  SetWidth(source->FWidth);
  SetAlignment(source->FAlignment);
  SetBevel(source->FBevel);
  SetStyle(source->FStyle);
  SetDateFormat(source->FDateFormat);
  SetTimeFormat(source->FTimeFormat);
  // This copy reports nothing by itself. SetHint below calls Changed(true) whatever its value, and
  // so announces the new progress settings too; keep a whole-collection report after this line.
  FProgress->Assign(source->FProgress.get());
  SetHint(source->FHint);
}

std::string TGlimraPanel::GetDisplayName() const {
  return FText.empty() ? TCollectionItem::GetDisplayName() : FText;
}

void TGlimraPanel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed(false);
}

void TGlimraPanel::SetBevel(TGlimraPanelBevel Value) {
  if (Value == FBevel) return;
  FBevel = Value;
  Changed(false);
}

void TGlimraPanel::SetParentBiDiMode(bool Value) {
  FParentBiDiMode = Value;
}

// The stamp is renewed here as well as in SetText because a panel's links depend on its style: the
// same text may have to be laid out anew. It is renewed before Changed, so whoever answers the
// report already sees the new one.
void TGlimraPanel::SetStyle(TGlimraPanelStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  FTextStamp = NextTextStamp();
  Changed(false);
}

void TGlimraPanel::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  // Worked out once here, so that asking whether a panel blinks needs no search of its text. The
  // tag is left open to match it with attributes too; a lone "</BLINK>" does not count, as its "<"
  // is followed by a slash.
  FTextBlinks = PosNoCase("<BLINK", FText) != 0;
  FTextStamp = NextTextStamp();
  Changed(false);
}

// Concerns more than this panel, since the parts are laid out from all the widths together; hence
// the report for the whole collection.
void TGlimraPanel::SetWidth(std::int32_t Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(true);
}

void TGlimraPanel::SetDateFormat(const std::string& Value) {
  FDateFormat = Value;
  Changed(true);
}

void TGlimraPanel::SetTimeFormat(const std::string& Value) {
  FTimeFormat = Value;
  Changed(true);
}

// Copies the values into the panel's own style object and keeps no pointer to Value. The report is
// needed because Assign makes none.
void TGlimraPanel::SetProgress(const TProgressStyle* Value) {
  FProgress->Assign(Value);
  Changed(true);
}

void TGlimraPanel::SetHint(const std::string& Value) {
  FHint = Value;
  Changed(true);
}

// ---------------------------------------------------------------- TGlimraPanels

TGlimraPanels::TGlimraPanels(TPanelSync* Bar, TPersistent* Owner)
    : TCollection(CollectionItemClass<TGlimraPanel>()), FOwnerBar(Bar), FOwner(Owner) {
  SetPropName("Panels");
  // A bar that reads its panels from a description needs the classes known.
  RegisterPanelClasses();
}

// The unchecked cast relies on the constructor, which hands the base collection TGlimraPanel as
// its item class. The same holds for Add.
TGlimraPanel* TGlimraPanels::Items(std::int32_t Index) const {
  return static_cast<TGlimraPanel*>(TCollection::Items(Index));
}

TGlimraPanel& TGlimraPanels::Add() {
  return static_cast<TGlimraPanel&>(TCollection::Add());
}

// A null Item stands for the whole collection and has the parts laid out again; otherwise only the
// one panel is marked. The false for PushText leaves the sending of texts to a later paint. A
// collection made without a bar reports to nobody.
void TGlimraPanels::Update(TCollectionItem* Item) {
  if (!FOwnerBar) return;
  if (Item)
    FOwnerBar->SyncPanel(Item->Index(), false);
  else
    FOwnerBar->SyncPanels(true, false);
}

// ---------------------------------------------------------------- streaming

void RegisterPanelClasses() {
  // The initializer of a local static runs once, even if several threads arrive together, so later
  // calls register nothing again.
  static const bool registered = [] {
    RegisterClass("TProgressStyle", "TPersistent",
                  TPropertyList<TProgressStyle>()
                      .Color(
                          "Color", [](const TProgressStyle& p) { return p.Color(); },
                          [](TProgressStyle& p, TColor v) { p.SetColor(v); })
                      .Color(
                          "BackGround", [](const TProgressStyle& p) { return p.BackGround(); },
                          [](TProgressStyle& p, TColor v) { p.SetBackGround(v); })
                      .Color(
                          "TextColor", [](const TProgressStyle& p) { return p.TextColor(); },
                          [](TProgressStyle& p, TColor v) { p.SetTextColor(v); })
                      .Enumeration<TProgressIndication>(
                          "Indication", {"piPercentage", "piAbsolute", "piNone"},
                          [](const TProgressStyle& p) { return p.Indication(); },
                          [](TProgressStyle& p, TProgressIndication v) { p.SetIndication(v); })
                      .Integer(
                          "Min", [](const TProgressStyle& p) { return p.Min(); },
                          [](TProgressStyle& p, std::int32_t v) { p.SetMin(v); })
                      .Integer(
                          "Max", [](const TProgressStyle& p) { return p.Max(); },
                          [](TProgressStyle& p, std::int32_t v) { p.SetMax(v); })
                      .Integer(
                          "Position", [](const TProgressStyle& p) { return p.Position(); },
                          [](TProgressStyle& p, std::int32_t v) { p.SetPosition(v); }));
    // Style's declared default is psHTML, the value a new panel starts with,
    // so that every panel reads back with the style it was written with: a
    // default of psText would leave psText panels unwritten and read them
    // back as psHTML.
    RegisterClass(
        "TGlimraPanel", "TCollectionItem",
        TPropertyList<TGlimraPanel>()
            .Enumeration<TAlignment>(
                "Alignment", {"taLeftJustify", "taRightJustify", "taCenter"},
                [](const TGlimraPanel& p) { return p.Alignment(); },
                [](TGlimraPanel& p, TAlignment v) { p.SetAlignment(v); }, taLeftJustify)
            .Enumeration<TGlimraPanelBevel>(
                "Bevel", {"pbNone", "pbLowered", "pbRaised"},
                [](const TGlimraPanel& p) { return p.Bevel(); },
                [](TGlimraPanel& p, TGlimraPanelBevel v) { p.SetBevel(v); }, pbLowered)
            .Boolean(
                "ParentBiDiMode", [](const TGlimraPanel& p) { return p.ParentBiDiMode(); },
                [](TGlimraPanel& p, bool v) { p.SetParentBiDiMode(v); }, true)
            .Enumeration<TGlimraPanelStyle>(
                "Style",
                {"psHTML", "psText", "psOwnerDraw", "psTime", "psDate", "psNumLock", "psCapsLock",
                 "psScrollLock", "psProgress"},
                [](const TGlimraPanel& p) { return p.Style(); },
                [](TGlimraPanel& p, TGlimraPanelStyle v) { p.SetStyle(v); }, psHTML)
            .String(
                "Text", [](const TGlimraPanel& p) { return p.Text(); },
                [](TGlimraPanel& p, const std::string& v) { p.SetText(v); })
            .Integer(
                "Width", [](const TGlimraPanel& p) { return p.Width(); },
                [](TGlimraPanel& p, std::int32_t v) { p.SetWidth(v); })
            .String(
                "DateFormat", [](const TGlimraPanel& p) { return p.DateFormat(); },
                [](TGlimraPanel& p, const std::string& v) { p.SetDateFormat(v); })
            .String(
                "TimeFormat", [](const TGlimraPanel& p) { return p.TimeFormat(); },
                [](TGlimraPanel& p, const std::string& v) { p.SetTimeFormat(v); })
            .Object("Progress", [](TGlimraPanel& p) -> TProgressStyle& { return p.Progress(); })
            .String(
                "Hint", [](const TGlimraPanel& p) { return p.Hint(); },
                [](TGlimraPanel& p, const std::string& v) { p.SetHint(v); }));
    RegisterClass(TClassInfo{"TGlimraPanels", "TCollection", nullptr, {}});
    return true;
  }();
  (void)registered;
}

namespace {
// Registers the classes while the program's static objects are initialized. The call in the
// collection's constructor is still needed: a static object in another source file may build a
// collection before this constant is set.
const bool kPanelClassesRegistered = (RegisterPanelClasses(), true);
}  // namespace

}  // namespace glimra
