#include "glimra/platform/FormWriter.h"

#include "glimra/platform/ClassRegistry.h"

namespace glimra {

namespace {

// Longer strings are written in pieces joined by +, one piece a line.
constexpr std::size_t kStringPiece = 64;

bool IsPlain(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= ' ' && b < 127;
}

class TWriter {
 public:
  explicit TWriter(const TComponent& Root) : root_(Root) {}

  std::string Write() {
    Object(root_, 0);
    return std::move(out_);
  }

 private:
  void Line(int indent, std::string_view text) {
    out_.append(static_cast<std::size_t>(indent), ' ');
    out_ += text;
    out_ += '\n';
  }

  void Object(const TComponent& component, int indent) {
    Line(indent, "object " + component.Name() + ": " + component.ClassName());
    Properties(component, "", indent + 2);
    component.GetChildren([&](TComponent* child) { Object(*child, indent + 2); }, &root_);
    Line(indent, "end");
  }

  void Properties(const TPersistent& object, const std::string& prefix, int indent) {
    const bool component = dynamic_cast<const TComponent*>(&object) != nullptr;
    for (const TPropInfo* prop : PublishedProperties(object.ClassName())) {
      // A component's name is written in its object line.
      if (component && prefix.empty() && SameText(prop->Name, "Name")) continue;
      if (prop->Stored && !prop->Stored(object)) continue;
      Property(object, *prop, prefix + prop->Name, indent);
    }
  }

  void Property(const TPersistent& object, const TPropInfo& prop, const std::string& name,
                int indent) {
    switch (prop.Kind) {
      case TPropKind::Integer:
      case TPropKind::Enumeration:
      case TPropKind::Set: {
        const std::int64_t value = prop.GetOrd(object);
        if (prop.Default && *prop.Default == value) return;
        Line(indent, name + " = " + Ordinal(prop, value));
        return;
      }
      case TPropKind::String:
        String(name, prop.GetStr(object), indent);
        return;
      case TPropKind::Object:
        if (const TPersistent* nested = prop.GetObject(object))
          Properties(*nested, name + ".", indent);
        return;
      case TPropKind::Collection:
        if (const auto* collection = dynamic_cast<const TCollection*>(prop.GetObject(object)))
          Collection(*collection, name, indent);
        return;
      case TPropKind::Reference:
        if (const TComponent* target = prop.GetRef(object)) {
          const std::string ref = Reference(*target);
          if (!ref.empty()) Line(indent, name + " = " + ref);
        }
        return;
      case TPropKind::Event:
        if (const auto* holder = dynamic_cast<const TComponent*>(&object);
            holder && prop.IsAssigned(object)) {
          const std::string method = holder->EventBinding(prop.Name);
          if (!method.empty()) Line(indent, name + " = " + method);
        }
        return;
    }
  }

  static std::string Ordinal(const TPropInfo& prop, std::int64_t value) {
    if (prop.Kind == TPropKind::Integer) {
      const auto v = static_cast<std::int32_t>(value);
      if (const auto ident = IntToIdent(prop.Idents, v)) return std::string(*ident);
      return IntToStr(v);
    }
    if (prop.Kind == TPropKind::Enumeration) {
      if (value >= 0 && static_cast<std::size_t>(value) < prop.Names.size())
        return prop.Names[static_cast<std::size_t>(value)];
      return IntToStr(value);
    }
    std::string set = "[";
    for (std::size_t i = 0; i < prop.Names.size() && i < 64; ++i) {
      if (!(value & (std::int64_t{1} << i))) continue;
      if (set.size() > 1) set += ", ";
      set += prop.Names[i];
    }
    return set + "]";
  }

  void String(const std::string& name, const std::string& text, int indent) {
    if (text.empty()) return;
    if (text.size() <= kStringPiece) {
      Line(indent, name + " = " + QuoteFormString(text));
      return;
    }
    Line(indent, name + " = ");
    for (std::size_t at = 0; at < text.size(); at += kStringPiece) {
      const bool last = at + kStringPiece >= text.size();
      Line(indent + 2,
           QuoteFormString(std::string_view(text).substr(at, kStringPiece)) + (last ? "" : " +"));
    }
  }

  void Collection(const TCollection& collection, const std::string& name, int indent) {
    if (collection.Count() == 0) {
      Line(indent, name + " = <>");
      return;
    }
    Line(indent, name + " = <");
    for (std::int32_t i = 0; i < collection.Count(); ++i) {
      const TCollectionItem& item = *collection.Items(i);
      Line(indent + 2, "item");
      Properties(item, "", indent + 4);
      Line(indent + 2, i + 1 == collection.Count() ? "end>" : "end");
    }
  }

  std::string Reference(const TComponent& target) const {
    if (&target == &root_ || target.Owner() == &root_ || !target.Owner()) return target.Name();
    if (target.Owner()->Name().empty() || target.Name().empty()) return {};
    return target.Owner()->Name() + "." + target.Name();
  }

  const TComponent& root_;
  std::string out_;
};

}  // namespace

std::string QuoteFormString(std::string_view Text) {
  std::string out;
  bool quoted = false;
  for (char c : Text) {
    if (IsPlain(c)) {
      if (!quoted) out += '\'';
      quoted = true;
      out += c;
      if (c == '\'') out += '\'';
    } else {
      if (quoted) out += '\'';
      quoted = false;
      out += '#' + IntToStr(static_cast<unsigned char>(c));
    }
  }
  if (quoted) out += '\'';
  return out.empty() ? "''" : out;
}

std::string WriteComponent(const TComponent& Root) {
  return TWriter(Root).Write();
}

}  // namespace glimra
