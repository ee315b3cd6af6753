#pragma once

#include <QImage>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"

namespace glimra {

// How "file://" and "res://" pictures are read: as Windows bitmaps only, or
// with every reader Qt has (Windows bitmaps still through the project's own
// decoder), which also enables the desktop theme's icons ("icon:NAME").
enum TPictureReaders { prBitmaps, prQtImages };

// What the image tag draws from besides its image list: the readers for files
// and resources, and the pictures a program named. Renderers only read it;
// its owner fills it in before rendering.
class GLIMRA_EXPORT TPictureSources {
 public:
  TPictureReaders Readers() const { return readers_; }
  void SetReaders(TPictureReaders Value) { readers_ = Value; }

  // Names Picture, replacing a picture of the same name. All named pictures
  // together stay within the picture budget at 32 bits a pixel; a picture
  // that would pass it raises EOutOfResources "Out of system resources" and
  // changes nothing. A null picture removes the name; an empty name names
  // nothing and is ignored.
  void Add(const std::string& Name, const QImage& Picture);
  void Remove(const std::string& Name);
  // The picture of Name (exact, case-sensitive), or null when there is none.
  const QImage* Find(std::string_view Name) const;
  bool Empty() const { return named_.empty(); }
  // Bytes the named pictures take at 32 bits a pixel.
  std::int64_t Bytes() const { return bytes_; }

 private:
  TPictureReaders readers_ = prBitmaps;
  std::map<std::string, QImage, std::less<>> named_;
  std::int64_t bytes_ = 0;
};

// Whether pictures are read with Qt's readers; not without sources.
inline bool ReadsQtImages(const TPictureSources* Sources) {
  return Sources && Sources->Readers() == prQtImages;
}

}  // namespace glimra
