/*
 * Tests the component model: ownership, names, notifications, name paths and events. A probe
 * component writes each notification and its own destruction into a log that belongs to the
 * fixture, and the tests compare the log line by line, so the order of events is checked along
 * with their content. Construction inserts a component into its owner, removal hands it back as a
 * unique_ptr, and the owner destroys whatever is left. References between components with
 * different owners are kept valid by free notifications, which the probe uses to clear the pointer
 * it holds.
 */
#include "glimra/platform/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glimra {
namespace {

// A component that writes what happens to it into a log shared by a test.
class TProbe : public TComponent {
 public:
  // The base constructor inserts the probe into its owner before log_ and the name are set.
  // Virtual calls made at that point stop at TComponent, so a probe does not log its own
  // insertion.
  TProbe(TComponent* AOwner, std::string AName, std::vector<std::string>* Log)
      : TComponent(AOwner), log_(Log) {
    SetName(AName);
  }
  // Runs before the TComponent destructor, so "destroy" of an owner is logged before anything that
  // happens to the components it owns.
  ~TProbe() override { Record("destroy " + Name()); }
  std::string ClassName() const override { return "TProbe"; }

  // Holds another component by reference, the way a control holds an image list.
  void Hold(TComponent* Other) {
    held_ = Other;
    // Without this request a holder with another owner would not hear of the destruction, and
    // held_ would dangle.
    if (Other) Other->FreeNotification(this);
  }
  TComponent* Held() const { return held_; }

  void Loaded() override {
    // The state is read before the base call, which is what clears csLoading.
    Record("loaded " + Name() + (ComponentState().Contains(csLoading) ? " while loading" : ""));
    TComponent::Loaded();
  }
  void StartLoading() { SetComponentState(csLoading, true); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Dropping the pointer on opRemove is the holder's half of the bargain; the component going is
    // still whole here, so its name can be logged below.
    if (Operation == opRemove && AComponent == held_) held_ = nullptr;
    Record(Name() + (Operation == opInsert ? " heard insert of " : " heard remove of ") +
           AComponent->Name() + (ComponentState().Contains(csDestroying) ? " while dying" : ""));
  }

 private:
  void Record(const std::string& line) {
    if (log_) log_->push_back(line);
  }
  std::vector<std::string>* log_;
  TComponent* held_ = nullptr;
};

class ComponentTest : public ::testing::Test {
 protected:
  // As a fixture member the log outlives the probes local to a test, whose destructors still write
  // to it.
  std::vector<std::string> log;
  // Returns the lines and empties the log, so the next check sees only what happened since.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(ComponentTest, OwnerDestroysWhatItOwnsLastFirst) {
  {
    TProbe form(nullptr, "Form", &log);
    // A plain new with an owner is equivalent to Create: the owner deletes the object, and the
    // test must not.
    TProbe* a = new TProbe(&form, "A", &log);
    TProbe& b = form.Create<TProbe>("B", &log);
    ASSERT_EQ(form.ComponentCount(), 2);
    EXPECT_EQ(form.Components(0), a);
    EXPECT_EQ(form.Components(1), &b);
    EXPECT_EQ(b.Owner(), &form);
    EXPECT_EQ(b.ComponentIndex(), 1);
    Take();
  }
  // Siblings hear of each destruction while the one going is still whole.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy Form", "A heard remove of B while dying",
                                           "B heard remove of B while dying", "destroy B",
                                           "A heard remove of A while dying", "destroy A"}));
}

TEST_F(ComponentTest, InsertionAndRemovalReachTheOwnerAndEveryOwnedComponent) {
  TProbe form(nullptr, "Form", &log);
  TProbe& a = form.Create<TProbe>("A", &log);
  Take();
  form.Create<TProbe>("B", &log);
  // The new component's name is set after its insertion, hence the empty name.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A heard insert of ", "Form heard insert of "}));

  // The component leaves its owner but stays alive in the returned pointer, so the reference a
  // remains usable until the reset below.
  std::unique_ptr<TComponent> removed = form.RemoveComponent(&a);
  ASSERT_EQ(removed.get(), &a);
  EXPECT_EQ(a.Owner(), nullptr);
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A heard remove of A", "B heard remove of A",
                                              "Form heard remove of A"}));
  removed.reset();
  // It has no owner any more, so nobody is notified a second time.
  EXPECT_EQ(Take(), (std::vector<std::string>{"destroy A"}));
  // The form is not among its own components; removing something not owned returns null.
  EXPECT_EQ(form.RemoveComponent(&form), nullptr);
}

TEST_F(ComponentTest, DestroyingAnOwnedComponentTakesItOutOfItsOwner) {
  TProbe form(nullptr, "Form", &log);
  TProbe& a = form.Create<TProbe>("A", &log);
  TProbe& b = form.Create<TProbe>("B", &log);
  form.Create<TProbe>("C", &log);
  b.Hold(&a);
  Take();
  // The temporary unique_ptr destroys the component at once. B hears of the removal as a sibling
  // and drops its pointer.
  form.RemoveComponent(&a).reset();
  EXPECT_EQ(b.Held(), nullptr);
  ASSERT_EQ(form.ComponentCount(), 2);
  EXPECT_EQ(form.Components(0), &b);
  EXPECT_EQ(form.FindComponent("a"), nullptr);
}

class TFailingProbe : public TProbe {
 public:
  TFailingProbe(TComponent* AOwner, std::vector<std::string>* Log)
      : TProbe(AOwner, "Failing", Log) {
    // By now the base part is complete and inserted in the owner. Unwinding runs the base
    // destructors, which must take the half-built component out again.
    throw EComponentError("refused");
  }
};

TEST_F(ComponentTest, AComponentWhoseConstructorFailsLeavesItsOwnerClean) {
  TProbe form(nullptr, "Form", &log);
  EXPECT_THROW(form.Create<TFailingProbe>(&log), EComponentError);
  EXPECT_EQ(form.ComponentCount(), 0);
}

// Refuses to have siblings: hearing of an insertion raises.
class TLoner : public TComponent {
 public:
  using TComponent::TComponent;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The exception passes out through the insertion that is being announced; the comparison with
    // this lets the component's own insertion through.
    if (Operation == opInsert && AComponent != this) throw EComponentError("no siblings");
  }
};

TEST_F(ComponentTest, AnInsertionThatIsRefusedLeavesNeitherOwnerNorComponentBehind) {
  TProbe form(nullptr, "Form", &log);
  form.Create<TLoner>();
  EXPECT_THROW(form.Create<TProbe>("B", &log), EComponentError);
  // Only the loner remains: the refused component was taken off the list while the exception
  // passed through.
  EXPECT_EQ(form.ComponentCount(), 1);
}

TEST_F(ComponentTest, FreeNotificationReachesAHolderWithAnotherOwner) {
  TProbe formA(nullptr, "FormA", &log);
  TProbe formB(nullptr, "FormB", &log);
  TProbe& images = formA.Create<TProbe>("Images", &log);
  TProbe& holder = formB.Create<TProbe>("Holder", &log);
  holder.Hold(&images);
  images.FreeNotification(&holder);  // asking twice subscribes once
  Take();
  formA.RemoveComponent(&images).reset();
  EXPECT_EQ(holder.Held(), nullptr);
  int heard = 0;
  // The comparison adds 0 or 1, so a double subscription would show as 2.
  for (const auto& line : Take()) heard += line == "Holder heard remove of Images";
  EXPECT_EQ(heard, 1);
}

TEST_F(ComponentTest, FreeNotificationIsMutualSoEitherMayDieFirst) {
  auto images = std::make_unique<TProbe>(nullptr, "Images", &log);
  {
    TProbe holder(nullptr, "Holder", &log);
    // The holder subscribes and dies at the end of this block. Its destructor must withdraw the
    // subscription, or destroying the images later would call into a dead object.
    holder.Hold(images.get());
  }
  Take();
  images.reset();  // must not tell the holder, which is gone
  EXPECT_EQ(Take(), (std::vector<std::string>{"destroy Images"}));
}

TEST_F(ComponentTest, RemovedFreeNotificationIsNotSent) {
  TProbe images(nullptr, "Images", &log);
  auto holder = std::make_unique<TProbe>(nullptr, "Holder", &log);
  holder->Hold(&images);
  // Breaks the link from the side of the held component; the second pair below is broken in the
  // same way, but there the holder is the one being held. Its death must then reach neither
  // partner.
  images.RemoveFreeNotification(holder.get());
  auto other = std::make_unique<TProbe>(nullptr, "Other", &log);
  other->Hold(holder.get());
  holder->RemoveFreeNotification(other.get());
  Take();
  holder.reset();
  EXPECT_EQ(Take(), (std::vector<std::string>{"destroy Holder"}));
}

TEST_F(ComponentTest, NamesAreIdentifiersUniqueWithinTheirOwner) {
  TProbe form(nullptr, "Form", &log);
  TProbe& a = form.Create<TProbe>("Label1", &log);
  TProbe& b = form.Create<TProbe>("", &log);
  struct Case {
    std::string name;
    std::string error;
  };
  const Case cases[] = {
      {"1Label", "'1Label' is not a valid component name"},
      {"Label 2", "'Label 2' is not a valid component name"},
      {"Label.2", "'Label.2' is not a valid component name"},
      {"LABEL1", "A component named LABEL1 already exists"},
  };
  // Three names break the identifier rule, and the last clashes with Label1 because case is
  // ignored. After each refusal the old, empty name must still be in place.
  for (const Case& c : cases) {
    try {
      b.SetName(c.name);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
    EXPECT_EQ(b.Name(), "");
  }
  b.SetName("_Label2");
  a.SetName("label1");  // renaming itself is no clash
  EXPECT_EQ(form.FindComponent("LABEL1"), &a);
  EXPECT_EQ(form.FindComponent("_label2"), &b);
  EXPECT_EQ(form.FindComponent(""), nullptr);
  TProbe other(nullptr, "Other", &log);
  // Uniqueness holds within one owner, so another form may use the same name.
  EXPECT_NO_THROW(other.Create<TProbe>("Label1", &log));
  // Adoption checks names as well: the moved component is Label1 and the form already has label1.
  EXPECT_THROW(form.InsertComponent(other.RemoveComponent(other.Components(0))), EComponentError);
}

// Names are found through an index, which must follow renames, removals and
// adoptions.
TEST_F(ComponentTest, TheNameIndexFollowsRenamesRemovalsAndAdoptions) {
  TProbe form(nullptr, "Form", &log);
  TProbe& a = form.Create<TProbe>("Label1", &log);
  TProbe& b = form.Create<TProbe>("Label2", &log);
  a.SetName("Caption");
  EXPECT_EQ(form.FindComponent("label1"), nullptr);
  EXPECT_EQ(form.FindComponent("CAPTION"), &a);
  EXPECT_NO_THROW(b.SetName("Label1")) << "the old name is free again";
  // An empty name is not indexed, so clearing it also removes the entry.
  a.SetName("");
  EXPECT_EQ(form.FindComponent("Caption"), nullptr);
  std::unique_ptr<TComponent> taken = form.RemoveComponent(&b);
  EXPECT_EQ(form.FindComponent("Label1"), nullptr);
  EXPECT_EQ(taken->Name(), "Label1");
  // Ownership moves back to the form while the object stays the same, so the reference b is still
  // valid, and its name is indexed again.
  form.InsertComponent(std::move(taken));
  EXPECT_EQ(form.FindComponent("LABEL1"), &b);
  form.RemoveComponent(&b).reset();
  EXPECT_EQ(form.FindComponent("Label1"), nullptr) << "a destroyed component is forgotten";
}

TEST_F(ComponentTest, ComponentsOutsideTheListRaiseTheListError) {
  TProbe form(nullptr, "Form", &log);
  form.Create<TProbe>("A", &log);
  // With one component only index 0 exists, so these are the nearest values on either side.
  for (std::int32_t index : {-1, 1}) {
    try {
      form.Components(index);
      ADD_FAILURE() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
}

TEST_F(ComponentTest, LoadedLeavesTheLoadingState) {
  TProbe a(nullptr, "A", &log);
  a.StartLoading();
  a.Loaded();
  EXPECT_FALSE(a.ComponentState().Contains(csLoading));
  // The probe logs before the base call, so the line still shows the loading state that is gone
  // afterwards.
  EXPECT_EQ(log.back(), "loaded A while loading");
}

// The message names the source first and the target second; a null source is reported as nil.
TEST(Persistent, AssignFromAnUnsupportedSourceNamesBothClasses) {
  TPersistent target;
  TComponent source(nullptr);
  try {
    target.Assign(&source);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TComponent to a TPersistent");
  }
  try {
    target.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a nil to a TPersistent");
  }
}

TEST(Persistent, NamePathFollowsOwners) {
  TComponent form(nullptr);
  form.SetName("Form1");
  TComponent& bar = form.Create<TComponent>();
  bar.SetName("Bar");
  // A component's path is its own name, without that of the form that owns it.
  EXPECT_EQ(bar.GetNamePath(), "Bar");

  class TOwnedCollection : public TCollection {
   public:
    explicit TOwnedCollection(TPersistent* owner)
        : TCollection(CollectionItemClass<TCollectionItem>()), owner_(owner) {}
    // The collection reaches its owner through this method, and its path is built from the
    // owner's.
    TPersistent* GetOwner() const override { return owner_; }

   private:
    TPersistent* owner_;
  };
  TOwnedCollection panels(&bar);
  // Until the property name is set, the path falls back to the class name.
  EXPECT_EQ(panels.GetNamePath(), "TCollection");  // no property name known
  panels.SetPropName("Panels");
  panels.Add();
  TCollectionItem& second = panels.Add();
  EXPECT_EQ(panels.GetNamePath(), "Bar.Panels");
  // An item adds its zero-based index to the collection's path, so the second is [1].
  EXPECT_EQ(second.GetNamePath(), "Bar.Panels[1]");
  EXPECT_EQ(second.GetOwner(), &panels);
}

TEST(Events, AnAssignedEventRunsAtOnceWithItsSender) {
  TComponent button(nullptr);
  TNotifyEvent OnClick;
  // An event without a handler tests as false, which is why callers check it before the call.
  EXPECT_FALSE(OnClick);
  TObject* seen = nullptr;
  OnClick = [&](TObject* Sender) { seen = Sender; };
  if (OnClick) OnClick(&button);
  EXPECT_EQ(seen, &button);
}

TEST(Events, MethodsAndBindingsAreFoundByNameInAnyCase) {
  TComponent form(nullptr);
  int clicks = 0;
  // The handler is wrapped as TNotifyEvent because any_cast below must ask for exactly the stored
  // type; a bare lambda has a type of its own.
  form.RegisterMethod("Label4Click", TNotifyEvent([&](TObject*) { ++clicks; }));
  const std::any* method = form.MethodAddress("label4click");
  ASSERT_NE(method, nullptr);
  std::any_cast<TNotifyEvent> (*method)(&form);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form.MethodAddress("Other"), nullptr);

  form.SetEventBinding("OnClick", "Label4Click");
  EXPECT_EQ(form.EventBinding("ONCLICK"), "Label4Click");
  // Binding to an empty method name removes the binding, and a lookup then returns an empty
  // string.
  form.SetEventBinding("OnClick", "");
  EXPECT_EQ(form.EventBinding("OnClick"), "");
}

}  // namespace
}  // namespace glimra
