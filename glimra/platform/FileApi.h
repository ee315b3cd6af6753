#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "glimra/glimra_export.h"

namespace glimra {

using DWORD = std::uint32_t;

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// The attributes of a file or folder, read from the file system.
GLIMRA_EXPORT DWORD GetFileAttributesA(const std::string& path);

// True only for an existing file that is not a folder.
GLIMRA_EXPORT bool FileExists(const std::string& path);

// What tells one state of a file from another: a file that is rewritten or
// replaced changes at least one of them.
struct GLIMRA_EXPORT TFileStamp {
  std::int64_t Size = 0;
  std::int64_t ModifiedNanoseconds = 0;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool operator==(const TFileStamp&) const = default;
};

// The stamp of a regular file (links followed); nothing for anything else.
GLIMRA_EXPORT std::optional<TFileStamp> RegularFileStamp(const QString& path);

enum class TFileRead { Read, CannotOpen, NotRegular, TooLarge, Failed };

// Reads a whole regular file of at most MaxBytes into Bytes and its stamp
// into Stamp. Devices, pipes and folders are refused without waiting on them
// or reading a byte; a file larger than MaxBytes, also one that grows while
// it is read, is refused after at most MaxBytes + 1 bytes. Bytes is left
// empty unless the result is Read.
GLIMRA_EXPORT TFileRead ReadRegularFile(const QString& path, std::int64_t MaxBytes,
                                        QByteArray& Bytes, TFileStamp& Stamp);

// Reads an open stream (such as standard input) to its end in bounded
// chunks; more than MaxBytes is refused as TooLarge.
GLIMRA_EXPORT TFileRead ReadStream(int Descriptor, std::int64_t MaxBytes, QByteArray& Bytes);

}  // namespace glimra
