// The word rules; see word_rules.h.
#include "query/word_rules.h"

#include <algorithm>
#include <iterator>
#include <ranges>

#include "query/database.h"
#include "query/search.h"

namespace zem {

namespace {

// Sorted, for a binary search. Words that are also commands or options
// people type (AT, WHICH, WHO, ALL, UP, OUT, NO) stay terms; short forms
// typed without their apostrophe (DONT, WHATS) are stop words too.
constexpr std::string_view kStopWords[] = {
    "A", "ABOUT", "AM", "AN", "AND", "ANY", "ARE", "ARENT", "BE", "BEEN", "BY", "CAN", "CANT",
    "COULD", "DID", "DIDNT", "DO", "DOES", "DOESNT", "DONT", "FOR", "FROM", "HAS", "HAVE", "HOW",
    "I", "IF", "IM", "IN", "INTO", "IS", "ISNT", "IT", "ITS", "IVE", "ME", "MIGHT", "MUST", "MY",
    "NEED", "OF", "ON", "ONTO", "OR", "OUR", "PLEASE", "S", "SHOULD", "SO", "SOME", "T", "THAT",
    "THE", "THEM", "THEN", "THESE", "THIS", "THOSE", "TO", "WANT", "WAS", "WE", "WERE", "WHAT",
    "WHATS", "WHEN", "WHERE", "WHY", "WILL", "WITH", "WONT", "WOULD", "YOU", "YOUR",
};
static_assert(std::is_sorted(std::begin(kStopWords), std::end(kStopWords)));

bool ends_with(std::string_view w, std::string_view end) {
  return w.size() >= end.size() && w.substr(w.size() - end.size()) == end;
}

std::string upper(std::string_view w) {
  std::string u(w);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// The longest stop word: a longer word is none, without a search.
constexpr std::size_t kLongestStopWord = std::ranges::max(kStopWords, {}, &std::string_view::size).size();

// A plural folded onto its singular: the first `keep` bytes of the word,
// then Y when `y`.
struct Fold {
  std::size_t keep;
  bool y = false;
};

Fold plural_fold(std::string_view w) {
  // Short words (LS, PS, SS, BUS, GAS) keep their S.
  if (w.size() < 4 || w.back() != 'S') return {w.size()};
  if (w.size() >= 5 && ends_with(w, "IES")) return {w.size() - 3, true};
  if (ends_with(w, "SSES") || ends_with(w, "XES") || ends_with(w, "SHES") ||
      (ends_with(w, "CHES") && !ends_with(w, "ACHES")))
    return {w.size() - 2};
  if (ends_with(w, "SS") || ends_with(w, "US") || ends_with(w, "IS") || ends_with(w, "IAS")) return {w.size()};
  // ALIASES, STATUSES: the singular ends in S itself.
  if (const auto stem = w.substr(0, w.size() - 2);
      ends_with(w, "ES") && stem.size() >= 4 && (ends_with(stem, "IAS") || ends_with(stem, "US")))
    return {stem.size()};
  return {w.size() - 1};
}

}  // namespace

bool is_stop_word(std::string_view w) {
  return w.size() <= kLongestStopWord && std::binary_search(std::begin(kStopWords), std::end(kStopWords), w);
}

std::string fold_plural(std::string_view w) {
  const Fold f = plural_fold(w);
  std::string out(w.substr(0, f.keep));
  if (f.y) out += 'Y';
  return out;
}

WordRules::WordRules(const std::vector<std::pair<std::string, std::string>>& synonyms) {
  for (const auto& [word, replacement] : synonyms) synonyms_.emplace(upper(word), upper(replacement));
}

WordRules WordRules::of(const Database& db) {
  std::vector<std::pair<std::string, std::string>> list;
  if (const RecordFile* file = db.file(kSynonyms)) {
    for (int r = 1; r <= db.reccount[kSynonyms]; ++r) {
      const KeyRec rec = read_keyrec(*file, r);
      const std::string whole = rec.key_text(kKeyTextLength);
      std::string word = rec.key_text(kSynonymPartLength);
      if (word.empty() || whole.size() <= kSynonymPartLength) continue;
      list.emplace_back(std::move(word), whole.substr(kSynonymPartLength));
    }
  }
  return WordRules(list);
}

void WordRules::word_terms(std::string_view w, const TermSink& take) const {
  if (w.size() > kMaxTermLength) return;
  const auto fold = [&](std::string_view word) {
    const Fold f = plural_fold(word);
    if (!f.y) return take(word.substr(0, f.keep));
    take(std::string(word.substr(0, f.keep)) + 'Y');  // few words end in IES
  };
  if (const auto it = synonyms_.find(w); it != synonyms_.end()) {
    // The replacement is cut by the same rules, but not replaced again.
    const std::string& r = it->second;
    for (std::size_t i = 0; i < r.size();) {
      while (i < r.size() && !is_word_byte(static_cast<unsigned char>(r[i]))) ++i;
      std::size_t j = i;
      while (j < r.size() && is_word_byte(static_cast<unsigned char>(r[j]))) ++j;
      if (j > i && !is_stop_word(std::string_view(r).substr(i, j - i))) fold(std::string_view(r).substr(i, j - i));
      i = j;
    }
    return;
  }
  if (!is_stop_word(w)) fold(w);
}

void WordRules::each_term(std::string_view text, const TermSink& take) const {
  // Only the first bytes of a word are kept: a longer one is no term.
  char w[kMaxTermLength + 1];
  std::size_t length = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    if (is_word_byte(c)) {
      if (length < sizeof w) w[length] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      ++length;
    } else if (length) {
      if (length <= kMaxTermLength) word_terms(std::string_view(w, length), take);
      length = 0;
    }
  }
}

void WordRules::each_replaced(const TermSink& take) const {
  for (const auto& entry : synonyms_) take(entry.first);
}

void WordRules::terms(std::string_view text, std::vector<std::string>& out) const {
  each_term(text, [&out](std::string_view term) { out.emplace_back(term); });
}

std::vector<std::string> WordRules::terms(std::string_view text) const {
  std::vector<std::string> out;
  terms(text, out);
  return out;
}

}  // namespace zem
