// Normalisation and the word filter; see word_filter.h.
#include "query/word_filter.h"

#include "text/text_utils.h"

namespace zem {

std::string clean_word(std::string word) {
  // The period goes first, so a lone "." is already empty at the second test and front() is not
  // called on it. One mark is cut at each end: "..A" becomes ".A".
  if (!word.empty() && word.back() == '.') word.pop_back();
  if (!word.empty() && (word.front() == '.' || word.front() == '\'')) word.erase(0, 1);
  return word;
}

std::string typed_form(std::string_view word) {
  std::string w;
  for (const char c : word)
    if (PUNCT.find(c) == std::string_view::npos) w += c;
  return clean_word(std::move(w));
}

void normalise(QueryState& q) {
  stripchr(q.askline, PUNCT);
  // The count squeeze returns is the length to keep; askline is cut to it before askwork is made
  // from it.
  const int n = squeeze(q.askline, " ");
  q.askline.resize(static_cast<std::size_t>(n));
  q.askwork = upcase(trimall(q.askline));
}

namespace {

// Blanks that trimall removed at the front of askline: askwork's positions
// stand that much further right in askline.
std::size_t leading_blanks(const std::string& t) {
  std::size_t k = 0;
  while (k < t.size() && (t[k] == ' ' || t[k] == '\0')) ++k;
  return k;
}

// The replacement half of a synonym record, without trailing spaces.
std::string replacement(const KeyRec& rec) {
  // The scan stops where the half begins, so an all-blank replacement gives an empty string.
  std::size_t end = kKeyTextLength;
  while (end > kSynonymPartLength && rec.bytes[end - 1] == ' ') --end;
  return {reinterpret_cast<const char*>(rec.bytes.data()) + kSynonymPartLength, end - kSynonymPartLength};
}

}  // namespace

void filter_words(QueryState& q, SearchState& search, const Database& db, const UnknownWord& unknown) {
  q.wordn = 0;
  const std::size_t shift = leading_blanks(q.askline);
  for (int w = 1; q.wordn < QueryState::kMaxWords; ++w) {
    const WordAt at = wordat(q.askwork, " ", w);
    if (at.k <= 0) break;
    const auto p = static_cast<std::size_t>(at.p);
    const auto n = static_cast<std::size_t>(at.k);
    std::string x = clean_word(trimall(std::string_view(q.askwork).substr(p - 1, n)));
    // A lone "." or "'" cleans to nothing: it is no word, and would
    // otherwise match a blank record of a damaged vocabulary.
    if (x.empty()) continue;

    bool synonym = false;
    if (db.reccount[kSynonyms] > 0) {
      synonym = synfind(search, db, x);
      if (synonym) x = replacement(search.keybuf);
    }
    WordHow how = WordHow::kExact;
    if (!keyfind(search, db, x, kWordList)) {
      std::optional<WordMatch> match;
      if (!synonym && unknown) match = unknown(x);
      if (!match) continue;
      x = std::move(match->word);
      how = match->how;
    }

    const auto slot = static_cast<std::size_t>(++q.wordn);
    q.wordtab[slot] = x;
    q.wordhow[slot] = how;
    q.wordtxt[slot] = q.askline.substr(p - 1 + shift, n);
    q.wordcol[slot] = static_cast<std::int16_t>(1 + p + shift);
  }
}

}  // namespace zem
