// The prompt with today's keys (KEYS=1) beside the one it has always had:
// what leaves, what does nothing; the questions kept in the history file
// from run to run; q in a topic, back to the prompt with the question.
#include <gtest/gtest.h>

#include "app/maincycle.h"
#include "key_script.h"
#include "platform/scan_codes.h"
#include "query_rig.h"

namespace zem {
namespace {

using testing::QueryRig;
using testing::phrase;
using testing::script;
using testing::TempDir;

// PRINT FILE (records 1..2) and HELP (record 3) link to each other.
DatabaseContent linked() {
  DatabaseContent c;
  c.words = {"PRINT", "FILE", "HELP"};
  c.phrases[1] = {phrase("HELP", 3, 1)};
  c.phrases[2] = {phrase("PRINT FILE", 1, 2)};
  c.lines = {"How to print: see |help|", "second line", "Help: see |print file|"};
  return c;
}

struct TodayPrompt : QueryRig {
  explicit TodayPrompt(bool today = true) {
    app.config.settings.KEYS = today ? 1 : 0;
    app.history_file = history.path() / "state" / "history";
    database(linked());
  }
  TempDir history;
};

// At the prompt, keys that once ended the program (or were typed into the
// question) mean nothing with KEYS=1; only Esc and Ctrl+D on an empty line leave.
TEST(BothPrompts, WhatLeaves) {
  const struct {
    const char* keys;
    std::size_t keys0_left_over;  // keys still waiting when KEYS=0 has left
    std::size_t keys1_left_over;
  } cases[] = {
      {"<ESC>", 0, 0},
      {"<ENTER><ESC>", 1, 0},
      {"<UP><ESC>", 1, 0},
      {"<PGDN><ESC>", 1, 0},
      {"<F5><ESC>", 1, 0},
      {"<C-d><ESC>", 0, 1},     // KEYS=0 types Ctrl+D into the field
      {"x<C-d><Backspace><C-d><ESC>", 0, 1},  // KEYS=1: only on an empty line
  };
  for (const auto& c : cases) {
    for (const bool today : {false, true}) {
      TodayPrompt rig(today);
      script(rig.keys(), c.keys);
      EXPECT_TRUE(askturn(rig.app)) << c.keys << " KEYS=" << today;
      EXPECT_EQ(rig.keys().pending(), today ? c.keys1_left_over : c.keys0_left_over) << c.keys << " KEYS=" << today;
    }
  }
}

TEST(TodayPrompt, QuestionsAreKeptFromRunToRun) {
  TempDir state;
  {
    TodayPrompt rig;
    rig.app.history_file = state / "zem" / "history";
    script(rig.keys(), "print a file<ENTER><ESC>");  // the topic, left with Esc
    EXPECT_FALSE(askturn(rig.app));
    script(rig.keys(), "help<ENTER><ESC>");
    EXPECT_FALSE(askturn(rig.app));
    EXPECT_EQ(state.read("zem/history"), "print a file\nhelp\n");
  }
  // The next run finds them under Up and Ctrl+R.
  TodayPrompt rig;
  rig.app.history_file = state / "zem" / "history";
  script(rig.keys(), "<UP><UP><ENTER><ESC>");
  EXPECT_FALSE(askturn(rig.app));
  EXPECT_EQ(rig.app.query.lastask, "print a file");
  script(rig.keys(), "<C-r>hel<ENTER><ESC>");
  EXPECT_FALSE(askturn(rig.app));
  EXPECT_EQ(rig.app.query.lastask, "help");
  EXPECT_EQ(state.read("zem/history"), "print a file\nhelp\nprint a file\nhelp\n");
}

TEST(TodayPrompt, WithoutAHistoryFileTheRunStillRemembers) {
  TodayPrompt rig;
  rig.history.write("blocker", "not a directory");
  rig.app.history_file = rig.history / "blocker" / "history";
  script(rig.keys(), "help<ENTER><ESC>");
  EXPECT_FALSE(askturn(rig.app));
  script(rig.keys(), "<UP><ENTER><ESC>");
  EXPECT_FALSE(askturn(rig.app));
  EXPECT_EQ(rig.app.query.lastask, "help");
  EXPECT_EQ(rig.history.read("blocker"), "not a directory");
}

TEST(TodayPrompt, KeysZeroKeepsNoHistory) {
  TodayPrompt rig(false);
  script(rig.keys(), "help<ENTER><ESC>");
  EXPECT_FALSE(askturn(rig.app));
  EXPECT_FALSE(std::filesystem::exists(rig.app.history_file));
}

// q from the third level: every level closes, the saved screens are
// released, and the prompt starts with the question; Esc then leaves.
TEST(TodayPrompt, QFromDeepInATopicBackToThePromptWithTheQuestion) {
  TodayPrompt rig;
  script(rig.keys(), "print file<ENTER>");
  script(rig.keys(), "<ENTER><ENTER>");  // help, then print file again: level 3
  script(rig.keys(), "q<ESC>");
  maincycle(rig.app);
  EXPECT_EQ(rig.app.kit.stack.depth, 1);  // only the screen found at start
  const TextScreen& prompt = rig.display.waits.back();
  EXPECT_EQ(prompt.text(24, 2, 13), "print file__");
  EXPECT_EQ(prompt.cursor_col, 12);
  EXPECT_EQ(prompt.char_at(1, 1), 213);  // the query screen, drawn afresh
  // The level 3 topic was shown before q.
  bool level3 = false;
  for (const auto& s : rig.display.waits) level3 = level3 || s.text(22).find("Level 3") != std::string::npos;
  EXPECT_TRUE(level3);
}

TEST(TodayPrompt, EscFromTheFirstLevelGivesAnEmptyPrompt) {
  TodayPrompt rig;
  script(rig.keys(), "print file<ENTER><ESC><ESC>");
  maincycle(rig.app);
  EXPECT_EQ(rig.display.waits.back().text(24, 2, 79), std::string(78, '_'));
}

}  // namespace
}  // namespace zem
