// From the typed question to the kept words: punctuation removed, spaces
// collapsed, an upper-case trimmed copy cut into words; each word cleaned
// of a final period and a leading period or apostrophe, replaced by its
// synonym, and kept when the vocabulary knows it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "query/database.h"
#include "query/query_state.h"
#include "query/search.h"

namespace zem {

// The characters removed from a question, in this order.
inline constexpr std::string_view PUNCT = ",;:?!`\"";

// A word as the filter keeps it: a final period, then a leading period or
// apostrophe, cut off.
std::string clean_word(std::string word);
// What a word typed into a question becomes: PUNCT removed, then cleaned.
// A word is found by a question only where this leaves it as it is.
std::string typed_form(std::string_view word);

// askline without PUNCT, runs of spaces collapsed (one leading and one
// trailing space may remain); askwork its trimmed upper-case copy.
void normalise(QueryState& query);

// What a word that is neither a synonym nor in the vocabulary stands for,
// if anything (the ranked search's word forms and typing slips).
using UnknownWord = std::function<std::optional<WordMatch>(std::string_view word)>;

// Fills wordtab, wordtxt, wordcol, wordhow and wordn from askwork; words
// beyond the 31st kept one are ignored. Without `unknown` such words are
// dropped.
void filter_words(QueryState& query, SearchState& search, const Database& db, const UnknownWord& unknown = {});

}  // namespace zem
