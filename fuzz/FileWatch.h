#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace glimra::fuzz {

// Watches every file the process opens while an input runs, through open,
// openat, fopen, opendir and their variants, which the fuzz program defines
// itself and forwards to the C library. A run fails at once, before the file
// is opened, when a path is opened that the input could have named yet did
// not name as a picture: anything in the pictures directory, or any path its
// texts contain, unless an IMG or BODY tag of its markup holds it. Files the
// libraries open on their own (fonts, settings) are left alone.
//
// The pictures directory is made once per process, with a small bitmap
// ("small.bmp"), a FIFO ("fifo") and a directory ("dir"); texts name it as
// "$P/", which Expand turns into the directory's path.
class TFileWatch {
 public:
  static TFileWatch& Instance();

  const std::string& PicturesDir() const { return dir_; }
  // Text with every "$P/" replaced by the pictures directory and a slash.
  std::string Expand(std::string_view Text) const;

  // Starts an input: forgets the texts of the last one and watches.
  void Begin();
  // Stops watching: what the program opens after the input is its own.
  void End();
  // A text the input gives the bar, expanded: markup, whose IMG and BODY
  // tags name pictures, or any other text (a hint), which names none.
  void Name(const std::string& Text, bool Markup);

  // Called with each path about to be opened; ends the run if it is one the
  // input could have named but did not name as a picture.
  void Check(const char* Path, int DirFd);

 private:
  TFileWatch();
  bool NamedAsPicture(const std::string& Path) const;
  bool Mentioned(const std::string& Path) const;

  std::string dir_;
  std::mutex mutex_;
  bool active_ = false;
  std::vector<std::string> texts_;
  std::vector<std::string> pictureTags_;
};

// Checks a path about to be opened, once the watch is made.
void WatchOpen(const char* Path, int DirFd);

}  // namespace glimra::fuzz
