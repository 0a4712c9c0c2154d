// The line editor: key sequences in, the returned text, length and exit
// code and the field as shown out.
#include <gtest/gtest.h>


#include "platform/scan_codes.h"
#include "key_script.h"
#include "query_rig.h"
#include "screen/editor.h"
#include "screen/window.h"

namespace zem {
namespace {

using testing::FilmDisplay;
using testing::script;

// Runs myedit on scripted keys and compares what it returns, and what it drew, with tables of
// expected values. An Editor holds the scripted machine, the recording display and the screen kit;
// its run() queues the whole key string before calling myedit, so the edit finds its ending key
// waiting. The display keeps the screen of each wait, which lets a test look at the field just
// before a given key. Cases get an Editor of their own, except where a second run must see what
// the first left in kit.
constexpr int kRow = 24, kCol = 2, kFg = 15, kBg = 3;
// The background takes the high four bits: 3 * 16 + 15 = 63 = 0x3F.
constexpr int kAttr = 0x3F;  // myattr(15, 3)

struct Edit {
  std::string text;
  int len = 0;
  int code = 0;
  TextScreen last_wait;  // the screen while the ending key was awaited
  TextScreen after;
};

struct Editor {
  ScriptedPlatform machine;
  FilmDisplay display;
  Platform platform{display, machine.keyboard, machine.clock, machine.speaker,
                    machine.printer, machine.shell, machine.files};
  ScreenKit kit;

  Edit run(std::string initial, int width, std::string_view keys, int code = 0, int fill = '_') {
    script(machine.keyboard, keys);
    const EditResult r = myedit(platform, kit, kRow, kCol, kFg, kBg, std::move(initial), width, fill, code);
    Edit e{r.text, r.length, r.code};
    // Taken from the recording, since the screen changes again when the edit ends; kit.screen,
    // read next, holds what is left afterwards. back() needs at least one wait, so keys must hold
    // an ending key.
    e.last_wait = display.waits.back();
    e.after = kit.screen;
    return e;
  }
};

// Both end columns count: width 10 reads columns 2 to 11.
std::string field(const TextScreen& s, int width) { return s.text(kRow, kCol, kCol + width - 1); }

// The cursor starts just after the text, so "abcde" begins at position 6. Three Lefts bring it to
// 3, where Backspace drops the final e rather than a letter next to the cursor, and steps to 2. At
// position 1 Backspace empties the whole field.
TEST(Editor, KeySequences) {
  const struct {
    const char* name;
    const char* initial;
    int width;
    const char* keys;
    const char* text;   // returned
    int len;            // returned length (before trimming)
    const char* shown;  // the field while the last key was awaited
    int cursor;         // field position of the cursor then
  } cases[] = {
      {"enter at once", "  ab ", 10, "<ENTER>", "ab", 5, "  ab _____", 6},
      {"initial text cut", "abcdefgh", 5, "<ENTER>", "abcde", 5, "abcde", 6},
      {"type into empty", "", 6, "abc<ENTER>", "abc", 3, "abc___", 4},
      {"backspace to empty", "", 6, "abc<Backspace><Backspace><Backspace><ENTER>", "", 0, "______", 1},
      {"backspace drops the last character", "abcde", 8, "<LEFT><LEFT><LEFT><Backspace><ENTER>", "abcd", 4,
       "abcd____", 2},
      {"home then backspace empties", "abcde", 8, "<HOME><Backspace><ENTER>", "", 0, "________", 1},
      {"overwrite in the middle", "abcde", 8, "<HOME><RIGHT>XY<ENTER>", "aXYde", 5, "aXYde___", 4},
      {"overwrite at the end appends", "abc", 8, "de<ENTER>", "abcde", 5, "abcde___", 6},
      {"insert shifts right", "abc", 6, "<HOME><INS>X<ENTER>", "Xabc", 4, "Xabc__", 2},
      {"insert into a full field ignored", "abcde", 5, "<HOME><INS>X<ENTER>", "abcde", 5, "abcde", 1},
      {"end leaves insert mode", "abc", 6, "<HOME><INS><END><HOME>X<ENTER>", "Xbc", 3, "Xbc___", 2},
      {"del at position 1", "abc", 6, "<HOME><DEL><ENTER>", "bc", 2, "bc____", 1},
      {"del after the text", "abc", 6, "<DEL><ENTER>", "abc", 3, "abc___", 4},
      {"right stops after the text", "ab", 6, "<RIGHT><RIGHT><ENTER>", "ab", 2, "ab____", 3},
      {"left stops at position 1", "ab", 6, "<LEFT><LEFT><LEFT><ENTER>", "ab", 2, "ab____", 1},
      {"full field ignores more", "", 3, "abcd<ENTER>", "abc", 3, "abc", 4},
      {"control characters are typed", "", 4, "a<TAB>b<ENTER>", "a\tb", 3, "a\tb_", 4},
      {"trailing spaces trimmed, length kept", "", 6, " x  <ENTER>", "x", 4, " x  __", 5},
  };
  for (const auto& c : cases) {
    Editor ed;
    const Edit e = ed.run(c.initial, c.width, c.keys);
    EXPECT_EQ(e.text, c.text) << c.name;
    EXPECT_EQ(e.len, c.len) << c.name;
    EXPECT_EQ(e.code, 0) << c.name;
    EXPECT_EQ(field(e.last_wait, c.width), c.shown) << c.name;
    EXPECT_EQ(e.last_wait.cursor_row, kRow) << c.name;
    EXPECT_EQ(e.last_wait.cursor_col, kCol + c.cursor - 1) << c.name;
    // Filling a field puts the cursor one past its last cell: width 5 gives position 6, column 7,
    // where it must be hidden.
    EXPECT_EQ(e.last_wait.cursor_visible, c.cursor <= c.width) << c.name;
    EXPECT_EQ(e.last_wait.attr_at(kRow, kCol), kAttr) << c.name;
    // A key left over would mean that the edit ended before its ENTER.
    EXPECT_EQ(ed.machine.keyboard.pending(), 0u) << c.name;
  }
}

// The text comes back with the code even on Esc, and trimmed as on Enter. Up, Down and the page
// keys end this edit as well, each reported by its scan code.
TEST(Editor, ExitCodes) {
  const struct {
    const char* keys;
    int code;
    const char* text;
  } cases[] = {
      {"ab<ESC>", kEditEsc, "ab"},   {" ab <ESC>", kEditEsc, "ab"}, {"x<F1>", scan::kF1, "x"},
      {"x<F2>", scan::kF2, "x"},     {"x<UP>", scan::kUp, "x"},      {"x<DOWN>", scan::kDown, "x"},
      {"x<PGUP>", scan::kPgUp, "x"}, {"x<PGDN>", scan::kPgDn, "x"}, {"x<C-F6>", scan::kCtrlF6, "x"},
  };
  for (const auto& c : cases) {
    Editor ed;
    const Edit e = ed.run("", 10, c.keys);
    EXPECT_EQ(e.code, c.code) << c.keys << ": got " << print_key(key_of_scan(e.code)) << ", want " << print_key(key_of_scan(c.code));
    EXPECT_EQ(e.text, c.text) << c.keys;
  }
}

TEST(Editor, CursorShapes) {
  Editor ed;
  ed.run("ab", 6, "<INS>x<ENTER>");
  const auto& w = ed.display.waits;
  // One wait for each key: w[0] is before INS, w[1] before x and w[2] before ENTER.
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(std::pair(w[0].cursor_start, w[0].cursor_end), std::pair(7, 7));    // overwrite
  EXPECT_EQ(std::pair(w[1].cursor_start, w[1].cursor_end), std::pair(7, 31));   // insert
  EXPECT_EQ(std::pair(w[2].cursor_start, w[2].cursor_end), std::pair(7, 31));
  // Leaving the edit sets the shape to 7 to 8, although it ended in insert mode.
  EXPECT_EQ(std::pair(ed.kit.screen.cursor_start, ed.kit.screen.cursor_end), std::pair(7, 8));
  EXPECT_TRUE(ed.kit.screen.cursor_visible);
}

TEST(Editor, FillCharacterRepaired) {
  // 0 and numbers outside a byte are drawn as blanks; 255, below, is still used as given.
  for (int fill : {0, 300, -4}) {
    Editor ed;
    const Edit e = ed.run("ab", 5, "<ENTER>", 0, fill);
    EXPECT_EQ(field(e.last_wait, 5), "ab   ") << fill;
  }
  Editor ed;
  EXPECT_EQ(field(ed.run("", 3, "<ENTER>", 0, 255).last_wait, 3), "\xFF\xFF\xFF");
}

TEST(Editor, MaskedDisplayLastsForTheRun) {
  Editor ed;
  // Entered with Ctrl+F6's code: the start shows clear text, every later redraw "!".
  Edit e = ed.run("ab", 6, "c<LEFT><ENTER>", kEditMasked);
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.text, "abc");
  EXPECT_TRUE(ed.kit.masked);
  EXPECT_EQ(field(ed.display.waits[0], 6), "ab____");
  EXPECT_EQ(field(ed.display.waits[1], 6), "!!!___");
  EXPECT_EQ(field(ed.display.waits[2], 6), "!!!___");

  // A later edit entered with 0 is still masked.
  e = ed.run("", 6, "xy<ENTER>", 0);
  EXPECT_EQ(e.text, "xy");
  EXPECT_EQ(field(e.last_wait, 6), "!!____");
}

}  // namespace
}  // namespace zem
