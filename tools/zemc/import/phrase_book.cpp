// Phrase ownership and word forms; see phrase_book.h.
#include "phrase_book.h"

#include <algorithm>

#include "man_words.h"
#include "query/database.h"

namespace zemc {

std::vector<std::string> phrase_words(const std::string& phrase) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // With <= an empty phrase gives one empty word, and a blank at the end gives an empty last word;
  // can_claim refuses both by that word.
  while (start <= phrase.size()) {
    auto end = phrase.find(' ', start);
    if (end == std::string::npos) end = phrase.size();
    out.push_back(phrase.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void PhraseBook::add_word(const std::string& w) {
  if (!vocabulary_.insert(w).second) return;
  // emplace leaves an existing entry alone, so the first form recorded for a stem stays the one
  // kept.
  form_of_stem_.emplace(stemmer_.stem(w), w);
}

void PhraseBook::preload(const std::string& phrase, int owner) {
  if (!owner_.emplace(phrase, owner).second) return;
  const auto words = phrase_words(phrase);
  // Preloaded phrases are not checked for length, and count_ has slots only for 0 to 4 words.
  if (words.size() < count_.size()) ++count_[words.size()];
  for (const auto& w : words) add_word(w);
}

void PhraseBook::settle_forms(const std::map<std::string, int>& counts) {
  std::map<std::string, std::pair<int, std::string>> best;  // stem -> count, form
  for (const auto& [w, n] : counts) {
    const auto stem = stemmer_.stem(w);
    if (form_of_stem_.contains(stem)) continue;
    // If FILE and FILES share a stem and are counted 5 and 9 times, FILES wins; at 9 each, the
    // shorter FILE does.
    auto [it, fresh] = best.emplace(stem, std::pair{n, w});
    if (!fresh && (n > it->second.first || (n == it->second.first && w.size() < it->second.second.size())))
      it->second = {n, w};
  }
  // The chosen forms do not enter vocabulary_ here; that happens when a phrase holding them is
  // claimed or preloaded.
  for (const auto& [stem, choice] : best) form_of_stem_.emplace(stem, choice.second);
}

void PhraseBook::preload_synonym(const std::string& word) { synonym_words_.insert(word); }

std::optional<int> PhraseBook::owner(const std::string& phrase) const {
  const auto it = owner_.find(phrase);
  if (it == owner_.end()) return std::nullopt;
  return it->second;
}

bool PhraseBook::can_claim(const std::string& phrase, int owner) {
  if (const auto it = owner_.find(phrase); it != owner_.end()) return it->second == owner;
  if (phrase.empty() || phrase.size() > zem::kKeyTextLength) return false;
  const auto words = phrase_words(phrase);
  if (words.size() > 4) return false;
  std::size_t fresh = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto& w = words[i];
    if (w.empty() || !typeable(w)) return false;
    // A word used twice in the phrase adds one vocabulary entry, so only its first use counts as
    // fresh.
    if (vocabulary_.contains(w) || std::find(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i), w) !=
                                       words.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    // Passes when the stem is new or this very form was settled for it; callers can fold() words
    // first to get the kept form.
    if (const auto it = form_of_stem_.find(stemmer_.stem(w)); it != form_of_stem_.end() && it->second != w)
      return false;
    ++fresh;
  }
  const auto limit = static_cast<std::size_t>(zem::kMaxRecords);
  if (count_[words.size()] + 1 > limit || vocabulary_.size() + fresh > limit) {
    // Counts refused calls, not distinct phrases: the same phrase tried twice counts twice.
    ++dropped_full_;
    return false;
  }
  return true;
}

bool PhraseBook::claim(const std::string& phrase, int owner) {
  if (!can_claim(phrase, owner)) return false;
  // can_claim also says yes to a phrase the owner already has; going on would count it again in
  // count_.
  if (owner_.contains(phrase)) return true;
  owner_.emplace(phrase, owner);
  const auto words = phrase_words(phrase);
  ++count_[words.size()];
  for (const auto& w : words) add_word(w);
  return true;
}

std::string PhraseBook::fold(const std::string& w) {
  if (vocabulary_.contains(w)) return w;
  const auto stem = stemmer_.stem(w);
  const auto it = form_of_stem_.find(stem);
  if (it == form_of_stem_.end() || it->second == w) return w;
  // Remembered so that synonyms() can lead this form to the kept one.
  folded_.emplace(w, it->second);
  return it->second;
}

std::vector<std::pair<std::string, std::string>> PhraseBook::synonyms(
    const std::map<std::string, std::string>& preferred) {
  std::vector<std::pair<std::string, std::string>> out;
  auto add = [&](const std::string& word, const std::string& repl) {
    if (vocabulary_.contains(word) || !vocabulary_.contains(repl) || synonym_words_.contains(word)) return;
    if (!typeable(word) || word.size() > zem::kSynonymPartLength || repl.size() > zem::kSynonymPartLength) return;
    synonym_words_.insert(word);
    out.emplace_back(word, repl);
  };
  // The preferred words go first, so their replacement wins over a folded form of the same word.
  // fold() may also add to folded_ here, which the loop after this one then covers.
  for (const auto& [word, repl] : preferred) add(word, fold(repl));
  for (const auto& [form, keep] : folded_) add(form, keep);
  return out;
}

}  // namespace zemc
