// The input line: where the question is typed, inside the box at the foot
// of the query screen, and where messages to the user are shown.
#pragma once

namespace zem {

inline constexpr int kInputRow = 24;
inline constexpr int kInputCol = 2;
inline constexpr int kInputWidth = 78;
inline constexpr int kInputFill = 95;  // "_"

}  // namespace zem
