// The word rules of the full-text index, applied alike to a topic's text
// when zemc writes the index and to a question when zem ranks topics by it,
// so that both meet on the same terms. A text is cut into words of letters
// and digits (bytes above 127 count as letters: code page 437's accented
// ones), upper-cased, each word replaced by the base's synonym, common
// words of questions dropped, and plural forms folded onto the singular
// (DIRECTORIES -> DIRECTORY, PROCESSES -> PROCESS, FILES -> FILE). Only
// plurals are folded: a full stemmer joins words that manual pages keep
// apart (SYMBOLIC and SYMBOL, LOGGED and LOG).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/string_hash.h"

namespace zem {

struct Database;

// Longer words are no terms (they are never typed).
inline constexpr std::size_t kMaxTermLength = 40;

// Whether a byte belongs to a word: a letter, a digit, or any byte above
// 127 (code page 437's accented letters).
constexpr bool is_word_byte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 128;
}

// Whether an upper-case word is one of the common words dropped from both
// sides ("HOW", "THE", "MY", ...). Words that name commands (AT, WHICH,
// WHO, TIME) are not among them.
bool is_stop_word(std::string_view upper);

// An upper-case word with a plural ending folded onto its singular.
std::string fold_plural(std::string_view upper);

class WordRules {
 public:
  WordRules() = default;
  // word -> replacement, as the base's synonym list holds them.
  explicit WordRules(const std::vector<std::pair<std::string, std::string>>& synonyms);
  // The synonym list (file 6) of an open base.
  static WordRules of(const Database& db);

  // Appends the terms of `text` to `out`, in the order they stand.
  void terms(std::string_view text, std::vector<std::string>& out) const;
  std::vector<std::string> terms(std::string_view text) const;
  // Hands each term of `text` to `take`, in the order they stand, without
  // making a string of it: the view lasts until `take` returns. For the
  // index writer, which cuts every line of a base.
  using TermSink = std::function<void(std::string_view)>;
  void each_term(std::string_view text, const TermSink& take) const;
  // Hands each word the synonym list replaces (upper case) to `take`:
  // with the word's own terms, the only words whose terms may differ
  // from their spelling beyond a plural ending.
  void each_replaced(const TermSink& take) const;

 private:
  void word_terms(std::string_view upper, const TermSink& take) const;
  std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> synonyms_;  // upper case both
};

}  // namespace zem
