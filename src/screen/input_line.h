// The input line: where the question is typed, inside the box at the foot
// of the query screen, and where messages to the user are shown.
#pragma once

#include "platform/text_screen.h"

namespace zem {

// The input box: the screen's last three rows, the input line between its
// borders (row 24 of 25).
inline constexpr int kInputBoxRows = 3;
inline int input_row(const TextScreen& screen) { return screen.rows() - 1; }
inline constexpr int kInputCol = 2;
inline constexpr int kInputWidth = 78;
inline constexpr int kInputFill = 95;  // "_"

// What both line editors show: a masked line's character, and the cursor's
// shapes as start and end scan lines (overwriting, inserting, edit done).
inline constexpr char kMaskChar = '!';
inline constexpr int kShapeTop = 7;
inline constexpr int kShapeOverwrite = 7;
inline constexpr int kShapeInsert = 31;
inline constexpr int kShapeDone = 8;

}  // namespace zem
