// Words of a vocabulary that a question takes for forms of one word: they
// share a stem (FILE, FILES). When one of them stands in a phrase, a
// question finds that phrase in one form and not in the other, since the
// ranked search takes an unknown form by its stem but never a known one.
// The checker reports such words and the importers must never write them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zemc {

struct FormsOfOneWord {
  std::string in_phrase;            // the form a phrase holds
  std::vector<std::string> others;  // the other forms, in vocabulary order
};

// `words` is the vocabulary in its order. A word that is a whole phrase by
// itself names what it leads to (the pages gettext and gettextize): forms
// that are all such names are words of their own, as typing either finds
// what it names, and are not reported.
std::vector<FormsOfOneWord> forms_of_one_word(const std::vector<std::string>& words,
                                              const std::function<bool(const std::string&)>& in_phrase,
                                              const std::function<bool(const std::string&)>& whole_phrase);

}  // namespace zemc
