// Characters typed or pasted whose code page 437 code is a control code
// (§ is 21, ← 27, ♪ 13): they are text wherever text is typed, and never
// the control key of their code, in either set of keys.
#include <gtest/gtest.h>

#include "key_script.h"
#include "screen/editor.h"
#include "screen/prompt_editor.h"
#include "viewer_rig.h"

namespace zem {
namespace {

using testing::from_terminal;
using testing::script;
using testing::ViewerRig;

// Every glyph of a control code, as a terminal sends it, with its code.
const struct Glyph {
  const char* utf8;
  std::uint8_t code;
} kGlyphs[] = {
    {"☺", 1},   {"☻", 2},   {"♥", 3},   {"♦", 4},   {"♣", 5},   {"♠", 6},   {"•", 7},   {"◘", 8},
    {"○", 9},   {"◙", 10},  {"♂", 11},  {"♀", 12},  {"♪", 13},  {"♫", 14},  {"☼", 15},  {"►", 16},
    {"◄", 17},  {"↕", 18},  {"‼", 19},  {"¶", 20},  {"§", 21},  {"▬", 22},  {"↨", 23},  {"↑", 24},
    {"↓", 25},  {"→", 26},  {"←", 27},  {"∟", 28},  {"↔", 29},  {"▲", 30},  {"▼", 31},  {"⌂", 127},
};

std::string around(const Glyph& g) { return std::string("a") + static_cast<char>(g.code) + "b"; }

// Typed between two letters and followed by Enter, the glyph is in the
// line, in the editor of each set of keys.
TEST(TypedGlyphs, GoIntoTheLineOfEitherEditor) {
  for (const Glyph& g : kGlyphs) {
    for (const bool today : {false, true}) {
      ScriptedPlatform m;
      ScreenKit kit;
      from_terminal(m.keyboard, std::string("a") + g.utf8 + "b\r");
      const PromptField field{.width = 20};
      const EditResult r = today ? prompt_edit(m.platform(), kit, field, {}, kEditEnter)
                                 : myedit(m.platform(), kit, 24, 2, 7, 0, {}, 20, ' ', kEditEnter);
      EXPECT_EQ(r.code, kEditEnter) << g.utf8 << " today=" << today;
      EXPECT_EQ(r.text, around(g)) << g.utf8 << " today=" << today;
      EXPECT_EQ(kit.screen.char_at(24, 3), g.code) << g.utf8 << " today=" << today;
      EXPECT_EQ(m.keyboard.pending(), 0u) << g.utf8 << " today=" << today;
    }
  }
}

// In the history search (Ctrl+R) the glyph narrows the search.
TEST(TypedGlyphs, NarrowTheHistorySearch) {
  for (const Glyph& g : kGlyphs) {
    ScriptedPlatform m;
    ScreenKit kit;
    const std::vector<std::string> history = {around(g), "ab"};
    script(m.keyboard, "<C-r>");
    from_terminal(m.keyboard, std::string(g.utf8) + "\r");
    const PromptField field{.width = 20, .history = &history};
    const EditResult r = prompt_edit(m.platform(), kit, field, {}, kEditEnter);
    EXPECT_EQ(r.code, kEditEnter) << g.utf8;
    EXPECT_EQ(r.text, around(g)) << g.utf8;
    EXPECT_EQ(m.keyboard.pending(), 0u) << g.utf8;
  }
}

// On a topic page the glyph neither goes back nor follows nor moves the
// selection; with today's keys `/` looks for it in the text.
TEST(TypedGlyphs, AreNoKeysOnAPageAndAreFoundByTheSearch) {
  for (const Glyph& g : kGlyphs) {
    for (const bool today : {false, true}) {
      ViewerRig rig;
      rig.app.config.settings.KEYS = today ? 1 : 0;
      rig.topicbase({"|one| |two|", "line", "there is " + around(g) + " here"});
      from_terminal(rig.keys(), g.utf8);
      if (!today) rig.keys().key_at(1001, "z");  // closes the help window any typed key shows
      rig.keys().key_at(1002, testing::kEsc);
      rig.open(1, 3);
      const std::string what = std::string(g.utf8) + " today=" + (today ? "1" : "0");
      EXPECT_EQ(rig.keys().pending(), 0u) << what;
      EXPECT_TRUE(rig.app.view.backrq) << what;
      EXPECT_FALSE(rig.app.view.followrq) << what;
      EXPECT_EQ(rig.sellink(), 1) << what;
    }
    ViewerRig find;
    find.app.config.settings.KEYS = 1;
    find.topicbase({"one", "line", "there is " + around(g) + " here"});
    script(find.keys(), "/");
    from_terminal(find.keys(), std::string(g.utf8) + "\r");
    find.keys().key(testing::kEsc);
    find.open(1, 3);
    EXPECT_EQ(find.app.find.term, std::string(1, static_cast<char>(g.code))) << g.utf8;
    EXPECT_EQ(find.app.find.line, 3) << g.utf8;
    EXPECT_EQ(find.app.find.col, 11) << g.utf8;
  }
}

}  // namespace
}  // namespace zem
