// The screen kit's state for one run: the cell model, the shared work
// array, the frame set of the window routine, the screen stack and the line
// editor's masked-display flag.
#pragma once

#include <vector>

#include "platform/text_screen.h"
#include "screen/screen_stack.h"
#include "screen/video.h"
#include "screen/window.h"

namespace zem {

struct ScreenKit {
  TextScreen screen;
  // The work array: a cell more than the tallest screen had (2001 cells for
  // 25 rows), so a window as large as the screen always fits in it.
  std::vector<Cell> cellbuf = std::vector<Cell>(kCells + 1);
  FrameSet frames;
  ScreenStack stack;
  bool masked = false;  // set by an edit entered with key code 99; never cleared
};

// Gives the screen `rows` rows (at least 3): the input box, its last three
// rows, stays at the bottom with the cursor when it stands there, rows
// above it keep their place from the top, and rows a taller screen gains
// are blank (cells 0). The work array grows to match.
void set_rows(ScreenKit& kit, int rows);

}  // namespace zem
