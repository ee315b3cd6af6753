#include "glimra/platform/PictureCache.h"

#include <QFile>
#include <span>
#include <utility>

#include "glimra/platform/BmpReader.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/PictureReader.h"
#include "glimra/platform/Resources.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

// What a remembered refusal costs beside its key.
constexpr std::int64_t kRefusalBytes = 64;

[[noreturn]] void NotValid() {
  throw EInvalidGraphic("Bitmap image is not valid");
}

QImage DecodeBytes(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return DecodeWindowsBitmap(std::span(data, static_cast<std::size_t>(bytes.size())));
}

// Reads the file, raising the loader's errors for anything that is not a
// readable regular file within the size limit.
QByteArray ReadBitmapFile(const std::string& path, TFileStamp& stamp) {
  QByteArray bytes;
  switch (ReadRegularFile(AnsiToQString(path), kMaxPictureFileBytes, bytes, stamp)) {
    case TFileRead::Read:
      return bytes;
    case TFileRead::NotRegular:
    case TFileRead::TooLarge:
      NotValid();
    case TFileRead::CannotOpen:
    case TFileRead::Failed:
      break;
  }
  throw EFOpenError(FormatMessage("Cannot open file \"%s\"", {path}));
}

QByteArray ReadResource(const std::string& name) {
  std::optional<QByteArray> bytes = FindBitmapResource(name);
  if (!bytes) throw EResNotFound(FormatMessage("Resource %s not found", {name}));
  return std::move(*bytes);
}

// A file of Qt's resource system, bounded as files on disk are.
QByteArray ReadImageResource(const std::string& path) {
  QFile file(AnsiToQString(path));
  if (!path.starts_with(":/") || !file.open(QIODevice::ReadOnly))
    throw EResNotFound(FormatMessage("Resource %s not found", {path}));
  if (file.size() > kMaxPictureFileBytes) NotValid();
  return file.read(kMaxPictureFileBytes);
}

}  // namespace

struct TPictureCache::TEntry {
  TFileStamp Stamp;
  QImage Picture;
  bool Valid = true;
  std::int64_t Bytes = 0;
  TUse::iterator Use;
};

TPictureCache::TPictureCache(std::int64_t CapacityBytes) : capacity_(CapacityBytes) {}
TPictureCache::~TPictureCache() = default;

TPictureCache& TPictureCache::Shared() {
  static TPictureCache cache;
  return cache;
}

const TPictureCache::TEntry* TPictureCache::Find(const TKey& Key, const TFileStamp& Stamp) {
  const auto found = entries_.find(Key);
  if (found == entries_.end() || !(found->second.Stamp == Stamp)) return nullptr;
  use_.splice(use_.begin(), use_, found->second.Use);
  return &found->second;
}

QImage TPictureCache::Store(const TKey& Key, const TFileStamp& Stamp, QImage Picture, bool Valid) {
  if (const auto old = entries_.find(Key); old != entries_.end()) {
    bytes_ -= old->second.Bytes;
    use_.erase(old->second.Use);
    entries_.erase(old);
  }
  const std::int64_t bytes =
      static_cast<std::int64_t>(Key.size()) + (Valid ? Picture.sizeInBytes() : kRefusalBytes);
  if (bytes > capacity_) return Picture;
  use_.push_front(Key);
  entries_.emplace(Key, TEntry{Stamp, Picture, Valid, bytes, use_.begin()});
  bytes_ += bytes;
  Evict();
  return Picture;
}

void TPictureCache::Evict() {
  while (bytes_ > capacity_ && use_.size() > 1) {
    const auto last = entries_.find(use_.back());
    bytes_ -= last->second.Bytes;
    entries_.erase(last);
    use_.pop_back();
  }
}

QImage TPictureCache::Decode(const QByteArray& Bytes, const TKey& Key, const TFileStamp& Stamp) {
  ++decodes_;
  QImage picture;
  try {
    picture = DecodeBytes(Bytes);
  } catch (const EInvalidGraphic&) {
    Store(Key, Stamp, QImage(), false);
    throw;
  }
  return Store(Key, Stamp, std::move(picture), true);
}

QImage TPictureCache::FromFile(const std::string& Path) {
  const TKey key = "file:" + Path;
  if (const std::optional<TFileStamp> stamp = RegularFileStamp(AnsiToQString(Path))) {
    if (const TEntry* entry = Find(key, *stamp)) {
      if (!entry->Valid) NotValid();
      return entry->Picture;
    }
  }
  TFileStamp stamp;
  const QByteArray bytes = ReadBitmapFile(Path, stamp);
  return Decode(bytes, key, stamp);
}

QImage TPictureCache::FromResource(const std::string& Name) {
  // Compiled-in resources never change while the program runs.
  const TKey key = "res:" + UpperCase(Name);
  const TFileStamp none;
  if (const TEntry* entry = Find(key, none)) {
    if (!entry->Valid) NotValid();
    return entry->Picture;
  }
  return Decode(ReadResource(Name), key, none);
}

QImage TPictureCache::DecodeImage(const QByteArray& Bytes, const TKey& Key,
                                  const TFileStamp& Stamp) {
  QImage picture;
  try {
    TPictureReader reader(Bytes);
    reader.CheckHeader();
    ++decodes_;
    picture = reader.Read();
  } catch (const EInvalidGraphic&) {
    Store(Key, Stamp, QImage(), false);
    throw;
  }
  return Store(Key, Stamp, std::move(picture), true);
}

QImage TPictureCache::FromImageFile(const std::string& Path) {
  const TKey key = "image:file:" + Path;
  if (const std::optional<TFileStamp> stamp = RegularFileStamp(AnsiToQString(Path))) {
    if (const TEntry* entry = Find(key, *stamp)) {
      if (!entry->Valid) NotValid();
      return entry->Picture;
    }
  }
  TFileStamp stamp;
  const QByteArray bytes = ReadBitmapFile(Path, stamp);
  return DecodeImage(bytes, key, stamp);
}

QImage TPictureCache::FromImageResource(const std::string& Path) {
  // Compiled-in resources never change while the program runs; their paths
  // are case-sensitive.
  const TKey key = "image:res:" + Path;
  const TFileStamp none;
  if (const TEntry* entry = Find(key, none)) {
    if (!entry->Valid) NotValid();
    return entry->Picture;
  }
  return DecodeImage(ReadImageResource(Path), key, none);
}

void TPictureCache::Clear() {
  entries_.clear();
  use_.clear();
  bytes_ = 0;
}

QImage LoadBitmapFile(const std::string& Path) {
  TFileStamp stamp;
  return DecodeBytes(ReadBitmapFile(Path, stamp));
}

QImage LoadBitmapResource(const std::string& Name) {
  return DecodeBytes(ReadResource(Name));
}

QImage LoadImageFile(const std::string& Path) {
  TFileStamp stamp;
  TPictureReader reader(ReadBitmapFile(Path, stamp));
  return reader.Read();
}

QImage LoadImageResource(const std::string& Path) {
  TPictureReader reader(ReadImageResource(Path));
  return reader.Read();
}

}  // namespace glimra
