// "pages done / total, rate, time left" on standard error while an import
// formats, rewritten in place at most five times a second; nothing when
// standard error is no terminal. Called with done == total, it clears the
// line, so what follows (warnings, the summary) starts on a clean line.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace zemc {

class ProgressLine {
 public:
  explicit ProgressLine(std::string what)
      : on_(::isatty(2) == 1), what_(std::move(what)), start_(std::chrono::steady_clock::now()) {}
  ~ProgressLine() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void operator()(std::size_t done, std::size_t total) {
    if (!on_) return;
    if (done >= total) {  // what follows (warnings, the summary) starts on a clean line
      if (shown_) std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
      on_ = shown_ = false;
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const long left = rate > 0 ? static_cast<long>(static_cast<double>(total - done) / rate + 0.5) : 0;
    char line[128];
    const int n = std::snprintf(line, sizeof line, "\rformatting: %zu/%zu %s, %.1f/s, %ld:%02ld left ", done, total,
                                what_.c_str(), rate, left / 60, left % 60);
    std::fputs(line, stderr);
    std::fflush(stderr);
    width_ = std::max(width_, static_cast<std::size_t>(n > 0 ? n : 0));
    shown_ = true;
  }

 private:
  bool on_;
  std::string what_;
  bool shown_ = false;
  std::size_t width_ = 0;
  std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace zemc
