// Which phrase leads to which topic of an imported base. Phrases are
// handed out in order of precedence, and a phrase already taken stays with
// the topic that took it: first the index's own, then page names (the
// earlier section first), then the name(section) phrases that links and
// the index need, then each page's whole description phrase, then the
// leading parts of descriptions, then the page's Info index entries of
// three content words or more (their first four). Description and entry
// words are put in the preferred form of the synonym list first, so that
// a question, whose words are replaced the same way, meets them; and
// every word keeps one form (FILE, not FILE and FILES), the others
// becoming its synonyms: the form descriptions use most where they hold
// the word, else the one the entries use most.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "man_pages.h"

namespace zemc {

inline constexpr int kIndexTopic = -1;  // the owner of the index's phrases

struct PhrasePlan {
  std::unordered_map<std::string, int> owner;          // phrase -> page index or kIndexTopic
  std::vector<std::vector<std::string>> page_phrases;  // per page, in the order taken
  std::vector<std::string> index_phrases;
  std::vector<std::string> link_phrase;                // per page: what the index links (original case), or empty
  std::vector<std::vector<bool>> ref_linked;           // per page and reference: made a link
  std::vector<std::pair<std::string, std::string>> synonyms;  // as written
  std::vector<std::string> warnings;
  std::vector<std::string> name_warnings;  // names that cannot be phrases (a generated manual may hold thousands)
  std::vector<std::string> notes;    // for --verbose
  std::size_t dropped_full = 0;      // phrases left out because a file of the base was full
};

// The index's phrases; the first is the base's default phrase.
inline const std::vector<std::string> kIndexPhrases = {"MANUAL PAGES", "INDEX", "CONTENTS"};

// synonyms: word -> replacement (upper case), the built-in list with the
// author's on top; index_entries: per page, in code page 437, or none.
PhrasePlan plan_phrases(const std::vector<ManPage>& pages, const std::map<std::string, std::string>& synonyms,
                        const std::vector<std::vector<std::string>>& index_entries = {});

}  // namespace zemc
