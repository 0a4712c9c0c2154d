// The words of a help base as the ranked search needs them, laid out as
// fixed-size tables that are read in place: zemc writes them once into the
// base's text index (a section of NAME.FTX), and a base without them gets
// the same bytes built in memory at its first ranked question
// (`lexicon_table_bytes`), so that both are read by the one reader below.
//
// All numbers little-endian; the tables follow the 64-byte header in this
// order:
//   header   "ZEMLEX1\n", u32 number of phrases of the four phrase indexes,
//            u32 counts of words, forms, stems, members, string bytes,
//            32 bytes: bit b set when byte b occurs in some form or stem
//   words    12 bytes each, the vocabulary sorted bytewise, each once:
//            u32 string ref, u32 phrases holding the word, u32 number of
//            the word's own stem
//   forms    8 bytes each, sorted bytewise, then by word: u32 string ref,
//            u32 word number; every word itself, and each synonym whose
//            replacement is a word
//   stems    12 bytes each, sorted bytewise, each once: u32 string ref,
//            u32 first member, u32 number of members; the stems of all
//            forms
//   members  4 bytes each, by stem: u32 number of a word some form of
//            that stem leads to (each once per stem)
//   strings  u16 length, then the bytes (code page 437)
// Opening checks that the tables fill the bytes exactly; every number is
// checked where it is followed, so damaged tables give worse answers,
// never a read outside them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "query/database.h"
#include "query/string_pool.h"

namespace zem {

inline constexpr std::string_view kLexiconMagic = "ZEMLEX1\n";
inline constexpr std::size_t kLexHeaderSize = 64;
inline constexpr std::size_t kLexWordSize = 12;
inline constexpr std::size_t kLexFormSize = 8;
inline constexpr std::size_t kLexStemSize = 12;
inline constexpr std::size_t kLexMemberSize = 4;

// The tables of the vocabulary (file 5), the synonym list (file 6) and
// the phrase indexes (files 1..4) of `db`, read with the searches' own
// record reader. `phrase_topics`, when given, gets the topic of every
// phrase record on the way, so that whoever needs them too reads the
// phrase indexes no second time.
std::string lexicon_table_bytes(const Database& db, std::vector<TopicRef>* phrase_topics = nullptr);

class LexiconTable {
 public:
  // A number that names nothing: what a lookup that fails returns.
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // The tables in `bytes` (which must outlive the table), or nothing with
  // `why` saying what is wrong.
  static std::optional<LexiconTable> from(std::span<const std::uint8_t> bytes, std::string& why);

  std::uint32_t phrases() const { return phrases_; }
  std::uint32_t words() const { return word_count_; }

  // The word numbered n: its text, the phrases holding it, its stem.
  std::string_view word(std::uint32_t n) const;
  std::uint32_t phrases_with(std::uint32_t n) const;
  std::uint32_t stem_of(std::uint32_t n) const;
  // The number of a word, or kNone.
  std::uint32_t find_word(std::string_view text) const;

  // The number of a stem, or kNone; the words its forms lead to.
  std::uint32_t find_stem(std::string_view text) const;
  std::vector<std::uint32_t> members(std::uint32_t stem) const;

  // The words that the forms one edit from `text` lead to, and the stems
  // one edit from it (each list sorted, each number once).
  std::vector<std::uint32_t> words_near_form(std::string_view text) const;
  std::vector<std::uint32_t> stems_near(std::string_view text) const;

  // Reads every record: what is wrong with the first one that is not as
  // zemc writes it, if any.
  std::optional<std::string> verify() const;

 private:
  StringPool strings() const;
  std::string_view string_at(std::uint32_t ref) const;
  bool string_ok(std::uint32_t ref) const;
  std::uint32_t u32(std::size_t at, std::uint32_t n, std::size_t size, std::size_t field) const;
  std::string_view form(std::uint32_t n) const;
  std::string_view stem(std::uint32_t n) const;
  // The range of records [first, end) of a sorted table whose text is `text`.
  template <class TextOf>
  std::pair<std::uint32_t, std::uint32_t> equal_range(std::uint32_t count, std::string_view text, TextOf text_of) const;

  std::span<const std::uint8_t> bytes_;
  std::uint32_t phrases_ = 0, word_count_ = 0, form_count_ = 0, stem_count_ = 0, member_count_ = 0,
                strings_size_ = 0;
  std::string alphabet_;  // the bytes that occur in forms and stems, ascending
  std::size_t words_at_ = 0, forms_at_ = 0, stems_at_ = 0, members_at_ = 0, strings_at_ = 0;
};

}  // namespace zem
