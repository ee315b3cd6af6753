/*
 * Registers getters and setters of controls under published names in a property list, in small
 * groups that a class's table can combine. Each template works for a class C that has the
 * accessors its lambdas call; loading goes through the setters, so their side effects happen then
 * too. The order of the calls is the order of the entries, and a storing condition is chained
 * directly behind the entry it belongs to.
 */
#pragma once

// The published properties that controls share, for the property tables of
// the classes built on them. Each adds its entries in streaming order.

#include <cstdint>
#include <string>
#include <utility>

#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/Controls.h"
#include "glimra/platform/FormClasses.h"
#include "glimra/platform/Graphics.h"

namespace glimra {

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
  // The cursor travels as an integer with crDefault as its default; the cast back does no range
  // check, and CursorToQCursor shows an arrow for a value it has no case for.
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
  List.Boolean(
      "ParentFont", [](const C& c) { return c.ParentFont(); },
      [](C& c, bool v) { c.SetParentFont(v); }, true);
}

template <class C>
void AddHintSwitches(TPropertyList<C>& List) {
  // ShowHint is stored only when it is not inherited. Were an inherited true written,
  // SetShowHint(true) would clear ParentShowHint on loading and cut the control off from its
  // parent.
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

// Holder is deduced apart from C because &TControl::OnClick is a pointer to a member of TControl
// even when C is a class derived from it. The lambdas copy the member pointer, so they stay valid
// after this call returns.
template <class C, class Ev, class Holder>
void AddEvent(TPropertyList<C>& List, std::string Name, Ev Holder::*Field) {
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

}  // namespace glimra
