// The keys the question prompt acts on itself, with either kind of keys: F2
// or Alt+I brings back the question asked last, F1 or Alt+H shows the help
// window; the line editor ends with them and the prompt edits again.
#pragma once

#include <span>

#include "app/app.h"
#include "platform/key.h"

namespace zem {

// Acts on the code an edit ended with; false when the code asks nothing of
// the prompt (the edit is done).
bool prompt_key(App& app, int code);
// The keys today's line editor ends with: those above, and Ctrl+F6, which
// switches masked display on for the next edit.
std::span<const Key> prompt_ending_keys();

}  // namespace zem
