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

// Programs outside the project are written against these members as they
// stand: a change of any signature breaks them.
using glimra::StatusBar;
template <typename Expected>
constexpr bool Is(Expected) {
  return true;
}
static_assert(Is<int (StatusBar::*)(const QString&, int)>(&StatusBar::addPanel));
static_assert(Is<int (StatusBar::*)(const QString&, int)>(&StatusBar::addTextPanel));
static_assert(Is<int (StatusBar::*)(const QString&, int)>(&StatusBar::addClockPanel));
static_assert(Is<int (StatusBar::*)(const QString&, int)>(&StatusBar::addDatePanel));
static_assert(Is<int (StatusBar::*)(Qt::Key, int)>(&StatusBar::addLockPanel));
static_assert(Is<int (StatusBar::*)(int)>(&StatusBar::addProgressPanel));
static_assert(Is<void (StatusBar::*)(int, int, int)>(&StatusBar::setProgressRange));
static_assert(Is<void (StatusBar::*)(int, int)>(&StatusBar::setProgress));
static_assert(Is<int (StatusBar::*)(int, std::function<void(QPainter&, const QRect&)>)>(
    &StatusBar::addCustomPanel));
static_assert(Is<void (StatusBar::*)(int, const QString&)>(&StatusBar::setPanelToolTip));
static_assert(Is<void (StatusBar::*)(int, int)>(&StatusBar::setPanelWidth));
static_assert(Is<void (StatusBar::*)(int, Qt::Alignment)>(&StatusBar::setPanelAlignment));
static_assert(Is<void (StatusBar::*)(int, int)>(&StatusBar::setPanelStretch));
static_assert(Is<void (StatusBar::*)(int, bool)>(&StatusBar::setPanelPermanent));
static_assert(Is<void (StatusBar::*)(const QColor&)>(&StatusBar::setLinkColor));
static_assert(Is<void (StatusBar::*)(bool)>(&StatusBar::setOpenExternalLinks));
static_assert(Is<bool (StatusBar::*)() const>(&StatusBar::openExternalLinks));
static_assert(Is<void (StatusBar::*)(const QString&, const QImage&)>(&StatusBar::addImage));
static_assert(Is<QString (StatusBar::*)(const QPoint&) const>(&StatusBar::anchorAt));
static_assert(Is<QString (StatusBar::*)(int) const>(&StatusBar::panelText));
static_assert(Is<void (StatusBar::*)(int, Qt::MouseButton)>(&StatusBar::panelClicked));
static_assert(Is<void (StatusBar::*)(const QString&)>(&StatusBar::anchorClicked));
static_assert(Is<glimra::TGlimraBar& (StatusBar::*)()>(&StatusBar::control));

}  // namespace

// Names a Windows program would find taken stay free for this one.
using DWORD = double;
using BOOL = char;
using HWND = int*;
struct RECT {};
struct POINT {};
struct TColor {};
struct TRect {};
struct TPoint {};

namespace {

TEST(StatusBarHeaderTest, TheWidgetComesWithQtAlone) {
  EXPECT_TRUE((std::is_base_of_v<QStatusBar, glimra::StatusBar>));
}

}  // namespace
