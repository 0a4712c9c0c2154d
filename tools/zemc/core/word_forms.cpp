// Forms of one word in a vocabulary; see word_forms.h.
#include "word_forms.h"

#include <algorithm>
#include <map>

#include "query/stemmer.h"

namespace zemc {

// Groups the distinct words of the vocabulary by stem and reports a group of two or more when one
// of them stands in a phrase, unless all are whole phrases by themselves. The result comes in the
// order of the stems, not of the vocabulary.
std::vector<FormsOfOneWord> forms_of_one_word(const std::vector<std::string>& words,
                                              const std::function<bool(const std::string&)>& in_phrase,
                                              const std::function<bool(const std::string&)>& whole_phrase) {
  zem::Stemmer stemmer;
  std::map<std::string, std::vector<std::string>> by_stem;  // in vocabulary order
  for (const auto& word : words) {
    auto& forms = by_stem[stemmer.stem(word)];
    if (std::find(forms.begin(), forms.end(), word) == forms.end()) forms.push_back(word);
  }
  std::vector<FormsOfOneWord> found;
  for (const auto& [stem, forms] : by_stem) {
    if (forms.size() < 2) continue;
    if (std::all_of(forms.begin(), forms.end(), whole_phrase)) continue;
    // The first form in vocabulary order is taken: when FILE and FILES both stand in phrases, FILE
    // is held and FILES goes to the others.
    const auto held = std::find_if(forms.begin(), forms.end(), in_phrase);
    if (held == forms.end()) continue;
    FormsOfOneWord f{*held, {}};
    for (const auto& w : forms)
      if (w != *held) f.others.push_back(w);
    found.push_back(std::move(f));
  }
  return found;
}

}  // namespace zemc
