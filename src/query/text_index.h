// The full-text index of a help base, NAME.FTX, written by zemc and read by
// mapping: a question looks up a few dozen terms and walks their postings,
// so nothing is built or read whole when the index is opened.
//
// All numbers little-endian; sections follow the 64-byte header in this
// order, each a table of fixed-size records:
//   header    "ZEMFTX1\n", u32 version, u32 file size, u32 counts of topics,
//             terms, postings, thesaurus entries, expansions, string bytes,
//             f32 average length of the first four fields, u32 size of the
//             lexicon, f32 average length of the item lines, f32 average
//             length of the index entries of the topics that have any, f32
//             average length of the manual's text of the topics that have
//             any
//   topics    48 bytes each, sorted by first line: i32 first line, i16 line
//             count, i16 prior (thousandths, -1000..1000), u32 length of
//             the first four fields in terms, u32 string refs of title,
//             snippet and the phrase it opens with, u32 length of the
//             item lines, the index entries and the manual's text
//   terms     12 bytes each, sorted bytewise: u32 string ref, u32 first
//             posting, u32 number of postings (topics holding the term)
//   postings  11 bytes each, by term then topic: u32 topic number (from
//             0), u8 occurrences in each field (at most 255)
//   thesaurus 12 bytes each: u32 string ref of the everyday terms (joined
//             by spaces), u32 first expansion, u32 number of expansions
//   expansions 4 bytes each: u32 string ref of a term
//   strings   u16 length, then the bytes (code page 437)
//   lexicon   the words of the base's phrases as the ranked search needs
//             them, laid out as query/lexicon_table.h says
// Older versions had fewer fields, each the last one's length, count and
// average left out: version 4 had no field of the manual's text (its
// header 68 bytes, topics 44, postings 10), version 3 no field of index
// entries either (its header 64 bytes, topics 40, postings 9), versions 1 and 2 no field of item
// lines either (topics 36 bytes, postings 8, and the header's last four
// bytes zero), and version 1 had no lexicon (its size was zero). All are
// still read: the fields a version lacks are empty, and the lexicon of a
// version 1 index is built at the first question.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/mapped_file.h"
#include "query/database.h"
#include "query/lexicon_table.h"

namespace zem {

inline constexpr std::string_view kTextIndexExt = ".FTX";
inline constexpr std::string_view kTextIndexMagic = "ZEMFTX1\n";
inline constexpr std::uint32_t kTextIndexVersion = 5;
// A larger file is not an index zemc wrote (it would be twice the largest
// topic base a base can hold).
inline constexpr std::uint64_t kTextIndexMaxBytes = std::uint64_t{1} << 31;

// The fields of a topic: its names, its phrases and the line that names
// it, its first paragraph, the rest of its text, its item lines (the
// entries of a list that each say what one option, command or key does;
// an importer marks them, and they are not in the rest), the entries a
// manual's index written by hand lists it under, and the text a manual
// written at more length gives the same subject (for a manual page, the
// Info manual's node for its program), which the topic does not show. The
// last three come last because versions 3, 4 and 5 added them.
enum TextField : int {
  kFieldNames = 0,
  kFieldPhrases = 1,
  kFieldLead = 2,
  kFieldRest = 3,
  kFieldItems = 4,
  kFieldIndex = 5,
  kFieldManual = 6
};
inline constexpr int kTextFields = 7;

// The record sizes of each version, by the fields it has.
inline constexpr int text_fields(std::uint32_t version) {
  return version >= 5 ? 7 : version == 4 ? 6 : version == 3 ? 5 : 4;
}
inline constexpr std::size_t ftx_header_size(std::uint32_t version) {
  return version >= 5 ? 72 : version == 4 ? 68 : 64;
}
inline constexpr std::size_t ftx_topic_size(std::uint32_t version) {
  return 36 + 4 * static_cast<std::size_t>(text_fields(version) - 4);
}
inline constexpr std::size_t ftx_posting_size(std::uint32_t version) {
  return 4 + static_cast<std::size_t>(text_fields(version));
}

inline constexpr std::size_t kFtxHeaderSize = ftx_header_size(kTextIndexVersion);
inline constexpr std::size_t kFtxTopicSize = ftx_topic_size(kTextIndexVersion);
inline constexpr std::size_t kFtxTermSize = 12;
inline constexpr std::size_t kFtxPostingSize = ftx_posting_size(kTextIndexVersion);
inline constexpr std::size_t kFtxThesaurusSize = 12;
inline constexpr std::size_t kFtxExpansionSize = 4;

struct TextTopic {
  TopicRef topic;
  double prior = 0;  // -1 .. 1
  std::array<std::uint32_t, kTextFields> length{};
  std::string title;
  std::string snippet;
  std::string phrase;
};

struct TextPosting {
  std::uint32_t topic = 0;
  std::array<std::uint8_t, kTextFields> tf{};
};

class TextIndex {
 public:
  // The index in `bytes`, or nothing with `why` saying what is wrong.
  static std::optional<TextIndex> from(std::vector<std::uint8_t> bytes, std::string& why);
  static std::optional<TextIndex> from(MappedFile file, std::string& why);

  std::uint32_t topics() const { return topic_count_; }
  std::uint32_t terms() const { return term_count_; }
  double average_length(int field) const { return average_[static_cast<std::size_t>(field)]; }
  TextTopic topic(std::uint32_t n) const;
  // What the ranking reads of topic n, without its texts.
  std::array<std::uint32_t, kTextFields> lengths(std::uint32_t n) const;
  double prior(std::uint32_t n) const;
  // The number of the topic that starts at `first_line`, if any.
  std::optional<std::uint32_t> topic_at(std::int32_t first_line) const;

  // The postings of a term (none for a term the index lacks).
  struct Postings {
    std::uint32_t first = 0, count = 0;
  };
  Postings find(std::string_view term) const;
  bool has(std::string_view term) const { return find(term).count > 0; }
  TextPosting posting(std::uint32_t n) const;

  // The thesaurus: entry n's everyday terms, and its expansions.
  std::uint32_t thesaurus() const { return thesaurus_count_; }
  std::string_view thesaurus_terms(std::uint32_t n) const;
  std::vector<std::string_view> expansions(std::uint32_t n) const;

  std::uint64_t size_bytes() const { return bytes().size(); }
  // Lets go of the mapped pages a question has read (MappedFile::drop_pages):
  // the system maps the index in pieces of up to 2 MB, which would
  // otherwise stay in the program's memory while a topic is read.
  void let_go() const;

  // The lexicon's tables (empty in an index of version 1); opening checks
  // that they fill their section.
  std::span<const std::uint8_t> lexicon() const { return bytes().subspan(lexicon_at_, lexicon_size_); }

  // Reads every record: what is wrong with the first one that is not as
  // zemc writes it, if any (for zemc check; questions never pay for it).
  std::optional<std::string> verify() const;

 private:
  std::span<const std::uint8_t> bytes() const;
  std::optional<std::string> check();
  StringPool strings() const;
  std::string_view string_at(std::uint32_t ref) const;
  bool string_ok(std::uint32_t ref) const;
  std::string_view term_at(std::uint32_t n) const;

  std::variant<std::vector<std::uint8_t>, MappedFile> owner_;
  // The record sizes of the index's version.
  std::size_t topic_size_ = kFtxTopicSize, posting_size_ = kFtxPostingSize;
  int fields_ = kTextFields;  // the fields it has, the first ones
  std::uint32_t topic_count_ = 0, term_count_ = 0, posting_count_ = 0, thesaurus_count_ = 0, expansion_count_ = 0,
                strings_size_ = 0;
  std::array<double, kTextFields> average_{};
  std::size_t topics_at_ = 0, terms_at_ = 0, postings_at_ = 0, thesaurus_at_ = 0, expansions_at_ = 0,
              strings_at_ = 0, lexicon_at_ = 0, lexicon_size_ = 0;
};

}  // namespace zem
