// A browse on a real terminal: a question opens its topic, a link leads one
// level deeper, Esc comes back, a program link runs on the terminal and the
// page returns, and Esc leads to the prompt and out.
#include <gtest/gtest.h>

#include <filesystem>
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
    if (i == 5) m = "Topic";
    if (i == 10) m = "Level";
    t += "\"" + m + "\"\r\n";
  }
  for (int i = 1; i <= 10; ++i) t += "\"help\"\r\n";
  return t + "SOUND=N\r\nF_KEYH=14\r\nB_KEYH=4\r\n";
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
  dir.write("mark.bat", "#!/bin/sh\necho PROGRAM OUTPUT\necho ran > ran.txt\nsleep 0.3\n");
  std::filesystem::permissions(dir / "mark.bat", std::filesystem::perms::owner_all);

  SpawnOptions o;
  o.argv = {ZEM_BINARY, "help"};
  o.cwd = dir.path().string();
  o.env = {{"XDG_CONFIG_HOME", (dir / "nowhere").string()}};
  PtyScreen t(o);
  ASSERT_TRUE(t.wait_text("Question")) << t.screen_text();

  t.send("fonts\r");
  ASSERT_TRUE(t.wait_text("Topic FONTS")) << t.screen_text();
  EXPECT_NE(t.row_text(22).find(" Level 1 "), std::string::npos);
  EXPECT_NE(t.row_text(2).find("Fonts: see  printing  or run  mark.bat "), std::string::npos);
  const CellInfo selected = t.cell(2, 14);  // "printing", selected
  EXPECT_EQ(selected.fg, 11);               // yellow
  EXPECT_EQ(selected.bg, 1);                // red

  t.send("\r");
  ASSERT_TRUE(t.wait_text("Printing page")) << t.screen_text();
  EXPECT_NE(t.row_text(1).find("Topic PRINTING"), std::string::npos);
  EXPECT_NE(t.row_text(22).find(" Level 2 "), std::string::npos);

  t.send("\x1b");
  ASSERT_TRUE(t.wait_text(" Level 1 ")) << t.screen_text();
  EXPECT_NE(t.row_text(2).find("Fonts: see"), std::string::npos);

  t.send("\x1b[C");
  ASSERT_TRUE(t.wait_for([&] { return t.cell(2, 33).bg == 1; })) << t.screen_text();
  t.send("\r");
  ASSERT_TRUE(t.wait_text("PROGRAM OUTPUT")) << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] {
    const std::string s = t.screen_text();
    return s.find("PROGRAM OUTPUT") == std::string::npos && s.find(" Level 1 ") != std::string::npos;
  })) << t.screen_text();
  EXPECT_TRUE(std::filesystem::exists(dir / "ran.txt"));
  EXPECT_EQ(t.cell(2, 33).bg, 1);  // the program link still selected

  t.send("\x1b");
  ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("Topic FONTS") == std::string::npos; }))
      << t.screen_text();
  ASSERT_TRUE(t.wait_text("Question"));
  t.send("\x1b");
  ASSERT_TRUE(t.wait_text("M8")) << t.screen_text();  // the farewell
  t.send("x");
  EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
}  // namespace zem::e2e
