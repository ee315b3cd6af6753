/*
 * Looks up what the file system knows about a path and reads whole files or streams into memory
 * under a byte limit. ReadRegularFile opens the path once and makes its checks on the open
 * descriptor, so the type, size, stamp and bytes all belong to one file even if the path is
 * pointed elsewhere meanwhile. The same descriptor then goes to ReadStream, which applies the
 * limit again as the bytes arrive. Failures come back as result values, and TDescriptor closes the
 * file whichever way the function ends.
 */
#include "glimra/platform/FileApi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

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
  // The normal bit stands only alone: a writable, visible file gives 0x80, an unwritable folder
  // that is not hidden 0x11.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

TFileStamp StampOf(const struct stat& info) {
  TFileStamp stamp;
  stamp.Size = static_cast<std::int64_t>(info.st_size);
  stamp.ModifiedNanoseconds =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  stamp.Device = static_cast<std::uint64_t>(info.st_dev);
  stamp.Inode = static_cast<std::uint64_t>(info.st_ino);
  return stamp;
}

// Closes the descriptor on every exit.
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  ~TDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<TFileStamp> RegularFileStamp(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 ||
      !S_ISREG(info.st_mode))
    return std::nullopt;
  return StampOf(info);
}

TFileRead ReadStream(int Descriptor, std::int64_t MaxBytes, QByteArray& Bytes) {
  constexpr std::int64_t kChunk = 64 * 1024;
  Bytes.clear();
  char chunk[kChunk];
  while (true) {
    const ssize_t got = ::read(Descriptor, chunk, sizeof chunk);
    if (got == 0) return TFileRead::Read;
    if (got < 0) {
      // A signal broke in before any byte was read, so nothing is lost by asking again.
      if (errno == EINTR) continue;
      Bytes.clear();
      return TFileRead::Failed;
    }
    // Tested before the append, so Bytes never holds more than MaxBytes; a total of exactly
    // MaxBytes still passes.
    if (static_cast<std::int64_t>(Bytes.size()) + got > MaxBytes) {
      Bytes.clear();
      return TFileRead::TooLarge;
    }
    Bytes.append(chunk, static_cast<qsizetype>(got));
  }
}

TFileRead ReadRegularFile(const QString& path, std::int64_t MaxBytes, QByteArray& Bytes,
                          TFileStamp& Stamp) {
  Bytes.clear();
  // Without blocking, so that opening a pipe with no writer returns at once;
  // it is refused right after.
  const TDescriptor file(
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) return TFileRead::CannotOpen;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return TFileRead::Failed;
  if (!S_ISREG(info.st_mode)) return TFileRead::NotRegular;
  if (info.st_size > MaxBytes) return TFileRead::TooLarge;
  // Taken before the read, so a write that happens during it can be noticed later as a differing
  // stamp.
  Stamp = StampOf(info);
  return ReadStream(file.Get(), MaxBytes, Bytes);
}

}  // namespace glimra
