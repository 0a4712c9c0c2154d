// The line editor of today's keys (setting KEYS=1), as a shell's line
// editor behaves: insert mode first (Ins toggles), Backspace deletes left of
// the cursor and Del under it, Home/Ctrl+A, End/Ctrl+E, Ctrl+B/Ctrl+F,
// Ctrl+Left/Right by word, Ctrl+U to the start, Ctrl+K to the end, Ctrl+W
// the word left; control keys are never typed, but typed text is, the
// glyphs of control codes (§ ← ♪) too. Up and Down walk a
// history (the newest first), Ctrl+R searches it backwards. A mouse click
// in the field puts the cursor there. Extended keys it does not use are
// ignored, except those the caller names, which end the edit.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "screen/editor.h"
#include "screen/screen_kit.h"

namespace zem {

struct PromptField {
  int row = 24;
  int col = 2;
  int width = 78;
  int fg = 7;
  int bg = 0;
  int fill = ' ';
  // The extended keys that end the edit, reported by their scan codes.
  std::span<const Key> ending_keys;
  // Questions asked before, the oldest first; none when empty.
  const std::vector<std::string>* history = nullptr;
  // Where the history search shows what it looks for (a row it may cover
  // for as long as the search lasts), and in what attribute.
  int search_row = 25;
  int search_col = 3;
  int search_attr = 0x07;
};

// Edits `text`; ends with Enter (code kEditEnter), Esc or Ctrl+D on an
// empty line (kEditEsc), an ending key, or a resize of the terminal, when
// resizes are reported (kEditResized). The text comes back without
// spaces at its ends, after a resize as typed (it is edited on). Masked
// display as myedit has it: `keycode` kEditMasked switches it on for the run.
EditResult prompt_edit(Platform& platform, ScreenKit& kit, const PromptField& field, std::string text,
                       int keycode);

}  // namespace zem
