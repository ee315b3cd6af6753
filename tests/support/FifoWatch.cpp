#include "support/FifoWatch.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace glimra::test {

TFifoWatch::TFifoWatch() : path_(dir_.filePath(QStringLiteral("watched")).toStdString()) {
  if (!dir_.isValid() || ::mkfifo(path_.c_str(), 0600) != 0)
    throw std::runtime_error("cannot make a named pipe in " + dir_.path().toStdString());
  server_ = std::thread([this] { Serve(); });
}

TFifoWatch::~TFifoWatch() {
  Opened();
}

bool TFifoWatch::Opened() {
  if (server_.joinable()) {
    stop_ = true;
    // Our own reader lets the server's open return, and it stops.
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    server_.join();
    if (reader >= 0) ::close(reader);
  }
  return opens_ > 0;
}

void TFifoWatch::Serve() {
  // A reader that closed before the byte came must not end the process.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  for (;;) {
    // Blocks until a reader opens the other end.
    const int writer = ::open(path_.c_str(), O_WRONLY);
    if (writer < 0) return;
    const bool last = stop_;
    if (!last) ++opens_;
    // One byte that is no picture, then the end of the data.
    [[maybe_unused]] const ssize_t written = ::write(writer, "x", 1);
    ::close(writer);
    if (last) return;
  }
}

}  // namespace glimra::test
