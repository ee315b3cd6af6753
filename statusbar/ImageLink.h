#pragma once

namespace glimra {

class TComponent;
class TCustomImageList;

// The bar's image list as the component it is, and back. Kept apart so that
// the bar's own unit needs nothing of the image list but its name.
TComponent* ImageListComponent(TCustomImageList* List);
// nullptr for nullptr; any other class raises EConvertError
// "Cannot assign a %s to a %s".
TCustomImageList* ImageListFromComponent(TComponent* Component);

}  // namespace glimra
