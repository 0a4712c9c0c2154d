// Keyboard, clock, file and speaker services on the scripted platform (the
// printer's are tested through printing, in viewer_output_test.cpp).
#include <gtest/gtest.h>

#include "platform/scan_codes.h"
#include "platform/scripted.h"
#include "screen/services.h"
#include "temp_dir.h"

namespace zem {
namespace {

using testing::TempDir;

TEST(Fexist, FilesOnly) {
  TempDir dir;
  dir.write("HELP.AX1", "x");
  std::filesystem::create_directory(dir / "SUB");
  const DosFiles files(dir.path());
  const struct {
    std::string name;
    int want;
  } cases[] = {
      {"HELP.AX1", -1},
      {"help.ax1", -1},                 // DOS names match case-insensitively
      {std::string("HELP.AX1\0", 9), -1},  // the callers' terminating NUL
      {std::string("HELP.AX1\0junk", 13), -1},
      {"HELP.AX2", 0},
      {"SUB", 0},  // a directory cannot be opened as a file
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(fexist(files, c.name), c.want) << c.name;
}

TEST(Kbflush, RemovesExtendedKeysWhole) {
  ScriptedPlatform m;
  m.keyboard.key("F1");
  m.keyboard.type("ab");
  kbflush(m.keyboard);
  EXPECT_TRUE(m.keyboard.read_key(false).empty());
}

TEST(Getkey, PresentsBeforeWaiting) {
  ScriptedPlatform m;
  TextScreen s;
  s.cells[0] = make_cell('Q', 7);
  m.keyboard.key("Up");
  EXPECT_EQ(getkey(m.platform(), s), parse_key("Up"));
  EXPECT_EQ(m.display.presents, 1);
  EXPECT_EQ(m.display.shown.char_at(1, 1), 'Q');
}

TEST(Waitkey, DiscardsKeysTypedAhead) {
  ScriptedPlatform m;
  TextScreen s;
  m.keyboard.type("xy");
  m.keyboard.key_at(m.clock.now + 5, "z");
  m.keyboard.key_at(m.clock.now + 9, "w");
  waitkey(m.platform(), s);
  // x and y were typed before the call; z ended the wait and was consumed.
  EXPECT_EQ(m.keyboard.read_key(true), parse_key("w"));
}

TEST(Tickwait, SleepsToTheNthBoundary) {
  for (int n : {0, -5}) {
    ScriptedPlatform m;
    TextScreen s;
    tickwait(m.platform(), s, n);
    EXPECT_TRUE(m.clock.sleeps.empty()) << n;
    EXPECT_EQ(m.display.presents, 0) << n;
  }
  ScriptedPlatform m;
  TextScreen s;
  const auto start = m.clock.now;
  tickwait(m.platform(), s, 27);
  EXPECT_EQ(m.clock.sleeps, (std::vector<std::int64_t>{start + 27}));
  EXPECT_EQ(m.display.presents, 1);  // the screen reaches the terminal while it waits
}

TEST(Playtune, NotesOnTickBoundaries) {
  ScriptedPlatform m;
  TextScreen s;
  const auto start = m.clock.now;
  playtune(m.platform(), s, 6);
  std::vector<int> hertz;
  for (const auto& t : m.speaker.tones) {
    hertz.push_back(t.hertz);
    EXPECT_EQ(t.ticks, 1);
  }
  EXPECT_EQ(hertz, (std::vector<int>{659, 523, 659, 523}));
  // One tick to reach a boundary, then one per note.
  EXPECT_EQ(m.clock.sleeps, (std::vector<std::int64_t>{start + 1, start + 2, start + 3, start + 4, start + 5}));
}

TEST(Playtune, UnknownTunesOnlyWaitForABoundary) {
  for (int n : {0, 11, -3}) {
    ScriptedPlatform m;
    TextScreen s;
    const auto start = m.clock.now;
    playtune(m.platform(), s, n);
    EXPECT_TRUE(m.speaker.tones.empty()) << n;
    EXPECT_EQ(m.clock.sleeps, (std::vector<std::int64_t>{start + 1})) << n;
  }
}

}  // namespace
}  // namespace zem
