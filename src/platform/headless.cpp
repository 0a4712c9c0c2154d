// The machine without a screen; see headless.h.
#include "platform/headless.h"

#include <chrono>
#include <ostream>
#include <thread>

#include "platform/cp437.h"

namespace zem {

namespace {

using Steady = std::chrono::steady_clock;
// One tick of the PC timer: 65536 / 1193182 s.
constexpr double kTickSeconds = 65536.0 / 1193182.0;

}  // namespace

// Members are built in the order the header declares them, so platform_, declared last, is filled
// from parts that already exist.
HeadlessPlatform::HeadlessPlatform(std::ostream& console)
    : display_(console),
      platform_{display_, keyboard_, clock_, speaker_, printer_, shell_, files_} {}

void HeadlessPlatform::NoDisplay::console_write(std::string_view text) {
  // With false, line breaks and other control codes reach the stream unchanged instead of as
  // glyphs.
  console_ << cp437_to_utf8(text, false);
  console_.flush();
}

std::int64_t HeadlessPlatform::MonotonicClock::ticks() {
  const std::chrono::duration<double> t = Steady::now().time_since_epoch();
  // Rounds down: 10 s is 182.07 ticks, giving 182.
  return static_cast<std::int64_t>(t.count() / kTickSeconds);
}

void HeadlessPlatform::MonotonicClock::sleep_until(std::int64_t tick) {
  const std::chrono::duration<double> at(static_cast<double>(tick) * kTickSeconds);
  // Counts from the same epoch as ticks(), so `tick` must be based on its values; a past one
  // returns at once.
  std::this_thread::sleep_until(Steady::time_point(std::chrono::duration_cast<Steady::duration>(at)));
}

}  // namespace zem
