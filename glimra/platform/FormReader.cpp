/*
 * Builds live components from a parsed form description, using the class registry to create
 * objects and to find their properties. TReader walks the tree once: each object is created,
 * named, given its parent and filled with its properties before its children are read. References
 * to other components are put aside and resolved after the whole tree exists. If anything fails up
 * to that point, the components built so far are removed and the root gets back its name and
 * state. On success the reading state ends and Loaded is called on the root and then on each built
 * component.
 */
#include "glimra/platform/FormReader.h"

#include <algorithm>
#include <typeinfo>

#include "glimra/platform/ClassRegistry.h"

namespace glimra {

namespace {

[[noreturn]] void Fail(std::int32_t line, std::string_view what) {
  throw EReadError("Line " + IntToStr(line) + ": " + std::string(what));
}

std::string Describe(const TFormValue& value) {
  switch (value.Kind) {
    case TFormValue::TKind::Integer:
      return "'" + IntToStr(value.Integer) + "'";
    case TFormValue::TKind::Ident:
      return "'" + value.Text + "'";
    case TFormValue::TKind::String:
      return "a string";
    case TFormValue::TKind::Set:
      return "a set";
    case TFormValue::TKind::Collection:
      return "a collection";
  }
  return "a value";
}

[[noreturn]] void Expected(const TFormProperty& prop, std::string_view what) {
  Fail(prop.Value.Line, "expected " + std::string(what) + " for " + prop.Name + " but found " +
                            Describe(prop.Value));
}

std::string OneOf(const std::vector<std::string>& names) {
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
  return out;
}

// The position in the list is the ordinal, so names must be listed in the order of the values they
// stand for.
std::optional<std::int64_t> Ordinal(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) return static_cast<std::int64_t>(i);
  return std::nullopt;
}

// Gives at least one part, even for a name without a dot. The parts are views into name, which
// must outlive them.
std::vector<std::string_view> SplitDotted(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t dot; (dot = name.find('.', start)) != std::string_view::npos; start = dot + 1)
    parts.push_back(name.substr(start, dot - start));
  parts.push_back(name.substr(start));
  return parts;
}

// Runs one step of the read; the platform's errors from setters and
// constructors carry the line they happened on.
template <class F>
void AtLine(std::int32_t line, F&& step) {
  // A read error already carries its own, often more exact, line and passes unchanged. Its handler
  // must come before the one for Exception, which would otherwise catch it and add a second line
  // number.
  try {
    step();
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& e) {
    Fail(line, e.Message());
  } catch (const std::bad_cast&) {
    Fail(line, "the property does not belong to this object");
  }
}

}  // namespace

void ReadComponent(std::string_view Text, TComponent& Root) {
  TReader(Root).ReadRoot(ParseForm(Text));
}

std::unique_ptr<TComponent> ReadNewComponent(std::string_view Text) {
  const TFormObject node = ParseForm(Text);
  const TClassInfo* info = FindClass(node.ClassName);
  if (!info) Fail(node.Line, "unknown class " + node.ClassName);
  if (!info->Create) Fail(node.Line, "class " + node.ClassName + " is not a component");
  std::unique_ptr<TComponent> root;
  // Created without an owner, so the unique_ptr alone holds it and destroys it if the read below
  // throws.
  AtLine(node.Line, [&] { root.reset(info->Create(nullptr)); });
  TReader(*root).ReadRoot(node);
  return root;
}

void TReader::ReadRoot(const TFormObject& Node) {
  // Asked first so that a class nobody registered is reported as unknown rather than as a mismatch
  // with the root.
  if (!FindClass(Node.ClassName)) Fail(Node.Line, "unknown class " + Node.ClassName);
  if (!SameText(Node.ClassName, root_.ClassName()))
    Fail(Node.Line, "expected class " + root_.ClassName() + " but found " + Node.ClassName);
  const std::string oldName = root_.Name();
  const TComponentState oldState = root_.ComponentState();
  // Set before the first setter runs, so that setters and SetName can tell loading from an
  // ordinary change.
  root_.SetComponentState(csLoading, true);
  root_.SetComponentState(csReading, true);
  try {
    AtLine(Node.Line, [&] { root_.SetName(Node.Name); });
    ReadProperties(root_, root_.ClassName(), Node.Properties);
    for (const TFormObject& child : Node.Children) ReadObject(child, root_);
    ResolveFixups();
  } catch (...) {
    // Children go first, while the root is still in its loading state; then its old name and flags
    // return. Properties already set on the root keep their new values.
    Rollback();
    root_.SetName(oldName);
    root_.SetComponentState(csLoading, oldState.Contains(csLoading));
    root_.SetComponentState(csReading, oldState.Contains(csReading));
    throw;
  }
  // Stands outside the try block: an exception from a Loaded method reaches the caller with the
  // built components still in place.
  EndReading();
}

void TReader::ReadObject(const TFormObject& Node, TComponent& Parent) {
  const TClassInfo* info = FindClass(Node.ClassName);
  if (!info) Fail(Node.Line, "unknown class " + Node.ClassName);
  if (!info->Create) Fail(Node.Line, "class " + Node.ClassName + " is not a component");
  TComponent* component = nullptr;
  // The root owns every component however deep it is nested, which lets ResolveFixups look all of
  // them up through the root. Nesting is expressed by the parent alone.
  AtLine(Node.Line, [&] { component = info->Create(&root_); });
  // Recorded at once, so that a failure in any later step, such as setting the name, still removes
  // the component.
  built_.push_back(component);
  component->SetComponentState(csLoading, true);
  component->SetComponentState(csReading, true);
  AtLine(Node.Line, [&] {
    component->SetName(Node.Name);
    component->SetParentComponent(&Parent);
  });
  ReadProperties(*component, info->Name, Node.Properties);
  for (const TFormObject& child : Node.Children) ReadObject(child, *component);
}

void TReader::ReadProperties(TPersistent& Target, std::string_view ClassName,
                             const std::vector<TFormProperty>& Props) {
  for (const TFormProperty& prop : Props) ReadProperty(Target, ClassName, prop);
}

// Follows a dotted name one part at a time. For "Font.Height" the first pass finds the object
// property Font and makes the font the holder, and the second finds Height in the font's class and
// sets it. Every part but the last must be an object property.
void TReader::ReadProperty(TPersistent& Target, std::string_view ClassName,
                           const TFormProperty& Prop) {
  TPersistent* holder = &Target;
  std::string holderClass(ClassName);
  const std::vector<std::string_view> parts = SplitDotted(Prop.Name);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const TPropInfo* info = FindProperty(holderClass, parts[i]);
    if (!info || (i + 1 < parts.size() && info->Kind != TPropKind::Object))
      Fail(Prop.Line, "property " + Prop.Name + " does not exist");
    if (i + 1 == parts.size()) {
      SetValue(*holder, *info, Prop);
      return;
    }
    AtLine(Prop.Line, [&] { holder = info->GetObject(*holder); });
    if (!holder) Fail(Prop.Line, "property " + Prop.Name + " does not exist");
    // Asks the object itself, so the next part is looked up in its actual class.
    holderClass = holder->ClassName();
  }
}

void TReader::SetValue(TPersistent& Holder, const TPropInfo& Info, const TFormProperty& Prop) {
  const TFormValue& value = Prop.Value;
  switch (Info.Kind) {
    case TPropKind::Integer:
    case TPropKind::Enumeration:
    case TPropKind::Set:
      SetOrdinal(Holder, Info, Prop);
      return;
    case TPropKind::String:
      if (value.Kind != TFormValue::TKind::String) Expected(Prop, "string");
      AtLine(Prop.Line, [&] { Info.SetStr(Holder, value.Text); });
      return;
    case TPropKind::Object:
      Fail(Prop.Line, "property " + Prop.Name + " is an object; set its properties as " +
                          Prop.Name + ".<name>");
    case TPropKind::Collection: {
      if (value.Kind != TFormValue::TKind::Collection) Expected(Prop, "'<'");
      TCollection* collection = nullptr;
      AtLine(Prop.Line, [&] { collection = dynamic_cast<TCollection*>(Info.GetObject(Holder)); });
      if (!collection) Fail(Prop.Line, "property " + Prop.Name + " does not exist");
      ReadCollection(*collection, value);
      return;
    }
    case TPropKind::Reference:
      if (value.Kind != TFormValue::TKind::Ident || value.Text.find('.') != std::string::npos)
        Expected(Prop, "component name");
      // Only nil can be set at once; a named component may come later in the text. The fixup keeps
      // plain pointers to the holder and the property, so both must live until ResolveFixups has
      // run.
      if (SameText(value.Text, "nil"))
        AtLine(Prop.Line, [&] { Info.SetRef(Holder, nullptr); });
      else
        fixups_.push_back(TFixup{&Holder, &Info, value.Text, value.Line});
      return;
    case TPropKind::Event:
      SetEvent(Holder, Info, Prop);
      return;
  }
}

void TReader::SetOrdinal(TPersistent& Holder, const TPropInfo& Info, const TFormProperty& Prop) {
  const TFormValue& value = Prop.Value;
  std::int64_t ordinal = 0;
  if (Info.Kind == TPropKind::Integer) {
    std::optional<std::int32_t> named;
    if (value.Kind == TFormValue::TKind::Ident) named = IdentToInt(Info.Idents, value.Text);
    if (value.Kind == TFormValue::TKind::Integer)
      ordinal = value.Integer;
    else if (named)
      ordinal = *named;
    else
      Expected(Prop, Info.Idents.empty() ? "integer" : "integer or constant name");
  } else if (Info.Kind == TPropKind::Enumeration) {
    const auto found =
        value.Kind == TFormValue::TKind::Ident ? Ordinal(Info.Names, value.Text) : std::nullopt;
    if (!found) Expected(Prop, OneOf(Info.Names));
    ordinal = *found;
  } else {
    // Each member sets the bit of its position: with names a, b, c the set [a, c] gives 1 + 4 = 5.
    // A repeated member changes nothing, and [] gives 0.
    if (value.Kind != TFormValue::TKind::Set) Expected(Prop, "set");
    for (const std::string& member : value.Members) {
      const auto found = Ordinal(Info.Names, member);
      if (!found)
        Fail(value.Line,
             "expected " + OneOf(Info.Names) + " in " + Prop.Name + " but found '" + member + "'");
      ordinal |= std::int64_t{1} << *found;
    }
  }
  AtLine(Prop.Line, [&] { Info.SetOrd(Holder, ordinal); });
}

void TReader::SetEvent(TPersistent& Holder, const TPropInfo& Info, const TFormProperty& Prop) {
  const TFormValue& value = Prop.Value;
  if (value.Kind != TFormValue::TKind::Ident || value.Text.find('.') != std::string::npos)
    Expected(Prop, "method name");
  // Handlers are looked up on the root whatever object holds the event.
  const std::any* method = root_.MethodAddress(value.Text);
  if (!method) Fail(value.Line, "method " + value.Text + " does not exist");
  try {
    // Not run through AtLine, because bad_any_cast derives from bad_cast and would be reported
    // there with the general message instead of naming the method and event.
    Info.SetEvent(Holder, *method);
  } catch (const std::bad_any_cast&) {
    Fail(value.Line, "method " + value.Text + " does not fit event " + Prop.Name);
  }
  // The binding's name is kept only on components; for other holders, such as collection items,
  // the handler is set without it.
  if (auto* component = dynamic_cast<TComponent*>(&Holder))
    component->SetEventBinding(Info.Name, value.Text);
}

void TReader::ReadCollection(TCollection& Collection, const TFormValue& Value) {
  TUpdateBracket bracket(Collection);
  // An empty "< >" leaves the items already in the collection untouched; otherwise the listed
  // items replace them.
  if (!Value.Items.empty()) {
    // References waiting in items about to go would otherwise be set on freed items.
    std::erase_if(fixups_, [&](const TFixup& f) {
      const auto* item = dynamic_cast<const TCollectionItem*>(f.Holder);
      return item && item->Collection() == &Collection;
    });
    Collection.Clear();
  }
  for (const TFormItem& item : Value.Items) {
    TCollectionItem* added = nullptr;
    AtLine(item.Line, [&] { added = &Collection.Add(); });
    ReadProperties(*added, added->ClassName(), item.Properties);
  }
}

void TReader::ResolveFixups() {
  for (const TFixup& fixup : fixups_) {
    TComponent* target =
        SameText(fixup.Name, root_.Name()) ? &root_ : root_.FindComponent(fixup.Name);
    if (!target) Fail(fixup.Line, "component " + fixup.Name + " does not exist");
    AtLine(fixup.Line, [&] { fixup.Prop->SetRef(*fixup.Holder, target); });
  }
  fixups_.clear();
}

void TReader::Rollback() {
  // Dropped first, as the fixups point to holders that are about to be destroyed.
  fixups_.clear();
  // Runs from newest to oldest, so nested components go before the parents created ahead of them.
  // RemoveComponent hands over ownership, and reset then destroys the component.
  for (auto it = built_.rbegin(); it != built_.rend(); ++it) root_.RemoveComponent(*it).reset();
  built_.clear();
}

void TReader::EndReading() {
  root_.SetComponentState(csReading, false);
  // Reading ends for all components before the first Loaded runs, so none of these calls meets one
  // still marked as reading.
  for (TComponent* c : built_) c->SetComponentState(csReading, false);
  // Loaded may be overridden without calling the base; the state still ends.
  root_.Loaded();
  root_.SetComponentState(csLoading, false);
  // Goes in order of creation, parents before their children. Components further down the list are
  // still marked as loading while an earlier one runs its Loaded.
  for (TComponent* c : built_) {
    c->Loaded();
    c->SetComponentState(csLoading, false);
  }
}

}  // namespace glimra
