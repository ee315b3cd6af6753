/*
 * Converts an image list to its component base and back; the way up needs only the full class
 * definition, the way down a checked cast.
 */
#include "statusbar/ImageLink.h"

#include "platform/ImageList.h"
#include "platform/SysUtils.h"

namespace glimra {

TComponent* ImageListComponent(TCustomImageList* List) {
  return List;
}

TCustomImageList* ImageListFromComponent(TComponent* Component) {
  if (!Component) return nullptr;
  if (auto* list = dynamic_cast<TCustomImageList*>(Component)) return list;
  throw EConvertError(
      FormatMessage("Cannot assign a %s to a %s", {Component->ClassName(), "TImageList"}));
}

}  // namespace glimra
