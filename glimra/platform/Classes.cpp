/*
 * Implements the object model that owns, names and notifies components, plus lists of owned items.
 * A component enters its owner's list through AdoptNew or InsertComponent; once adopted, it leaves
 * through Extract, which tells the listeners first and only then drops the hearing entry, the name
 * and the owner pointer. FreeNotification links two components both ways, so whichever dies first
 * clears both sides. Collections funnel insertions through InsertItem and removals through Delete;
 * both renumber the items before reporting Update, which an open update bracket or the
 * collection's own destruction suppresses.
 */
#include "glimra/platform/Classes.h"

#include <algorithm>

namespace glimra {

namespace {
[[noreturn]] void AssignError(const TPersistent* source, const TPersistent& dest) {
  const std::string from = source ? source->ClassName() : std::string("nil");
  throw EConvertError(FormatMessage("Cannot assign a %s to a %s", {from, dest.ClassName()}));
}

[[noreturn]] void ListIndexError(std::int32_t index) {
  throw EListError(FormatMessage("List index out of bounds (%d)", {IntToStr(index)}));
}

bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// Removes all occurrences of item and leaves the list as it is when there are none.
void Erase(std::vector<TComponent*>& list, TComponent* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

bool IsValidIdent(std::string_view Ident) {
  if (Ident.empty() || !IsIdentStart(Ident.front())) return false;
  return std::all_of(Ident.begin(), Ident.end(), IsIdentChar);
}

// The sizes must match first: std::equal takes its length from A alone and would read past the end
// of a shorter B.
bool SameText(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                            [](char a, char b) { return UpCase(a) == UpCase(b); });
}

// ---------------------------------------------------------------- TPersistent

void TPersistent::Assign(const TPersistent* Source) {
  // A null source has no object to dispatch AssignTo on, so the error is raised here and names it
  // "nil".
  if (!Source) AssignError(nullptr, *this);
  Source->AssignTo(this);
}

// Reached when the source's class does not override AssignTo. Since Assign hands over to the
// source, a class can support a new destination type without that type knowing of it.
void TPersistent::AssignTo(TPersistent* Dest) const {
  AssignError(this, *Dest);
}

// Walks up the owners recursively. An owner with path "Grid1" gives "Grid1.TPersistent"; an owner
// with an empty path, such as an unnamed component, leaves just the class name.
std::string TPersistent::GetNamePath() const {
  std::string result = ClassName();
  if (const TPersistent* owner = GetOwner()) {
    const std::string path = owner->GetNamePath();
    if (!path.empty()) result = path + "." + result;
  }
  return result;
}

// ---------------------------------------------------------------- TComponent

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->AdoptNew(this);
}

void TComponent::AdoptNew(TComponent* AComponent) {
  // AComponent is still being constructed: if adopting it fails, its
  // new-expression frees it, so the list must not destroy it as well.
  FComponents.emplace_back(AComponent);
  // The base constructor is running, so the flag still has its default and the newcomer is listed;
  // a derived constructor can take it out again with SetHearsSiblings(false).
  if (AComponent->FHearsSiblings) FHearing.push_back(AComponent);
  AComponent->FOwner = this;
  try {
    Notification(AComponent, opInsert);
  } catch (...) {
    // Searched afresh because the listeners may have changed the list before one of them threw.
    auto it = std::find_if(FComponents.begin(), FComponents.end(),
                           [&](const auto& p) { return p.get() == AComponent; });
    if (it != FComponents.end()) {
      it->release();
      FComponents.erase(it);
    }
    StopHearing(AComponent);
    AComponent->FOwner = nullptr;
    throw;
  }
}

// The order matters: the destroying flag is set before anyone is told, and owned components go
// while this one is still in its owner's list. Derived destructors have already run, so virtual
// calls on this object reach only the TComponent versions.
TComponent::~TComponent() {
  Destroying();
  NotifyFreeSubscribers();
  DestroyComponents();
  // The owner's list must let go without destroying: this object is already
  // being destroyed by whoever started it.
  if (FOwner) FOwner->Extract(this).release();
}

// Only the lifetime of the shared value counts, not its content. The token expires when the
// members are destroyed, so it still reads as alive while the destructor body notifies others.
std::weak_ptr<const void> TComponent::LifeToken() const {
  if (!FLife) FLife = std::make_shared<const bool>(true);
  return FLife;
}

TComponent* TComponent::Components(std::int32_t Index) const {
  if (Index < 0 || Index >= ComponentCount()) ListIndexError(Index);
  return FComponents[static_cast<std::size_t>(Index)].get();
}

std::int32_t TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  for (std::int32_t i = 0; i < FOwner->ComponentCount(); ++i)
    if (FOwner->FComponents[static_cast<std::size_t>(i)].get() == this) return i;
  return -1;
}

std::string TComponent::NameKey(std::string_view Name) {
  std::string key(Name);
  for (char& c : key) c = UpCase(c);
  return key;
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  // Unnamed components are not indexed, so an empty name can match nothing.
  if (AName.empty()) return nullptr;
  const auto it = FNames.find(NameKey(AName));
  return it == FNames.end() ? nullptr : it->second;
}

void TComponent::IndexName(TComponent* AComponent) {
  if (!AComponent->FName.empty()) FNames[NameKey(AComponent->FName)] = AComponent;
}

// Must run while FName still holds the indexed name, since the key is computed from it. The entry
// goes only if it points to this component, so another holder of the same key keeps its own.
void TComponent::UnindexName(TComponent* AComponent) {
  if (AComponent->FName.empty()) return;
  const auto it = FNames.find(NameKey(AComponent->FName));
  if (it != FNames.end() && it->second == AComponent) FNames.erase(it);
}

// Both checks throw before anything is changed, so a refused name leaves the old one and its index
// entry in place.
void TComponent::SetName(const std::string& NewName) {
  if (NewName == FName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(FormatMessage("'%s' is not a valid component name", {NewName}));
  if (FOwner) {
    TComponent* other = FOwner->FindComponent(NewName);
    // Finding itself is no clash: renaming "edit1" to "Edit1" folds to the same key and must be
    // allowed.
    if (other && other != this)
      throw EComponentError(FormatMessage("A component named %s already exists", {NewName}));
    FOwner->UnindexName(this);
  }
  FName = NewName;
  if (FOwner) FOwner->IndexName(this);
}

void TComponent::RegisterMethod(std::string_view MethodName, std::any Method) {
  for (auto& [name, method] : FMethods)
    if (SameText(name, MethodName)) {
      method = std::move(Method);
      return;
    }
  FMethods.emplace_back(std::string(MethodName), std::move(Method));
}

// The pointer leads into FMethods. Registering a further name can reallocate that vector, so look
// the method up again rather than keep the pointer.
const std::any* TComponent::MethodAddress(std::string_view MethodName) const {
  for (const auto& [name, method] : FMethods)
    if (SameText(name, MethodName)) return &method;
  return nullptr;
}

void TComponent::SetEventBinding(std::string_view EventName, std::string_view MethodName) {
  auto it = std::find_if(FEventBindings.begin(), FEventBindings.end(),
                         [&](const auto& b) { return SameText(b.first, EventName); });
  // An empty method name unbinds the event, which keeps EventBinding's empty result meaning "not
  // bound".
  if (MethodName.empty()) {
    if (it != FEventBindings.end()) FEventBindings.erase(it);
  } else if (it != FEventBindings.end()) {
    it->second = std::string(MethodName);
  } else {
    FEventBindings.emplace_back(std::string(EventName), std::string(MethodName));
  }
}

std::string TComponent::EventBinding(std::string_view EventName) const {
  for (const auto& [event, method] : FEventBindings)
    if (SameText(event, EventName)) return method;
  return {};
}

void TComponent::SetDesigning(bool Value) {
  SetComponentState(csDesigning, Value);
}

void TComponent::SetComponentState(TComponentStateFlag Flag, bool On) {
  if (On)
    FComponentState.Include(Flag);
  else
    FComponentState.Exclude(Flag);
}

// Takes ownership at the call: if a check throws, the parameter destroys the component.
void TComponent::InsertComponent(std::unique_ptr<TComponent> AComponent) {
  if (!AComponent) return;
  if (AComponent->FOwner) throw EComponentError("Component already has an owner");
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
    throw EComponentError(
        FormatMessage("A component named %s already exists", {AComponent->FName}));
  TComponent* added = AComponent.get();
  added->FOwner = this;
  FComponents.push_back(std::move(AComponent));
  if (added->FHearsSiblings) FHearing.push_back(added);
  IndexName(added);
  // Told last, so that listeners already find the newcomer by index and by name.
  Notification(added, opInsert);
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return nullptr;
  return Extract(AComponent);
}

std::unique_ptr<TComponent> TComponent::Extract(TComponent* AComponent) {
  // Everyone hears of the removal while AComponent is still in the list, so
  // that a sibling can still unhook itself from it.
  Notification(AComponent, opRemove);
  // From the end: components are destroyed last first.
  const auto back = std::find_if(FComponents.rbegin(), FComponents.rend(),
                                 [&](const auto& p) { return p.get() == AComponent; });
  // A listener may have taken the component out during the notification; then there is nothing
  // left to hand over.
  if (back == FComponents.rend()) return nullptr;
  // A reverse iterator's base lies one past its element, hence the step. With three components and
  // a match on the last, back is rbegin, and next(back).base() is index 2.
  const auto it = std::next(back).base();
  std::unique_ptr<TComponent> result = std::move(*it);
  FComponents.erase(it);
  StopHearing(result.get());
  UnindexName(result.get());
  result->FOwner = nullptr;
  return result;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    // The last component is looked up anew each round because listeners may change the list.
    // Extract clears its owner pointer, so its destructor does not come back to this list.
    std::unique_ptr<TComponent> last = Extract(FComponents.back().get());
    last.reset();
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  // Each side records the other, so that a dying component can remove itself from its partner's
  // list and leave no dangling pointer there.
  auto& theirs = AComponent->FFreeNotifies;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  Erase(FFreeNotifies, AComponent);
  Erase(AComponent->FFreeNotifies, this);
}

void TComponent::NotifyFreeSubscribers() {
  // A subscriber may unsubscribe others while it is told, so take one at a time.
  while (!FFreeNotifies.empty()) {
    TComponent* subscriber = FFreeNotifies.back();
    // Both links are cut before the call, so the loop shrinks even if the subscriber throws or
    // does nothing. A subscriber destroyed meanwhile removes itself from this list in its own
    // destructor.
    FFreeNotifies.pop_back();
    Erase(subscriber->FFreeNotifies, this);
    subscriber->Notification(this, opRemove);
  }
}

void TComponent::Destroying() {
  // A flagged component has already passed the mark down, so a second call, such as the
  // destructor's after a derived one's, stops here.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (const auto& c : FComponents) c->Destroying();
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc,
                             const TComponent* Root) const {
  if (Root != this) return;
  for (const auto& c : FComponents)
    if (!c->HasParent()) Proc(c.get());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Any removal ends the subscription with AComponent, even when it is merely handed back alive by
  // RemoveComponent.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // By index: a component told of the change may change the list.
  for (std::size_t i = 0; i < FHearing.size(); ++i)
    FHearing[i]->Notification(AComponent, Operation);
}

void TComponent::SetHearsSiblings(bool Value) {
  if (FHearsSiblings == Value) return;
  FHearsSiblings = Value;
  // Without an owner only the flag is stored; InsertComponent reads it when the component is
  // adopted.
  if (!FOwner) return;
  if (Value)
    FOwner->FHearing.push_back(this);
  else
    FOwner->StopHearing(this);
}

void TComponent::StopHearing(TComponent* AComponent) {
  // The newest go first, and a new component turns hearing off at once.
  const auto it = std::find(FHearing.rbegin(), FHearing.rend(), AComponent);
  if (it != FHearing.rend()) FHearing.erase(std::next(it).base());
}

// ---------------------------------------------------------------- TCollectionItem

TPersistent* TCollectionItem::GetOwner() const {
  return FCollection;
}

// An item at position 2 of a collection with path "Grid1.Columns" gives "Grid1.Columns[2]".
std::string TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + "[" + IntToStr(Index()) + "]";
}

std::int32_t TCollectionItem::Index() const {
  return FCollection ? FIndex : -1;
}

// Value is the final position, counted after the item is taken out. Moving A from 0 to 2 in A B C
// D leaves B C D, then B C A D; renumbering starts at min(0, 2) = 0, the first place that changed.
void TCollectionItem::SetIndex(std::int32_t Value) {
  const std::int32_t current = Index();
  if (current < 0 || Value == current) return;
  FCollection->CheckIndex(Value, FCollection->Count() - 1);
  auto& items = FCollection->FItems;
  std::unique_ptr<TCollectionItem> self = std::move(items[static_cast<std::size_t>(current)]);
  items.erase(items.begin() + current);
  items.insert(items.begin() + Value, std::move(self));
  FCollection->Renumber(std::min(current, Value));
  Changed(true);
}

void TCollectionItem::Changed(bool AllItems) {
  if (!FCollection || FCollection->FUpdateCount > 0 || FCollection->FDestroying) return;
  FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------- TCollection

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(std::move(ItemClass)) {}

TCollection::~TCollection() {
  // Set before the items go, so that a Changed call from an item's destructor does not reach
  // Update.
  FDestroying = true;
  FItems.clear();
}

// Falls back to the class name unless there are an owner with a path and a property name; "Grid1"
// and "Columns" give "Grid1.Columns".
std::string TCollection::GetNamePath() const {
  const TPersistent* owner = GetOwner();
  if (!owner || FPropName.empty()) return ClassName();
  const std::string path = owner->GetNamePath();
  if (path.empty()) return ClassName();
  return path + "." + FPropName;
}

void TCollection::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TCollection*>(Source);
  if (!source) {
    // Lets a source of another class try its own AssignTo, and raises the "nil" error for a null
    // one.
    TPersistent::Assign(Source);
    return;
  }
  std::vector<std::unique_ptr<TCollectionItem>> copies;
  copies.reserve(source->FItems.size());
  for (const auto& item : source->FItems) {
    // Copies are of this collection's item class, whatever the source holds. They belong to no
    // collection yet, so changes they report while being assigned are dropped. Copying before
    // Clear also makes self-assignment work.
    copies.push_back(FItemClass());
    copies.back()->Assign(item.get());
  }
  TUpdateBracket bracket(*this);
  Clear();
  for (auto& copy : copies) InsertItem(Count(), std::move(copy));
}

TCollectionItem* TCollection::Items(std::int32_t Index) const {
  CheckIndex(Index, Count() - 1);
  return FItems[static_cast<std::size_t>(Index)].get();
}

TCollectionItem& TCollection::Add() {
  return InsertItem(Count(), FItemClass());
}

TCollectionItem& TCollection::Insert(std::int32_t Index) {
  CheckIndex(Index, Count());
  return InsertItem(Index, FItemClass());
}

TCollectionItem& TCollection::InsertItem(std::int32_t Index,
                                         std::unique_ptr<TCollectionItem> Item) {
  TCollectionItem& added = *Item;
  added.FCollection = this;
  // IDs count on through Delete and Clear: after three items with 0, 1 and 2 are cleared, the next
  // one gets 3. Positions change, IDs do not.
  added.FID = FNextID++;
  FItems.insert(FItems.begin() + Index, std::move(Item));
  Renumber(Index);
  Changed();
  return added;
}

void TCollection::Delete(std::int32_t Index) {
  CheckIndex(Index, Count() - 1);
  // The item is held aside until the list is consistent again, so its destructor sees a closed gap
  // and correct positions; Update runs only once it is gone.
  std::unique_ptr<TCollectionItem> gone = std::move(FItems[static_cast<std::size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
  Renumber(Index);
  gone.reset();
  Changed();
}

void TCollection::Clear() {
  // Clearing an empty collection reports nothing; otherwise the bracket turns the reports of the
  // single deletions into one.
  if (FItems.empty()) return;
  TUpdateBracket bracket(*this);
  while (!FItems.empty()) Delete(Count() - 1);
}

TCollectionItem* TCollection::FindItemID(std::int32_t ID) const {
  for (const auto& item : FItems)
    if (item->FID == ID) return item.get();
  return nullptr;
}

void TCollection::BeginUpdate() {
  ++FUpdateCount;
}

void TCollection::EndUpdate() {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  // While an outer bracket is open the count is still above zero and this stays silent; at zero it
  // reports, even if nothing was changed inside.
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0 && !FDestroying) Update(nullptr);
}

// From may equal the item count, as after deleting the last item; then there is nothing to do.
void TCollection::Renumber(std::int32_t From) {
  for (auto i = static_cast<std::size_t>(From); i < FItems.size(); ++i)
    FItems[i]->FIndex = static_cast<std::int32_t>(i);
}

// Limit is inclusive: Count - 1 for an existing item, Count for an insertion point. In an empty
// collection the former is -1, so no index passes.
void TCollection::CheckIndex(std::int32_t Index, std::int32_t Limit) const {
  if (Index < 0 || Index > Limit) ListIndexError(Index);
}

}  // namespace glimra
