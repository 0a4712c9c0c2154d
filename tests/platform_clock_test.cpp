// The tick clock: 65536/1193182 s per tick, sleeping to a tick boundary.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/real/real_clock.h"

namespace zem {
namespace {

TEST(RealClock, TickBoundaries) {
  RealClock clock;
  const auto epoch = clock.tick_start(0);
  // 1193182 ticks are exactly 65536 s; boundaries never come early.
  EXPECT_EQ(clock.tick_start(1193182) - epoch, std::chrono::seconds(65536));
  const auto one = std::chrono::duration_cast<std::chrono::nanoseconds>(clock.tick_start(1) - epoch).count();
  EXPECT_EQ(one, 54925402);  // 54925401.6 ns, rounded up
  // No overflow for a run of years.
  const std::int64_t year = 18 * 3600 * 24 * 366;
  EXPECT_GT(clock.tick_start(year * 20) - epoch, std::chrono::hours(24 * 365 * 19));
}

TEST(RealClock, SleepsUntilTheTickHasBegun) {
  std::vector<RealClock::TimePoint> waits;
  RealClock clock([&](RealClock::TimePoint t) {
    waits.push_back(t);
    std::this_thread::sleep_until(t);
  });
  const std::int64_t start = clock.ticks();
  clock.sleep_until(start + 2);
  EXPECT_GE(clock.ticks(), start + 2);
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits.front(), clock.tick_start(start + 2));
  waits.clear();
  clock.sleep_until(start);  // already past: returns without waiting
  EXPECT_TRUE(waits.empty());
  EXPECT_GE(clock.ticks(), start + 2);
}

}  // namespace
}  // namespace zem
