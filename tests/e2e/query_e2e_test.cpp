// A question typed on a real terminal: the topic opens with the words of
// the found phrase highlighted on the input line; a question that finds
// nothing gets the blinking notice; Esc leaves.
#include <gtest/gtest.h>

#include <string>

#include "query/db_writer.h"
#include "zem_run.h"

namespace zem::e2e {
namespace {

// Highlight yellow on red; the notice blinks in white on blue.
std::string config_text() {
  return zem_cfg({{1, "Question"}, {2, "Nothing here"}, {5, "Topic"}},
                 "SOUND=N\r\nF_DESKR=14\r\nB_DESKR=4\r\nF_DESK=15\r\nB_DESK=1\r\nF_TDESK=0\r\nB_TDESK=7\r\n");
}

TEST(QueryE2E, TypeAQuestionThenOneThatFindsNothing) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text());
  DatabaseContent c;
  c.words = {"PRINT", "FILE"};
  c.phrases[2] = {{"PRINT FILE", {1, 1}}};
  c.lines = {"How to print a file"};
  ASSERT_EQ(write_database(dir / "HELP", c), "");

  PtyScreen t(zem_in(dir, "help"));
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
  leave(t);
}

}  // namespace
}  // namespace zem::e2e
