// The input line: where the question is typed, inside the box at the foot
// of the query screen, and where messages to the user are shown.
#pragma once

namespace zem {

inline constexpr int kInputRow = 24;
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
