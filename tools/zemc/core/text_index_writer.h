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

// Gathers the topics one at a time, so that a base of every manual page
// never holds all its texts at once: each topic's terms are counted as it
// comes, numbered by the order they are first met, and kept as flat lists
// that bytes() sorts once.
class TextIndexWriter {
 public:
  explicit TextIndexWriter(const zem::WordRules& rules) : rules_(rules) {}

  // The topic's texts are read here and not kept.
  void add(const IndexedTopic& topic);
  // The topics each of `later` gathered (with the same rules) follow those
  // added here, as if added here in their order: so runs of topics can be
  // gathered on threads of their own and joined.
  void append(std::vector<TextIndexWriter> later);

  // The bytes of NAME.FTX; `lexicon` is the section of the base's words
  // (zem::lexicon_table_bytes), or empty. Topics stand in the order of
  // their first lines, topics with the same first line in the order added.
  std::string bytes(const std::vector<ThesaurusEntry>& thesaurus, std::string_view lexicon = {}) const;

 private:
  using Counts = std::array<std::uint32_t, zem::kTextFields>;
  struct Head {  // a topic without its texts
    zem::TopicRef topic;
    std::string title, snippet, phrase;
    double prior = 0;
    Counts lengths{};
  };
  struct Posting {
    std::uint32_t term;
    std::uint32_t topic;  // in the order added
    Counts counts;
  };

  std::uint32_t term_number(std::string_view term);
  std::string_view term(std::uint32_t n) const { return std::string_view(spelled_).substr(at_[n], at_[n + 1] - at_[n]); }
  void grow_table();

  const zem::WordRules& rules_;
  std::vector<Head> heads_;
  // The terms by number, spelled one after another: term n is
  // spelled_[at_[n], at_[n + 1]). A base of every manual page has a
  // million of them, met fifteen million times, so they are found through
  // a table of their own (open addressing, a slot holding a number and a
  // part of the term's hash) rather than a map of strings.
  std::string spelled_;
  std::vector<std::size_t> at_ = {0};
  struct Slot {
    std::uint32_t number = 0;  // the term's number + 1; 0: empty
    std::uint32_t hash = 0;
  };
  std::vector<Slot> table_;  // a power of two long, at most half full
  std::vector<Posting> postings_;  // topic by topic
  // By term number: where the term's counts for the topic being added
  // stand in postings_ (a place before that topic's first is stale).
  std::vector<std::uint32_t> slot_;
};

// The bytes of NAME.FTX for `topics`, through a TextIndexWriter.
std::string text_index_bytes(const std::vector<IndexedTopic>& topics, const zem::WordRules& rules,
                             const std::vector<ThesaurusEntry>& thesaurus, std::string_view lexicon = {});

}  // namespace zemc
