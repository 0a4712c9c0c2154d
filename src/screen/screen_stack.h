// The screen save and restore stack: a copy of the whole screen is pushed
// before something covers it and popped when that goes away. Pushes end
// with the falling tone sweep and pops with the rising one when sound is on.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/text_screen.h"

namespace zem {

struct ScreenStack {
  static constexpr int kCapacity = 32;
  using Saved = std::vector<Cell>;  // the cells, so also the rows, of the screen saved
  // Levels counted; beyond the capacity a push is counted (so pushes and
  // pops stay paired) but nothing is saved for it.
  int depth = 0;
  std::array<std::unique_ptr<Saved>, kCapacity + 1> levels;  // [1..32]
};

// Saves the screen as a new top level. A level beyond the capacity sounds
// one beep, as a failed memory request did, and saves nothing.
void pushscr(ScreenStack& stack, const TextScreen& screen, Speaker& speaker, int sound);
// Puts the top level's screen back, with as many rows as it had, and drops it. A level that holds no copy
// leaves the screen as it is; at depth 0 nothing happens.
void popscr(ScreenStack& stack, TextScreen& screen, Speaker& speaker, int sound);

// The rising (815 Hz up to 3755 Hz) and falling (3785 Hz down to 845 Hz)
// sweeps: 15 tones of 0.1 clock tick each.
void soundup(Speaker& speaker);
void sounddn(Speaker& speaker);

}  // namespace zem
