/*
 * Tells the class registry which properties and events of a form, a label and a speed button a
 * form description can hold. Small templates each add one group of getter and setter pairs to a
 * list; FormProperties, LabelProperties and SpeedButtonProperties combine these groups with
 * entries of their own. RegisterFormClasses hands the finished lists over, so it has to run before
 * a description that names these classes is read. The lambdas hold no object: each gets the
 * instance it works on as an argument.
 */
#include "platform/FormClasses.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/Buttons.h"
#include "platform/ClassRegistry.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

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

// The rectangle is set through four separate setters, so while a description is read the control
// passes through mixtures of old and new bounds until the last one is applied.
template <class C>
void AddBounds(TPropertyList<C>& List) {
  List.Integer(
          "Left", [](const C& c) { return c.Left(); }, [](C& c, std::int32_t v) { c.SetLeft(v); })
      .Integer(
          "Top", [](const C& c) { return c.Top(); }, [](C& c, std::int32_t v) { c.SetTop(v); })
      .Integer(
          "Width", [](const C& c) { return c.Width(); },
          [](C& c, std::int32_t v) { c.SetWidth(v); })
      .Integer(
          "Height", [](const C& c) { return c.Height(); },
          [](C& c, std::int32_t v) { c.SetHeight(v); });
}

template <class C>
void AddCursorAndHint(TPropertyList<C>& List) {
  // The value travels as a 32-bit number, with CursorIdents giving the names for it. The setter
  // only casts to TCursor; no range is checked here.
  List.Integer(
          "Cursor", [](const C& c) { return c.Cursor(); },
          [](C& c, std::int32_t v) { c.SetCursor(static_cast<TCursor>(v)); }, crDefault,
          CursorIdents())
      .String(
          "Hint", [](const C& c) { return c.Hint(); },
          [](C& c, const std::string& v) { c.SetHint(v); });
}

template <class C>
void AddCaption(TPropertyList<C>& List) {
  List.String(
      "Caption", [](const C& c) { return c.Caption(); },
      [](C& c, const std::string& v) { c.SetCaption(v); });
}

template <class C>
void AddEnabled(TPropertyList<C>& List) {
  List.Boolean(
      "Enabled", [](const C& c) { return c.Enabled(); }, [](C& c, bool v) { c.SetEnabled(v); },
      true);
}

// A control's own font is written only when it does not follow its parent's.
template <class C>
void AddFont(TPropertyList<C>& List) {
  List.Object("Font", [](C& c) -> TFont& { return c.Font(); }).StoredWhen([](const C& c) {
    return !c.ParentFont();
  });
}

template <class C>
void AddParentFont(TPropertyList<C>& List) {
  // AddFont's storing condition reads this switch, so a list that uses AddFont adds this entry as
  // well.
  List.Boolean(
      "ParentFont", [](const C& c) { return c.ParentFont(); },
      [](C& c, bool v) { c.SetParentFont(v); }, true);
}

template <class C>
void AddHintSwitches(TPropertyList<C>& List) {
  // ShowHint is stored only while ParentShowHint is off; otherwise the value inherited from the
  // parent would end up in the control's own description.
  List.Boolean(
          "ParentShowHint", [](const C& c) { return c.ParentShowHint(); },
          [](C& c, bool v) { c.SetParentShowHint(v); }, true)
      .Boolean(
          "ShowHint", [](const C& c) { return c.ShowHint(); },
          [](C& c, bool v) { c.SetShowHint(v); })
      .StoredWhen([](const C& c) { return !c.ParentShowHint(); });
}

template <class C>
void AddVisible(TPropertyList<C>& List) {
  List.Boolean(
      "Visible", [](const C& c) { return c.Visible(); }, [](C& c, bool v) { c.SetVisible(v); },
      true);
}

// Holder is deduced apart from C because the event fields belong to base classes. For a label, C
// is TLabel while &TControl::OnClick makes Holder TControl; with a parameter of type Ev C::* the
// two deductions would conflict and the call would not compile.
template <class C, class Ev, class Holder>
void AddEvent(TPropertyList<C>& List, std::string Name, Ev Holder::*Field) {
  // Field is captured by value because the lambdas outlive this call. They read and write the
  // member directly, so no setter runs when a handler is bound. The word template is required
  // since the type of List depends on C.
  List.template Event<Ev>(
      std::move(Name), [Field](const C& c) { return c.*Field; },
      [Field](C& c, const Ev& v) { c.*Field = v; });
}

template <class C>
void AddMouseEvents(TPropertyList<C>& List) {
  AddEvent(List, "OnClick", &TControl::OnClick);
  AddEvent(List, "OnDblClick", &TControl::OnDblClick);
  AddEvent(List, "OnMouseDown", &TControl::OnMouseDown);
  AddEvent(List, "OnMouseMove", &TControl::OnMouseMove);
  AddEvent(List, "OnMouseUp", &TControl::OnMouseUp);
}

// The form takes only the bounds from the shared helpers. Its Font and ShowHint carry no storing
// condition, unlike those of the label and the button, and the list has no ParentFont or
// ParentShowHint.
TPropertyList<TForm> FormProperties() {
  using F = TForm;
  TPropertyList<F> list;
  AddBounds(list);
  // The names carry no values of their own, so their position ties them to TFormBorderStyle: they
  // must stay in the order of the enumeration.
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
  // Here too the order of the names must follow the enumeration, with taCenter last.
  list.Enumeration<TAlignment>(
          "Alignment", {"taLeftJustify", "taRightJustify", "taCenter"},
          [](const L& l) { return l.Alignment(); }, [](L& l, TAlignment v) { l.SetAlignment(v); },
          taLeftJustify)
      .Boolean(
          "AutoSize", [](const L& l) { return l.AutoSize(); },
          [](L& l, bool v) { l.SetAutoSize(v); }, true);
  AddCaption(list);
  // A colour taken from the parent is not stored; the label's own colour is, once ParentColor is
  // off.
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

// crSize and crSizeAll share one value, so a first-match search by value yields crSizeAll, which
// stands earlier in the table. The table has static storage, so a map that merely refers to it
// stays valid.
TIdentMap CursorIdents() {
  return kCursorIdents;
}

// The initialiser of the local static runs once, even with several threads, so repeated calls
// register nothing twice. Should a registration throw, the static stays uninitialised and the next
// call starts again with TForm.
void RegisterFormClasses() {
  static const bool registered = [] {
    // All three are registered over TComponent and not over a common control class, so properties
    // they share have to be present in each list.
    RegisterClass<TForm>("TForm", "TComponent", FormProperties());
    RegisterClass<TLabel>("TLabel", "TComponent", LabelProperties());
    RegisterClass<TSpeedButton>("TSpeedButton", "TComponent", SpeedButtonProperties());
    return true;
  }();
  (void)registered;
}

}  // namespace glimra
