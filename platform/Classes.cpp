/*
 * Routes an assignment from target to source, so either class can supply the copy by overriding
 * its half; when neither does, or the source is null, EConvertError is raised.
 */
#include "platform/Classes.h"

#include "platform/SysUtils.h"

namespace glimra {

namespace {
[[noreturn]] void AssignError(const TPersistent* source, const TPersistent& dest) {
  const std::string from = source ? source->ClassName() : std::string("nil");
  throw EConvertError(FormatMessage("Cannot assign a %s to a %s", {from, dest.ClassName()}));
}
}  // namespace

void TPersistent::Assign(const TPersistent* Source) {
  if (!Source) AssignError(nullptr, *this);
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const { AssignError(this, *Dest); }

}  // namespace glimra
