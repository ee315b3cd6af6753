#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/FormParser.h"

namespace glimra {

struct TPropInfo;

// Reads a form description into Root, whose class the description's outer
// object must name. Every nested object becomes a component of a registered
// class owned by Root, told the object it is nested in through
// SetParentComponent, with its properties set in the order they are written.
// Component references are resolved by name once everything is built, event
// properties are bound to the methods Root registered, and then Loaded runs
// on Root and on every component built, in that order.
//
// A malformed description raises EReadError "Line %d: ..."; so does an error
// of a property setter, with the setter's message. After a failure every
// component the read built is destroyed and Root owns what it owned before;
// Root keeps its name, but properties of Root set before the failing line
// keep their new values.
GLIMRA_EXPORT void ReadComponent(std::string_view Text, TComponent& Root);

// Builds a new, unowned component of the class the description names.
GLIMRA_EXPORT std::unique_ptr<TComponent> ReadNewComponent(std::string_view Text);

class GLIMRA_EXPORT TReader {
 public:
  explicit TReader(TComponent& Root) : root_(Root) {}
  void ReadRoot(const TFormObject& Node);

 private:
  struct TFixup {
    TPersistent* Holder;
    const TPropInfo* Prop;
    std::string Name;
    std::int32_t Line;
  };

  void ReadObject(const TFormObject& Node, TComponent& Parent);
  void ReadProperties(TPersistent& Target, std::string_view ClassName,
                      const std::vector<TFormProperty>& Props);
  void ReadProperty(TPersistent& Target, std::string_view ClassName, const TFormProperty& Prop);
  void SetValue(TPersistent& Holder, const TPropInfo& Info, const TFormProperty& Prop);
  void SetOrdinal(TPersistent& Holder, const TPropInfo& Info, const TFormProperty& Prop);
  void SetEvent(TPersistent& Holder, const TPropInfo& Info, const TFormProperty& Prop);
  void ReadCollection(TCollection& Collection, const TFormValue& Value);
  void ResolveFixups();
  void Rollback();
  void EndReading();

  TComponent& root_;
  // In creation order; each is owned by root_.
  std::vector<TComponent*> built_;
  std::vector<TFixup> fixups_;
};

}  // namespace glimra
