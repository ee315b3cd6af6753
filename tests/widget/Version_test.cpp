// <glimra/Version.h> follows the project's version, and the library says the
// same as the header it was built with.
#include "glimra/Version.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VersionTest, MacrosLibraryAndProjectAgree) {
  const std::string parts = std::to_string(GLIMRA_VERSION_MAJOR) + "." +
                            std::to_string(GLIMRA_VERSION_MINOR) + "." +
                            std::to_string(GLIMRA_VERSION_PATCH);
  EXPECT_EQ(parts, GLIMRA_VERSION_STR);
  EXPECT_EQ(std::string(GLIMRA_PROJECT_VERSION), GLIMRA_VERSION_STR);
  EXPECT_STREQ(glimra::version(), GLIMRA_VERSION_STR);
}

// The macros work in the preprocessor, where programs compare versions.
#if GLIMRA_VERSION_MAJOR < 0 || GLIMRA_VERSION_MINOR < 0 || GLIMRA_VERSION_PATCH < 0
#error "the version macros are not numbers"
#endif

}  // namespace
