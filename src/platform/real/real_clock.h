// The BIOS tick counter on the monotonic clock: one tick is 65536/1193182 s
// (about 54.9 ms, 18.2 per second), counted from when the clock was made.
#pragma once

#include <chrono>
#include <functional>

#include "platform/platform.h"

namespace zem {

class RealClock : public Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // `wait` sleeps until a time point; the terminal passes one that keeps
  // serving resizes meanwhile. Without it the clock simply sleeps.
  explicit RealClock(std::function<void(TimePoint)> wait = {});

  std::int64_t ticks() override;
  void sleep_until(std::int64_t tick) override;

  // When tick number `tick` begins.
  TimePoint tick_start(std::int64_t tick) const;

 private:
  TimePoint epoch_;
  std::function<void(TimePoint)> wait_;
};

}  // namespace zem
