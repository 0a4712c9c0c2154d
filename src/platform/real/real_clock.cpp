// The tick clock; see real_clock.h.
#include "platform/real/real_clock.h"

#include <thread>

namespace zem {

namespace {

// A tick is kTickNum / kTickDen nanoseconds (65536/1193182 s, reduced).
constexpr std::int64_t kTickNum = 32768000000000;
constexpr std::int64_t kTickDen = 596591;

__extension__ using Wide = __int128;

}  // namespace

RealClock::RealClock(std::function<void(TimePoint)> wait)
    : epoch_(std::chrono::steady_clock::now()), wait_(std::move(wait)) {}

std::int64_t RealClock::ticks() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - epoch_).count();
  return static_cast<std::int64_t>(static_cast<Wide>(ns) * kTickDen / kTickNum);
}

RealClock::TimePoint RealClock::tick_start(std::int64_t tick) const {
  // Rounded up, so that the tick has surely begun at that instant.
  const Wide ns = (static_cast<Wide>(tick) * kTickNum + kTickDen - 1) / kTickDen;
  return epoch_ + std::chrono::nanoseconds(static_cast<std::int64_t>(ns));
}

void RealClock::sleep_until(std::int64_t tick) {
  const TimePoint until = tick_start(tick);
  while (std::chrono::steady_clock::now() < until) {
    if (wait_)
      wait_(until);
    else
      std::this_thread::sleep_until(until);
  }
}

}  // namespace zem
