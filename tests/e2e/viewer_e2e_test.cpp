// A browse on a real terminal: a question opens its topic, a link leads one
// level deeper, Esc comes back, a program link runs on the terminal and the
// page returns, and Esc leads to the prompt and out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "query/db_writer.h"
#include "zem_run.h"

namespace zem::e2e {
namespace {

std::string config_text() {
  return zem_cfg({{1, "Question"}, {5, "Topic"}, {10, "Level"}}, "SOUND=N\r\nF_KEYH=14\r\nB_KEYH=4\r\n");
}

TEST(ViewerE2E, AskFollowBackRunAProgramAndLeave) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text());
  DatabaseContent c;
  c.words = {"FONTS"};
  c.phrases[1] = {{"FONTS", {1, 2}}, {"PRINTING", {3, 1}}};
  c.lines = {"Fonts: see |printing| or run |mark.bat|.", "Second line", "Printing page"};
  for (auto& l : c.lines) l.resize(kLineRecLength, ' ');
  ASSERT_EQ(write_database(dir / "HELP", c), "");
  // The program stays on the terminal until the test has seen its output.
  dir.write("mark.bat",
            "#!/bin/sh\necho PROGRAM OUTPUT\necho ran > ran.txt\n"
            "n=0; while [ ! -e seen ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n");
  std::filesystem::permissions(dir / "mark.bat", std::filesystem::perms::owner_all);

  PtyScreen t(zem_in(dir, "help"));
  // Each key is sent only once the whole screen before it has arrived.
  const auto prompt = [&](Expected& e) {
    e.contains(t.row_text(23), "Question", "input window title");
    e.lacks(t.row_text(1), "Topic", "title");
  };
  ASSERT_EQ(t.settle(prompt), "");

  t.send("fonts\r");
  const auto fonts = [&](Expected& e) {
    e.contains(t.row_text(1), "Topic FONTS", "title");
    e.contains(t.row_text(2), "Fonts: see  printing  or run  mark.bat ", "first line");
    e.contains(t.row_text(22), " Level 1 ", "level");
  };
  EXPECT_EQ(t.settle([&](Expected& e) {
    fonts(e);
    e.equal(t.cell(2, 14).fg, 11, "selected link foreground");  // "printing": yellow
    e.equal(t.cell(2, 14).bg, 1, "selected link background");   // on red
  }), "");

  t.send("\r");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(1), "Topic PRINTING", "title");
    e.contains(t.row_text(2), "Printing page", "first line");
    e.contains(t.row_text(22), " Level 2 ", "level");
  }), "");

  t.send("\x1b");
  ASSERT_EQ(t.settle(fonts), "");

  t.send("\x1b[C");
  ASSERT_TRUE(t.wait_for([&] { return t.cell(2, 33).bg == 1; })) << t.screen_text();  // "mark.bat"
  t.send("\r");
  ASSERT_TRUE(t.wait_text("PROGRAM OUTPUT")) << t.screen_text();
  EXPECT_TRUE(t.wait_for([&] { return std::filesystem::exists(dir / "ran.txt"); }));
  dir.write("seen", "");
  EXPECT_EQ(t.settle([&](Expected& e) {
    fonts(e);
    e.lacks(t.screen_text(), "PROGRAM OUTPUT", "screen");
    e.equal(t.cell(2, 33).bg, 1, "program link background");  // still selected
  }), "");

  t.send("\x1b");
  ASSERT_EQ(t.settle(prompt), "");
  leave(t);
}

}  // namespace
}  // namespace zem::e2e
