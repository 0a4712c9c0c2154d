// Writes a help database: the six sorted key files, the topic base and the
// default-phrase file. The help compiler and the tests build with it; it
// can also write keys unsorted or duplicated on purpose.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "query/database.h"

namespace zem {

struct PhraseEntry {
  std::string phrase;  // CP437, written as given (callers upper-case)
  TopicRef topic;
};

struct DatabaseContent {
  std::array<std::vector<PhraseEntry>, 5> phrases;             // [1..4]: phrase index n
  std::vector<std::string> words;                              // vocabulary
  std::vector<std::pair<std::string, std::string>> synonyms;   // word, replacement
  std::vector<std::string> lines;                              // topic base lines (written filled or cut to 78 bytes)
  std::optional<std::string> defphrase;                        // the .MK file's text, when given
  std::optional<std::string> textindex;                        // the .FTX file's bytes, when given
};

struct WriteOptions {
  bool sort = true;  // false: records in the order given (for tests of unsorted files)
};

// One 46-byte key record: the key filled with spaces to 40 bytes (a longer
// key is cut), then the topic reference.
KeyRec make_keyrec(std::string_view key, TopicRef topic = {});
// The synonym record: word and replacement each filled to 20 bytes.
KeyRec make_synonym(std::string_view word, std::string_view replacement);

// The key files (1..6) of `content` as zem opens them from the files
// written, without writing anything (no topic base): the writer writes
// their bytes, and what zemc derives from the written keys is made from
// them, so they are built and sorted once.
Database key_files(const DatabaseContent& content, WriteOptions options = {});

// Writes BASE.AX1..AX4, .WL, .RL, .ADB, when defphrase is set .MK (the
// phrase in double quotes on one CR LF line), and when textindex is set
// .FTX. A .MK or .FTX left from an earlier build is removed when this one
// has none. Returns an empty text on success, else the reason.
std::string write_database(const std::filesystem::path& base, const DatabaseContent& content,
                           WriteOptions options = {});
// The same with the key files already built (key_files(content)).
std::string write_database(const std::filesystem::path& base, const DatabaseContent& content, const Database& keys);

}  // namespace zem
