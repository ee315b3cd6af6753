// <glimra/StatusBar.h> on its own, after a C header that defines TRUE and
// FALSE as glib does: it brings Qt's headers and nothing of the lower layers,
// so none of their names or constants reach the program.
#define TRUE (!FALSE)
#define FALSE (0)
#include <gtest/gtest.h>

#include <type_traits>

#include "glimra/StatusBar.h"

namespace {

template <typename T, typename = void>
struct IsComplete : std::false_type {};
template <typename T>
struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};

static_assert(!IsComplete<glimra::TGlimraBar>::value, "only declared, for control()");
static_assert(TRUE == 1 && FALSE == 0, "the program's own constants stay");

TEST(StatusBarHeaderTest, TheWidgetComesWithQtAlone) {
  EXPECT_TRUE((std::is_base_of_v<QStatusBar, glimra::StatusBar>));
}

}  // namespace
