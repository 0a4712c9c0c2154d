// A question typed on a real terminal: the topic opens with the words of
// the found phrase highlighted on the input line; a question that finds
// nothing gets the blinking notice; Esc leaves.
#include <gtest/gtest.h>

#include <string>

#include "../temp_dir.h"
#include "pty_screen.h"
#include "query/db_writer.h"

namespace zem::e2e {
namespace {

std::string config_text() {
  std::string t;
  for (int i = 1; i <= 15; ++i) {
    std::string m = "M" + std::to_string(i);
    if (i == 1) m = "Question";
    if (i == 2) m = "Nothing here";
    if (i == 5) m = "Topic";
    t += "\"" + m + "\"\r\n";
  }
  for (int i = 1; i <= 10; ++i) t += "\"help\"\r\n";
  // Highlight yellow on red; the notice blinks in white on blue.
  return t + "SOUND=N\r\nF_DESKR=14\r\nB_DESKR=4\r\nF_DESK=15\r\nB_DESK=1\r\nF_TDESK=0\r\nB_TDESK=7\r\n";
}

TEST(QueryE2E, TypeAQuestionThenOneThatFindsNothing) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text());
  DatabaseContent c;
  c.words = {"PRINT", "FILE"};
  c.phrases[2] = {{"PRINT FILE", {1, 1}}};
  c.lines = {"How to print a file"};
  ASSERT_EQ(write_database(dir / "HELP", c), "");

  SpawnOptions o;
  o.argv = {ZEM_BINARY, "help"};
  o.cwd = dir.path().string();
  o.env = {{"XDG_CONFIG_HOME", (dir / "nowhere").string()}};
  PtyScreen t(o);
  // Each key is sent only once the whole screen before it has arrived.
  const auto prompt = [&](Expected& e) {
    e.contains(t.row_text(23), "Question", "input window title");
    e.equal(t.row_text(24).substr(0, 5), "\u2502__", "empty input line");
  };
  ASSERT_EQ(t.settle(prompt), "");

  t.send("Print the file?\r");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(1), "Topic PRINT FILE", "title");
    e.contains(t.row_text(2), "How to print a file", "topic");
    e.lacks(t.row_text(23), "Question", "input window title");
    e.equal(t.row_text(24).substr(0, 19), "\u2502Print the file  ", "input line");
    const struct {
      int col;
      bool lit;
    } marks[] = {{2, true}, {6, true}, {7, false}, {11, false}, {12, true}, {15, true}, {16, false}};
    for (const auto& m : marks) {
      const CellInfo cell = t.cell(24, m.col);
      const std::string at = "column " + std::to_string(m.col);
      e.equal(cell.fg, m.lit ? 11 : 0, at + " foreground");  // yellow (DOS 14) or black
      e.equal(cell.bg, m.lit ? 1 : 7, at + " background");   // red (DOS 4) or grey
    }
  }), "");

  t.send("\x1b");
  ASSERT_EQ(t.settle(prompt), "");
  t.send("zebra\r");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(24), "Nothing here", "notice");
    e.lacks(t.row_text(23), "Question", "input window title");
    // 12 characters: column 41 - 6 = 35.
    e.equal(t.cell(24, 35).ch, U'N', "notice's start");
    e.equal(t.cell(24, 46).ch, U'e', "notice's end");
    e.equal(t.cell(24, 35).blink, true, "notice blinks");
    e.equal(t.cell(24, 35).bg, 4, "notice background");  // blue (DOS 1)
  }), "");

  t.send("x");  // ends the notice; the prompt comes back
  ASSERT_EQ(t.settle(prompt), "");
  t.send("\x1b");
  ASSERT_TRUE(t.wait_text("M8")) << t.screen_text();  // the farewell
  t.send("x");
  EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
}  // namespace zem::e2e
