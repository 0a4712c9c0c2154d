// What the ranked search knows about the words of a help base, gathered
// once, at the first question that needs it: every vocabulary word with
// the number of phrases that hold it (rare words tell more), the stems of
// the vocabulary and of the synonyms' words, and (at the first word that
// needs it) the one-edit index that recognises typing slips.
//
// A word of a question that is neither a synonym nor a vocabulary word is
// resolved here: first by its stem (MAKING -> MAKE), then, for words of
// four or more bytes, as a slip of one edit (DELTE -> DELETE) when all the
// words that close belong to one stem group. A word the topics themselves
// use is no slip, however close it is to a vocabulary word: MOST is not
// HOST, LOWER is not POWER. The topic text is the dictionary at hand: the
// terms of the base's text index where it has one, else the words of the
// topics read once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "query/database.h"
#include "query/query_state.h"
#include "query/stemmer.h"
#include "query/text_index.h"
#include "query/typo.h"

namespace zem {

class Lexicon {
 public:
  // Words shorter than this are never taken for typing slips: too many
  // short words are one edit from one another.
  static constexpr std::size_t kMinTypoLength = 4;

  // Reads the vocabulary (file 5), the synonym list (file 6) and the
  // phrase indexes (files 1..4) over their record counts, and, without a
  // text index, the words of the topics they lead to (file 7). `text`
  // must outlive the lexicon.
  explicit Lexicon(const Database& db, const TextIndex* text = nullptr);

  // The vocabulary word an unknown word stands for, if any.
  std::optional<WordMatch> resolve(std::string_view word);

  // How many phrases of the four indexes hold `word` (0 for a word that no
  // phrase holds); `phrases` is the number of phrases in all.
  std::uint32_t phrases_with(std::string_view word) const;
  std::uint32_t phrases() const { return phrases_; }
  std::size_t words() const { return words_.size(); }

 private:
  using Id = std::uint32_t;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using WordIds = std::unordered_map<std::string, Id, Hash, std::equal_to<>>;

  void read_words(const Database& db);
  void read_synonyms(const Database& db);
  void count_phrases(const Database& db);
  void build_stems();
  void read_text(const Database& db);
  // Of several candidate words, the one most phrases hold (then the
  // shorter, then the first in sort order).
  Id best(const std::vector<Id>& ids) const;

  Stemmer stemmer_;
  std::vector<std::string> words_;     // the vocabulary, by id
  WordIds word_id_;
  std::vector<std::uint32_t> counts_;  // phrases holding each word
  std::vector<Id> word_stem_;          // each word's stem group
  std::uint32_t phrases_ = 0;
  // Forms that lead to a vocabulary word: the words themselves and the
  // synonyms whose replacement is a vocabulary word.
  std::vector<std::string> forms_;
  std::vector<Id> form_target_;
  // Stem groups: the stem of every form, with the words its forms lead to.
  std::vector<std::string> stems_;
  WordIds stem_id_;
  std::vector<std::vector<Id>> stem_words_;
  // Built at the first word that may be a slip: a run whose questions hold
  // none never pays for them.
  std::optional<OneEditIndex> near_forms_;
  std::optional<OneEditIndex> near_stems_;
  // The lines of each topic a phrase leads to, [first, end), until the
  // text is read.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> topic_lines_;
  // Every word of letters in the topics' text, upper-cased (without a
  // text index).
  std::unordered_set<std::string, Hash, std::equal_to<>> text_words_;
  const TextIndex* text_ = nullptr;
  bool in_text(std::string_view word) const;
};

}  // namespace zem
