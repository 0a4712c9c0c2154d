// Description words and phrases; see man_words.h.
#include "man_words.h"

#include <algorithm>

#include "query/word_filter.h"
#include "text/text_utils.h"
#include "core/source.h"

namespace zemc {

namespace {

// Sorted, for the binary search.
constexpr std::string_view kStopWords[] = {
    "A",     "ABOUT", "ALL",   "ALSO",  "AN",    "AND",   "ANY",   "ARE",   "AS",    "AT",    "BE",
    "BEING", "BETWEEN", "BOTH", "BY",   "E.G",   "EACH",  "ETC",   "FOR",   "FROM",  "HOW",   "I.E",
    "IF",    "IN",    "INTO",  "IS",    "IT",    "ITS",   "MAY",   "OF",    "ON",    "ONTO",  "OR",
    "OTHER", "OTHERWISE", "SO", "SOME",  "SUCH",  "THAN",  "THAT",  "THE",   "THEIR", "THEM",  "THEN",
    "THERE", "THESE", "THEY",  "THIS",  "THOSE", "THROUGH", "TO",   "UPON",  "USING", "VIA",   "WHEN",
    "WHERE", "WHETHER", "WHICH", "WHILE", "WHO",  "WITH",  "WITHIN",
};
// is_stop_word searches by halves and needs this order; a word added out of place stops the build.
static_assert(std::is_sorted(std::begin(kStopWords), std::end(kStopWords)));

// Characters that hold a word together; any other splits it.
bool word_char(char c) {
  // isalnum is undefined for negative values, which a plain char from 0x80 up may have. Those
  // bytes count as part of a word, so accented letters do not split it.
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || u >= 0x80 || c == '-' || c == '_' || c == '.' || c == '\'' || c == '+' || c == '@';
}

}  // namespace

bool is_stop_word(std::string_view upper_word) {
  return std::binary_search(std::begin(kStopWords), std::end(kStopWords), upper_word);
}

bool typeable(std::string_view w) {
  // Comparing with the question filter's own output keeps this test in step with what a question
  // can hold.
  return !w.empty() && w.find(' ') == std::string_view::npos && zem::typed_form(w) == w;
}

std::vector<std::string> content_words(std::string_view description) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < description.size()) {
    while (i < description.size() && !word_char(description[i])) ++i;
    std::size_t j = i;
    while (j < description.size() && word_char(description[j])) ++j;
    auto w = description.substr(i, j - i);
    i = j;
    // Sentence punctuation and quotes around a word are no part of it.
    while (!w.empty() && (w.front() == '.' || w.front() == '\'' || w.front() == '-')) w.remove_prefix(1);
    while (!w.empty() && (w.back() == '.' || w.back() == '\'' || w.back() == '-')) w.remove_suffix(1);
    const auto upper = zem::upcase(w);
    // The trimming turns "e.g." into "e.g", which is why the stop list has E.G without its last
    // period. A run of dashes alone ends up empty and is skipped here.
    if (upper.empty() || upper.size() > kMaxPhraseBytes || !typeable(upper) || is_stop_word(upper)) continue;
    if (std::find(out.begin(), out.end(), upper) == out.end()) out.push_back(upper);
  }
  return out;
}

std::vector<std::string> description_phrases(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  const auto most = std::min<std::size_t>(words.size(), kMaxPhraseWords);
  // Longest first: the words A B C give "A B C", then "A B". A single word is kept only when it is
  // all there is, since n then equals most. With no words the loop does not run.
  for (std::size_t n = most; n >= 1; --n) {
    if (n < most && n < 2) break;  // the leading single word alone says too little
    std::string p;
    for (std::size_t k = 0; k < n; ++k) p += (k ? " " : "") + words[k];
    // A phrase that is too long is left out, but the shorter ones are still tried.
    if (p.size() <= kMaxPhraseBytes) out.push_back(std::move(p));
  }
  return out;
}

NamePhrase name_phrase(std::string_view name) {
  if (name.empty()) return {{}, "an empty name"};
  if (name.size() > kMaxPhraseBytes)
    return {{}, "longer than the " + std::to_string(kMaxPhraseBytes) + " bytes of a phrase"};
  // These checks come before typeable() because they can name the exact reason; its refusal gives
  // only a general one.
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == ' ') return {{}, "it holds a blank or a control character"};
    if (c == '|') return {{}, "it holds a bar, which would open a link"};
  }
  if (!typeable(name)) return {{}, "a question cannot hold it (punctuation the question filter removes)"};
  return {zem::upcase(name), {}};
}

}  // namespace zemc
