/*
 * Describes to the component streaming which properties and events a form description may set on
 * TForm, TLabel and TSpeedButton. Each builder fills a property list with names paired with small
 * functions that get and set the value, and the Add helpers put in what several controls share.
 * RegisterFormClasses hands the finished lists to the class registry, which has to happen before a
 * description naming these classes is read. The cursor table stands apart from this and turns
 * shape names into numbers.
 */
#include "glimra/platform/FormClasses.h"

#include <array>
#include <cstdint>
#include <string>

#include "glimra/platform/Buttons.h"
#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/ControlProperties.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/StdCtrls.h"

namespace glimra {

namespace {

// Form descriptions name the system's cursor shapes.
constexpr std::array<TIdent, 23> kCursorIdents{{
    {"crDefault", crDefault},     {"crNone", crNone},           {"crArrow", crArrow},
    {"crCross", crCross},         {"crIBeam", crIBeam},         {"crSizeNESW", crSizeNESW},
    {"crSizeNS", crSizeNS},       {"crSizeNWSE", crSizeNWSE},   {"crSizeWE", crSizeWE},
    {"crUpArrow", crUpArrow},     {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
    {"crNoDrop", crNoDrop},       {"crHSplit", crHSplit},       {"crVSplit", crVSplit},
    {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait},     {"crNo", crNo},
    {"crAppStart", crAppStart},   {"crHelp", crHelp},           {"crHandPoint", crHandPoint},
    {"crSizeAll", crSizeAll},     {"crSize", crSizeAll},
}};

// The order of the entries does not steer reading: values are set in the order the description
// gives them. Font has a getter only, because the reader walks through it to the font object and
// sets the font's own properties there. The border style names must stand in the order of the
// enumeration's values, as a name's position becomes its ordinal: bsDialog is found at position 3.
TPropertyList<TForm> FormProperties() {
  using F = TForm;
  TPropertyList<F> list;
  AddBounds(list);
  list.Enumeration<TFormBorderStyle>(
          "BorderStyle",
          {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"},
          [](const F& f) { return f.BorderStyle(); },
          [](F& f, TFormBorderStyle v) { f.SetBorderStyle(v); }, bsSizeable)
      .String(
          "Caption", [](const F& f) { return f.Caption(); },
          [](F& f, const std::string& v) { f.SetCaption(v); })
      .Color(
          "Color", [](const F& f) { return f.Color(); }, [](F& f, TColor v) { f.SetColor(v); },
          clBtnFace)
      .Object("Font", [](F& f) -> TFont& { return f.Font(); });
  list.Integer(
          "PixelsPerInch", [](const F& f) { return f.PixelsPerInch(); },
          [](F& f, std::int32_t v) { f.SetPixelsPerInch(v); })
      .Boolean(
          "ShowHint", [](const F& f) { return f.ShowHint(); },
          [](F& f, bool v) { f.SetShowHint(v); }, false)
      .Integer(
          "TextHeight", [](const F& f) { return f.TextHeight(); },
          [](F& f, std::int32_t v) { f.SetTextHeight(v); });
  AddEvent(list, "OnClick", &TControl::OnClick);
  AddEvent(list, "OnClose", &TCustomForm::OnClose);
  AddEvent(list, "OnCloseQuery", &TCustomForm::OnCloseQuery);
  AddEvent(list, "OnDblClick", &TControl::OnDblClick);
  AddEvent(list, "OnHide", &TCustomForm::OnHide);
  AddEvent(list, "OnShow", &TCustomForm::OnShow);
  return list;
}

TPropertyList<TLabel> LabelProperties() {
  using L = TLabel;
  TPropertyList<L> list;
  AddBounds(list);
  AddCursorAndHint(list);
  // These names too are matched by position, so taCenter, the third, is set as ordinal 2.
  list.Enumeration<TAlignment>(
          "Alignment", {"taLeftJustify", "taRightJustify", "taCenter"},
          [](const L& l) { return l.Alignment(); }, [](L& l, TAlignment v) { l.SetAlignment(v); },
          taLeftJustify)
      .Boolean(
          "AutoSize", [](const L& l) { return l.AutoSize(); },
          [](L& l, bool v) { l.SetAutoSize(v); }, true);
  AddCaption(list);
  // The condition belongs to the Color entry just added and holds only while ParentColor is off.
  list.Color(
          "Color", [](const L& l) { return l.Color(); }, [](L& l, TColor v) { l.SetColor(v); })
      .StoredWhen([](const L& l) { return !l.ParentColor(); });
  AddEnabled(list);
  AddFont(list);
  list.Boolean(
      "ParentColor", [](const L& l) { return l.ParentColor(); },
      [](L& l, bool v) { l.SetParentColor(v); }, true);
  AddParentFont(list);
  AddHintSwitches(list);
  list.Boolean(
          "ShowAccelChar", [](const L& l) { return l.ShowAccelChar(); },
          [](L& l, bool v) { l.SetShowAccelChar(v); }, true)
      .Boolean(
          "Transparent", [](const L& l) { return l.Transparent(); },
          [](L& l, bool v) { l.SetTransparent(v); }, false);
  AddVisible(list);
  list.Boolean(
      "WordWrap", [](const L& l) { return l.WordWrap(); }, [](L& l, bool v) { l.SetWordWrap(v); },
      false);
  AddMouseEvents(list);
  return list;
}

TPropertyList<TSpeedButton> SpeedButtonProperties() {
  using B = TSpeedButton;
  TPropertyList<B> list;
  AddBounds(list);
  AddCursorAndHint(list);
  AddCaption(list);
  AddEnabled(list);
  list.Boolean(
      "Flat", [](const B& b) { return b.Flat(); }, [](B& b, bool v) { b.SetFlat(v); }, false);
  AddFont(list);
  AddParentFont(list);
  AddHintSwitches(list);
  AddVisible(list);
  AddMouseEvents(list);
  return list;
}

}  // namespace

TIdentMap CursorIdents() {
  // crSizeAll and crSize share one value, so a search by value that stops at the first match finds
  // crSizeAll.
  return kCursorIdents;
}

void RegisterFormClasses() {
  // The initialiser of a local static runs once, also when several threads call at the same time.
  // If a registration throws, the static stays uninitialised and the next call runs the whole
  // block again.
  static const bool registered = [] {
    RegisterClass<TForm>("TForm", "TComponent", FormProperties());
    RegisterClass<TLabel>("TLabel", "TComponent", LabelProperties());
    RegisterClass<TSpeedButton>("TSpeedButton", "TComponent", SpeedButtonProperties());
    return true;
  }();
  (void)registered;
}

}  // namespace glimra
