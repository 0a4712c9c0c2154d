// The screen stack; see screen_stack.h.
#include "screen/screen_stack.h"

namespace zem {

// Keeps screen copies in numbered levels; depth counts pushes that store nothing too, so each pop
// undoes its own push.
void pushscr(ScreenStack& stack, const TextScreen& screen, Speaker& speaker, int sound) {
  ++stack.depth;
  if (stack.depth <= ScreenStack::kCapacity) {
    stack.levels[static_cast<std::size_t>(stack.depth)] = std::make_unique<ScreenStack::Saved>(screen.cells);
  } else {
    speaker.beep();
  }
  if (sound != 0) sounddn(speaker);
}

void popscr(ScreenStack& stack, TextScreen& screen, Speaker& speaker, int sound) {
  if (stack.depth <= 0) return;
  if (stack.depth <= ScreenStack::kCapacity) {
    auto& level = stack.levels[static_cast<std::size_t>(stack.depth)];
    // Only the cells come back; the cursor stays where it is.
    if (level) screen.cells = *level;
    level.reset();
  }
  // At depth 33 a pop only lowers the count, and level 32 keeps its copy for the next one.
  --stack.depth;
  if (sound != 0) soundup(speaker);
}

namespace {
constexpr double kSweepToneTicks = 0.1;
}

void soundup(Speaker& speaker) {
  for (int i = 1; i <= 200; i += 14) speaker.tone(800 + 15 * i, kSweepToneTicks);
}

void sounddn(Speaker& speaker) {
  for (int i = 1; i <= 200; i += 14) speaker.tone(3800 - 15 * i, kSweepToneTicks);
}

}  // namespace zem
