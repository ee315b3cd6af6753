/*
 * Looks up compiled-in bitmaps by name through FindResourceA and FindBitmapResource, decodes the
 * bytes found, and checks that other modules, types and path-like names find nothing.
 */
#include "glimra/platform/Resources.h"

#include <gtest/gtest.h>

#include <span>

#include "glimra/platform/BmpReader.h"

namespace glimra {
namespace {

TEST(Resources, FindsCompiledInBitmapsByNameInAnyCase) {
  for (const char* name : {"SAMPLE", "sample", "Strip"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(FindResourceA(HInstance, name, RT_BITMAP), nullptr);
    // A null module must work like HInstance.
    EXPECT_NE(FindResourceA(nullptr, name, RT_BITMAP), nullptr);
    const std::optional<QByteArray> bytes = FindBitmapResource(name);
    ASSERT_TRUE(bytes.has_value());
    const QImage image = DecodeWindowsBitmap(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->constData()), bytes->size()));
    EXPECT_EQ(image.height(), 16);
  }
}

TEST(Resources, FindsNothingElse) {
  // Its address serves as a module handle that is neither null nor HInstance.
  int otherModule = 0;
  EXPECT_EQ(FindResourceA(&otherModule, "SAMPLE", RT_BITMAP), nullptr);
  EXPECT_EQ(FindResourceA(HInstance, "SAMPLE", 6), nullptr);
  EXPECT_EQ(FindResourceA(HInstance, nullptr, RT_BITMAP), nullptr);
  // Names carrying an extension or path parts must not reach a bitmap that the plain name would
  // find.
  for (const char* name : {"", "MISSING", "SAMPLE.bmp", "../bitmaps/SAMPLE", "x/../SAMPLE",
                           ":/glimra/bitmaps/SAMPLE"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FindResourceA(HInstance, name, RT_BITMAP), nullptr);
    EXPECT_FALSE(FindBitmapResource(name).has_value());
  }
}

}  // namespace
}  // namespace glimra
