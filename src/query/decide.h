// The question engine: one decision from a normalised question (askline
// and askwork of the query state) to a topic, a short list of choices, or
// nothing. The prompt and --ask both ask it and only show what it decided.
//
// Without the ranked search (SEARCH=0) it is the combination search, probe
// for probe, then the default phrase. With it (SEARCH=1) the kept words
// also come by their forms and typing slips, and a question whose words
// form one phrase entirely opens that phrase's topic at once; otherwise
// the topics the phrases reach are ranked, and where the base has a text
// index that ranking is merged with the ranking of every topic by its
// text. The best opens at once when it clearly leads; else the caller
// offers the choices. A base without a usable text index answers by the
// phrases alone, as it always did.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "query/database.h"
#include "query/phrase_search.h"
#include "query/query_state.h"
#include "query/rank_tuning.h"
#include "query/search.h"

namespace zem {

class Lexicon;
class PhraseIndex;

// At most this many choices are listed.
inline constexpr std::size_t kMaxChoices = 20;

struct Choice {
  TopicRef topic;
  std::string phrase;   // the phrase it opens with (its window's title)
  std::string title;    // as a list names it: du(1), or the phrase
  std::string snippet;  // one line saying what it is (may be empty)
  double score = 0;
};

struct Decision {
  enum class Kind { kNothing, kTopic, kChoices };
  Kind kind = Kind::kNothing;
  std::vector<Choice> choices;  // best first; with kTopic the first is the answer
  bool by_default = false;      // nothing matched and the default phrase answered
  // Set on the first question that found the text index unusable: what is
  // wrong with it (the caller tells the user once).
  std::string index_problem;
};

// Where the base's files are found, for the text index opened at the
// first question that ranks.
struct BaseFiles {
  const DosFiles& files;
  std::string base;  // NAME as its files are looked for
};

Decision decide(const BaseFiles& where, const Database& db, SearchState& search, QueryState& query, bool ranked,
                const ShowCombination& show = {}, const RankTuning& tuning = {});

// The summaries of the phrase indexes and the lexicon of the open base,
// kept in the query state from their first use.
const PhraseIndex& phrase_index(QueryState& query, const Database& db);
Lexicon& lexicon(QueryState& query, const Database& db);

}  // namespace zem
