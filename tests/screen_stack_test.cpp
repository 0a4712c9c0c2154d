// The screen stack: nesting, its bound of 32 levels, and the sweeps.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scripted.h"
#include "screen/screen_stack.h"
#include "screen/video.h"

namespace zem {
namespace {

TEST(ScreenStack, NestedLevelsComeBackInReverseOrder) {
  ScreenStack stack;
  ScriptedSpeaker speaker;
  TextScreen s;
  std::vector<TextScreen> seen;
  for (int level = 0; level < 3; ++level) {
    vprint(s, "level " + std::to_string(level), 1 + level, 1, 0x10 + level);
    seen.push_back(s);
    pushscr(stack, s, speaker, 0);
  }
  vprint(s, "on top", 10, 1, 0x4F);
  for (int level = 2; level >= 0; --level) {
    popscr(stack, s, speaker, 0);
    EXPECT_EQ(s.cells, seen[static_cast<std::size_t>(level)].cells) << level;
  }
  EXPECT_EQ(stack.depth, 0);
  EXPECT_TRUE(speaker.tones.empty());
}

TEST(ScreenStack, BeyondThirtyTwoLevelsAndBelowZero) {
  ScreenStack stack;
  ScriptedSpeaker speaker;
  TextScreen s;
  for (int level = 1; level <= 34; ++level) {
    vprint(s, std::to_string(level) + "  ", 1, 1, 7);
    pushscr(stack, s, speaker, 0);
  }
  EXPECT_EQ(stack.depth, 34);
  EXPECT_EQ(speaker.beeps, 2);  // the two levels that have no copy
  vprint(s, "top", 1, 1, 7);
  // Popping a level without a copy leaves the screen; the pops stay paired.
  popscr(stack, s, speaker, 0);
  popscr(stack, s, speaker, 0);
  EXPECT_EQ(s.text(1, 1, 3), "top");
  popscr(stack, s, speaker, 0);
  EXPECT_EQ(s.text(1, 1, 3), "32 ");
  while (stack.depth > 0) popscr(stack, s, speaker, 0);
  EXPECT_EQ(s.text(1, 1, 3), "1  ");
  popscr(stack, s, speaker, 0);  // at depth 0: nothing happens
  EXPECT_EQ(stack.depth, 0);
  EXPECT_EQ(s.text(1, 1, 3), "1  ");
  pushscr(stack, s, speaker, 0);  // and the stack is usable again
  vprint(s, "new", 1, 1, 7);
  popscr(stack, s, speaker, 0);
  EXPECT_EQ(s.text(1, 1, 3), "1  ");
}

TEST(ScreenStack, SweepsWithSoundOn) {
  ScreenStack stack;
  ScriptedSpeaker speaker;
  TextScreen s;
  pushscr(stack, s, speaker, -1);
  popscr(stack, s, speaker, 1);
  ASSERT_EQ(speaker.tones.size(), 30u);
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(speaker.tones[static_cast<std::size_t>(k)].hertz, 3785 - 210 * k);       // falling on push
    EXPECT_EQ(speaker.tones[static_cast<std::size_t>(15 + k)].hertz, 815 + 210 * k);   // rising on pop
    EXPECT_DOUBLE_EQ(speaker.tones[static_cast<std::size_t>(k)].ticks, 0.1);
  }
  EXPECT_EQ(speaker.tones.back().hertz, 3755);
}

}  // namespace
}  // namespace zem
