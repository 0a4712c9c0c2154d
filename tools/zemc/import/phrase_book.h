// The phrases of a base being put together from several importers: who
// owns each phrase, the vocabulary they make, and the one form each word
// keeps. A phrase goes to the first topic that claims it. A word whose
// stem already has another form in the vocabulary is refused, so a base
// never holds FILE and FILES (a question would find other phrases
// depending on the form typed); fold() gives the form to use instead, and
// the other forms become its synonyms.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "query/stemmer.h"

namespace zemc {

class PhraseBook {
 public:
  // Phrases another importer gave out (they are not checked again), and
  // the synonyms it wrote.
  void preload(const std::string& phrase, int owner);
  void preload_synonym(const std::string& word);

  // Chooses the form each new stem keeps before phrases are claimed: the
  // form counted most (the shorter on a tie). Stems the vocabulary has
  // keep their form.
  void settle_forms(const std::map<std::string, int>& counts);

  // Gives the phrase (upper case, words joined by single spaces) to owner.
  // True when the owner has it now; false when another topic has it, a
  // word has another form in the vocabulary, or the base is full.
  bool claim(const std::string& phrase, int owner);
  // True when claim() would give it to owner.
  bool can_claim(const std::string& phrase, int owner);

  // The owner of a phrase, or nothing.
  std::optional<int> owner(const std::string& phrase) const;

  // A word in the form the vocabulary keeps for its stem (the word itself
  // when the stem is new); other forms met are remembered for synonyms().
  std::string fold(const std::string& upper_word);

  // Synonyms leading forms that were folded, and words of `preferred`
  // (word -> replacement), to vocabulary words; none for a word already in
  // the vocabulary or given a synonym before.
  std::vector<std::pair<std::string, std::string>> synonyms(const std::map<std::string, std::string>& preferred);

  std::size_t dropped_full() const { return dropped_full_; }

 private:
  void add_word(const std::string& w);

  zem::Stemmer stemmer_;
  std::unordered_map<std::string, int> owner_;
  std::unordered_set<std::string> vocabulary_;
  std::unordered_map<std::string, std::string> form_of_stem_;
  std::map<std::string, std::string> folded_;  // form met -> form kept
  std::unordered_set<std::string> synonym_words_;
  std::array<std::size_t, 5> count_{};
  std::size_t dropped_full_ = 0;
};

// A phrase's words.
std::vector<std::string> phrase_words(const std::string& phrase);

}  // namespace zemc
