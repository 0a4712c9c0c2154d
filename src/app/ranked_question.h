// A question for the prompt and for --ask alike: the engine's decision on
// the App's base and settings; under SEARCH=1 the kept words found also by
// their forms and typing slips, and the input line as understood (each
// word found by its form or as a slip shown in its vocabulary form).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/app.h"
#include "query/decide.h"
#include "query/lexicon.h"
#include "query/ranked_search.h"

namespace zem {

// The lexicon of the open database, built on first use.
Lexicon& lexicon(App& app);

// Fills the kept words from askwork, resolving unknown words by the lexicon.
void keep_words_ranked(App& app);

// Ranks the topics the kept words reach by their phrases alone.
Ranking rank_kept(App& app);

// The question engine's decision on the normalised question (decide.h).
Decision decide(App& app, const ShowCombination& show = {});

// The normalised question with each word found by its form or as a slip
// replaced by its vocabulary form, cut to `width`; and where each kept word
// now stands, with the text it shows.
struct UnderstoodLine {
  std::string text;
  std::array<std::int16_t, QueryState::kMaxWords + 1> col{};  // [1..wordn], offset from the line's start
  std::array<std::string, QueryState::kMaxWords + 1> word;      // [1..wordn]
};
UnderstoodLine understood_line(const QueryState& query, std::size_t width);

}  // namespace zem
