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
};

struct ParseResult {
  HelpSource source;
  std::vector<Diagnostic> errors;
};

// Reads a whole file; nothing when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;
std::optional<std::string> read_file(const std::filesystem::path& path);

// Reads the sources in order, following their includes.
ParseResult parse_sources(std::span<const std::string> paths, const FileReader& reader = read_file);

// Limits of the formats, as the source author meets them.
inline constexpr std::size_t kMaxLineWidth = 78;
inline constexpr std::size_t kMaxPhraseBytes = 40;
inline constexpr int kMaxPhraseWords = 4;
inline constexpr std::size_t kMaxSynonymBytes = 20;

}  // namespace zemc
