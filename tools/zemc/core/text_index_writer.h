// Writes the full-text index of a base (NAME.FTX; the format is described
// in query/text_index.h). Each topic's texts go through the word rules of
// the base, field by field; the thesaurus goes in with its terms made by
// the same rules, and the lexicon of the base's words after them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "query/database.h"
#include "query/text_index.h"
#include "query/word_rules.h"
#include "thesaurus.h"

namespace zemc {

struct IndexedTopic {
  zem::TopicRef topic;
  std::string title;    // as a list shows it (du(1)); CP437; empty: by its phrase
  std::string snippet;  // one line saying what it is
  std::string phrase;   // the phrase it opens with
  std::array<std::string, zem::kTextFields> text;  // each field's text, lines joined by newlines
  double prior = 0;  // -1 .. 1; 0 neutral
};

// The bytes of NAME.FTX; `lexicon` is the section of the base's words
// (zem::lexicon_table_bytes), or empty.
std::string text_index_bytes(std::vector<IndexedTopic> topics, const zem::WordRules& rules,
                             const std::vector<ThesaurusEntry>& thesaurus, std::string_view lexicon = {});

}  // namespace zemc
