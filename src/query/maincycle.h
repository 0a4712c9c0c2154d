// The main cycle and the query turn: prompt, normalisation, word filter and
// the combination search, largest phrases first.
#pragma once

#include "query/app.h"

namespace zem {

// Runs until the user leaves the prompt.
void maincycle(App& app);
// One query turn; true when the user left the program.
bool askturn(App& app);
// Chooses keyfile 1..4 by the spaces in candtab[1].
void pickfile(SearchState& search);

}  // namespace zem
