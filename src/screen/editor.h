// The line editor: one line of text in a fixed-width field, overwrite and
// insert modes, ended by Enter, Esc or an extended key it does not use
// itself (reported to the caller, which binds its own function keys).
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "screen/screen_kit.h"

namespace zem {

// Edit exit codes besides the scan code of an unhandled extended key.
inline constexpr int kEditEsc = -1;
inline constexpr int kEditEnter = 0;
// An edit entered with this code switches masked display on for the run
// (it is the scan code of Ctrl+F6, with which a previous edit ended).
inline constexpr int kEditMasked = 99;

// Edits `text` in the field at (row, col) of `maxlen` characters, drawn in
// myattr(fg, bg). On return: text is the edited text without leading and
// trailing spaces, maxlen its length before trimming, fill 32 when it was
// outside 1..255, keycode -1 (Esc), 0 (Enter) or the ending scan code.
void myedit(Platform& platform, ScreenKit& kit, int row, int col, int fg, int bg, std::string& text,
            int& maxlen, int& fill, int& keycode);

}  // namespace zem
