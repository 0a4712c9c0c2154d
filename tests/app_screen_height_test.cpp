// The screen's height: 25 rows as always, or with today's keys (KEYS=1) the
// terminal's whole height, laid out again when the terminal is resized.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/maincycle.h"
#include "key_script.h"
#include "query_rig.h"

namespace zem {
namespace {

using testing::QueryRig;
using testing::phrase;
using testing::script;

constexpr std::uint8_t kBoxCorner = 192;  // └, the input box's lower left corner
constexpr std::uint8_t kMarkDown = 25;
constexpr std::uint8_t kSide = 179;

// LONG: records 1..100, "LINE 1" .. "LINE 100", a link to HELP on line 3.
// HELP: record 101, a link back.
DatabaseContent tall_base() {
  DatabaseContent c;
  c.words = {"LONG", "HELP"};
  c.phrases[1] = {phrase("LONG", 1, std::int16_t{100}), phrase("HELP", 101)};
  for (int i = 1; i <= 100; ++i) c.lines.push_back("LINE " + std::to_string(i) + (i == 3 ? " see |help|" : ""));
  c.lines.push_back("Help: see |long|");
  return c;
}

struct Tall : QueryRig {
  Tall(bool today, int lines) {
    app.config.settings.KEYS = today ? 1 : 0;
    database(tall_base());
    display.height = lines;
    keys().set_resize_reports(today);  // as start-up does
  }
};

bool starts(const TextScreen& s, int row, const std::string& text) {
  return s.text(row, 2, 1 + static_cast<int>(text.size())) == text;
}

// A topic page on a screen of `rows` rows: its first line `top`, the
// window's lower border and the input box below it, the down mark.
std::string page_check(const TextScreen& s, int rows, int level, int top, int last_line) {
  const int lines = rows - 5;
  std::string wrong;
  const auto expect = [&wrong](bool ok, const std::string& what) {
    if (!ok) wrong += what + "; ";
  };
  expect(s.rows() == rows, "rows " + std::to_string(s.rows()));
  expect(starts(s, 2, "LINE " + std::to_string(top) + " "), "first line: " + s.text(2));
  const int bottom = std::min(top + lines - 1, last_line);
  expect(starts(s, bottom + 1 - top + 1, "LINE " + std::to_string(bottom) + " "), "last line");
  expect(s.text(rows - 3).find("Level " + std::to_string(level)) != std::string::npos,
         "window border: " + s.text(rows - 3));
  expect(s.text(rows - 2).find("F1 Help") != std::string::npos, "tags: " + s.text(rows - 2));
  expect(s.char_at(rows, 1) == kBoxCorner, "input box");
  expect(s.char_at(lines + 1, 80) == (top + lines <= last_line ? kMarkDown : kSide), "down mark");
  return wrong;
}

// The same question on a 25-line and a 50-line terminal: a page, the next
// page, back to the prompt.
TEST(ScreenHeight, TheTerminalsHeightWithTodaysKeysOnly) {
  const struct {
    bool today;  // KEYS=1
    int lines;
    int rows;  // the screen's
  } cases[] = {{true, 25, 25}, {true, 50, 50}, {true, 20, 25}, {false, 50, 25}};
  for (const auto& c : cases) {
    const std::string name = "KEYS=" + std::to_string(c.today) + " lines " + std::to_string(c.lines);
    Tall rig(c.today, c.lines);
    script(rig.keys(), "long<ENTER><PGDN><ESC><ESC>");
    maincycle(rig.app);
    const auto& w = rig.display.waits;
    ASSERT_EQ(w.size(), 8u) << name;
    const int lines = c.rows - 5;
    EXPECT_EQ(page_check(w[5], c.rows, 1, 1, 100), "") << name;
    EXPECT_EQ(page_check(w[6], c.rows, 1, 1 + lines, 100), "") << name;  // PgDn: a page on
    const TextScreen& prompt = w[7];
    EXPECT_EQ(prompt.rows(), c.rows) << name;
    EXPECT_EQ(prompt.char_at(c.rows, 1), kBoxCorner) << name;
    EXPECT_EQ(prompt.cursor_row, c.rows - 1) << name;
    EXPECT_NE(prompt.text(c.rows - 2).find("Ask"), std::string::npos) << name;
  }
}

// Without today's keys the screens are those of a 25-line terminal, cell
// for cell, whatever the terminal's height.
TEST(ScreenHeight, KeysZeroDrawsTheSameScreensOnAnyTerminal) {
  std::vector<std::vector<Cell>> shown[2];
  for (int i = 0; i < 2; ++i) {
    Tall rig(false, i == 0 ? 25 : 60);
    script(rig.keys(), "long<ENTER><PGDN><DOWN><ENTER><ESC><ESC>");
    maincycle(rig.app);
    for (const TextScreen& s : rig.display.frames) shown[i].push_back(s.cells);
  }
  EXPECT_EQ(shown[0].size(), shown[1].size());
  EXPECT_TRUE(shown[0] == shown[1]);
}

// Resizes at the prompt, on a page, at the end of the topic and a level
// down: the screen is laid out again, the page keeps its first line (but
// never runs past the topic's end), and a level left comes back at the
// terminal's height.
TEST(ScreenHeight, AResizeLaysTheScreenOutAgain) {
  Tall rig(true, 25);
  struct Step {
    std::function<void(ScriptedKeyboard&)> inputs;
    std::function<std::string(const TextScreen&)> check;
  };
  const auto keys = [](std::string k) { return [k](ScriptedKeyboard& kb) { script(kb, k); }; };
  const auto resize = [](int lines) { return [lines](ScriptedKeyboard& kb) { kb.resize(lines); }; };
  const auto page = [](int rows, int level, int top, int last = 100) {
    return [=](const TextScreen& s) { return page_check(s, rows, level, top, last); };
  };
  const auto prompt = [](int rows, std::string typed) {
    return [=](const TextScreen& s) -> std::string {
      if (s.rows() != rows || s.char_at(rows, 1) != kBoxCorner || !starts(s, rows - 1, typed + "_"))
        return "prompt: " + s.text(rows - 1);
      return "";
    };
  };
  const Step steps[] = {
      {keys("lon "), prompt(25, "lon ")},
      {resize(50), prompt(50, "lon ")},  // the question typed stays, to its last space
      {keys("<Backspace>g<ENTER>"), page(50, 1, 1)},
      {keys("<PGDN>"), page(50, 1, 46)},
      {resize(25), page(25, 1, 46)},
      {keys("<END>"), page(25, 1, 81)},
      {resize(50), page(50, 1, 56)},  // line 81 on top would leave the page half empty
      {resize(30), page(30, 1, 56)},
      {keys("<HOME><ENTER>"), [](const TextScreen& s) {
         return s.rows() == 30 && s.text(27).find("Level 2") != std::string::npos ? "" : "level 2 at 30 rows";
       }},
      {resize(50), [](const TextScreen& s) {
         return s.rows() == 50 && s.text(47).find("Level 2") != std::string::npos ? "" : "level 2 at 50 rows";
       }},
      {keys("<ESC>"), page(50, 1, 1)},  // its screen was saved at 30 rows
      {keys("<ESC>"), prompt(50, "")},
  };
  std::vector<std::size_t> after;  // inputs read once each step is done
  for (const Step& step : steps) {
    step.inputs(rig.keys());
    after.push_back(rig.keys().pending());
  }
  rig.keys().key("Esc");
  const std::size_t total = rig.keys().pending();
  maincycle(rig.app);
  const auto& w = rig.display.waits;
  ASSERT_EQ(w.size(), total);
  for (std::size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(steps[i].check(w[after[i]]), "") << "step " << i + 1;
  // Back at level 1 the link is selected again.
  const TextScreen& level1 = w[after[10]];
  EXPECT_EQ(level1.text(4, 14, 17), "help");
  EXPECT_EQ(level1.attr_at(4, 14), rig.app.config.colors.A_KEYH);
}

}  // namespace
}  // namespace zem
