/*
 * Checks a collection that owns its items, numbers them by position and reports changes through a
 * virtual Update. A recording subclass turns each report into a string, and the fixture's Take
 * hands over the strings gathered so far and empties the log. Tests call Take after their setup so
 * that the next comparison covers just the step under test. Bracketed updates, Clear and Assign
 * are held to a single report, and failures are checked for what they leave behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "glimra/platform/Classes.h"

namespace glimra {
namespace {

class TValueItem : public TCollectionItem {
 public:
  std::string ClassName() const override { return "TValueItem"; }
  int Value() const { return value_; }
  // Goes through Changed, so a new value reaches the collection's Update as a report about this
  // one item.
  void SetValue(int v) {
    value_ = v;
    Changed(false);
  }
  // Copies through SetValue, so copying reports like a direct change does. A source of another
  // class, or null, fails the cast and goes to the base, which the tests expect to raise
  // EConvertError.
  void Assign(const TPersistent* Source) override {
    if (const auto* other = dynamic_cast<const TValueItem*>(Source)) {
      SetValue(other->value_);
      return;
    }
    TCollectionItem::Assign(Source);
  }

 private:
  int value_ = 0;
};

class TOtherItem : public TCollectionItem {
 public:
  std::string ClassName() const override { return "TOtherItem"; }
};

// Writes every report as "all" or the reported item's index at report time.
class TRecordingCollection : public TCollection {
 public:
  // The item class decides what Add creates. With another class than TValueItem, AddValue and
  // Values must not be used, as both cast to TValueItem without a check.
  explicit TRecordingCollection(TCollectionItemClass ItemClass = CollectionItemClass<TValueItem>())
      : TCollection(std::move(ItemClass)) {}
  std::vector<std::string>* reports = nullptr;
  bool failReports = false;
  // Outside a bracket this makes two reports: "all" from Add, then the item's index from SetValue.
  TValueItem& AddValue(int v) {
    auto& item = static_cast<TValueItem&>(Add());
    item.SetValue(v);
    return item;
  }
  std::vector<int> Values() const {
    std::vector<int> out;
    for (std::int32_t i = 0; i < Count(); ++i)
      out.push_back(static_cast<TValueItem*>(Items(i))->Value());
    return out;
  }

 protected:
  // A null item means the whole collection changed. The failure flag is tested first, so a failing
  // report leaves nothing in the log.
  void Update(TCollectionItem* Item) override {
    if (failReports) throw EListError("report failed");
    if (reports) reports->push_back(Item ? std::to_string(Item->Index()) : "all");
  }
};

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override { list.reports = &reports; }
  std::vector<std::string> Take() { return std::exchange(reports, {}); }
  // Declared before the list so that it is destroyed after it, and the list's pointer to it stays
  // valid for the list's whole life.
  std::vector<std::string> reports;
  TRecordingCollection list;
};

TEST_F(CollectionTest, AddingRemovingAndChangingReport) {
  TCollectionItem& first = list.Add();
  EXPECT_EQ(Take(), (std::vector<std::string>{"all"}));
  EXPECT_EQ(first.Collection(), &list);
  EXPECT_EQ(first.Index(), 0);
  list.AddValue(7);
  EXPECT_EQ(Take(), (std::vector<std::string>{"all", "1"}));
  // The argument tells whether the change affects all items: true reports "all", false reports the
  // index, here 0.
  first.Changed(true);
  first.Changed(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"all", "0"}));
  list.Delete(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"all"}));
  EXPECT_EQ(list.Values(), std::vector<int>{7});
  EXPECT_EQ(list.Items(0)->Index(), 0);
}

TEST_F(CollectionTest, InsertAndSetIndexPlaceItemsAndReportAllItems) {
  list.AddValue(1);
  list.AddValue(3);
  static_cast<TValueItem&>(list.Insert(1)).SetValue(2);
  EXPECT_EQ(list.Values(), (std::vector<int>{1, 2, 3}));
  Take();
  // Moving the last of {1, 2, 3} to the front shifts the others up by one, which gives {3, 1, 2}.
  list.Items(2)->SetIndex(0);
  EXPECT_EQ(list.Values(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"all"}));
  // With three items the highest index to move to is 2, while Insert also accepts 3, the end; so 3
  // and 4 are the first values refused.
  EXPECT_THROW(list.Items(0)->SetIndex(3), EListError);
  EXPECT_THROW(list.Insert(4), EListError);
  EXPECT_EQ(list.Values(), (std::vector<int>{3, 1, 2}));
}

// Index is kept by the collection, not searched for: every kind of move must
// leave each item knowing where it is.
TEST_F(CollectionTest, EveryItemKnowsItsPositionAfterEveryChange) {
  for (int v = 0; v < 5; ++v) list.AddValue(v);
  // The changes run in order on one list and build on each other. From 5 items the count goes 6,
  // 7, 6, 5, stays 5 through the two moves and ends at 6, so every index used is in range.
  const std::function<void()> changes[] = {
      [&] { list.Insert(0); },
      [&] { list.Insert(3); },
      [&] { list.Delete(1); },
      [&] { list.Delete(list.Count() - 1); },
      [&] { list.Items(0)->SetIndex(list.Count() - 1); },
      [&] { list.Items(4)->SetIndex(1); },
      [&] { list.Add(); },
  };
  for (std::size_t c = 0; c < std::size(changes); ++c) {
    changes[c]();
    for (std::int32_t i = 0; i < list.Count(); ++i)
      ASSERT_EQ(list.Items(i)->Index(), i) << "after change " << c;
  }
  std::unique_ptr<TCollectionItem> loose = std::make_unique<TValueItem>();
  EXPECT_EQ(loose->Index(), -1) << "in no collection";
}

TEST_F(CollectionTest, ItemsOutsideTheListRaiseTheListError) {
  list.Add();
  list.Add();
  for (std::int32_t index : {-1, 2, 1000}) {
    try {
      list.Items(index);
      ADD_FAILURE() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  EXPECT_THROW(list.Delete(2), EListError);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(CollectionTest, ReportsInsideBracketsAreDroppedAndTheOutermostCloseReportsOnce) {
  TValueItem& item = list.AddValue(1);
  Take();
  list.BeginUpdate();
  list.BeginUpdate();
  item.SetValue(2);
  list.Add();
  // Removes the item added on the step before, so item changes, additions and removals are all
  // tried inside the brackets.
  list.Delete(1);
  list.EndUpdate();
  EXPECT_EQ(Take(), std::vector<std::string>{});
  list.EndUpdate();
  EXPECT_EQ(Take(), (std::vector<std::string>{"all"}));
  list.EndUpdate();  // unmatched: nothing happens
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  {
    // The bracket closes in its destructor, so the report appears when the block ends.
    TUpdateBracket bracket(list);
    list.Add();
  }
  EXPECT_EQ(Take(), (std::vector<std::string>{"all"}));
}

TEST_F(CollectionTest, ClearReportsOnceAndNothingWhenEmpty) {
  list.AddValue(1);
  list.AddValue(2);
  Take();
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"all"}));
  list.Clear();
  EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(CollectionTest, AssignCopiesEveryItemWithOneReport) {
  list.AddValue(9);
  TRecordingCollection source;
  for (int v : {1, 2, 3}) source.AddValue(v);
  Take();
  list.Assign(&source);
  EXPECT_EQ(list.Values(), (std::vector<int>{1, 2, 3}));
  // The copies are new items of the target; the source keeps its own.
  EXPECT_NE(list.Items(0), source.Items(0));
  EXPECT_EQ(Take(), (std::vector<std::string>{"all"}));

  list.Assign(&list);  // copying itself keeps its items
  EXPECT_EQ(list.Values(), (std::vector<int>{1, 2, 3}));
}

TEST_F(CollectionTest, AFailedAssignLeavesTheCollectionAsItWas) {
  // The target needs an item of its own, to show that the failed copy neither removed it nor left
  // part of the source behind.
  list.AddValue(5);
  TRecordingCollection others(CollectionItemClass<TOtherItem>());
  others.Add();
  Take();
  try {
    list.Assign(&others);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TOtherItem to a TValueItem");
  }
  EXPECT_EQ(list.Values(), std::vector<int>{5});
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  EXPECT_THROW(list.Assign(nullptr), EConvertError);
}

TEST_F(CollectionTest, AFailingReportAtTheCloseOfABracketReachesTheCaller) {
  list.AddValue(1);
  list.AddValue(2);
  TRecordingCollection source;
  source.AddValue(3);
  // Set after the items are added, because AddValue would throw with it on. The source's flag
  // stays off, so the error can only come from the target's closing report, when its content is
  // already replaced.
  list.failReports = true;
  EXPECT_THROW(list.Assign(&source), EListError);
  EXPECT_EQ(list.Values(), std::vector<int>{3});
  EXPECT_THROW(list.Clear(), EListError);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.UpdateCount(), 0);
}

TEST(Collection, DestructionDestroysItemsWithoutReports) {
  std::vector<std::string> reports;
  {
    TRecordingCollection list;
    list.AddValue(1);
    list.AddValue(2);
    // Connected after the items are added, so a report from the destructor would be the first
    // entry.
    list.reports = &reports;
  }
  EXPECT_TRUE(reports.empty());
}

TEST(Collection, ItemsKeepTheirIdsAndDisplayNames) {
  TRecordingCollection list;
  list.Add();
  TCollectionItem& second = list.Add();
  list.Delete(0);
  // The id is 2 although the item lands at index 1: ids count on and are not given out again after
  // a deletion.
  TCollectionItem& third = list.Add();
  EXPECT_EQ(second.ID(), 1);
  EXPECT_EQ(third.ID(), 2);
  EXPECT_EQ(list.FindItemID(2), &third);
  EXPECT_EQ(list.FindItemID(0), nullptr);
  EXPECT_EQ(third.DisplayName(), "TValueItem");
}

}  // namespace
}  // namespace glimra
