#include "glimra/platform/FormWriter.h"

#include <QList>
#include <QString>

#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/CodePage.h"

namespace glimra {

namespace {

// Longer strings are written in pieces joined by +, one piece a line.
constexpr std::size_t kStringPiece = 64;

bool IsPlain(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= ' ' && b < 127;
}

// The #code of one character that is not printable ASCII: its byte in code
// page 1252, its Unicode character in UTF-8.
std::int32_t CharacterCode(std::string_view Character, bool Utf8) {
  if (!Utf8) return static_cast<unsigned char>(Character.front());
  return static_cast<std::int32_t>(AnsiToQString(Character).toUcs4().front());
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
    // A component without a name has only its class, as the reader takes it.
    Line(indent, component.Name().empty()
                     ? "object " + component.ClassName()
                     : "object " + component.Name() + ": " + component.ClassName());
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
    // A piece never ends inside a character, so that each piece reads alone.
    for (std::size_t at = 0; at < text.size();) {
      // A piece is longer than any character, so each one moves on.
      static_assert(kStringPiece >= 4);
      const std::size_t end = AnsiCharBoundary(text, at + kStringPiece);
      const bool last = end >= text.size();
      Line(indent + 2,
           QuoteFormString(std::string_view(text).substr(at, end - at)) + (last ? "" : " +"));
      at = end;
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

// In UTF-8 a character of several bytes is written as the #code of its
// Unicode character, which the reader turns back into the same bytes. A byte
// that is no part of a well-formed sequence has no code there, so it stands
// as it is between quotes, which the reader copies byte for byte.
std::string QuoteFormString(std::string_view Text) {
  std::string out;
  bool quoted = false;
  const auto quote = [&](bool on) {
    if (quoted != on) out += '\'';
    quoted = on;
  };
  const bool utf8 = GetAnsiCodePage() == TCodePage::Utf8;
  for (std::size_t at = 0; at < Text.size();) {
    const std::size_t length = AnsiCharLength(Text, at);
    const std::string_view character = Text.substr(at, length);
    const auto byte = static_cast<unsigned char>(character.front());
    at += length;
    if (IsPlain(character.front())) {
      quote(true);
      out += character;
      if (byte == '\'') out += '\'';
    } else if (utf8 && byte >= 0x80 && length == 1) {
      quote(true);
      out += character;
    } else {
      quote(false);
      out += '#' + IntToStr(CharacterCode(character, utf8));
    }
  }
  quote(false);
  return out.empty() ? "''" : out;
}

std::string WriteComponent(const TComponent& Root) {
  return TWriter(Root).Write();
}

}  // namespace glimra
