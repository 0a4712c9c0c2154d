// The index writer; see text_index_writer.h. Terms are counted per topic
// and field as the topics come, then laid out sorted, each with its
// postings in topic order.
#include "text_index_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <numeric>
#include <unordered_map>

#include "query/raw_value.h"
#include "query/string_pool.h"

namespace zemc {

using zem::append_raw;

namespace {

// Strings longer than this are cut (titles and snippets are one line).
constexpr std::size_t kMaxString = 200;


std::string joined(const std::vector<std::string>& terms) {
  std::string s;
  for (const auto& t : terms) s += (s.empty() ? "" : " ") + t;
  return s;
}

}  // namespace

namespace {

// Serves only the table in memory. Nothing written depends on it, so a library with another
// std::hash gives the same file.
std::uint32_t hash_of(std::string_view term) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(term));
}

}  // namespace

// The swap leaves the new, empty table in place and the entries in `old`. They are placed again by
// their stored hashes, without reading the terms. The length must stay a power of two, since a
// mask picks the slot.
void TextIndexWriter::grow_table() {
  std::vector<Slot> old(std::max<std::size_t>(table_.size() * 2, 1024));
  old.swap(table_);
  const std::size_t mask = table_.size() - 1;
  for (const Slot& s : old)
    if (s.number) {
      std::size_t i = s.hash & mask;
      while (table_[i].number) i = (i + 1) & mask;
      table_[i] = s;
    }
}

// Finds the term's number or gives it the next one. The table grows before the mask is taken, and
// at least half of it stays empty, which is what ends the search for a term not yet met. With 1024
// slots it grows on the call that finds 511 terms held.
std::uint32_t TextIndexWriter::term_number(std::string_view text) {
  if (2 * (at_.size() + 1) > table_.size()) grow_table();
  const std::uint32_t hash = hash_of(text);
  const std::size_t mask = table_.size() - 1;
  std::size_t i = hash & mask;
  for (; table_[i].number; i = (i + 1) & mask)
    if (table_[i].hash == hash && term(table_[i].number - 1) == text) return table_[i].number - 1;
  // at_ starts with a 0, so it is one longer than the number of terms; the end pushed here is also
  // the start of the next term.
  const auto n = static_cast<std::uint32_t>(at_.size() - 1);
  spelled_ += text;
  at_.push_back(spelled_.size());
  table_[i] = {n + 1, hash};
  // Only a placeholder that keeps slot_ as long as the list of terms; add() finds out that it
  // points to no posting of this term.
  slot_.push_back(0);
  return n;
}

void TextIndexWriter::add(const IndexedTopic& x) {
  const auto topic = static_cast<std::uint32_t>(heads_.size());
  Head head{x.topic, x.title, x.snippet, x.phrase, x.prior, {}};
  const std::size_t first = postings_.size();  // this topic's postings start here
  for (std::size_t f = 0; f < zem::kTextFields; ++f) {
    rules_.each_term(x.text[f], [&](std::string_view term) {
      ++head.lengths[f];
      const auto n = term_number(term);
      auto& slot = slot_[n];
      // All three tests are needed. An earlier topic's place is below `first`. In the first topic
      // `first` is 0, so a new term's placeholder 0 passes that test: it is then either past the
      // end of an empty list or the posting of another term. The range test must come before
      // postings_ is read.
      if (slot < first || slot >= postings_.size() || postings_[slot].term != n) {
        slot = static_cast<std::uint32_t>(postings_.size());
        postings_.push_back({n, topic, {}});
      }
      // One posting holds the term's counts for all fields of the topic, so a term met in two
      // fields is not listed twice.
      ++postings_[slot].counts[f];
    });
  }
  heads_.push_back(std::move(head));
}

void TextIndexWriter::append(std::vector<TextIndexWriter> later) {
  std::size_t topics = heads_.size(), postings = postings_.size();
  for (const auto& w : later) {
    topics += w.heads_.size();
    postings += w.postings_.size();
  }
  heads_.reserve(topics);
  postings_.reserve(postings);
  for (auto& w : later) {
    std::vector<std::uint32_t> number(w.at_.size() - 1);
    for (std::uint32_t n = 0; n < number.size(); ++n) number[n] = term_number(w.term(n));
    const auto first = static_cast<std::uint32_t>(heads_.size());
    std::move(w.heads_.begin(), w.heads_.end(), std::back_inserter(heads_));
    for (const Posting& p : w.postings_) postings_.push_back({number[p.term], first + p.topic, p.counts});
    w.postings_ = {};  // its room is given back at once
  }
}

std::string TextIndexWriter::bytes(const std::vector<ThesaurusEntry>& thesaurus, std::string_view lexicon) const {
  // The topics in the order of their first lines: `order` by place,
  // `place` by the order added.
  std::vector<std::uint32_t> order(heads_.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return heads_[a].topic.first_line < heads_[b].topic.first_line;
  });
  std::vector<std::uint32_t> place(heads_.size());
  for (std::uint32_t p = 0; p < order.size(); ++p) place[order[p]] = p;

  // The terms sorted, and each term's postings together in that order.
  const auto terms = static_cast<std::uint32_t>(at_.size() - 1);
  std::vector<std::uint32_t> sorted(terms);
  {
    // Sorted as views beside their numbers: a base of every manual page
    // has a million terms, and a comparison reaches the bytes at once.
    std::vector<std::pair<std::string_view, std::uint32_t>> by_text(terms);
    for (std::uint32_t n = 0; n < terms; ++n) by_text[n] = {term(n), n};
    std::sort(by_text.begin(), by_text.end());
    for (std::size_t k = 0; k < by_text.size(); ++k) sorted[k] = by_text[k].second;
  }
  std::vector<std::size_t> listed(terms, 0);  // postings by term number
  for (const auto& p : postings_) ++listed[p.term];
  // Each posting's record is written straight to its place: the terms in
  // sorted order, each term's postings in the order of their topics'
  // first lines. The postings are read topic by topic in that order (a
  // topic's postings stand together, topics in the order added), so a base
  // of every manual page's millions are read one after another.
  constexpr std::size_t kRecord = 4 + zem::kTextFields;
  std::vector<std::size_t> offset(terms);  // by term number, in records
  std::size_t at = 0;
  for (const auto n : sorted) {
    offset[n] = at;
    at += listed[n];
  }
  std::vector<std::size_t> topic_start(heads_.size() + 1, 0);  // postings by the order added
  for (const auto& p : postings_) ++topic_start[p.topic + 1];
  std::partial_sum(topic_start.begin(), topic_start.end(), topic_start.begin());
  std::string posting_table(postings_.size() * kRecord, '\0');
  for (const auto t : order) {
    const std::uint32_t where = place[t];
    for (std::size_t k = topic_start[t]; k < topic_start[t + 1]; ++k) {
      const Posting& p = postings_[k];
      char* record = posting_table.data() + offset[p.term]++ * kRecord;
      std::memcpy(record, &where, sizeof where);
      for (std::size_t f = 0; f < zem::kTextFields; ++f)
        record[4 + f] = static_cast<char>(static_cast<std::uint8_t>(std::min<std::uint32_t>(p.counts[f], 255)));
    }
  }

  // Entries with the same everyday terms are one; each meaning's terms are
  // expansions, once each, never a term of the words themselves.
  std::map<std::string, std::vector<std::string>> expand;
  for (const auto& e : thesaurus) {
    const auto own = rules_.terms(e.words);
    if (own.empty()) continue;
    auto& list = expand[joined(own)];
    for (const auto& m : e.means)
      for (auto& term : rules_.terms(m))
        if (std::find(own.begin(), own.end(), term) == own.end() &&
            std::find(list.begin(), list.end(), term) == list.end())
          list.push_back(std::move(term));
  }
  std::erase_if(expand, [](const auto& e) { return e.second.empty(); });

  zem::StringPoolWriter strings(kMaxString);
  std::string topic_table, term_table, thesaurus_table, expansion_table;
  std::array<double, zem::kTextFields> total{};
  double with_entries = 0, with_manual = 0;  // topics with index entries, with a manual's text
  for (const auto t : order) {
    const Head& x = heads_[t];
    append_raw(topic_table, x.topic.first_line);
    append_raw(topic_table, x.topic.line_count);
    append_raw(topic_table, static_cast<std::int16_t>(std::lround(std::clamp(x.prior, -1.0, 1.0) * 1000)));
    for (std::size_t f = 0; f < zem::kTextFields; ++f) total[f] += x.lengths[f];
    if (x.lengths[zem::kFieldIndex] > 0) ++with_entries;
    if (x.lengths[zem::kFieldManual] > 0) ++with_manual;
    for (std::size_t f = 0; f < zem::kFieldItems; ++f) append_raw(topic_table, x.lengths[f]);
    append_raw(topic_table, strings.ref(x.title));
    append_raw(topic_table, strings.ref(x.snippet));
    append_raw(topic_table, strings.ref(x.phrase));
    for (std::size_t f = zem::kFieldItems; f < zem::kTextFields; ++f) append_raw(topic_table, x.lengths[f]);
  }
  term_table.reserve(terms * zem::kFtxTermSize);
  std::uint32_t count = 0;
  for (const auto n : sorted) {
    append_raw(term_table, strings.ref(term(n)));
    append_raw(term_table, count);
    append_raw(term_table, static_cast<std::uint32_t>(listed[n]));
    count += static_cast<std::uint32_t>(listed[n]);
  }
  std::uint32_t expansions = 0;
  for (const auto& [words, list] : expand) {
    append_raw(thesaurus_table, strings.ref(words));
    append_raw(thesaurus_table, expansions);
    append_raw(thesaurus_table, static_cast<std::uint32_t>(list.size()));
    for (const auto& term : list) append_raw(expansion_table, strings.ref(term));
    expansions += static_cast<std::uint32_t>(list.size());
  }

  std::string out(zem::kTextIndexMagic);
  const std::size_t size = zem::kFtxHeaderSize + topic_table.size() + term_table.size() + posting_table.size() +
                           thesaurus_table.size() + expansion_table.size() + strings.bytes().size() + lexicon.size();
  out.reserve(size);
  append_raw(out, zem::kTextIndexVersion);
  append_raw(out, static_cast<std::uint32_t>(size));
  append_raw(out, static_cast<std::uint32_t>(heads_.size()));
  append_raw(out, terms);
  append_raw(out, count);
  append_raw(out, static_cast<std::uint32_t>(expand.size()));
  append_raw(out, expansions);
  append_raw(out, static_cast<std::uint32_t>(strings.bytes().size()));
  // Index entries and a manual's text are averaged over the topics that
  // have any: most have none (every written topic, every page of a program
  // no Info manual documents), and an average over all would make each
  // look long.
  const auto average = [&](std::size_t f) {
    const double over = f == zem::kFieldIndex    ? with_entries
                        : f == zem::kFieldManual ? with_manual
                                                 : static_cast<double>(heads_.size());
    return static_cast<float>(over > 0 ? total[f] / over : 0.0);
  };
  for (std::size_t f = 0; f < zem::kFieldItems; ++f) append_raw(out, average(f));
  append_raw(out, static_cast<std::uint32_t>(lexicon.size()));
  for (std::size_t f = zem::kFieldItems; f < zem::kTextFields; ++f) append_raw(out, average(f));
  out.resize(zem::kFtxHeaderSize, '\0');
  out += topic_table;
  out += term_table;
  out += posting_table;
  out += thesaurus_table;
  out += expansion_table;
  out += strings.bytes();
  out += lexicon;
  return out;
}

// The writer keeps only a reference to `rules`, which must outlive it; here both last for the
// whole call.
std::string text_index_bytes(const std::vector<IndexedTopic>& topics, const zem::WordRules& rules,
                             const std::vector<ThesaurusEntry>& thesaurus, std::string_view lexicon) {
  TextIndexWriter writer(rules);
  for (const auto& t : topics) writer.add(t);
  return writer.bytes(thesaurus, lexicon);
}

}  // namespace zemc
