#pragma once

#include <QTemporaryDir>
#include <atomic>
#include <string>
#include <thread>

namespace glimra::test {

// A named pipe that tells whether anything opened it. A thread keeps its
// writing end ready, so that an open for reading never blocks and a read
// ends at once: a program that wrongly reads it does not hang its test.
class TFifoWatch {
 public:
  TFifoWatch();
  ~TFifoWatch();
  TFifoWatch(const TFifoWatch&) = delete;
  TFifoWatch& operator=(const TFifoWatch&) = delete;

  const std::string& Path() const { return path_; }
  // Whether anything other than this object opened the pipe; the watch ends.
  bool Opened();

 private:
  void Serve();

  QTemporaryDir dir_;
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<int> opens_{0};
  std::thread server_;
};

}  // namespace glimra::test
