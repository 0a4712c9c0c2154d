// zem on terminals of today: the mouse (clicks and the wheel, sent by the
// terminal as it reports them), a terminal larger than the screen (centred,
// or with today's keys as tall as the terminal) and one too small for it
// (one line says so until it is resized).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "query/db_writer.h"
#include "zem_run.h"

namespace zem::e2e {
namespace {

std::string config_text(const std::string& settings) {
  return zem_cfg({{1, "Question"}, {5, "Topic"}, {10, "Level"}}, "SOUND=N\r\n" + settings);
}

// FONTS: a link line, then LINE 2 .. LINE 60; PRINTING: one line.
void write_base(const zem::testing::TempDir& dir) {
  DatabaseContent c;
  c.words = {"FONTS"};
  c.phrases[1] = {{"FONTS", {1, 60}}, {"PRINTING", {61, 1}}};
  c.lines = {"Fonts: see |printing| or |other|"};
  for (int i = 2; i <= 60; ++i) c.lines.push_back("LINE " + std::to_string(i));
  c.lines.push_back("Printing page");
  for (auto& l : c.lines) l.resize(kLineRecLength, ' ');
  ASSERT_EQ(write_database(dir / "HELP", c), "");
}

// At 120x40 the screen stands 7 rows down and 20 columns in; with today's
// keys it fills the terminal's 40 rows, 20 columns in.
constexpr int kTop = 7, kLeft = 20;

TEST(TodayE2E, MouseInAScreenCentredOnALargerTerminal) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text("KEYS=1\r\n"));
  write_base(dir);
  SpawnOptions o = zem_in(dir, "help");
  o.rows = 40;
  o.cols = 120;
  o.env.emplace_back("XDG_STATE_HOME", (dir / "state").string());
  PtyScreen t(o);
  const auto prompt = [&](Expected& e) {
    e.contains(t.row_text(38), "Question", "input window title");
    e.equal(t.cell(1, kLeft + 1).ch, U'\u2552', "main window's corner");
    e.equal(t.cell(40, kLeft + 80).ch, U'\u2518', "input window's corner");
    e.equal(t.cell(1, kLeft).bg, -1, "left of the screen");
    e.equal(t.cell(40, kLeft + 81).bg, -1, "right of the screen");
    e.equal(t.mouse_mode() != VTERM_PROP_MOUSE_NONE, true, "mouse reports on");
  };
  ASSERT_EQ(t.settle(prompt), "");

  t.send("fonts\r");
  const auto top_line = [&](const std::string& text) {
    return [&t, text](Expected& e) {
      e.contains(t.row_text(1), "Topic FONTS", "title");
      e.equal(t.text_at(2, kLeft + 2, static_cast<int>(text.size())), text, "first page line");
    };
  };
  ASSERT_EQ(t.settle(top_line("Fonts: see")), "");
  t.wheel(10, kLeft + 40, true);
  ASSERT_EQ(t.settle(top_line("LINE 4 ")), "");
  t.wheel(10, kLeft + 40, true);
  t.wheel(10, kLeft + 40, false);
  ASSERT_EQ(t.settle(top_line("LINE 4 ")), "");
  t.wheel(10, kLeft + 40, false);
  ASSERT_EQ(t.settle(top_line("Fonts: see")), "");

  // "printing" stands at columns 14..21 of row 2.
  t.click(2, kLeft + 16);
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(1), "Topic PRINTING", "title");
    e.contains(t.row_text(2), "Printing page", "first line");
    e.contains(t.row_text(37), " Level 2 ", "level");
  }), "");

  // q: straight back to the prompt, the question kept.
  t.send("q");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(38), "Question", "input window title");
    e.equal(t.text_at(39, kLeft + 2, 8), "fonts___", "the question kept");
  }), "");
  t.send("\x1b");
  ASSERT_TRUE(t.wait_text("M8")) << t.screen_text();
  t.send("x");
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_EQ(t.mouse_mode(), VTERM_PROP_MOUSE_NONE);  // given back without mouse reports
}

// With today's keys on a 100x50 terminal the screen has 50 rows, 10
// columns in: a page of 45 lines, paged by 45, the input box at the bottom;
// resized, the page keeps its first line.
TEST(TodayE2E, TheWholeHeightOfATallTerminal) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text("KEYS=1\r\n"));
  write_base(dir);
  SpawnOptions o = zem_in(dir, "help");
  o.rows = 50;
  o.cols = 100;
  o.env.emplace_back("XDG_STATE_HOME", (dir / "state").string());
  PtyScreen t(o);
  constexpr int kIn = 10;
  ASSERT_EQ(t.settle([&](Expected& e) {
    e.equal(t.cell(1, kIn + 1).ch, U'\u2552', "main window's corner");
    e.contains(t.row_text(48), "Question", "input window title");
    e.equal(t.cell(50, kIn + 1).ch, U'\u2514', "input window's corner");
    e.equal(t.cell(50, kIn).bg, -1, "left of the screen");
  }), "");

  t.send("fonts\r");
  const auto page = [&](int rows, int top) {
    return [&t, rows, top](Expected& e) {
      const int last = std::min(top + rows - 6, 60);  // the last line shown
      e.contains(t.row_text(1), "Topic FONTS", "title");
      e.equal(t.text_at(2, kIn + 2, 8), ("LINE " + std::to_string(top) + "   ").substr(0, 8), "first line");
      e.equal(t.text_at(last - top + 2, kIn + 2, 8), ("LINE " + std::to_string(last) + "   ").substr(0, 8),
              "last line");
      e.contains(t.row_text(rows - 3), " Level 1 ", "level");
      e.equal(t.cell(rows - 4, kIn + 80).ch, top + rows - 5 <= 60 ? U'\u2193' : U'\u2502', "down mark");
      e.equal(t.cell(rows, kIn + 1).ch, U'\u2514', "input window's corner");
    };
  };
  ASSERT_EQ(t.settle([&](Expected& e) {
    e.equal(t.text_at(2, kIn + 2, 10), "Fonts: see", "first line");
    e.equal(t.text_at(46, kIn + 2, 8), "LINE 45 ", "line 45");
    e.equal(t.cell(46, kIn + 80).ch, U'\u2193', "down mark");
    e.contains(t.row_text(47), " Level 1 ", "level");
  }), "");
  t.send("\x1b[6~");  // PgDn: 45 on would pass the end, so the last 45 lines
  ASSERT_EQ(t.settle(page(50, 16)), "");
  t.resize(30, 100);
  ASSERT_EQ(t.settle(page(30, 16)), "");
  t.resize(50, 100);
  ASSERT_EQ(t.settle(page(50, 16)), "");
  t.send("\x1b");
  ASSERT_EQ(t.settle([&](Expected& e) { e.contains(t.row_text(48), "Question", "input window title"); }), "");
  leave(t);
}

TEST(TodayE2E, TooSmallATerminalSaysSoUntilResized) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text(""));
  write_base(dir);
  PtyScreen t(zem_in(dir, "help"));
  ASSERT_TRUE(t.wait_text("Question"));

  t.resize(20, 60);
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.equal(t.row_text(11).find("zem needs a terminal of at least 80x25 (this one is 60x20)"),
            std::string::size_type{1}, "notice");
    e.lacks(t.screen_text(), "Question", "screen");
  }), "");
  // Typed meanwhile, the question waits for the screen.
  t.send("fonts\r");
  t.resize(25, 80);
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(1), "Topic FONTS", "title");
    e.contains(t.row_text(2), "Fonts: see", "first line");
    e.contains(t.row_text(22), " Level 1 ", "level");
  }), "");
  // Larger while a topic is shown: the whole topic, centred.
  t.resize(40, 120);
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(kTop + 1), "Topic FONTS", "title");
    e.equal(t.text_at(kTop + 2, kLeft + 2, 10), "Fonts: see", "first line");
    e.equal(t.cell(kTop + 1, kLeft + 1).ch, U'\u2552', "topic window's corner");
    e.lacks(t.row_text(1), "Topic", "top row");
  }), "");
  t.send("\x1b");
  ASSERT_TRUE(t.wait_text("Question"));
  leave(t);
}

// A resize while a program link has the terminal: the topic comes back
// whole, centred for the new size.
TEST(TodayE2E, ResizedWhileAProgramRuns) {
  zem::testing::TempDir dir;
  dir.write("ZEM.CFG", config_text(""));
  DatabaseContent c;
  c.words = {"FONTS"};
  c.phrases[1] = {{"FONTS", {1, 2}}};
  c.lines = {"Fonts: run |wait.bat|", "Second line"};
  for (auto& l : c.lines) l.resize(kLineRecLength, ' ');
  ASSERT_EQ(write_database(dir / "HELP", c), "");
  dir.write("wait.bat",
            "echo PROGRAM RUNNING\n"
            "n=0; while [ ! -e go ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n");
  PtyScreen t(zem_in(dir, "help"));
  ASSERT_TRUE(t.wait_text("Question"));
  t.send("fonts\r");
  ASSERT_TRUE(t.wait_text("Topic FONTS"));
  t.send("\r");
  ASSERT_TRUE(t.wait_text("PROGRAM RUNNING")) << t.screen_text();
  t.resize(40, 120);
  dir.write("go", "");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(kTop + 1), "Topic FONTS", "title");
    e.equal(t.text_at(kTop + 3, kLeft + 2, 11), "Second line", "second line");
    e.equal(t.cell(kTop + 1, kLeft + 1).ch, U'\u2552', "topic window's corner");
    e.lacks(t.screen_text(), "PROGRAM RUNNING", "screen");
  }), "");
  t.send("\x1b");
  ASSERT_TRUE(t.wait_text("Question"));
  leave(t);
}

// Mouse reports only when the settings ask for them: MOUSE, else KEYS.
TEST(TodayE2E, MouseOnlyWhenTheSettingsSaySo) {
  const struct {
    const char* settings;
    bool mouse;
  } cases[] = {
      {"", false},
      {"MOUSE=1\r\n", true},
      {"KEYS=1\r\n", true},
      {"KEYS=1\r\nMOUSE=0\r\n", false},
  };
  for (const auto& c : cases) {
    zem::testing::TempDir dir;
    dir.write("ZEM.CFG", config_text(c.settings));
    write_base(dir);
    PtyScreen t(zem_in(dir, "help"));
    ASSERT_TRUE(t.wait_text("Question")) << c.settings;
    // The help window needs the program to have read a key after its
    // first screen, and the mouse is set before that screen is done.
    t.send("\x1bOP");
    ASSERT_TRUE(t.wait_text("help")) << c.settings;
    EXPECT_EQ(t.mouse_mode() != VTERM_PROP_MOUSE_NONE, c.mouse) << c.settings;
    t.send("x");
    ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("help") == std::string::npos; })) << c.settings;
    leave(t);
  }
}

}  // namespace
}  // namespace zem::e2e
