#pragma once

#include <QImage>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "glimra/glimra_export.h"
#include "glimra/platform/FileApi.h"

namespace glimra {

// Decoded pictures of bitmap files and resources, so that painting a panel
// again, or moving the mouse over it, never reads or decodes its pictures
// again. A file is known by its path and stamp (size, modification time,
// identity), so a file that changes is read anew; a file that is not a valid
// bitmap is remembered as such and raises the same error without being read
// again. The least recently used pictures go first once the cache holds more
// than its capacity. A large picture of a file that has been pushed out twice
// cannot stay cached beside the pictures in use: while the file stays the
// same it is refused as not valid without being read, so that repainting
// pictures that do not fit together decodes each at most twice. Used on the
// GUI thread only, which is where pictures are drawn; it does no locking.
class GLIMRA_EXPORT TPictureCache {
 public:
  // A picture at the whole budget fits, with room for the small pictures a
  // bar shows beside it.
  static constexpr std::int64_t kDefaultCapacityBytes = std::int64_t{96} * 1024 * 1024;
  // A picture is large when it takes more than this share of the capacity;
  // smaller ones cost little to decode again and are never refused for room.
  static constexpr std::int64_t kLargeShare = 64;
  // How often a large picture may be pushed out before it is refused.
  static constexpr int kMaxPushOuts = 2;

  explicit TPictureCache(std::int64_t CapacityBytes = kDefaultCapacityBytes);
  ~TPictureCache();
  TPictureCache(const TPictureCache&) = delete;
  TPictureCache& operator=(const TPictureCache&) = delete;

  // The one the bitmaps of the GUI thread share.
  static TPictureCache& Shared();

  // The picture of a bitmap file (a path in the ANSI code page), with the
  // errors of TBitmap::LoadFromFile; a large picture that cannot stay cached
  // raises EInvalidGraphic too.
  QImage FromFile(const std::string& Path);
  // The picture of a bitmap resource, with the errors of
  // TBitmap::LoadFromResourceName.
  QImage FromResource(const std::string& Name);
  // The same for pictures of any format Qt reads (TPictureReader), kept
  // beside the bitmaps, under keys of their own: a file that is no valid
  // bitmap may still be a valid picture. A picture whose header states a
  // size beyond the budget is refused without being decoded.
  QImage FromImageFile(const std::string& Path);
  // A picture in Qt's resource system, at Path (":/..."): a missing one
  // raises EResNotFound "Resource %s not found".
  QImage FromImageResource(const std::string& Path);

  void Clear();
  std::int64_t Bytes() const { return bytes_; }
  std::size_t Count() const { return entries_.size(); }
  // How many times a picture was decoded since the cache was made.
  std::int64_t Decodes() const { return decodes_; }

 private:
  struct TEntry;
  using TKey = std::string;
  using TUse = std::list<TKey>;
  struct TPushedOut;

  const TEntry* Find(const TKey& Key, const TFileStamp& Stamp);
  QImage Store(const TKey& Key, const TFileStamp& Stamp, QImage Picture, bool Valid);
  void Evict();
  enum class TFormats { Bitmaps, QtReaders };
  QImage Decode(const QByteArray& Bytes, const TKey& Key, const TFileStamp& Stamp,
                TFormats Formats);
  QImage CachedFile(const TKey& Key, const std::string& Path, TFormats Formats);
  template <typename Read>
  QImage CachedResource(const TKey& Key, Read ReadBytes, TFormats Formats);
  void NotePushedOut(const TKey& Key, const TEntry& Entry);
  bool CannotStay(const TKey& Key, const TFileStamp& Stamp) const;

  std::int64_t capacity_;
  std::int64_t bytes_ = 0;
  std::int64_t decodes_ = 0;
  std::map<TKey, TEntry> entries_;
  TUse use_;  // most recently used first
  // Files whose large pictures were pushed out, most recent first; the
  // oldest are forgotten beyond a fixed number.
  std::map<TKey, TPushedOut> pushedOut_;
  TUse pushedOrder_;
};

// The same pictures read and decoded every time, for other threads.
GLIMRA_EXPORT QImage LoadBitmapFile(const std::string& Path);
GLIMRA_EXPORT QImage LoadBitmapResource(const std::string& Name);
GLIMRA_EXPORT QImage LoadImageFile(const std::string& Path);
GLIMRA_EXPORT QImage LoadImageResource(const std::string& Path);

}  // namespace glimra
