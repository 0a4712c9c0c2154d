// Words and phrases of an imported manual page: which words of a one-line
// description carry its meaning, the phrases made of them, and whether a
// page name can be a phrase at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemc {

// Words that say nothing about a page's subject (THE, A, AND, ...), upper case.
bool is_stop_word(std::string_view upper_word);

// The description's words, upper-cased, without stop words, punctuation
// or words a question cannot hold; in their order, each once.
std::vector<std::string> content_words(std::string_view description);

// The phrases of a description's content words: the first four as one
// phrase, then the leading three and two when there are more; each within
// the 40 bytes of a phrase.
std::vector<std::string> description_phrases(const std::vector<std::string>& words);

// A word as a typed question keeps it: none of the characters the
// question filter removes, no period at its end, no period or apostrophe
// at its front.
bool typeable(std::string_view word);

// The phrase of a page name (upper case), or why it cannot be one.
struct NamePhrase {
  std::string phrase;
  std::string why_not;  // empty when phrase is set
};
NamePhrase name_phrase(std::string_view name_cp437);

}  // namespace zemc
