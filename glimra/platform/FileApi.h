#pragma once

#include <cstdint>
#include <string>

namespace glimra {

using DWORD = std::uint32_t;

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// The attributes of a file or folder, read from the file system.
DWORD GetFileAttributesA(const std::string& path);

// True only for an existing file that is not a folder.
bool FileExists(const std::string& path);

}  // namespace glimra
