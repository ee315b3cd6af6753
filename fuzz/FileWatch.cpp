/*
 * Stands between the process and the C library's file openers, and aborts when an input leads to a
 * file it did not name as a picture. Each opener below passes its path through Watch and WatchOpen
 * to TFileWatch::Check, then forwards the call to the definition that dlsym finds next. Check
 * judges the path by the texts and tags that Name collected since Begin. Nothing is checked before
 * Instance has built the watch, nor outside a Begin and End pair. One mutex guards the collected
 * texts, since any thread may open a file.
 */
#include "fuzz/FileWatch.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace glimra::fuzz {

namespace {

// The slash belongs to the token, so a bare "$P" stays as it is and Expand has to put the slash
// back.
constexpr std::string_view kToken = "$P/";

// A 2 x 2 bitmap of 24 bits a pixel, bottom-up, rows padded to 4 bytes.
// clang-format off
constexpr std::array<unsigned char, 70> kSmallBitmap = {
    // file header: "BM", the file's size, two reserved words, the pixels' offset
    'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
    // info header: its size, 2 x 2, one plane, 24 bits, no compression,
    // 16 bytes of pixels, 2835 pixels a metre, no palette
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
    16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // the rows in blue, green, red order: red and green, then blue and white
    0, 0, 255, 0, 255, 0, 0, 0,
    255, 0, 0, 255, 255, 255, 0, 0};
// clang-format on

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Folds ASCII letters only, so the result does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

// The IMG and BODY tags of a markup text as the renderer cuts tags: from a
// "<" to the next ">". A tag that never closes has no attributes.
void AddPictureTags(const std::string& text, std::vector<std::string>& tags) {
  std::size_t at = text.find('<');
  while (at != std::string::npos) {
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) return;
    const std::string_view tag(text.data() + at, end - at);
    if (StartsWithNoCase(tag, "<IMG") || StartsWithNoCase(tag, "<BODY")) tags.emplace_back(tag);
    // The search resumes behind the closing bracket, so an IMG written inside another unclosed tag
    // is cut as part of that tag and names no picture.
    at = text.find('<', end + 1);
  }
}

// The directory a descriptor of openat stands for.
std::string DirectoryOf(int fd) {
  if (fd == AT_FDCWD) {
    std::error_code error;
    return std::filesystem::current_path(error).string();
  }
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink writes no terminating null, so the returned length bounds the string. A failed call
  // gives an empty string, and Absolute then leaves the path relative.
  const ssize_t n = readlink(link.c_str(), target.data(), target.size() - 1);
  return n > 0 ? std::string(target.data(), static_cast<std::size_t>(n)) : std::string();
}

// Works on the text of the path alone: in the directory /tmp, "x/../a" becomes "/tmp/a". Symbolic
// links are not followed, and the file need not exist.
std::string Absolute(const char* path, int dirFd) {
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(DirectoryOf(dirFd)) / p;
  return p.lexically_normal().string();
}

void WriteFile(const std::string& path, const unsigned char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

// Each thread checks only its own calls, never the ones the check makes.
thread_local bool checking = false;

// Set once the watch is made, so that the files opened while the program
// starts (and while the watch makes its directory) are not looked at.
std::atomic<TFileWatch*> made{nullptr};

}  // namespace

TFileWatch& TFileWatch::Instance() {
  static TFileWatch watch;
  made.store(&watch);
  return watch;
}

void WatchOpen(const char* Path, int DirFd) {
  if (TFileWatch* watch = made.load()) watch->Check(Path, DirFd);
}

TFileWatch::TFileWatch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/glimra-fuzz-pictures.XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("fuzz: cannot make the pictures directory");
    std::abort();
  }
  std::error_code error;
  // Check compares paths as text, so dir_ is made absolute and free of symbolic links, even when
  // TMPDIR is not. If that fails, the name from mkdtemp has to do.
  dir_ = std::filesystem::canonical(pattern, error).string();
  if (error) dir_ = pattern;
  WriteFile(dir_ + "/small.bmp", kSmallBitmap.data(), kSmallBitmap.size());
  if (mkfifo((dir_ + "/fifo").c_str(), 0600) != 0 || mkdir((dir_ + "/dir").c_str(), 0700) != 0) {
    std::perror("fuzz: cannot fill the pictures directory");
    std::abort();
  }
  // atexit takes a plain function pointer, so the handler can capture nothing and gets the path
  // through a static. Being built before the registration, the static is destroyed only after the
  // handler has run.
  static const std::string removed = dir_;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(removed, ignored);
  });
}

std::string TFileWatch::Expand(std::string_view Text) const {
  std::string out;
  out.reserve(Text.size());
  std::size_t at = 0;
  // With dir_ "/tmp/d", "a$P/b" gives "a", "/tmp/d" and "/", and the append after the loop adds
  // "b". Only Text is searched, so the inserted path is never expanded again.
  for (std::size_t hit = Text.find(kToken); hit != std::string_view::npos;
       hit = Text.find(kToken, at)) {
    out.append(Text.substr(at, hit - at)).append(dir_).push_back('/');
    at = hit + kToken.size();
  }
  out.append(Text.substr(at));
  return out;
}

void TFileWatch::Begin() {
  const std::lock_guard lock(mutex_);
  texts_.clear();
  pictureTags_.clear();
  active_ = true;
}

// The texts stay until the next Begin, but Check ignores them while active_ is false.
void TFileWatch::End() {
  const std::lock_guard lock(mutex_);
  active_ = false;
}

// Text must be expanded already, because Check looks for real paths in it, and must arrive before
// the bar can act on it. Texts add up until the next Begin, so one the bar no longer shows still
// counts.
void TFileWatch::Name(const std::string& Text, bool Markup) {
  const std::lock_guard lock(mutex_);
  texts_.push_back(Text);
  if (Markup) AddPictureTags(Text, pictureTags_);
}

// Runs with mutex_ held by Check, so it must not lock again. A path counts as named wherever it
// stands in a tag: one holding "/tmp/d/small.bmp" also covers "/tmp/d".
bool TFileWatch::NamedAsPicture(const std::string& Path) const {
  for (const std::string& tag : pictureTags_)
    if (tag.find(Path) != std::string::npos) return true;
  return false;
}

bool TFileWatch::Mentioned(const std::string& Path) const {
  for (const std::string& text : texts_)
    if (text.find(Path) != std::string::npos) return true;
  return false;
}

void TFileWatch::Check(const char* Path, int DirFd) {
  if (checking || Path == nullptr) return;
  // Set before the lock is taken: if the work below opens a file on this thread, the nested call
  // returns above instead of waiting for a mutex the thread already holds.
  checking = true;
  const std::lock_guard lock(mutex_);
  if (active_) {
    const std::string raw(Path);
    const std::string absolute = Absolute(Path, DirFd);
    const bool named = NamedAsPicture(raw) || NamedAsPicture(absolute);
    // The added slash keeps neighbours out: with dir_ "/tmp/d", "/tmp/d/fifo" is inside and
    // "/tmp/dx" is not. The first comparison covers the directory itself.
    const bool inPictures = absolute == dir_ || absolute.rfind(dir_ + "/", 0) == 0;
    // A short relative name ("a") is in many texts by chance.
    const bool mentioned = Mentioned(absolute) || (raw.size() >= 3 && Mentioned(raw));
    if (!named && (inPictures || mentioned)) {
      std::fprintf(stderr,
                   "fuzz: %s was opened (asked for as \"%s\"), which the input %s but names "
                   "in no IMG or BODY tag of its markup\n",
                   absolute.c_str(), raw.c_str(),
                   mentioned ? "names" : "could name (it is in the pictures directory)");
      std::abort();
    }
  }
  checking = false;
}

}  // namespace glimra::fuzz

// --- the C library's openers, checked and forwarded ---

namespace {

template <typename F>
F Next(const char* name) {
  // RTLD_NEXT skips the object holding this code; an ordinary lookup could find the wrapper, which
  // would then call itself without end. F must match the real signature, as the cast checks
  // nothing.
  void* next = dlsym(RTLD_NEXT, name);
  if (next == nullptr) {
    std::fprintf(stderr, "fuzz: no %s after the fuzz program\n", name);
    std::abort();
  }
  return reinterpret_cast<F>(next);
}

void Watch(const char* path, int dirFd = AT_FDCWD) {
  glimra::fuzz::WatchOpen(path, dirFd);
}

// Tells whether the caller passed a mode, since reading an absent argument is undefined. O_TMPFILE
// includes the O_DIRECTORY bit, so the whole mask is compared and a plain O_DIRECTORY does not
// count.
bool TakesMode(int flags) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = TakesMode(flags) ? va_arg(args, mode_t) : 0;
  va_end(args);
  // Comes before the forwarding, because the open itself can hang: reading a FIFO without a writer
  // blocks.
  Watch(path);
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = TakesMode(flags) ? va_arg(args, mode_t) : 0;
  va_end(args);
  Watch(path);
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  return next(path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = TakesMode(flags) ? va_arg(args, mode_t) : 0;
  va_end(args);
  // The descriptor goes along so that a relative path is resolved against its directory, not the
  // current one.
  Watch(path, dirFd);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  return next(dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = TakesMode(flags) ? va_arg(args, mode_t) : 0;
  va_end(args);
  Watch(path, dirFd);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
  return next(dirFd, path, flags, mode);
}

// What the fortified headers call in place of open when the flags are not
// known at compile time.
int __open_2(const char* path, int flags) {
  // This form carries no mode, so there is nothing to collect first.
  Watch(path);
  static const auto next = Next<int (*)(const char*, int)>("__open_2");
  return next(path, flags);
}

int __open64_2(const char* path, int flags) {
  Watch(path);
  static const auto next = Next<int (*)(const char*, int)>("__open64_2");
  return next(path, flags);
}

int __openat_2(int dirFd, const char* path, int flags) {
  Watch(path, dirFd);
  static const auto next = Next<int (*)(int, const char*, int)>("__openat_2");
  return next(dirFd, path, flags);
}

int __openat64_2(int dirFd, const char* path, int flags) {
  Watch(path, dirFd);
  static const auto next = Next<int (*)(int, const char*, int)>("__openat64_2");
  return next(dirFd, path, flags);
}

int creat(const char* path, mode_t mode) {
  Watch(path);
  static const auto next = Next<int (*)(const char*, mode_t)>("creat");
  return next(path, mode);
}

int creat64(const char* path, mode_t mode) {
  Watch(path);
  static const auto next = Next<int (*)(const char*, mode_t)>("creat64");
  return next(path, mode);
}

FILE* fopen(const char* path, const char* how) {
  Watch(path);
  static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
  return next(path, how);
}

FILE* fopen64(const char* path, const char* how) {
  Watch(path);
  static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen64");
  return next(path, how);
}

FILE* freopen(const char* path, const char* how, FILE* stream) {
  // A null path asks for a new mode on the same stream; Check returns at once for it.
  Watch(path);
  static const auto next = Next<FILE* (*)(const char*, const char*, FILE*)>("freopen");
  return next(path, how, stream);
}

FILE* freopen64(const char* path, const char* how, FILE* stream) {
  Watch(path);
  static const auto next = Next<FILE* (*)(const char*, const char*, FILE*)>("freopen64");
  return next(path, how, stream);
}

DIR* opendir(const char* path) {
  Watch(path);
  static const auto next = Next<DIR* (*)(const char*)>("opendir");
  return next(path);
}

}  // extern "C"
