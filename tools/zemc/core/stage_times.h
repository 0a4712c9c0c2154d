// The times of the stages of a long zemc command, for finding where a run
// spends its time: wall clock and the process's CPU time (every thread),
// printed on standard error as each stage ends when the environment
// variable ZEMC_TIMES is set, else nothing is measured. On a loaded
// machine the CPU time is the steadier figure.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zemc {

class StageTimes {
 public:
  StageTimes() : on_(std::getenv("ZEMC_TIMES") != nullptr), last_(std::chrono::steady_clock::now()), cpu_(cpu()) {}

  // The time since the last stage ended (or since the start) belongs to `stage`.
  void end(const char* stage) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    const double used = cpu();
    std::fprintf(stderr, "zemc: time: %-24s %7.3f s wall %7.3f s CPU\n", stage,
                 std::chrono::duration<double>(now - last_).count(), used - cpu_);
    last_ = now;
    cpu_ = used;
  }

 private:
  static double cpu() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  }

  bool on_;
  std::chrono::steady_clock::time_point last_;
  double cpu_;
};

}  // namespace zemc
