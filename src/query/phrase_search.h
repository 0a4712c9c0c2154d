// The combination search: the kept words of a question tried against the
// phrase indexes, largest phrases first. Every combination of four kept
// words (increasing slot numbers, lexicographic) in its 24 orders against
// the four-word index, then threes in 6 orders, pairs in 2, single words.
// The first candidate the binary search finds wins. It decides only:
// opening the found topic is the caller's business.
#pragma once

#include <functional>
#include <span>

#include "query/database.h"
#include "query/phrase_index.h"
#include "query/query_state.h"
#include "query/search.h"

namespace zem {

// Called before each combination is searched, with its word slots (1-based).
using ShowCombination = std::function<void(std::span<const int> slots)>;

// True on a hit: search.keyfile, keybuf and keytext describe the found
// record (its topic is search.keybuf.topic()). Candidates that the index
// proves absent are not searched; every other one is searched exactly.
bool find_phrase(SearchState& search, const Database& db, const PhraseIndex& index,
                 const QueryState& query, const ShowCombination& show = {});

// The single-phrase lookup of a text (the default phrase, a followed link):
// one candidate, the index chosen by its spaces, the exact search.
bool find_single(SearchState& search, const Database& db, const std::string& phrase);

}  // namespace zem
