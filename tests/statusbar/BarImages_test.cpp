// The bar's image list is held by reference only: it is forgotten when the
// list goes, whoever owns it. The list is set through the published
// property, as a form description sets it.
#include <gtest/gtest.h>

#include <memory>

#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/ImageList.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

void RegisterGlimraBarClasses();

namespace {

class BarImagesTest : public ::testing::Test {
 protected:
  BarImagesTest() {
    RegisterGlimraBarClasses();
    bar = FindClass("TGlimraBar")->Create(&owner);
    images = FindProperty("TGlimraBar", "Images");
  }
  TComponent* Held() const { return images->GetRef(*bar); }

  TComponent owner{nullptr};
  TComponent* bar = nullptr;
  const TPropInfo* images = nullptr;
};

TEST_F(BarImagesTest, AListOfAnotherOwnerIsForgottenWhenDestroyed) {
  auto list = std::make_unique<TImageList>(nullptr);
  images->SetRef(*bar, list.get());
  EXPECT_EQ(Held(), list.get());
  list.reset();
  EXPECT_EQ(Held(), nullptr);
}

TEST_F(BarImagesTest, AListOfTheSameOwnerIsForgottenToo) {
  auto* list = new TImageList(&owner);
  images->SetRef(*bar, list);
  auto replaced = std::make_unique<TImageList>(nullptr);
  images->SetRef(*bar, replaced.get());
  images->SetRef(*bar, list);
  replaced.reset();  // no longer held: nothing to forget
  EXPECT_EQ(Held(), list);
  owner.RemoveComponent(list).reset();
  EXPECT_EQ(Held(), nullptr);
}

TEST_F(BarImagesTest, OnlyImageListsAreAccepted) {
  TComponent other(nullptr);
  try {
    images->SetRef(*bar, &other);
    FAIL() << "a plain component was taken as an image list";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TComponent to a TImageList");
  }
  EXPECT_EQ(Held(), nullptr);
}

}  // namespace
}  // namespace glimra
