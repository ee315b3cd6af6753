/*
 * Holds the program's table of class descriptions and answers look-ups by class and property name.
 * The table is created on first use, already filled with the platform's base classes, and
 * RegisterClass appends to it. Property look-ups follow the Parent names from a class up to its
 * root and merge the lists from the root down. The pointers handed out lead into the table itself.
 */
#include "glimra/platform/ClassRegistry.h"

#include <algorithm>

#include "glimra/platform/Graphics.h"

namespace glimra {

namespace {

// Each style takes the bit of its enum ordinal, so the names listed for Style in SeededRegistry
// must stay in ordinal order.
std::uint32_t FontStyleBits(TFontStyles styles) {
  std::uint32_t bits = 0;
  for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (styles.Contains(s)) bits |= 1u << s;
  return bits;
}

TFontStyles FontStylesOf(std::uint32_t bits) {
  TFontStyles styles;
  for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (bits & (1u << s)) styles.Include(s);
  return styles;
}

// Each description is allocated separately, so pointers to it and its properties survive when the
// vector grows.
struct TRegistry {
  std::vector<std::unique_ptr<TClassInfo>> classes;
  void Add(TClassInfo info) { classes.push_back(std::make_unique<TClassInfo>(std::move(info))); }
};

// The platform's own streamable classes, present before anyone registers.
TRegistry SeededRegistry() {
  TRegistry r;
  r.Add(TClassInfo{"TPersistent", "", nullptr, {}});
  r.Add(ClassInfoOf("TComponent", "TPersistent",
                    TPropertyList<TComponent>()
                        .String(
                            "Name", [](const TComponent& c) { return c.Name(); },
                            [](TComponent& c, const std::string& v) { c.SetName(v); })
                        .Integer(
                            "Tag", [](const TComponent& c) { return c.Tag(); },
                            [](TComponent& c, std::int32_t v) { c.SetTag(v); }, 0)));
  // Entries without properties or factory still let other classes name them as Parent.
  r.Add(TClassInfo{"TCollectionItem", "TPersistent", nullptr, {}});
  r.Add(TClassInfo{"TCollection", "TPersistent", nullptr, {}});
  r.Add(ClassInfoOf(
      "TFont", "TPersistent",
      TPropertyList<TFont>()
          .Integer(
              "Charset", [](const TFont& f) { return f.Charset(); },
              [](TFont& f, std::int32_t v) { f.SetCharset(static_cast<TFontCharset>(v)); },
              std::nullopt, CharsetIdents())
          .Color(
              "Color", [](const TFont& f) { return f.Color(); },
              [](TFont& f, TColor v) { f.SetColor(v); })
          .Integer(
              "Height", [](const TFont& f) { return f.Height(); },
              [](TFont& f, std::int32_t v) { f.SetHeight(v); })
          .String(
              "Name", [](const TFont& f) { return f.Name(); },
              [](TFont& f, const std::string& v) { f.SetName(v); })
          .Set(
              "Style", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"},
              [](const TFont& f) { return FontStyleBits(f.Style()); },
              [](TFont& f, std::uint32_t v) { f.SetStyle(FontStylesOf(v)); })));
  return r;
}

// Built on the first call, so registrations made during static initialisation find it ready
// whatever the order of source files.
TRegistry& Registry() {
  static TRegistry registry = SeededRegistry();
  return registry;
}

const TClassInfo* FindIn(const TRegistry& registry, std::string_view Name) {
  for (const auto& info : registry.classes)
    if (SameText(info->Name, Name)) return info.get();
  return nullptr;
}

}  // namespace

bool RegisterClass(TClassInfo Info) {
  TRegistry& registry = Registry();
  if (FindIn(registry, Info.Name)) return false;
  registry.classes.push_back(std::make_unique<TClassInfo>(std::move(Info)));
  return true;
}

const TClassInfo* FindClass(std::string_view Name) {
  return FindIn(Registry(), Name);
}

std::vector<const TPropInfo*> PublishedProperties(std::string_view ClassName) {
  std::vector<const TClassInfo*> chain;
  // Bounded by the registry's size, so that a cycle of parents cannot loop.
  const std::size_t limit = Registry().classes.size();
  // A sound chain is never longer than the registry, so the limit cuts only cycles: with 7
  // classes, two naming each other stop after 7 steps. An unknown parent simply ends the walk.
  for (const TClassInfo* info = FindClass(ClassName); info && chain.size() < limit;
       info = info->Parent.empty() ? nullptr : FindClass(info->Parent))
    chain.push_back(info);
  std::vector<const TPropInfo*> result;
  // Runs from the root down, so a derived class overrides in place. If the base lists Name and Tag
  // and the derived class Name and Color, the result is the derived Name, Tag, Color.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const TPropInfo& prop : (*it)->Properties) {
      auto same = std::find_if(result.begin(), result.end(),
                               [&](const TPropInfo* p) { return SameText(p->Name, prop.Name); });
      if (same != result.end())
        *same = &prop;
      else
        result.push_back(&prop);
    }
  }
  return result;
}

// Searches the merged list, so an overriding property is found instead of the inherited one; an
// unknown class gives nullptr, like an unknown property.
const TPropInfo* FindProperty(std::string_view ClassName, std::string_view PropName) {
  for (const TPropInfo* prop : PublishedProperties(ClassName))
    if (SameText(prop->Name, PropName)) return prop;
  return nullptr;
}

}  // namespace glimra
