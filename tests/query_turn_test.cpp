// Whole query turns on the scripted platform: keys in, the screen out, in
// the order the user sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/scan_codes.h"
#include "app/maincycle.h"
#include "query_rig.h"

namespace zem {
namespace {

using testing::QueryRig;
using testing::phrase;
namespace qattr = testing::qattr;

constexpr int kField = 0x3F;  // myattr(F_TDESK 15, B_TDESK 3)

class QueryTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    DatabaseContent c;
    c.words = {"PRINT", "FILE", "HELP", "LPT1", "PORT", "SET", "PRINTER", "CPU", "DISK"};
    c.phrases[1] = {phrase("HELP", 6, 1)};
    c.phrases[2] = {phrase("PRINT FILE", 1, 3)};
    c.phrases[4] = {phrase("SET PRINTER PORT LPT1", 4, 2)};
    c.lines = {"How to print", "a file", "", "Printer ports", "LPT1 is the first", "Help text"};
    content = c;
  }
  void open() { rig.database(content); }

  // The screen the viewer showed while it waited for its first key.
  const TextScreen* topic_screen() const {
    for (const auto& s : rig.display.waits)
      if (s.text(1).find("Topic:") != std::string::npos) return &s;
    return nullptr;
  }

  DatabaseContent content;
  QueryRig rig;
};

TEST_F(QueryTurn, QueryScreen) {
  open();
  rig.keys().key("Esc");
  EXPECT_TRUE(askturn(rig.app));

  ASSERT_EQ(rig.display.waits.size(), 1u);
  const TextScreen& s = rig.display.waits[0];
  // Main window with its title, and the two labels on its top border.
  EXPECT_EQ(s.char_at(1, 1), 213);
  EXPECT_EQ(s.char_at(22, 80), 190);
  EXPECT_EQ(s.text(1, 39, 46), "\xB5 Help \xC6");
  EXPECT_EQ(s.text(1, 3, 13), "\xB5" "Base HELP" "\xC6");
  EXPECT_EQ(s.attr_at(1, 3), qattr::MAIN);
  EXPECT_EQ(s.attr_at(1, 4), qattr::TREV);
  EXPECT_EQ(s.attr_at(1, 12), qattr::TREV);
  EXPECT_EQ(s.attr_at(1, 13), qattr::MAIN);
  // Three phrases: the right label ends at column 78.
  EXPECT_EQ(s.text(1, 68, 79), "\xB5" "Phrases 3" "\xC6\xCD");
  EXPECT_EQ(s.attr_at(1, 69), qattr::TREV);
  EXPECT_EQ(s.attr_at(1, 78), qattr::MAIN);
  // The input box with message 1 and the key tags, and the empty field.
  EXPECT_EQ(s.char_at(23, 1), 218);
  EXPECT_NE(s.text(23).find(" Ask "), std::string::npos);
  EXPECT_NE(s.text(23).find("F1 Help"), std::string::npos);
  EXPECT_NE(s.text(23).find("Esc Quit"), std::string::npos);
  EXPECT_EQ(s.text(24, 2, 79), std::string(78, '_'));
  EXPECT_EQ(s.attr_at(24, 2), kField);
  EXPECT_EQ(s.attr_at(24, 79), kField);
  EXPECT_EQ(s.char_at(24, 80), 179);
  EXPECT_EQ(s.cursor_row, 24);
  EXPECT_EQ(s.cursor_col, 2);
  EXPECT_TRUE(s.cursor_visible);

  // Leaving hides the cursor in the corner.
  EXPECT_FALSE(rig.screen().cursor_visible);
  EXPECT_EQ(rig.screen().cursor_row, 1);
  EXPECT_EQ(rig.screen().cursor_col, 1);
}

TEST_F(QueryTurn, AnsweredQuestionOpensItsTopic) {
  open();
  rig.keys().type("print a file?\r");
  rig.keys().key("Esc");  // leaves the topic
  EXPECT_FALSE(askturn(rig.app));

  const TextScreen* t = topic_screen();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->text(1).find("Topic: PRINT FILE"), std::string::npos);
  EXPECT_EQ(t->text(2, 2, 13), "How to print");
  // The input box lost its title; the question stands normalised with the
  // words of the found combination highlighted in their own text.
  EXPECT_EQ(t->text(23).find(" Ask "), std::string::npos);
  EXPECT_EQ(t->text(24, 2, 14), "print a file ");
  const struct {
    int col, attr;
  } marks[] = {{2, qattr::DESKR}, {6, qattr::DESKR}, {7, qattr::TDESK}, {8, qattr::TDESK},
               {10, qattr::DESKR}, {13, qattr::DESKR}, {14, qattr::TDESK}, {15, qattr::DESK}};
  for (const auto& m : marks) EXPECT_EQ(t->attr_at(24, m.col), m.attr) << m.col;
  EXPECT_EQ(rig.app.query.lastask, "print a file?");
  EXPECT_EQ(rig.app.view.level, 1);
}

TEST_F(QueryTurn, FourWordsFoundInAnyOrder) {
  open();
  rig.keys().type("LPT1 port set printer\r\x1b");
  EXPECT_FALSE(askturn(rig.app));
  const TextScreen* t = topic_screen();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->text(1).find("Topic: SET PRINTER PORT LPT1"), std::string::npos);
  EXPECT_EQ(t->text(2, 2, 14), "Printer ports");
}

// Each combination is shown before it is searched: the words of the
// combination, and only they, in the highlight colour.
TEST_F(QueryTurn, CombinationsShownAsTried) {
  content.phrases[3] = {phrase("X Y Z", 1, 1)};
  open();
  rig.keys().type("cpu disk file port help\r");
  rig.keys().key("Esc");
  EXPECT_FALSE(askturn(rig.app));

  // Words start at columns 2, 6, 11, 16, 21 (slots 1..5).
  const int cols[] = {0, 2, 6, 11, 16, 21};
  std::vector<std::set<int>> shown;
  for (const auto& f : rig.display.frames) {
    if (f.text(24, 2, 24) != "cpu disk file port help") continue;
    std::set<int> lit;
    for (int slot = 1; slot <= 5; ++slot)
      if (f.attr_at(24, cols[slot]) == qattr::DESKR) lit.insert(slot);
    if (shown.empty() || shown.back() != lit) shown.push_back(lit);
  }
  // From the prompt's last screen: fours, threes, pairs, then single
  // words up to HELP, which is found.
  const std::vector<std::set<int>> want = {
      {},        {1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}, {1, 3, 4, 5}, {2, 3, 4, 5}, {1, 2, 3}, {1, 2, 4},
      {1, 2, 5}, {1, 3, 4},    {1, 3, 5},    {1, 4, 5},    {2, 3, 4},    {2, 3, 5},    {2, 4, 5}, {3, 4, 5},
      {1, 2},    {1, 3},       {1, 4},       {1, 5},       {2, 3},       {2, 4},       {2, 5},    {3, 4},
      {3, 5},    {4, 5},       {1},          {2},          {3},          {4},          {5}};
  EXPECT_EQ(shown, want);
  const TextScreen* t = topic_screen();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->text(1).find("Topic: HELP"), std::string::npos);
}

TEST_F(QueryTurn, NothingFoundShowsMessage2) {
  open();
  rig.keys().type("unknown thing\r");
  rig.keys().type("x");  // typed ahead: discarded by the wait
  rig.keys().key_at(rig.machine.clock.now + 10, "k");
  EXPECT_FALSE(askturn(rig.app));
  const TextScreen& s = rig.display.waits.back();
  // 15 characters: column 41 - 7.5 = 33.5, to the even 34.
  EXPECT_EQ(s.text(24, 34, 48), "No answer found");
  EXPECT_EQ(s.attr_at(24, 34), qattr::DESKBL);
  EXPECT_EQ(s.char_at(24, 33), 0);
  EXPECT_EQ(s.attr_at(24, 33), qattr::DESK);
  EXPECT_EQ(s.text(23).find(" Ask "), std::string::npos);
  EXPECT_EQ(rig.keys().pending(), 0u);
  EXPECT_GE(rig.machine.keyboard.flushes, 2);  // the wait's and the one after it
  EXPECT_EQ(rig.app.view.level, 0);
}

TEST_F(QueryTurn, NoKeptWordFallsBackToTheDefaultPhrase) {
  content.defphrase = "HELP";
  open();
  rig.keys().type("\"??\" cpu\r\x1b");  // CPU is known but no phrase holds it
  EXPECT_FALSE(askturn(rig.app));
  const TextScreen* t = topic_screen();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->text(1).find("Topic: HELP"), std::string::npos);
  // The highlights are gone from the input line.
  EXPECT_EQ(t->text(24, 2, 6), " cpu ");
  for (int col = 2; col <= 6; ++col) EXPECT_EQ(t->attr_at(24, col), qattr::TDESK) << col;
}

TEST_F(QueryTurn, DefaultPhraseNotFoundShowsNothing) {
  content.defphrase = "NOWHERE";
  open();
  rig.keys().type("unknown\r");
  EXPECT_FALSE(askturn(rig.app));
  EXPECT_EQ(topic_screen(), nullptr);
  EXPECT_EQ(rig.screen().text(24, 2, 8), "unknown");
  EXPECT_EQ(rig.screen().char_at(24, 9), 0);
}

TEST_F(QueryTurn, RemovedCharacterBeforeASpaceShiftsTheHighlight) {
  open();
  rig.keys().type("\" help\r\x1b");
  EXPECT_FALSE(askturn(rig.app));
  const TextScreen* t = topic_screen();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(24, 2, 7), " help ");
  EXPECT_EQ(t->attr_at(24, 2), qattr::TDESK);
  EXPECT_EQ(t->attr_at(24, 3), qattr::DESKR);
  EXPECT_EQ(t->attr_at(24, 6), qattr::DESKR);
  EXPECT_EQ(t->attr_at(24, 7), qattr::TDESK);
}

// The prompt's keys: what leaves, what submits, what edits again.
TEST_F(QueryTurn, PromptKeys) {
  const struct {
    const char* name;
    std::vector<std::string> keys;
    bool left;
    const char* lastask;
  } cases[] = {
      {"Esc leaves with text", {"h", "e", "Esc"}, true, "he"},
      {"Enter on nothing leaves", {"Space", "Enter"}, true, ""},
      {"up arrow submits", {"h", "e", "l", "p", "Up", "Esc"}, false, "help"},
      {"F2 at the first prompt recalls nothing", {"x", "F2", "Enter"}, true, ""},
      {"Alt+I recalls too", {"x", "M-i", "h", "e", "l", "p", "Enter", "Esc"}, false, "help"},
      {"F1 shows help and keeps the text",
       {"h", "e", "l", "F1", "?", "p", "Enter", "Esc"}, false, "help"},
      {"Alt+H shows help", {"h", "M-h", "?", "Esc"}, true, "h"},
  };
  for (const auto& c : cases) {
    QueryRig fresh;
    fresh.database(content);
    // One key a tick, so that the help window's flush finds none typed ahead.
    std::int64_t at = fresh.machine.clock.now;
    for (const auto& k : c.keys) fresh.keys().key_at(++at, k);
    EXPECT_EQ(askturn(fresh.app), c.left) << c.name;
    EXPECT_EQ(fresh.app.query.lastask, c.lastask) << c.name;
    EXPECT_EQ(fresh.keys().pending(), 0u) << c.name;
  }
}

TEST_F(QueryTurn, HelpWindowOverThePrompt) {
  open();
  for (const char* k : {"h", "e"}) rig.keys().key(k);
  rig.keys().key("F1");
  rig.keys().key_at(rig.machine.clock.now + 1, "?");  // closes the help window
  rig.keys().key_at(rig.machine.clock.now + 2, "Esc");
  askturn(rig.app);
  const auto& w = rig.display.waits;
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[3].text(7, 33, 47), "Type a question");
  // After the window the prompt comes back as it was, the text kept.
  EXPECT_EQ(w[4].cells, w[2].cells);
  EXPECT_EQ(w[4].cursor_col, 4);
  EXPECT_TRUE(w[4].cursor_visible);
}

TEST_F(QueryTurn, RecallAfterAQuestion) {
  open();
  rig.keys().type("help\r\x1b");
  EXPECT_FALSE(askturn(rig.app));
  rig.keys().key("F2");
  rig.keys().key("Esc");
  EXPECT_TRUE(askturn(rig.app));
  EXPECT_EQ(rig.display.waits.back().text(24, 2, 6), "help_");
}

TEST_F(QueryTurn, CtrlF6SubmitsAndMasksLaterEdits) {
  open();
  rig.keys().type("help");
  rig.keys().key("C-F6");
  rig.keys().key("Esc");  // leaves the topic
  EXPECT_FALSE(askturn(rig.app));
  ASSERT_NE(topic_screen(), nullptr);
  rig.keys().type("ab\x1b");
  EXPECT_TRUE(askturn(rig.app));
  EXPECT_EQ(rig.display.waits.back().text(24, 2, 5), "!!__");
  EXPECT_EQ(rig.app.query.lastask, "ab");
}

TEST_F(QueryTurn, MainCycleRunsUntilTheUserLeaves) {
  open();
  TextScreen& s = rig.app.kit.screen;
  std::ranges::fill(s.cells, make_cell('.', 7));  // the screen as found
  rig.keys().type("print file\r");
  rig.keys().key("Esc");  // back from the topic to the prompt
  rig.keys().type("\x1b");  // leaves
  maincycle(rig.app);
  EXPECT_EQ(rig.app.kit.stack.depth, 1);  // the screen found at start stays saved for the end
  EXPECT_NE(topic_screen(), nullptr);
  // The second prompt is a fresh query screen with an empty field.
  EXPECT_EQ(rig.display.waits.back().text(24, 2, 79), std::string(78, '_'));
  EXPECT_EQ(rig.display.waits.back().char_at(1, 1), 213);
  popscr(rig.app.kit.stack, s, rig.machine.speaker, 0);
  EXPECT_EQ(s.cells[0], make_cell('.', 7));
  EXPECT_EQ(s.cells[kCells - 1], make_cell('.', 7));
}

// A hundred times: a question, a link to level 2, a link from there that
// leads nowhere. Each dead link gives back every screen its levels saved,
// so afterwards a help window still closes and Esc still counts the
// levels right.
TEST_F(QueryTurn, DeadLinksFromLevelTwoLeaveNoScreensBehind) {
  content.lines = {"See |print file|", "|nowhere| leads nowhere", "Help text"};
  content.phrases[1] = {phrase("HELP", 1, 1)};
  content.phrases[2] = {phrase("PRINT FILE", 2, 1)};
  content.phrases[4].clear();
  open();
  for (int trip = 0; trip < 100; ++trip) {
    rig.keys().type("help\r");
    rig.keys().key("Enter");  // level 2
    rig.keys().key("Enter");  // "nowhere": back to the prompt
  }
  rig.keys().type("help\r");
  rig.keys().key("Enter");         // level 2 once more
  rig.keys().key("F1");  // the help window over it (which discards keys typed ahead)...
  rig.keys().key_at(5001, "x");      // ...closed again
  rig.keys().key_at(5002, "Esc");   // level 1
  rig.keys().key_at(5003, "Esc");   // the prompt
  rig.keys().key_at(5004, "Esc");   // leaves
  maincycle(rig.app);
  EXPECT_EQ(rig.app.kit.stack.depth, 1);

  const auto& w = rig.display.waits;
  ASSERT_GE(w.size(), 5u);
  // Level 2 before the help window, the help window, level 2 after it,
  // level 1 after Esc, then the prompt.
  const TextScreen& level2 = w[w.size() - 5];
  EXPECT_NE(level2.text(22).find(" Level 2 "), std::string::npos);
  EXPECT_NE(w[w.size() - 4].cells, level2.cells);
  EXPECT_EQ(w[w.size() - 3].cells, level2.cells);
  EXPECT_NE(w[w.size() - 2].text(22).find(" Level 1 "), std::string::npos);
  EXPECT_NE(w[w.size() - 2].text(1).find("Topic: HELP"), std::string::npos);
}

TEST_F(QueryTurn, MainCycleSavesTheScreenWithTheFallingSweep) {
  open();
  rig.app.config.settings.SOUND = -1;
  rig.keys().key("Esc");
  maincycle(rig.app);
  const auto& tones = rig.machine.speaker.tones;
  ASSERT_EQ(tones.size(), 15u);
  EXPECT_EQ(tones.front().hertz, 3785);
  EXPECT_EQ(tones.back().hertz, 845);
}

}  // namespace
}  // namespace zem
