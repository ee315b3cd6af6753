#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/Idents.h"
#include "glimra/platform/Types.h"

namespace glimra {

enum class TPropKind : std::uint8_t {
  Integer,      // a number, or a name from the property's ident map (colours, charsets, cursors)
  Enumeration,  // a name from Names; Boolean is the enumeration False, True
  Set,          // names from Names in brackets; the value holds bit 1 << ordinal per member
  String,
  Object,      // a nested persistent object owned by the holder, streamed as dotted names
  Collection,  // a TCollection owned by the holder, streamed as <item ... end>
  Reference,   // a component held by reference, streamed by its name
  Event,       // a method of the root component, streamed by its name
};

// One published property: how to get and set it, and what a form
// description writes for it. Accessors take the holder as a TPersistent and
// check its class.
struct GLIMRA_EXPORT TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::Integer;
  TIdentMap Idents;
  std::vector<std::string> Names;
  // The declared default of an ordinal property: a value equal to it is not written.
  std::optional<std::int64_t> Default;
  // When set and false, the property is not written at all.
  std::function<bool(const TPersistent&)> Stored;

  std::function<std::int64_t(const TPersistent&)> GetOrd;
  std::function<void(TPersistent&, std::int64_t)> SetOrd;
  std::function<std::string(const TPersistent&)> GetStr;
  std::function<void(TPersistent&, const std::string&)> SetStr;
  std::function<TPersistent*(const TPersistent&)> GetObject;
  std::function<TComponent*(const TPersistent&)> GetRef;
  std::function<void(TPersistent&, TComponent*)> SetRef;
  std::function<bool(const TPersistent&)> IsAssigned;
  // Raises std::bad_any_cast when Method is not of the event's type.
  std::function<void(TPersistent&, const std::any& Method)> SetEvent;
};

struct GLIMRA_EXPORT TClassInfo {
  std::string Name;
  // The registered base class whose properties come first; empty for none.
  std::string Parent;
  // For component classes: a new instance owned by Owner (nullptr: unowned,
  // and the caller takes ownership).
  std::function<TComponent*(TComponent* Owner)> Create;
  // This class's own published properties in streaming order. One that has
  // the name of an inherited property replaces it in its inherited place.
  std::vector<TPropInfo> Properties;
};

// Adds a class to the registry; a class name registered before keeps its
// first registration, and false is returned. Registered classes live as long
// as the program.
GLIMRA_EXPORT bool RegisterClass(TClassInfo Info);
GLIMRA_EXPORT const TClassInfo* FindClass(std::string_view Name);
// Every published property of a registered class, inherited ones first;
// empty for an unknown class.
GLIMRA_EXPORT std::vector<const TPropInfo*> PublishedProperties(std::string_view ClassName);
GLIMRA_EXPORT const TPropInfo* FindProperty(std::string_view ClassName, std::string_view PropName);

// Builds the property table of class C with typed getters and setters:
// getters take `const C&`, setters `C&` and the value.
template <class C>
class TPropertyList {
 public:
  template <class G, class S>
  TPropertyList& Integer(std::string Name, G Get, S Set,
                         std::optional<std::int32_t> Default = std::nullopt,
                         TIdentMap Idents = {}) {
    TPropInfo& p = AddOrdinal(std::move(Name), TPropKind::Integer, Get, Set);
    p.Idents = Idents;
    if (Default) p.Default = *Default;
    return *this;
  }

  template <class G, class S>
  TPropertyList& Color(std::string Name, G Get, S Set,
                       std::optional<TColor> Default = std::nullopt) {
    return Integer(std::move(Name), Get, Set, Default, ColorIdents());
  }

  template <class G, class S>
  TPropertyList& Boolean(std::string Name, G Get, S Set,
                         std::optional<bool> Default = std::nullopt) {
    TPropInfo& p = AddOrdinal(std::move(Name), TPropKind::Enumeration, Get, Set);
    p.Names = {"False", "True"};
    if (Default) p.Default = *Default ? 1 : 0;
    return *this;
  }

  template <class E, class G, class S>
  TPropertyList& Enumeration(std::string Name, std::vector<std::string> Names, G Get, S Set,
                             std::optional<E> Default = std::nullopt) {
    TPropInfo& p = AddOrdinal(std::move(Name), TPropKind::Enumeration, Get, Set);
    p.Names = std::move(Names);
    if (Default) p.Default = static_cast<std::int64_t>(*Default);
    return *this;
  }

  // Get returns and Set takes the members as bits (1 << ordinal).
  template <class G, class S>
  TPropertyList& Set(std::string Name, std::vector<std::string> Names, G Get, S Set,
                     std::optional<std::uint32_t> Default = std::nullopt) {
    TPropInfo& p = AddOrdinal(std::move(Name), TPropKind::Set, Get, Set);
    p.Names = std::move(Names);
    if (Default) p.Default = *Default;
    return *this;
  }

  template <class G, class S>
  TPropertyList& String(std::string Name, G Get, S Set) {
    TPropInfo& p = Add(std::move(Name), TPropKind::String);
    p.GetStr = [Get](const TPersistent& o) { return std::string(Get(Cast(o))); };
    p.SetStr = [Set](TPersistent& o, const std::string& v) { Set(Cast(o), v); };
    return *this;
  }

  // Get takes `C&` and returns the nested object.
  template <class G>
  TPropertyList& Object(std::string Name, G Get) {
    TPropInfo& p = Add(std::move(Name), TPropKind::Object);
    p.GetObject = Nested(Get);
    return *this;
  }

  // Get takes `C&` and returns the collection.
  template <class G>
  TPropertyList& Collection(std::string Name, G Get) {
    TPropInfo& p = Add(std::move(Name), TPropKind::Collection);
    p.GetObject = Nested(Get);
    return *this;
  }

  template <class G, class S>
  TPropertyList& Reference(std::string Name, G Get, S Set) {
    TPropInfo& p = Add(std::move(Name), TPropKind::Reference);
    p.GetRef = [Get](const TPersistent& o) -> TComponent* { return Get(Cast(o)); };
    p.SetRef = [Set](TPersistent& o, TComponent* v) { Set(Cast(o), v); };
    return *this;
  }

  // Get returns the event (an std::function of type Ev); Set takes it.
  template <class Ev, class G, class S>
  TPropertyList& Event(std::string Name, G Get, S Set) {
    TPropInfo& p = Add(std::move(Name), TPropKind::Event);
    p.IsAssigned = [Get](const TPersistent& o) { return static_cast<bool>(Get(Cast(o))); };
    p.SetEvent = [Set](TPersistent& o, const std::any& m) {
      Set(Cast(o), std::any_cast<const Ev&>(m));
    };
    return *this;
  }

  // Applies to the property added last.
  TPropertyList& StoredWhen(std::function<bool(const C&)> Pred) {
    props_.back().Stored = [Pred](const TPersistent& o) { return Pred(Cast(o)); };
    return *this;
  }

  std::vector<TPropInfo> Take() { return std::move(props_); }

  static const C& Cast(const TPersistent& o) { return dynamic_cast<const C&>(o); }
  static C& Cast(TPersistent& o) { return dynamic_cast<C&>(o); }

 private:
  TPropInfo& Add(std::string Name, TPropKind Kind) {
    props_.push_back(TPropInfo{});
    props_.back().Name = std::move(Name);
    props_.back().Kind = Kind;
    return props_.back();
  }

  template <class G, class S>
  TPropInfo& AddOrdinal(std::string Name, TPropKind Kind, G Get, S Set) {
    TPropInfo& p = Add(std::move(Name), Kind);
    p.GetOrd = [Get](const TPersistent& o) { return static_cast<std::int64_t>(Get(Cast(o))); };
    p.SetOrd = [Set](TPersistent& o, std::int64_t v) {
      using Arg = std::remove_cvref_t<decltype(Get(std::declval<const C&>()))>;
      Set(Cast(o), static_cast<Arg>(v));
    };
    return p;
  }

  // The holder is const for the writer's sake only; the nested object is
  // owned by, and as mutable as, the holder the reader passes.
  template <class G>
  static std::function<TPersistent*(const TPersistent&)> Nested(G Get) {
    return [Get](const TPersistent& o) -> TPersistent* { return &Get(const_cast<C&>(Cast(o))); };
  }

  std::vector<TPropInfo> props_;
};

// The class information of C under Name after Parent. Component classes
// constructible from an owner get a factory.
template <class C>
TClassInfo ClassInfoOf(std::string Name, std::string Parent, TPropertyList<C> Props) {
  TClassInfo info;
  info.Name = std::move(Name);
  info.Parent = std::move(Parent);
  info.Properties = Props.Take();
  if constexpr (std::is_base_of_v<TComponent, C> && std::is_constructible_v<C, TComponent*>) {
    info.Create = [](TComponent* Owner) -> TComponent* { return new C(Owner); };
  }
  return info;
}

template <class C>
bool RegisterClass(std::string Name, std::string Parent, TPropertyList<C> Props) {
  return RegisterClass(ClassInfoOf<C>(std::move(Name), std::move(Parent), std::move(Props)));
}

}  // namespace glimra
