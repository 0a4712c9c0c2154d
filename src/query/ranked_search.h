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
#include "query/query_state.h"
#include "query/search.h"

namespace zem {

// The numbers the ranking is tuned with, on the demo's question set
// (tests/data/demo_questions.txt). Which topic comes first hardly depends
// on the first four there: any length bonus from 0 to 1, share from 0.25
// to 0.75 and stem factor from 0.7 to 1 gave the same answers. The margin
// decides how often the user is asked: 0 never asks (three wrong answers
// whose list would have held the right topic), 0.25 asks for 4 questions
// in 113 (three of them with the first answer wrong and the right one in
// the list), 0.5 for 10 (six of them only confirming the first answer).
struct RankTuning {
  double stem_factor = 0.9;   // a word found by its stem
  double typo_factor = 0.7;   // a word found as a typing slip
  double length_bonus = 0.5;  // per word a phrase has beyond its first
  double further = 0.5;       // share of the next phrase of a topic, then of the one after, ...
  double margin = 0.25;       // the best topic opens when it outscores the next by this share
};

struct RankedTopic {
  TopicRef topic;
  std::string phrase;  // its best phrase: the title it opens with
  double score = 0;
  bool covers_all = false;  // its phrases hold every kept word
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
