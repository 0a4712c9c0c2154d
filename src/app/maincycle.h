// The main cycle and the query turn: the query screen, the prompt, the
// normalisation and word filter, the combination search (each combination
// shown on the input line as it is tried) and the fallback.
#pragma once

#include "app/app.h"
#include "query/permute.h"
#include "query/phrase_index.h"

namespace zem {

// Runs until the user leaves the prompt.
void maincycle(App& app);
// One query turn; true when the user left the program.
bool askturn(App& app);
// The summary of the database's phrase indexes, built on first use.
const PhraseIndex& phrase_index(App& app);

}  // namespace zem
