// zem itself on a pseudo-terminal: a failed start-up leaves the fatal window
// on the normal screen with the file named below it and exits 2; the normal
// exit shows the farewell on the alternate screen and gives the user's
// screen back with status 0.
#include <gtest/gtest.h>

#include <string>

#include "query/db_writer.h"
#include "zem_run.h"

namespace zem::e2e {
namespace {

std::string config_text() {
  return zem_cfg({{3, "Missing data file"}, {8, "See you"}}, "SOUND=N\r\nF_DESK=14\r\nB_DESK=1\r\n");
}

// Started from a shell whose screen it must give back.
SpawnOptions from_shell(const zem::testing::TempDir& dir, std::string name) {
  SpawnOptions o = zem_in(dir, std::move(name));
  o.before = "shell$ zem\r\n";
  return o;
}

TEST(Startup, FatalWindowNamesNoFileButStandardErrorDoes) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text());
  PtyScreen t(from_shell(dir, "nowhere"));
  EXPECT_EQ(t.wait_exit(), 2);
  EXPECT_FALSE(t.altscreen());
  // 17 characters: column 40 - 8.5 -> 32.
  EXPECT_EQ(t.cell(2, 31).ch, U' ');
  EXPECT_EQ(t.cell(2, 32).ch, U'M');
  EXPECT_NE(t.row_text(2).find("Missing data file  "), std::string::npos) << t.screen_text();
  const CellInfo text = t.cell(2, 32);
  EXPECT_TRUE(text.blink);
  EXPECT_EQ(text.fg, 11);  // yellow
  EXPECT_EQ(text.bg, 5);   // magenta
  EXPECT_EQ(t.cell(1, 1).bg, 5);
  EXPECT_EQ(t.cell(3, 80).bg, 5);
  EXPECT_EQ(t.row_text(2).find("NOWHERE"), std::string::npos);
  EXPECT_NE(t.row_text(5).find("nowhere.AX1"), std::string::npos) << t.screen_text();  // as typed
  EXPECT_TRUE(t.cursor_visible());
}

TEST(Startup, FarewellThenTheUsersScreenBack) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text());
  DatabaseContent c;
  c.phrases[1] = {{"PRINT", {1, 1}}};
  c.words = {"PRINT"};
  c.lines = {"How to print"};
  ASSERT_EQ(write_database(dir / "HELP", c), "");
  PtyScreen t(from_shell(dir, "help"));
  ASSERT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(23), " M1 ", "input window title");
    e.equal(t.altscreen(), true, "alternate screen");
  }), "");
  t.send("\x1b");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(11), "See you", "farewell");
    e.equal(t.altscreen(), true, "alternate screen");
    e.equal(t.cell(11, 36).ch, U'S', "farewell's start");  // 40 - 3.5 -> column 36
    e.equal(t.cell(11, 36).bg, 4, "farewell background");  // blue (PC colour 1)
  }), "");
  t.send("x");
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_FALSE(t.altscreen());
  EXPECT_EQ(t.row_text(1).substr(0, 10), "shell$ zem");
  EXPECT_TRUE(t.cursor_visible());
}

}  // namespace
}  // namespace zem::e2e
