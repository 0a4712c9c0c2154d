// The full-text ranking: a question's terms, with what the thesaurus says
// its everyday words mean, scored against every topic of the text index by
// BM25F (the weights are in rank_tuning.h). A term found in a topic's name
// counts most, then in its phrases and naming line, then in its first
// paragraph, then anywhere else; a term held by few topics counts more
// than a common one; a thesaurus expansion counts less than a typed word,
// and never more than the rarest word it stands for: an expansion of a
// word nearly every topic has (PRINT -> WRITE) tells as little as that
// word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "query/rank_tuning.h"
#include "query/text_index.h"
#include "query/word_rules.h"

namespace zem {

struct QueryTerm {
  std::string term;
  double weight = 1;  // 1 for a word of the question, less for an expansion
  // For an expansion, the question's words it stands for (as the
  // thesaurus entry has them, separated by spaces): it never says more
  // about a topic than they would.
  std::string from;
};

// The terms of a question (each once), then the expansions of every run of
// them the thesaurus holds, each once and never one the question has.
std::vector<QueryTerm> question_terms(const TextIndex& index, const WordRules& rules, std::string_view question,
                                      const RankTuning& tuning = {});

// The term a word of a question stands for when the index holds no term of
// it but one slip away holds one term only, or one in at least
// kSlipDominance times the topics of any other such term (one_edit.h):
// PERMISION is PERMISSION. A word one or two topics hold is taken so too
// when that term is held in kSlipDominance squared times as many (PASWORD, a slip of some page, is
// PASSWORD). The lexicon knows only the words of the phrases; the text,
// many more. Empty when none stands out, or the word is short or makes
// other than one term.
std::string text_slip(const TextIndex& index, const WordRules& rules, std::string_view word);

struct TextScore {
  std::uint32_t topic = 0;  // its number in the index
  double score = 0;
};

// The topics any term reaches, best first (ties by topic number), at most
// `most` of them.
std::vector<TextScore> rank_text(const TextIndex& index, const std::vector<QueryTerm>& terms,
                                 const RankTuning& tuning = {}, std::size_t most = 50);

// What each term of a question tells of a text that holds it (its weight
// times how rare it is, as the ranking counts it), and all the typed
// words together: the measure of how much of the question a short text
// says.
struct TermWeights {
  std::vector<double> each;  // by term, in the order of the terms
  double typed = 0;
};
TermWeights term_weights(const TextIndex& index, const std::vector<QueryTerm>& terms);

// The share of the question (0 .. 1) said by a text holding terms that
// tell `said` together.
inline double share_said(const TermWeights& weights, double said) {
  if (weights.typed <= 0) return 0;
  return said < weights.typed ? said / weights.typed : 1;
}

// Raises the ranked topics by how much of the question their one-line
// summary (the snippet: a manual page's NAME line) says, the typed words
// weighted by how rare they are, and sorts them again. The summary is
// where a page says what it is for in a few words; the ranking by text
// alone lets many mentions deep in a long page count nearly as much.
// Only a topic with a title of its own (an imported one: du(1)) has a
// summary written for it; a written topic's snippet is its first line,
// which may hold a question's word by chance.
// `weights` are the terms' (term_weights).
void favour_summaries(const TextIndex& index, const WordRules& rules, const std::vector<QueryTerm>& terms,
                      const TermWeights& weights, std::vector<TextScore>& ranked, const RankTuning& tuning = {});

}  // namespace zem
