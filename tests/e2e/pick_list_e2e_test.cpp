// The pick list on a real terminal (SEARCH=1): a question that reaches two
// topics equally offers both above the input line; Down and Enter open the
// second; Esc at the list goes back to the prompt with the question kept.
// With the base's text index, each topic is listed with its snippet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "query/db_writer.h"
#include "zem_run.h"

namespace zem::e2e {
namespace {

// The list in white on blue, the chosen line black on green.
std::string config_text() {
  return zem_cfg({{1, "Question"}, {5, "Topic"}},
                 "SOUND=N\r\nSEARCH=1\r\nPICKTITLE=Choose\r\nPICKHINT=Enter opens\r\n"
                 "F_DESK=15\r\nB_DESK=1\r\nF_KEYH=0\r\nB_KEYH=2\r\nF_TDESK=0\r\nB_TDESK=7\r\n");
}

TEST(PickListE2E, ChooseTheSecondThenTurnBack) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text());
  DatabaseContent c;
  c.words = {"RESTART", "SERVICE"};
  c.phrases[1] = {{"RESTART", {1, 1}}, {"SERVICE", {2, 1}}};
  c.lines = {"Restarting the machine", "Services and daemons"};
  ASSERT_EQ(write_database(dir / "HELP", c), "");

  PtyScreen t(zem_in(dir, "help"));
  const auto prompt = [&](const std::string& field) {
    return [&t, field](Expected& e) {
      e.contains(t.row_text(23), "Question", "input window title");
      e.equal(t.row_text(24).substr(0, field.size() + 5), "\u2502" + field + "__", "input line");
    };
  };
  ASSERT_EQ(t.settle(prompt("")), "");

  // Rows 19 to 22: the frame with its title, the two topics, the hint.
  const auto list = [&](int chosen_row) {
    return [&t, chosen_row](Expected& e) {
      e.contains(t.row_text(19), "Choose", "title");
      e.contains(t.row_text(20), "RESTART", "first topic");
      e.contains(t.row_text(21), "SERVICE", "second topic");
      e.contains(t.row_text(22), "Enter opens", "hint");
      for (int row : {20, 21}) {
        const CellInfo cell = t.cell(row, 40);
        const bool chosen = row == chosen_row;
        e.equal(cell.bg, chosen ? 2 : 4, "row " + std::to_string(row) + " background");  // green (DOS 2) or blue (DOS 1)
        e.equal(cell.fg, chosen ? 0 : 15, "row " + std::to_string(row) + " foreground");
      }
    };
  };
  t.send("restart service\r");
  ASSERT_EQ(t.settle(list(20)), "");
  t.send("\x1b[B");  // Down
  ASSERT_EQ(t.settle(list(21)), "");
  t.send("\r");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(1), "Topic SERVICE", "title");
    e.contains(t.row_text(2), "Services and daemons", "topic");
    e.lacks(t.row_text(20), "RESTART", "the list");
  }), "");

  t.send("\x1b");  // leaves the topic
  ASSERT_EQ(t.settle(prompt("")), "");
  t.send("restart service\r");
  ASSERT_EQ(t.settle(list(20)), "");
  t.send("\x1b");
  ASSERT_EQ(t.settle(prompt("restart service")), "");
  leave(t);
}

TEST(PickListE2E, TitlesWithTheirSnippets) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text());
  dir.write("help.zh",
            "@topic disk usage\n"
            "Usage: estimate file space usage\n"
            "\n"
            "Summarise the room each file takes on the disk.\n"
            "@topic free\n"
            "Free: report file system space\n"
            "\n"
            "Shows how much room is left on each mounted disk.\n");
  const std::string build = std::string(ZEMC_BINARY) + " build '" + (dir / "help.zh").string() + "' -o '" +
                            (dir / "HELP").string() + "' 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0);

  PtyScreen t(zem_in(dir, "help"));
  ASSERT_EQ(t.settle([&](Expected& e) { e.contains(t.row_text(23), "Question", "input window title"); }), "");
  t.send("file space\r");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(19), "Choose", "title");
    const std::string rows = t.row_text(20) + t.row_text(21);
    e.contains(rows, "DISK USAGE  Usage: estimate file space usage", "a topic and its snippet");
    e.contains(rows, "FREE        Free: report file system space", "the other, its snippet in the same column");
  }), "");
  t.send("\x1b");
  leave(t);
}

}  // namespace
}  // namespace zem::e2e
