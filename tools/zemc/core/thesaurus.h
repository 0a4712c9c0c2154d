// The thesaurus of everyday words: which words of manual pages (or of a
// help author's topics) a word people type may mean. Its source is plain
// UTF-8 text, one entry a line:
//   everyday words = unix word, unix words, ...
// The left side is one or more words, the right side a comma-separated list
// of words or phrases; `#` starts a comment; blank lines are ignored. zemc
// carries one for manual pages (thesaurus.txt); the index of a base holds
// it with its terms made by the word rules, and a question's words bring
// in what they mean, weighted below the words themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"

namespace zemc {

struct ThesaurusEntry {
  std::string words;               // CP437, as written
  std::vector<std::string> means;  // CP437, as written, in order
  Location where;
};

// Appends the entries of one file (`file` is its number in the caller's
// list of names) to `out`, and an error for each line that is not an entry.
void parse_thesaurus(std::string_view utf8, std::uint32_t file, std::vector<ThesaurusEntry>& out,
                     std::vector<Diagnostic>& errors);

// The thesaurus zemc carries (its source text).
std::string_view builtin_thesaurus();
inline constexpr std::string_view kBuiltinThesaurusName = "(built-in thesaurus)";

// Reads the built-in thesaurus (when `builtin`) and then each file; an
// unreadable file is an error at line 0. Names go into `files`.
void read_thesauri(bool builtin, const std::vector<std::string>& paths, std::vector<std::string>& files,
                   std::vector<ThesaurusEntry>& out, std::vector<Diagnostic>& errors);

}  // namespace zemc
