// The line editor: one line of text in a fixed-width field, overwrite and
// insert modes, ended by Enter, Esc or an extended key it does not use
// itself (reported to the caller, which binds its own function keys).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "screen/screen_kit.h"

namespace zem {

// Edit exit codes besides the scan code of an unhandled extended key.
inline constexpr int kEditEsc = -1;
inline constexpr int kEditEnter = 0;
// The terminal was resized (today's line editor only; see prompt_editor.h).
inline constexpr int kEditResized = -2;
// An edit entered with this code switches masked display on for the run
// (it is the scan code of Ctrl+F6, with which a previous edit ended).
inline constexpr int kEditMasked = scan::kCtrlF6;

struct EditResult {
  std::string text;       // the edited text without leading and trailing spaces
  int length = 0;         // its length before trimming
  int code = kEditEnter;  // kEditEsc, kEditEnter or the ending scan code
};

// Edits `text` in the field at (row, col) of `maxlen` characters, drawn in
// myattr(fg, bg), the rest of the field shown as `fill` (a blank when it is
// outside 1..255). `keycode` is the code the previous edit ended with.
// Console output at the cursor: each byte goes to the cursor's cell, and
// the cursor moves on, into the next row after column 80.
void conout(TextScreen& screen, std::string_view text, std::uint8_t attr);

EditResult myedit(Platform& platform, ScreenKit& kit, int row, int col, int fg, int bg, std::string text,
                  int maxlen, int fill, int keycode);

}  // namespace zem
