// The ranked search: every phrase the kept words of a question can form
// (one to four of them, in any order, against the index of that many
// words, as the combination search tries them) is looked up, and the
// topics found are scored instead of taking the first phrase found.
//
// A phrase scores by the words it covers: a word held by few phrases of
// the help base tells more than a common one (its weight falls with the
// logarithm of the phrases holding it), a word found by its stem or as a
// typing slip counts a little less, and a phrase of several words counts
// more than its words found apart. A topic takes the score of its best
// phrase plus a falling share of each further phrase that reaches it.
//
// The best topic opens at once when it covers every kept word or clearly
// outscores the next one; otherwise the caller offers a short list.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "query/database.h"
#include "query/lexicon.h"
#include "query/phrase_index.h"
#include "query/rank_tuning.h"
#include "query/query_state.h"
#include "query/search.h"

namespace zem {

struct RankedTopic {
  TopicRef topic;
  std::string phrase;  // its best phrase: the title it opens with
  double score = 0;
  bool covers_all = false;  // its phrases hold every kept word
  bool whole = false;       // one of its phrases is every kept word
};

struct Ranking {
  std::vector<RankedTopic> topics;  // best first; ties in the order the combination search meets them
  bool clear = false;               // the first opens without asking
};

// The weight of each kept word, slots 1..wordn.
using WordWeights = std::array<double, QueryState::kMaxWords + 1>;
WordWeights word_weights(const QueryState& query, const Lexicon& lexicon, const RankTuning& tuning = {});

// Looks up every candidate the kept words form; `search` is left as the
// last lookup left it.
Ranking rank_phrases(SearchState& search, const Database& db, const PhraseIndex& index, const QueryState& query,
                     const WordWeights& weights, const RankTuning& tuning = {});

}  // namespace zem
