// The screen's height; see screen_kit.h.
#include "screen/screen_kit.h"

#include <algorithm>

#include "screen/input_line.h"

namespace zem {

// Rebuilds the cells for a new height by copying the part above the input box and the box
// separately, then shifts the cursor and enlarges the work array, which never shrinks.
void set_rows(ScreenKit& kit, int rows) {
  TextScreen& s = kit.screen;
  rows = std::max(rows, kInputBoxRows);
  const int before = s.rows();
  if (rows != before) {
    const auto cols = static_cast<std::ptrdiff_t>(kCols);
    std::vector<Cell> cells(static_cast<std::size_t>(rows * kCols));
    // From 25 rows to 20, 17 stay at the top and old rows 18 to 22 are dropped.
    const int top = std::min(before, rows) - kInputBoxRows;  // rows kept from the top
    std::copy_n(s.cells.begin(), top * cols, cells.begin());
    std::copy(s.cells.end() - kInputBoxRows * cols, s.cells.end(), cells.end() - kInputBoxRows * cols);
    s.cells = std::move(cells);
    if (s.cursor_row > before - kInputBoxRows) s.cursor_row += rows - before;
  }
  const std::size_t work = static_cast<std::size_t>(rows * kCols) + 1;
  if (kit.cellbuf.size() < work) kit.cellbuf.resize(work);
}

}  // namespace zem
