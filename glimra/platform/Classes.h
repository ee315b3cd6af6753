#pragma once

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

class GLIMRA_EXPORT EComponentError : public Exception {
 public:
  using Exception::Exception;
};

// Root of the class hierarchy; exists so that events can name any object as
// their Sender.
class GLIMRA_EXPORT TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  virtual std::string ClassName() const { return "TObject"; }
};

// An event is an optional method reference: test it before raising it
// (`if (OnChange) OnChange(this);`); it runs synchronously.
using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// Base of every object that can be assigned and streamed.
class GLIMRA_EXPORT TPersistent : public TObject {
 public:
  // Copies Source into this object. The base asks Source to assign itself
  // (AssignTo); a source that cannot raises EConvertError
  // "Cannot assign a %s to a %s" before anything is stored.
  virtual void Assign(const TPersistent* Source);

  std::string ClassName() const override { return "TPersistent"; }
  virtual TPersistent* GetOwner() const { return nullptr; }
  // The dotted path by which a designer or a message names this object:
  // the owner's path, a dot, and this class name.
  virtual std::string GetNamePath() const;

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
};

enum TComponentStateFlag : std::uint8_t {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning
};

class GLIMRA_EXPORT TComponentState {
 public:
  constexpr TComponentState() = default;
  constexpr TComponentState(std::initializer_list<TComponentStateFlag> flags) {
    for (TComponentStateFlag f : flags) Include(f);
  }
  constexpr bool Contains(TComponentStateFlag f) const { return (bits_ & Bit(f)) != 0; }
  constexpr void Include(TComponentStateFlag f) { bits_ |= Bit(f); }
  constexpr void Exclude(TComponentStateFlag f) { bits_ &= static_cast<std::uint8_t>(~Bit(f)); }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr bool operator==(TComponentState, TComponentState) = default;

 private:
  static constexpr std::uint8_t Bit(TComponentStateFlag f) {
    return static_cast<std::uint8_t>(1u << f);
  }
  std::uint8_t bits_ = 0;
};

enum TOperation : std::uint8_t { opInsert, opRemove };

class TReader;

// A named object that may own other components.
//
// Ownership: a component constructed with an owner belongs to that owner
// from its first moment. Its base constructor hands `this` to the owner's
// list, which holds it as a std::unique_ptr, so such a component is created
// with `new T(Owner, ...)` or `Owner->Create<T>(...)` and is never put into
// another smart pointer or onto the stack. A component without an owner is an
// ordinary object (a local or a std::unique_ptr). To destroy an owned
// component early, take it back with `Owner()->RemoveComponent(c)` and let the
// returned pointer go. Destroying a component, in any way, takes it out of
// its owner's list, so nothing is destroyed twice.
//
// Notification(c, op) reaches the owner and, through the base implementation,
// every component it owns that hears its siblings, whenever c is inserted
// into or removed from the owner or destroyed. A component held by reference across owners asks for
// FreeNotification so that it hears of the other's destruction. The
// notification arrives while the dying component runs its base destructor:
// use the pointer only to compare and forget it.
class GLIMRA_EXPORT TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  // Creates a T owned by this component (T's constructor takes the owner
  // first) and returns it; this component destroys it.
  template <class T, class... Args>
  T& Create(Args&&... args) {
    return *new T(this, std::forward<Args>(args)...);
  }

  std::string ClassName() const override { return "TComponent"; }
  TPersistent* GetOwner() const override { return FOwner; }
  std::string GetNamePath() const override { return FName; }

  TComponent* Owner() const { return FOwner; }
  std::int32_t ComponentCount() const { return static_cast<std::int32_t>(FComponents.size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0 .. ComponentCount - 1.
  TComponent* Components(std::int32_t Index) const;
  // Position in the owner's list, -1 without an owner.
  std::int32_t ComponentIndex() const;
  // Case-insensitive (ASCII letters); nullptr when none has the name.
  TComponent* FindComponent(std::string_view AName) const;

  const std::string& Name() const { return FName; }
  // An empty name or an identifier; raises EComponentError for anything
  // else, and for a name that another component of the same owner has.
  void SetName(const std::string& NewName);

  std::int32_t Tag() const { return FTag; }
  void SetTag(std::int32_t Value) { FTag = Value; }

  TComponentState ComponentState() const { return FComponentState; }
  void SetDesigning(bool Value);

  // The methods this component offers, by name, to the event properties of
  // the components a form description builds for it. Method holds the
  // event's own type (TNotifyEvent, ...). Names compare case-insensitively.
  void RegisterMethod(std::string_view MethodName, std::any Method);
  const std::any* MethodAddress(std::string_view MethodName) const;
  // The method name an event property of this component was bound to by
  // name, so that a writer can name it again; empty when none.
  void SetEventBinding(std::string_view EventName, std::string_view MethodName);
  std::string EventBinding(std::string_view EventName) const;

  // Adopts AComponent (which must have no owner) as the last owned component.
  void InsertComponent(std::unique_ptr<TComponent> AComponent);
  // Gives an owned component back to the caller, unowned; nullptr if
  // AComponent is not owned by this component.
  std::unique_ptr<TComponent> RemoveComponent(TComponent* AComponent);
  // Destroys every owned component, last first.
  void DestroyComponents();

  // Asks that AComponent be notified (opRemove) when this component is
  // destroyed, and the other way round. Asking twice subscribes once.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Marks this component and everything it owns as being destroyed. The
  // destructor calls it; a derived destructor may call it first.
  void Destroying();

  // Called once the streaming layer has read the whole description that
  // built this component; the base leaves the loading state.
  virtual void Loaded();

  // Expires when this component is destroyed. An event handler may destroy
  // the component that raised it, so code that raises one keeps a token
  // (TAliveGuard) and touches the component afterwards only while it lives.
  std::weak_ptr<const void> LifeToken() const;

  // Streaming hooks: the reader tells a nested object about the object it
  // is nested in; the writer asks a component for the components it nests.
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* /*Value*/) {}
  // Lists the components that a description nests in this one. The base
  // lists, when this is Root, the owned components that have no parent.
  virtual void GetChildren(const std::function<void(TComponent*)>& Proc,
                           const TComponent* Root) const;

 protected:
  // Forwarded by the base to every owned component that hears its siblings.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Whether this component is told of every insertion into and removal from
  // its owner (the default). One that learns of the components it refers to
  // through FreeNotification alone turns it off, so that an owner of many
  // such components adds and removes each without telling all the others.
  void SetHearsSiblings(bool Value);
  void SetComponentState(TComponentStateFlag Flag, bool On);

 private:
  friend class TReader;
  void AdoptNew(TComponent* AComponent);
  std::unique_ptr<TComponent> Extract(TComponent* AComponent);
  void NotifyFreeSubscribers();
  // Names of the owned components, folded to capitals, for FindComponent.
  static std::string NameKey(std::string_view Name);
  void IndexName(TComponent* AComponent);
  void UnindexName(TComponent* AComponent);
  void StopHearing(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::int32_t FTag = 0;
  TComponentState FComponentState;
  std::vector<std::pair<std::string, std::any>> FMethods;
  std::vector<std::pair<std::string, std::string>> FEventBindings;
  std::vector<std::unique_ptr<TComponent>> FComponents;
  std::unordered_map<std::string, TComponent*> FNames;
  // The owned components that hear of each other, in FComponents' order.
  std::vector<TComponent*> FHearing;
  bool FHearsSiblings = true;
  std::vector<TComponent*> FFreeNotifies;
  // Made on first request: most components never raise an event.
  mutable std::shared_ptr<const bool> FLife;
};

// Whether a component is still alive, asked after calling code that may
// have destroyed it (an event handler, a message to another window).
class GLIMRA_EXPORT TAliveGuard {
 public:
  explicit TAliveGuard(const TComponent& Component) : token_(Component.LifeToken()) {}
  bool Alive() const { return !token_.expired(); }

 private:
  std::weak_ptr<const void> token_;
};

class TCollection;

// One item of a TCollection. Items are created by their collection (Add,
// Insert), which owns them; an item built on its own belongs to no
// collection until a collection adopts it.
class GLIMRA_EXPORT TCollectionItem : public TPersistent {
 public:
  TCollectionItem() = default;
  ~TCollectionItem() override = default;

  std::string ClassName() const override { return "TCollectionItem"; }
  TPersistent* GetOwner() const override;
  std::string GetNamePath() const override;

  TCollection* Collection() const { return FCollection; }
  // Position in the collection, -1 when in none.
  std::int32_t Index() const;
  // Moves the item within its collection; all items changed.
  void SetIndex(std::int32_t Value);
  std::int32_t ID() const { return FID; }

  std::string DisplayName() const { return GetDisplayName(); }
  virtual std::string GetDisplayName() const { return ClassName(); }

  // Reports a change to the collection: with AllItems the collection's
  // Update(nil), else Update(this). Dropped when the item is in no collection
  // or the collection is inside an update bracket.
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  std::int32_t FID = 0;
  // Kept by the collection whenever items move.
  std::int32_t FIndex = -1;
};

// Makes a new item of a collection's item class.
using TCollectionItemClass = std::function<std::unique_ptr<TCollectionItem>()>;

template <class T>
TCollectionItemClass CollectionItemClass() {
  return [] { return std::make_unique<T>(); };
}

// A list of owned items of one class. Adding or removing an item reports
// Update(nil); reports inside BeginUpdate ... EndUpdate are dropped, and
// closing the outermost bracket reports Update(nil) once. Destroying the
// collection destroys its items without any report.
class GLIMRA_EXPORT TCollection : public TPersistent {
 public:
  explicit TCollection(TCollectionItemClass ItemClass);
  ~TCollection() override;

  std::string ClassName() const override { return "TCollection"; }
  std::string GetNamePath() const override;
  // Copies a collection in one update bracket: the copies are built first,
  // so a failing item assignment leaves this collection as it was.
  void Assign(const TPersistent* Source) override;

  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0 .. Count - 1.
  TCollectionItem* Items(std::int32_t Index) const;
  TCollectionItem& Add();
  // A new item at Index (0 .. Count).
  TCollectionItem& Insert(std::int32_t Index);
  void Delete(std::int32_t Index);
  void Clear();
  TCollectionItem* FindItemID(std::int32_t ID) const;

  void BeginUpdate();
  // Without a matching BeginUpdate it does nothing.
  void EndUpdate();
  std::int32_t UpdateCount() const { return FUpdateCount; }

  // Name of the owner's property that holds this collection, for GetNamePath.
  const std::string& PropName() const { return FPropName; }
  void SetPropName(std::string Value) { FPropName = std::move(Value); }

  // Reports Update(nil) unless inside an update bracket.
  void Changed();

 protected:
  // The change hook: nil for all items, else the changed item.
  virtual void Update(TCollectionItem* /*Item*/) {}

 private:
  friend class TCollectionItem;
  TCollectionItem& InsertItem(std::int32_t Index, std::unique_ptr<TCollectionItem> Item);
  // Gives the items from From on their positions again.
  void Renumber(std::int32_t From);
  void CheckIndex(std::int32_t Index, std::int32_t Limit) const;

  TCollectionItemClass FItemClass;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
  std::int32_t FUpdateCount = 0;
  std::int32_t FNextID = 0;
  bool FDestroying = false;
  std::string FPropName;
};

// Holds a collection inside an update bracket for the scope's lifetime.
// The closing report may raise; while another error is already on its way
// out, the bracket still closes and the first error wins.
class GLIMRA_EXPORT TUpdateBracket {
 public:
  explicit TUpdateBracket(TCollection& Collection)
      : collection_(Collection), errorsInFlight_(std::uncaught_exceptions()) {
    collection_.BeginUpdate();
  }
  ~TUpdateBracket() noexcept(false) {
    if (std::uncaught_exceptions() == errorsInFlight_) {
      collection_.EndUpdate();
      return;
    }
    try {
      collection_.EndUpdate();
    } catch (...) {
      // The error already in flight is the one to report.
    }
  }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

 private:
  TCollection& collection_;
  int errorsInFlight_;
};

// True for an identifier: a letter or underscore, then letters, digits and underscores.
GLIMRA_EXPORT bool IsValidIdent(std::string_view Ident);
// Equal after folding the ASCII letters.
GLIMRA_EXPORT bool SameText(std::string_view A, std::string_view B);

}  // namespace glimra
