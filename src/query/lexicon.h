// What the ranked search knows about the words of a help base: every
// vocabulary word with the number of phrases that hold it (rare words
// tell more), the stems of the vocabulary and of the synonyms' words, and
// what recognises typing slips. zemc writes all of it into the base's
// text index, where it is read in place; a base whose index lacks it (or
// that has none) gets the same tables built once, at the first question
// that needs them (query/lexicon_table.h).
//
// A word of a question that is neither a synonym nor a vocabulary word is
// resolved here: first by its stem (MAKING -> MAKE), then, for words of
// kShortestSlip bytes or more, as a slip of one edit (DELTE -> DELETE) when
// all the words that close belong to one stem group, or when the text
// index shows one group's words in kSlipDominance times the topics of any
// other's (one_edit.h). A word the topics themselves
// use is no slip, however close it is to a vocabulary word: MOST is not
// HOST, LOWER is not POWER. The topic text is the dictionary at hand: the
// terms of the base's text index where it has one, else the words of the
// topics read once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "query/database.h"
#include "query/lexicon_table.h"
#include "query/one_edit.h"
#include "query/query_state.h"
#include "query/stemmer.h"
#include "query/text_index.h"
#include "text/string_hash.h"

namespace zem {

class Lexicon {
 public:
  // The tables of `text` when it holds them, else built from the
  // vocabulary (file 5), the synonym list (file 6) and the phrase indexes
  // (files 1..4); without a text index, also the words of the topics the
  // phrases lead to (file 7). `text` must outlive the lexicon.
  explicit Lexicon(const Database& db, const TextIndex* text = nullptr);
  // The table reads the bytes it was made from in place.
  Lexicon(const Lexicon&) = delete;
  Lexicon& operator=(const Lexicon&) = delete;

  // The vocabulary word an unknown word stands for, if any.
  std::optional<WordMatch> resolve(std::string_view word);

  // How many phrases of the four indexes hold `word` (0 for a word that no
  // phrase holds); `phrases` is the number of phrases in all.
  std::uint32_t phrases_with(std::string_view word) const;
  std::uint32_t phrases() const { return table_.phrases(); }
  std::size_t words() const { return table_.words(); }

 private:
  using Id = std::uint32_t;
  void read_text(const Database& db, const std::vector<TopicRef>& phrase_topics);
  bool in_text(std::string_view word) const;
  // Of several candidate words, the one most phrases hold (then the
  // shorter, then the first in sort order); kNone when none is a word.
  Id best(const std::vector<Id>& ids) const;
  // Of the stem groups of words one slip from a word, the one whose words
  // the topics use far more than the others'; kNone when none is.
  Id dominant_group(const std::vector<Id>& close) const;

  Stemmer stemmer_;
  std::string built_;  // the tables, when the index has none
  LexiconTable table_;
  // Every word of letters in the topics' text, upper-cased (without a
  // text index).
  std::unordered_set<std::string, StringHash, std::equal_to<>> text_words_;
  const TextIndex* text_ = nullptr;
};

}  // namespace zem
