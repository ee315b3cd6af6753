/*
 * Decodes pictures from files and resources and keeps them within a byte limit, forgetting the
 * least recently used first. A request builds a key, looks for an entry with the same stamp, and
 * otherwise reads, decodes and stores; bytes refused as an invalid picture are remembered as
 * refusals. entries_ holds the pictures, use_ their keys by last use, and bytes_ the sum of their
 * costs, so the three must change together. Large file pictures that keep being pushed out are
 * counted in pushedOut_ and in the end refused without another read. The Load functions read and
 * decode without the cache.
 */
#include "glimra/platform/PictureCache.h"

#include <QFile>
#include <span>
#include <string_view>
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
// Files whose pushed-out pictures are remembered at most, a few hundred
// kilobytes of paths.
constexpr std::size_t kMaxPushedOutFiles = 1024;
// The prefixes keep apart the same path read by the two decoders, and let NotePushedOut tell files
// from resources.
constexpr std::string_view kFileKey = "file:";
constexpr std::string_view kImageFileKey = "image:file:";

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
  // QFile would open a path on disk too, so the resource prefix is required.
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

struct TPictureCache::TPushedOut {
  TFileStamp Stamp;
  int Times = 0;
  TUse::iterator Order;
};

TPictureCache::TPictureCache(std::int64_t CapacityBytes) : capacity_(CapacityBytes) {}
TPictureCache::~TPictureCache() = default;

TPictureCache& TPictureCache::Shared() {
  static TPictureCache cache;
  return cache;
}

const TPictureCache::TEntry* TPictureCache::Find(const TKey& Key, const TFileStamp& Stamp) {
  const auto found = entries_.find(Key);
  // An entry with another stamp counts as absent; it stays until Store replaces it or it is
  // evicted.
  if (found == entries_.end() || !(found->second.Stamp == Stamp)) return nullptr;
  use_.splice(use_.begin(), use_, found->second.Use);
  return &found->second;
}

QImage TPictureCache::Store(const TKey& Key, const TFileStamp& Stamp, QImage Picture, bool Valid) {
  // The old entry goes first, so its bytes are not counted twice and a stale picture does not
  // outlast a new one too large to keep.
  if (const auto old = entries_.find(Key); old != entries_.end()) {
    bytes_ -= old->second.Bytes;
    use_.erase(old->second.Use);
    entries_.erase(old);
  }
  // A 100 x 100 picture at 32 bits a pixel under a 20-byte key costs 40000 + 20 = 40020 bytes; a
  // refusal under that key costs 64 + 20 = 84.
  const std::int64_t bytes =
      static_cast<std::int64_t>(Key.size()) + (Valid ? Picture.sizeInBytes() : kRefusalBytes);
  TEntry entry{Stamp, Picture, Valid, bytes, {}};
  // Too large to keep even alone: the caller still gets the picture, and NotePushedOut hears of it
  // as if it had been evicted.
  if (bytes > capacity_) {
    NotePushedOut(Key, entry);
    return Picture;
  }
  use_.push_front(Key);
  entry.Use = use_.begin();
  entries_.emplace(Key, std::move(entry));
  bytes_ += bytes;
  Evict();
  return Picture;
}

void TPictureCache::Evict() {
  // Stops before the newest entry, which Store has checked fits alone.
  while (bytes_ > capacity_ && use_.size() > 1) {
    const auto last = entries_.find(use_.back());
    bytes_ -= last->second.Bytes;
    // Must come before the erase, as both arguments refer into the entry.
    NotePushedOut(last->first, last->second);
    entries_.erase(last);
    use_.pop_back();
  }
}

// Only large file pictures are counted: decoding them again is what makes a
// repaint slow, while resources are small and cannot change.
void TPictureCache::NotePushedOut(const TKey& Key, const TEntry& Entry) {
  if (!Entry.Valid || Entry.Bytes * kLargeShare <= capacity_ ||
      !(Key.starts_with(kFileKey) || Key.starts_with(kImageFileKey)))
    return;
  auto [found, fresh] = pushedOut_.try_emplace(Key);
  TPushedOut& pushed = found->second;
  if (fresh) {
    pushedOrder_.push_front(Key);
  } else {
    pushedOrder_.splice(pushedOrder_.begin(), pushedOrder_, pushed.Order);
  }
  pushed.Order = pushedOrder_.begin();
  // Push-outs with stamps A, A, B give 1, 2, 1: a changed file starts again.
  pushed.Times = !fresh && pushed.Stamp == Entry.Stamp ? pushed.Times + 1 : 1;
  pushed.Stamp = Entry.Stamp;
  if (pushedOrder_.size() > kMaxPushedOutFiles) {
    pushedOut_.erase(pushedOrder_.back());
    pushedOrder_.pop_back();
  }
}

// True once the file has been pushed out kMaxPushOuts times with the same stamp; a changed stamp
// gives it a new chance.
bool TPictureCache::CannotStay(const TKey& Key, const TFileStamp& Stamp) const {
  const auto found = pushedOut_.find(Key);
  return found != pushedOut_.end() && found->second.Stamp == Stamp &&
         found->second.Times >= kMaxPushOuts;
}

// Bitmaps go through the project's own decoder; a picture read with Qt's
// readers is refused by its header before any pixel is decoded, and only
// decoded pixels count as a decode.
QImage TPictureCache::Decode(const QByteArray& Bytes, const TKey& Key, const TFileStamp& Stamp,
                             TFormats Formats) {
  QImage picture;
  try {
    if (Formats == TFormats::Bitmaps) {
      ++decodes_;
      picture = DecodeBytes(Bytes);
    } else {
      TPictureReader reader(Bytes);
      reader.CheckHeader();
      ++decodes_;
      picture = reader.Read();
    }
  } catch (const EInvalidGraphic&) {
    // Remembered so that the next request with the same stamp throws from the cache without
    // decoding again.
    Store(Key, Stamp, QImage(), false);
    throw;
  }
  return Store(Key, Stamp, std::move(picture), true);
}

QImage TPictureCache::CachedFile(const TKey& Key, const std::string& Path, TFormats Formats) {
  if (const std::optional<TFileStamp> stamp = RegularFileStamp(AnsiToQString(Path))) {
    if (const TEntry* entry = Find(Key, *stamp)) {
      if (!entry->Valid) NotValid();
      return entry->Picture;
    }
    if (CannotStay(Key, *stamp)) NotValid();
  }
  // The picture is stored under the stamp that comes with the read, not the one looked up above,
  // so that stamp and bytes belong together if the file changed in between.
  TFileStamp stamp;
  const QByteArray bytes = ReadBitmapFile(Path, stamp);
  return Decode(bytes, Key, stamp, Formats);
}

// Compiled-in resources never change while the program runs.
template <typename Read>
QImage TPictureCache::CachedResource(const TKey& Key, Read ReadBytes, TFormats Formats) {
  // Lookups and stores of resources share this default stamp, so the key alone decides whether an
  // entry is found.
  const TFileStamp none;
  if (const TEntry* entry = Find(Key, none)) {
    if (!entry->Valid) NotValid();
    return entry->Picture;
  }
  return Decode(ReadBytes(), Key, none, Formats);
}

QImage TPictureCache::FromFile(const std::string& Path) {
  return CachedFile(std::string(kFileKey) + Path, Path, TFormats::Bitmaps);
}

QImage TPictureCache::FromResource(const std::string& Name) {
  // Upper case makes names that differ only in case share one entry.
  return CachedResource(
      "res:" + UpperCase(Name), [&] { return ReadResource(Name); }, TFormats::Bitmaps);
}

QImage TPictureCache::FromImageFile(const std::string& Path) {
  return CachedFile(std::string(kImageFileKey) + Path, Path, TFormats::QtReaders);
}

// Qt's resource paths are case-sensitive.
QImage TPictureCache::FromImageResource(const std::string& Path) {
  return CachedResource(
      "image:res:" + Path, [&] { return ReadImageResource(Path); }, TFormats::QtReaders);
}

void TPictureCache::Clear() {
  entries_.clear();
  use_.clear();
  bytes_ = 0;
  // Forgetting the push-outs too lets files that CannotStay had refused be read again.
  pushedOut_.clear();
  pushedOrder_.clear();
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
