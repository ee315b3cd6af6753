#include "glimra/platform/FileApi.h"

#include <QFileInfo>

#include "glimra/platform/CodePage.h"

namespace glimra {

DWORD GetFileAttributesA(const std::string& path) {
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  const QFileInfo info(AnsiToQString(path));
  if (!info.exists()) return INVALID_FILE_ATTRIBUTES;
  DWORD attributes = 0;
  if (info.isDir()) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!info.isWritable()) attributes |= FILE_ATTRIBUTE_READONLY;
  if (info.isHidden()) attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace glimra
