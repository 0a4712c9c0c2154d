// The help source as read: topics with their phrases and text lines,
// synonyms, extra vocabulary words and the default phrase, every item with
// the place it was written. Texts are already CP437 and upper-cased where
// the database wants upper case.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "diagnostic.h"
#include "thesaurus.h"

namespace zemc {

struct Phrase {
  std::string text;  // words upper-cased, joined by single spaces
  int words = 0;
  Location where;
};

struct Topic {
  Location where;  // the @topic line
  std::vector<Phrase> phrases;
  std::vector<std::string> lines;  // CP437, at most 78 bytes, trailing spaces removed
  std::vector<Location> line_where;
  // What the text index takes beyond the phrases and lines. An importer
  // sets them; for a written topic they stay empty and the index takes
  // the first phrase as the title, the first line of text as the snippet
  // and the head, and the paragraph after it as the lead.
  std::string title;               // du(1)
  std::string snippet;             // one line saying what the topic is
  std::vector<std::string> names;  // names that lead to it exactly (du)
  std::string head;                // the line that names it (du - estimate file space usage)
  std::size_t lead_first = 0, lead_end = 0;  // the lines of its first paragraph
  std::vector<bool> items;  // by line: it is part of an item of a list, such as an option and what it does
  // What an index written by hand lists it under ("squeezing repeat
  // characters"): for a manual page, its program's Info index entries.
  std::vector<std::string> index_entries;
  // What a manual written at more length says of it, indexed but not
  // shown: for a manual page, the text of its program's Info node.
  std::vector<std::string> manual_text;
  double prior = 0;  // -1 .. 1: how much less (or more) it counts than other topics; 0 neutral
};

struct Word {
  std::string text;
  Location where;
};

struct Synonym {
  Word word;
  Word replacement;
};

struct HelpSource {
  std::vector<std::string> files;  // the names Location::file points into
  std::vector<Topic> topics;
  std::vector<Word> words;  // extra vocabulary
  std::vector<Synonym> synonyms;
  std::optional<Phrase> defphrase;
  // Everyday words for the words of the topics, for the text index.
  std::vector<ThesaurusEntry> thesaurus;
};

struct ParseResult {
  HelpSource source;
  std::vector<Diagnostic> errors;
  bool stopped = false;         // reading ended early: a limit, or too many errors
  bool unreadable_input = false;  // a file named on the command line could not be read
};

// Reads a whole file; nothing when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;
std::optional<std::string> read_file(const std::filesystem::path& path);

// What one build may read, includes and all. Files that each include the
// next one twice double the work at every level: such a source ends with
// an error instead of running for hours.
struct ReadLimits {
  std::size_t files = 10'000;
  std::uint64_t bytes = std::uint64_t{256} << 20;
};

// Reads the sources in order, following their includes. Reading stops at
// a limit, and after kMaxErrors errors (ParseResult::stopped).
ParseResult parse_sources(std::span<const std::string> paths, const FileReader& reader = read_file,
                          ReadLimits limits = {});

// A phrase's text as the parser keeps it (Phrase::text): its words, cut at
// blanks, upper-cased, one space between.
std::string phrase_text(std::string_view cp437);

// Limits of the formats, as the source author meets them.
inline constexpr std::size_t kMaxLineWidth = 78;
inline constexpr std::size_t kMaxPhraseBytes = 40;
inline constexpr int kMaxPhraseWords = 4;
inline constexpr std::size_t kMaxSynonymBytes = 20;

}  // namespace zemc
