// The line editor of today's keys (KEYS=1): every key the prompt knows, the
// history under Up, Down and Ctrl+R, the mouse in the field.
#include <gtest/gtest.h>

#include "key_script.h"
#include "query_rig.h"
#include "screen/prompt_editor.h"
#include "screen/window.h"

namespace zem {
namespace {

using testing::FilmDisplay;
using testing::script;

// Runs prompt_edit on scripted keys and mouse events and checks the returned text, the exit code
// and the screens drawn on the way. A Prompter joins the scripted machine, a recording display,
// the screen kit and a history; run() queues keys and hands over to finish(), which builds the
// field and starts the edit. Tests that mix clicks with keys queue their events themselves and
// call finish() directly. The recorded waits are indexed by key, so adding a key to a script
// shifts the indexes its test uses.
constexpr int kRow = 24, kCol = 2, kFg = 15, kBg = 3;
constexpr int kAttr = 0x3F;  // myattr(15, 3)
// The row and colour in which the history search shows its text, apart from the field's own row.
constexpr int kSearchRow = 25, kSearchAttr = 0x3E;
// Only these function keys end the edit: F1 and F2 return their codes in WaysToEnd, while F3 and
// F10 do nothing in Keys.
const std::array<Key, 2> kEnding = {parse_key("F1"), parse_key("F2")};

struct Edit {
  std::string text;
  int code = 0;
  TextScreen last_wait;  // the screen while the ending key was awaited
};

struct Prompter {
  ScriptedPlatform machine;
  FilmDisplay display;
  Platform platform{display, machine.keyboard, machine.clock, machine.speaker,
                    machine.printer, machine.shell, machine.files};
  // Kept for the life of the Prompter, so masking set by one run is still in kit for the next.
  ScreenKit kit;
  // Oldest first: Up begins at the back.
  std::vector<std::string> history;

  Edit run(std::string initial, int width, std::string_view keys, int code = kEditEnter) {
    script(machine.keyboard, keys);
    return finish(std::move(initial), width, code);
  }
  // Expects the events to be queued already, an ending key among them, since back() needs a
  // recorded wait.
  Edit finish(std::string initial, int width, int code = kEditEnter) {
    // The edit gets the address of history, so entries a test sets before the run are the ones it
    // walks.
    const PromptField f{.row = kRow, .col = kCol, .width = width, .fg = kFg, .bg = kBg, .fill = '_',
                        .ending_keys = kEnding, .history = &history, .search_row = kSearchRow,
                        .search_col = 3, .search_attr = kSearchAttr};
    const EditResult r = prompt_edit(platform, kit, f, std::move(initial), code);
    return {r.text, r.code, display.waits.back()};
  }
};

std::string field(const TextScreen& s, int width) { return s.text(kRow, kCol, kCol + width - 1); }

// Typing inserts from the start, and Backspace takes the letter left of the cursor. Word moves
// differ by direction: in "one two three" two Ctrl+Left go from 14 to 9 to 5, the starts of words,
// while from Home two Ctrl+Right go to 4 and 8, just after "one" and "two". Ctrl+W on "one two  "
// passes the blanks, then removes "two", leaving "one " with the cursor at 5; the returned text is
// trimmed to "one".
TEST(PromptEditor, Keys) {
  const struct {
    const char* name;
    const char* initial;
    int width;
    const char* keys;
    const char* text;   // returned
    const char* shown;  // the field while the last key was awaited
    int cursor;         // field position of the cursor then, from 1
  } cases[] = {
      {"insert mode first", "abc", 8, "<HOME>X<ENTER>", "Xabc", "Xabc____", 2},
      {"Ins: overwrite", "abc", 8, "<HOME><INS>X<ENTER>", "Xbc", "Xbc_____", 2},
      {"overwrite appends at the end", "ab", 3, "<INS>cd<ENTER>", "abc", "abc", 4},
      {"Backspace deletes left of the cursor", "abcde", 8, "<LEFT><LEFT><Backspace><ENTER>", "abde", "abde____", 3},
      {"Backspace at the start", "abc", 8, "<HOME><Backspace><ENTER>", "abc", "abc_____", 1},
      {"Del under the cursor", "abc", 8, "<HOME><DEL><ENTER>", "bc", "bc______", 1},
      {"Del after the text", "abc", 8, "<DEL><ENTER>", "abc", "abc_____", 4},
      {"Ctrl+D under the cursor", "abc", 8, "<HOME><C-d><ENTER>", "bc", "bc______", 1},
      {"Ctrl+A", "abc", 8, "<C-a>X<ENTER>", "Xabc", "Xabc____", 2},
      {"Ctrl+E and End", "abc", 8, "<HOME><C-e>X<HOME><END>Y<ENTER>", "abcXY", "abcXY___", 6},
      {"Ctrl+B and Ctrl+F", "abc", 8, "<C-b><C-b>X<C-f>Y<ENTER>", "aXbYc", "aXbYc___", 5},
      {"Left and Right stop at the ends", "ab", 6, "<RIGHT><LEFT><LEFT><LEFT>X<ENTER>", "Xab", "Xab___", 2},
      {"Ctrl+U to the start", "abc def", 10, "<LEFT><LEFT><C-u><ENTER>", "ef", "ef________", 1},
      {"Ctrl+K to the end", "abc def", 10, "<HOME><RIGHT><C-k><ENTER>", "a", "a_________", 2},
      {"Ctrl+W the word left", "ask a question", 16, "<C-w><ENTER>", "ask a", "ask a __________", 7},
      {"Ctrl+W over blanks", "one two  ", 12, "<C-w><ENTER>", "one", "one ________", 5},
      {"Ctrl+Left by word", "one two three", 16, "<C-Left><C-Left>X<ENTER>", "one Xtwo three", "one Xtwo three__", 6},
      {"Ctrl+Right by word", "one two three", 16, "<HOME><C-Right><C-Right>X<ENTER>", "one twoX three",
       "one twoX three__", 9},
      {"control characters never typed", "", 6, "a<TAB>b<C-z><C-v><ENTER>", "ab", "ab____", 3},
      {"keys with no meaning do nothing", "x", 6, "<PGUP><PGDN><F3><F10><M-p><ENTER>", "x", "x_____", 2},
      {"a full field takes no more", "", 3, "abcd<ENTER>", "abc", "abc", 4},
      {"Enter on an empty line ends the edit", "", 3, "<ENTER>", "", "___", 1},
  };
  for (const auto& c : cases) {
    Prompter p;
    const Edit e = p.run(c.initial, c.width, c.keys);
    EXPECT_EQ(e.text, c.text) << c.name;
    EXPECT_EQ(e.code, kEditEnter) << c.name;
    EXPECT_EQ(field(e.last_wait, c.width), c.shown) << c.name;
    EXPECT_EQ(e.last_wait.cursor_col, kCol + c.cursor - 1) << c.name;
    // "abc" in a field of width 3 leaves the cursor at position 4, outside the field, so it is
    // hidden.
    EXPECT_EQ(e.last_wait.cursor_visible, c.cursor <= c.width) << c.name;
    EXPECT_EQ(e.last_wait.attr_at(kRow, kCol), kAttr) << c.name;
    EXPECT_EQ(p.machine.keyboard.pending(), 0u) << c.name;
  }
}

// Ctrl+D has two meanings: on an empty line it ends the edit like Esc, otherwise it deletes under
// the cursor, as in Keys. Up, Down and PgUp do not end this edit, even with an empty history.
TEST(PromptEditor, WaysToEnd) {
  const struct {
    const char* initial;
    const char* keys;
    int code;
    const char* text;
  } cases[] = {
      {"ab", "<ESC>", kEditEsc, "ab"},        {"", "<C-d>", kEditEsc, ""},  // Ctrl+D leaves only an empty line
      {"", "x<F1>", scan::kF1, "x"},           {"", "x<F2>", scan::kF2, "x"},
      {"", "x<UP><DOWN><PGUP><ENTER>", kEditEnter, "x"},  // no history: nothing to walk
  };
  for (const auto& c : cases) {
    Prompter p;
    const Edit e = p.run(c.initial, 10, c.keys);
    EXPECT_EQ(e.code, c.code) << c.keys;
    EXPECT_EQ(e.text, c.text) << c.keys;
  }
}

TEST(PromptEditor, CursorShapesAndMaskedDisplay) {
  Prompter p;
  p.run("ab", 6, "<INS>x<ENTER>");
  const auto& w = p.display.waits;
  // w[0] is before INS, w[1] before x, w[2] before ENTER; INS turns insert off here, as the edit
  // starts with it on.
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(std::pair(w[0].cursor_start, w[0].cursor_end), std::pair(7, 31));  // insert
  EXPECT_EQ(std::pair(w[1].cursor_start, w[1].cursor_end), std::pair(7, 7));   // overwrite
  EXPECT_EQ(std::pair(p.kit.screen.cursor_start, p.kit.screen.cursor_end), std::pair(7, 8));

  // The second run adds its waits after the three above, so the test looks at the last one only.
  const Edit e = p.run("ab", 6, "c<ENTER>", kEditMasked);
  EXPECT_EQ(e.text, "abc");
  EXPECT_EQ(field(e.last_wait, 6), "!!!___");
  EXPECT_TRUE(p.kit.masked);
}

// In the draft case the field goes "third", "second", "third" and then back to "draft": stepping
// down past the newest entry brings back the unfinished line. A recalled entry has the cursor
// after its text, which is why "!" gives "third!".
TEST(PromptEditor, UpAndDownWalkTheHistory) {
  const struct {
    const char* keys;
    const char* text;
  } cases[] = {
      {"<UP><ENTER>", "third"},
      {"<UP><UP><ENTER>", "second"},
      {"<UP><UP><UP><UP><UP><ENTER>", "first"},  // stops at the oldest
      {"<UP><UP><DOWN><ENTER>", "third"},
      {"draft<UP><UP><DOWN><DOWN><ENTER>", "draft"},  // back to the line being typed
      {"<DOWN><ENTER>", ""},
      {"<UP>!<ENTER>", "third!"},
  };
  for (const auto& c : cases) {
    Prompter p;
    p.history = {"first", "second", "third"};
    EXPECT_EQ(p.run("", 20, c.keys).text, c.text) << c.keys;
    // Editing a recalled entry changes the field's text only; "third!" must not reach the history.
    EXPECT_EQ(p.history, (std::vector<std::string>{"first", "second", "third"}));  // never changed here
  }
}

// The cursor goes to the start of the match: PAGE is found in "print the page" after ten
// characters, so at 11. Repeating Ctrl+R looks further back. In the "fol" case the search has
// reached "copy a folder", yet "del" then finds the newer "delete", so changed search text is not
// limited to older entries.
TEST(PromptEditor, CtrlRSearchesTheHistoryBackwards) {
  const struct {
    const char* keys;
    const char* text;
    int cursor;  // where the cursor stood when Enter came
  } cases[] = {
      {"<C-r>print<ENTER>", "print the page", 1},
      {"<C-r>print<C-r><ENTER>", "print a file", 1},
      {"<C-r>print<C-r><C-r><ENTER>", "print a file", 1},  // nothing older: it stays
      {"<C-r>PAGE<ENTER>", "print the page", 11},         // either case
      {"<C-r>fol<Backspace><Backspace><Backspace>del<ENTER>", "delete", 1},
      {"typed<C-r>zzz<ESC><ENTER>", "typed", 6},         // Esc puts the line back
      {"typed<C-r>copy<C-g><ENTER>", "typed", 6},
      {"<C-r>copy<END>!<ENTER>", "copy a folder!", 15},  // another key takes it and acts
      {"<C-r>the<UP><ENTER>", "copy a folder", 14},       // Up goes on from the question found
  };
  for (const auto& c : cases) {
    Prompter p;
    p.history = {"print a file", "copy a folder", "print the page", "delete"};
    const Edit e = p.run("", 20, c.keys);
    EXPECT_EQ(e.text, c.text) << c.keys;
    // Esc and Ctrl+G end only the search, so the edit goes on and returns with Enter's code.
    EXPECT_EQ(e.code, kEditEnter) << c.keys;
    EXPECT_EQ(e.last_wait.cursor_col, kCol + c.cursor - 1) << c.keys;
  }
}

TEST(PromptEditor, HistorySearchShowsWhatItLooksFor) {
  Prompter p;
  p.history = {"print a file"};
  // A pattern in its own colour is put on the search row before the edit, to show afterwards that
  // both characters and attributes are restored.
  vprint(p.kit.screen, std::string(80, '='), kSearchRow, 1, 0x30);
  const Edit e = p.run("", 20, "<C-r>pr<C-r>zz<ESC><ENTER>");
  const auto& w = p.display.waits;
  // Eight keys, eight waits: w[3] follows "pr", w[4] the second Ctrl+R, w[6] "przz" and w[7] Esc.
  ASSERT_EQ(w.size(), 8u);
  EXPECT_EQ(w[3].text(kSearchRow, 3, 13), " Search: pr");
  EXPECT_EQ(w[3].attr_at(kSearchRow, 4), kSearchAttr);
  EXPECT_EQ(field(w[3], 12), "print a file");
  EXPECT_EQ(w[4].text(kSearchRow, 3, 26), " Search (not found): pr ");  // nothing older
  EXPECT_EQ(w[6].text(kSearchRow, 3, 28), " Search (not found): przz ");
  // A failed search leaves the last match in the field, though "przz" is not in it.
  EXPECT_EQ(field(w[6], 12), "print a file");
  // Once it is over, the row is as it was.
  EXPECT_EQ(w[7].text(kSearchRow), std::string(80, '='));
  EXPECT_EQ(w[7].attr_at(kSearchRow, 4), 0x30);
  EXPECT_EQ(e.text, "");
}

// Events are taken in the order queued. The first click moves the cursor from 7 to 3, and the next
// three must leave it there, so X lands before "c". The last click is at position 16, past the
// seven characters of "abXcdef", and puts the cursor at 8, where Y is added.
TEST(PromptEditor, AClickPutsTheCursorInTheField) {
  Prompter p;
  p.machine.keyboard.click(kRow, kCol + 2);                  // on "c"
  p.machine.keyboard.click(kRow - 1, kCol);                  // above the field: nothing
  p.machine.keyboard.click(kRow, kCol, 2);                   // the right button: nothing
  p.machine.keyboard.wheel(true, kRow, kCol);                // nor the wheel
  script(p.machine.keyboard, "X");
  p.machine.keyboard.click(kRow, kCol + 15);                 // beyond the text: after it
  script(p.machine.keyboard, "Y<ENTER>");
  EXPECT_EQ(p.finish("abcdef", 20).text, "abXcdefY");
}

}  // namespace
}  // namespace zem
