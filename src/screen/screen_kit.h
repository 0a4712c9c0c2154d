// The screen kit's state for one run: the cell model, the shared work
// array, the frame set of the window routine, the screen stack and the line
// editor's masked-display flag.
#pragma once

#include "platform/text_screen.h"
#include "screen/screen_stack.h"
#include "screen/video.h"
#include "screen/window.h"

namespace zem {

struct ScreenKit {
  TextScreen screen;
  CellBuf cellbuf{};
  FrameSet frames;
  ScreenStack stack;
  bool masked = false;  // set by an edit entered with key code 99; never cleared
};

}  // namespace zem
