#include "glimra/platform/Resources.h"

#include <QFile>
#include <QResource>
#include <QString>
#include <mutex>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/SysUtils.h"

// Resources compiled into a static library are only linked in when
// something refers to their initialiser; this function, outside every
// namespace as the macro requires, is that reference.
static void InitGlimraBitmapResources() {
  Q_INIT_RESOURCE(glimra_bitmaps);
}

namespace glimra {

namespace {

constexpr std::size_t kMaxNameLength = 255;

void EnsureResources() {
  static std::once_flag once;
  std::call_once(once, InitGlimraBitmapResources);
}

std::optional<QString> ResourcePath(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return std::nullopt;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0' || c == ':') return std::nullopt;
  }
  return QStringLiteral(":/glimra/bitmaps/") + AnsiToQString(UpperCase(name)) +
         QStringLiteral(".bmp");
}

}  // namespace

std::optional<QByteArray> FindBitmapResource(const std::string& name) {
  EnsureResources();
  const std::optional<QString> path = ResourcePath(name);
  if (!path) return std::nullopt;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

HRSRC FindResourceA(HINSTANCE Instance, const char* Name, std::uintptr_t Type) {
  if ((Instance != nullptr && Instance != HInstance) || Name == nullptr || Type != RT_BITMAP)
    return nullptr;
  EnsureResources();
  const std::optional<QString> path = ResourcePath(Name);
  if (!path) return nullptr;
  // The compiled-in data stays where it is for the life of the program, so
  // its address serves as the handle.
  const QResource resource(*path);
  return resource.isValid() ? resource.data() : nullptr;
}

}  // namespace glimra
