// The full-text index reader; see text_index.h. Opening checks the header
// and that the sections fill the file exactly; every record is read with
// memcpy (the file promises no alignment) and every reference it holds is
// checked against its table when it is followed.
#include "query/text_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "query/raw_value.h"

namespace zem {

// Takes over the bytes and gives back an index only when check() finds nothing wrong; otherwise
// `why` receives the reason. Sections are kept as offsets from bytes(), not as pointers, so they
// stay right when the object is moved out.
std::optional<TextIndex> TextIndex::from(std::vector<std::uint8_t> bytes, std::string& why) {
  TextIndex t;
  t.owner_ = std::move(bytes);
  // The owner must be in place first: check() reads everything through bytes().
  if (auto bad = t.check()) {
    why = *bad;
    return std::nullopt;
  }
  return t;
}

std::optional<TextIndex> TextIndex::from(MappedFile file, std::string& why) {
  TextIndex t;
  t.owner_ = std::move(file);
  if (auto bad = t.check()) {
    why = *bad;
    return std::nullopt;
  }
  return t;
}

// Worked out afresh from whichever owner is held. The string views handed out by the accessors
// point into this storage and last no longer than it does.
std::span<const std::uint8_t> TextIndex::bytes() const {
  if (const auto* v = std::get_if<std::vector<std::uint8_t>>(&owner_)) return {v->data(), v->size()};
  const auto& m = std::get<MappedFile>(owner_);
  return {m.data(), static_cast<std::size_t>(m.size())};
}

// Only a mapping has pages to drop; for an index held in a vector this does nothing.
void TextIndex::let_go() const {
  if (const auto* m = std::get_if<MappedFile>(&owner_)) m->drop_pages(0, m->size());
}

// Returns nothing when the file can be used, otherwise a phrase that begins with a verb, for a
// caller to put a name before. It sets the counts, offsets and record sizes the accessors depend
// on, but leaves the order of records and their references to verify().
std::optional<std::string> TextIndex::check() {
  const auto b = bytes();
  const auto short_by = [&b] { return "is cut short (" + std::to_string(b.size()) + " bytes)"; };
  // The version 1 header must be there before the magic and version can be read; the size for the
  // actual version is tested once that is known.
  if (b.size() < ftx_header_size(1)) return short_by();
  if (std::memcmp(b.data(), kTextIndexMagic.data(), kTextIndexMagic.size()) != 0) return "is not a text index";
  const std::uint8_t* h = b.data();
  const std::uint32_t version = read_raw<std::uint32_t>(h + 8);
  if (version < 1 || version > kTextIndexVersion) return "is of another version";
  if (b.size() < ftx_header_size(version)) return short_by();
  // Record sizes and the field count depend on the version, so the accessors step by these members
  // rather than by constants.
  fields_ = text_fields(version);
  topic_size_ = ftx_topic_size(version);
  posting_size_ = ftx_posting_size(version);
  const std::uint64_t declared = read_raw<std::uint32_t>(h + 12);
  if (declared != b.size())
    return (b.size() < declared ? "is cut short (" : "has bytes beyond its end (") + std::to_string(b.size()) +
           " bytes where it says " + std::to_string(declared) + ")";
  topic_count_ = read_raw<std::uint32_t>(h + 16);
  term_count_ = read_raw<std::uint32_t>(h + 20);
  posting_count_ = read_raw<std::uint32_t>(h + 24);
  thesaurus_count_ = read_raw<std::uint32_t>(h + 28);
  expansion_count_ = read_raw<std::uint32_t>(h + 32);
  strings_size_ = read_raw<std::uint32_t>(h + 36);
  for (int f = 0; f < fields_; ++f) {
    // The averages of the fields later versions added follow the lexicon's size.
    const double a = read_raw<float>(h + (f < kFieldItems ? 40 + 4 * f : 60 + 4 * (f - kFieldItems)));
    if (!std::isfinite(a) || a < 0) return "holds a wrong average field length";
    average_[static_cast<std::size_t>(f)] = a;
  }
  // 64-bit sums of 32-bit counts cannot overflow.
  std::uint64_t at = ftx_header_size(version);
  // Notes where a section starts and moves `at` past it: 10 records of 12 bytes at offset 100
  // leave `where` at 100 and `at` at 220.
  const auto section = [&at](std::size_t& where, std::uint64_t count, std::size_t size) {
    where = static_cast<std::size_t>(at);
    at += count * size;
  };
  // These calls follow the order of the sections in the file. Swapping two would give wrong
  // offsets, and the total tested below would still match.
  section(topics_at_, topic_count_, topic_size_);
  section(terms_at_, term_count_, kFtxTermSize);
  section(postings_at_, posting_count_, posting_size_);
  section(thesaurus_at_, thesaurus_count_, kFtxThesaurusSize);
  section(expansions_at_, expansion_count_, kFtxExpansionSize);
  section(strings_at_, strings_size_, 1);
  // A version 1 file has no lexicon size to read, so its lexicon counts as empty.
  const std::uint32_t lexicon_size = version == 1 ? 0 : read_raw<std::uint32_t>(h + 56);
  section(lexicon_at_, lexicon_size, 1);
  // With the sections filling the file exactly, a record number below its section's count lies
  // inside the file; the accessors need no other bounds test for records.
  if (at != b.size()) return "has sections that do not fill it";
  lexicon_size_ = lexicon_size;
  std::string why;
  // The table is built only to learn whether it opens, and is then discarded.
  if (lexicon_size_ > 0 && !LexiconTable::from(lexicon(), why)) return why;
  return std::nullopt;
}

StringPool TextIndex::strings() const { return {bytes().data() + strings_at_, strings_size_}; }
std::string_view TextIndex::string_at(std::uint32_t ref) const { return strings().at(ref); }

// Fields that the file's version lacks stay 0, as do all of them for a topic number out of range.
std::array<std::uint32_t, kTextFields> TextIndex::lengths(std::uint32_t n) const {
  std::array<std::uint32_t, kTextFields> l{};
  if (n >= topic_count_) return l;
  const std::uint8_t* p = bytes().data() + topics_at_ + std::size_t{n} * topic_size_;
  for (int f = 0; f < fields_; ++f)  // the lengths of later fields follow the string refs
    l[static_cast<std::size_t>(f)] =
        read_raw<std::uint32_t>(p + (f < kFieldItems ? 8 + 4 * f : 36 + 4 * (f - kFieldItems)));
  return l;
}

// Stored in thousandths: 250 gives 0.25, and a stray 1500 is held to 1.0 here, while verify()
// reports it.
double TextIndex::prior(std::uint32_t n) const {
  if (n >= topic_count_) return 0;
  return std::clamp(read_raw<std::int16_t>(bytes().data() + topics_at_ + std::size_t{n} * topic_size_ + 6) / 1000.0, -1.0,
                    1.0);
}

TextTopic TextIndex::topic(std::uint32_t n) const {
  TextTopic t;
  if (n >= topic_count_) return t;
  const std::uint8_t* p = bytes().data() + topics_at_ + std::size_t{n} * topic_size_;
  t.topic.first_line = read_raw<std::int32_t>(p);
  t.topic.line_count = read_raw<std::int16_t>(p + 4);
  t.prior = prior(n);
  t.length = lengths(n);
  t.title = string_at(read_raw<std::uint32_t>(p + 24));
  t.snippet = string_at(read_raw<std::uint32_t>(p + 28));
  t.phrase = string_at(read_raw<std::uint32_t>(p + 32));
  return t;
}

// Bisects the half-open range lo to hi, which needs first lines in rising order. Only verify()
// tests that; in an unordered file a topic may be missed, but no read leaves the section.
std::optional<std::uint32_t> TextIndex::topic_at(std::int32_t first_line) const {
  const std::uint8_t* base = bytes().data() + topics_at_;
  std::uint32_t lo = 0, hi = topic_count_;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const auto line = read_raw<std::int32_t>(base + std::size_t{mid} * topic_size_);
    if (line == first_line) return mid;
    if (line < first_line)
      lo = mid + 1;
    else
      hi = mid;
  }
  return std::nullopt;
}

// `n` is not tested here: callers must keep it below term_count_.
std::string_view TextIndex::term_at(std::uint32_t n) const {
  return string_at(read_raw<std::uint32_t>(bytes().data() + terms_at_ + std::size_t{n} * kFtxTermSize));
}

// Relies on the terms rising in the same comparison verify() uses. A term whose reference is bad
// reads as empty text.
TextIndex::Postings TextIndex::find(std::string_view term) const {
  std::uint32_t lo = 0, hi = term_count_;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const int order = term.compare(term_at(mid));
    if (order == 0) {
      const std::uint8_t* p = bytes().data() + terms_at_ + std::size_t{mid} * kFtxTermSize;
      const std::uint32_t first = read_raw<std::uint32_t>(p + 4);
      const std::uint32_t count = read_raw<std::uint32_t>(p + 8);
      // Subtracting avoids a 32-bit wrap: first 10 with count 4294967295 would add up to 9 and
      // seem to fit. The first test keeps the subtraction itself from wrapping.
      if (first > posting_count_ || count > posting_count_ - first) return {};
      return {first, count};
    }
    if (order > 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return {};
}

TextPosting TextIndex::posting(std::uint32_t n) const {
  TextPosting t;
  if (n >= posting_count_) return t;
  const std::uint8_t* p = bytes().data() + postings_at_ + std::size_t{n} * posting_size_;
  t.topic = read_raw<std::uint32_t>(p);
  // One byte per field follows the four-byte topic number; only the fields this version has are
  // copied.
  std::memcpy(t.tf.data(), p + 4, static_cast<std::size_t>(fields_));
  return t;
}

std::string_view TextIndex::thesaurus_terms(std::uint32_t n) const {
  if (n >= thesaurus_count_) return {};
  return string_at(read_raw<std::uint32_t>(bytes().data() + thesaurus_at_ + std::size_t{n} * kFtxThesaurusSize));
}

// An expansion with a bad reference still takes its place in the list, as an empty view.
std::vector<std::string_view> TextIndex::expansions(std::uint32_t n) const {
  std::vector<std::string_view> out;
  if (n >= thesaurus_count_) return out;
  const std::uint8_t* p = bytes().data() + thesaurus_at_ + std::size_t{n} * kFtxThesaurusSize;
  const std::uint32_t first = read_raw<std::uint32_t>(p + 4);
  const std::uint32_t count = read_raw<std::uint32_t>(p + 8);
  if (first > expansion_count_ || count > expansion_count_ - first) return out;
  for (std::uint32_t e = first; e < first + count; ++e)
    out.push_back(string_at(read_raw<std::uint32_t>(bytes().data() + expansions_at_ + std::size_t{e} * kFtxExpansionSize)));
  return out;
}

bool TextIndex::string_ok(std::uint32_t ref) const { return strings().ok(ref); }

// Reads every record, which opening does not, and returns the first fault found. Messages number
// records from 1.
std::optional<std::string> TextIndex::verify() const {
  const std::uint8_t* b = bytes().data();
  for (std::uint32_t n = 0; n < topic_count_; ++n) {
    const std::uint8_t* p = b + topics_at_ + std::size_t{n} * topic_size_;
    const std::string at = "topic " + std::to_string(n + 1);
    if (read_raw<std::int32_t>(p) < 1 || read_raw<std::int16_t>(p + 4) < 0) return at + " has no place in the topic base";
    // Equal first lines are refused too, so topic_at() has one answer for each line.
    if (n > 0 && read_raw<std::int32_t>(p) <= read_raw<std::int32_t>(p - topic_size_)) return at + " is out of order";
    const auto prior = read_raw<std::int16_t>(p + 6);
    if (prior < -1000 || prior > 1000) return at + " has a prior outside -1 .. 1";
    for (int k = 0; k < 3; ++k)
      if (!string_ok(read_raw<std::uint32_t>(p + 24 + 4 * k))) return at + " names a text outside the file";
  }
  std::uint32_t next = 0;  // postings follow one another, term by term
  for (std::uint32_t n = 0; n < term_count_; ++n) {
    const std::uint8_t* p = b + terms_at_ + std::size_t{n} * kFtxTermSize;
    const std::string at = "term " + std::to_string(n + 1);
    // Tested before term_at(), which would turn a bad reference into an empty term and so give the
    // wrong message.
    if (!string_ok(read_raw<std::uint32_t>(p))) return at + " is outside the file";
    if (term_at(n).empty()) return at + " is empty";
    if (n > 0 && term_at(n) <= term_at(n - 1)) return at + " (" + std::string(term_at(n)) + ") is out of order";
    const std::uint32_t first = read_raw<std::uint32_t>(p + 4), count = read_raw<std::uint32_t>(p + 8);
    // `next` never passes posting_count_, so once `first` equals it the subtraction cannot wrap. A
    // first term with 3 postings makes the second start at 3.
    if (first != next || count == 0 || count > posting_count_ - first)
      return at + " (" + std::string(term_at(n)) + ") has postings that are not its own";
    for (std::uint32_t k = first; k < first + count; ++k) {
      const std::uint32_t topic = posting(k).topic;
      // Topics must rise strictly within a term, so none is listed twice; `k > first` avoids
      // comparing with the previous term's last posting.
      if (topic >= topic_count_ || (k > first && topic <= posting(k - 1).topic))
        return at + " (" + std::string(term_at(n)) + ") leads to topics out of order or past the last";
    }
    next = first + count;
  }
  if (next != posting_count_) return "postings " + std::to_string(next + 1) + " and on belong to no term";
  for (std::uint32_t n = 0; n < thesaurus_count_; ++n) {
    const std::uint8_t* p = b + thesaurus_at_ + std::size_t{n} * kFtxThesaurusSize;
    const std::uint32_t first = read_raw<std::uint32_t>(p + 4), count = read_raw<std::uint32_t>(p + 8);
    const std::string at = "thesaurus entry " + std::to_string(n + 1);
    // Unlike postings, expansion ranges may overlap or leave gaps; they only have to lie inside
    // the section.
    if (!string_ok(read_raw<std::uint32_t>(p)) || first > expansion_count_ || count > expansion_count_ - first)
      return at + " is outside the file";
    for (std::uint32_t e = first; e < first + count; ++e)
      if (!string_ok(read_raw<std::uint32_t>(b + expansions_at_ + std::size_t{e} * kFtxExpansionSize)))
        return at + " names a text outside the file";
  }
  std::string why;
  // A table that does not open is passed over: check() has already refused a non-empty lexicon of
  // that kind.
  if (const auto words = LexiconTable::from(lexicon(), why))
    if (auto bad = words->verify()) return "its word list's " + *bad;
  return std::nullopt;
}

}  // namespace zem
