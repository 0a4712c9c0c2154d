// Inputs found by fuzzing that once crashed or read out of range, kept as
// plain cases: each must now give the sound result.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scripted.h"
#include "query/db_writer.h"
#include "query/phrase_index.h"
#include "screen/editor.h"
#include "screen/screen_kit.h"

namespace zem {
namespace {

// The line editor with its field partly or wholly off the screen: the
// cells on the screen get the field, the others are left alone.
TEST(Robustness, EditorFieldOffTheScreen) {
  struct Case {
    int row, col, width;
    int first_cell, last_cell;  // the cells on the screen the field covers (-1: none)
  };
  const Case cases[] = {
      {0, 1, 10, -1, -1},     // a whole row above the screen
      {0, 75, 10, 0, 3},      // runs from above onto the first row
      {-3, 1, 10, -1, -1},    // far above
      {25, 75, 10, 1994, 1999},  // runs off the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " col " << c.col);
    ScriptedPlatform machine;
    ScreenKit kit;
    std::ranges::fill(kit.screen.cells, make_cell('.', 7));
    machine.keyboard.type("ab\r");
    const EditResult e = myedit(machine.platform(), kit, c.row, c.col, 15, 1, "xy", c.width, '_', 0);
    EXPECT_EQ(e.text, "xyab");
    EXPECT_EQ(e.code, kEditEnter);
    for (int i = 0; i < kCells; ++i) {
      const bool covered = c.first_cell >= 0 && i >= c.first_cell && i <= c.last_cell;
      const auto ch = static_cast<char>(kit.screen.cells[static_cast<std::size_t>(i)] & 0xFF);
      if (!covered) EXPECT_EQ(ch, '.') << "cell " << i;
      else EXPECT_NE(ch, '.') << "cell " << i;
    }
  }
}

// Empty texts (a view with no data at all) make records of blanks.
TEST(Robustness, EmptyKeysMakeBlankRecords) {
  const std::string blanks(kKeyTextLength, ' ');
  const KeyRec key = make_keyrec(std::string_view{}, TopicRef{5, 2});
  EXPECT_EQ(std::string(key.bytes.begin(), key.bytes.begin() + kKeyTextLength), blanks);
  EXPECT_EQ(key.topic().first_line, 5);
  EXPECT_EQ(key.topic().line_count, 2);
  const KeyRec syn = make_synonym(std::string_view{}, std::string_view{});
  EXPECT_EQ(std::string(syn.bytes.begin(), syn.bytes.begin() + kKeyTextLength), blanks);
}

// An empty word has no bytes to read: its value must not depend on where
// (or whether) its text is stored.
TEST(Robustness, EmptyPieceHasOneValue) {
  const std::string empty;
  EXPECT_EQ(piece_value(std::string_view{}), piece_value(empty));
  EXPECT_NE(piece_value(std::string_view{}), piece_value("A"));
}

}  // namespace
}  // namespace zem
