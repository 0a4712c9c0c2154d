// The index writer; see text_index_writer.h. Terms are gathered per topic
// and field, then laid out sorted, each with its postings in topic order.
#include "text_index_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "query/raw_value.h"

namespace zemc {

using zem::append_raw;

namespace {

// Strings longer than this are cut (titles and snippets are one line).
constexpr std::size_t kMaxString = 200;

class Strings {
 public:
  std::uint32_t ref(std::string_view s) {
    s = s.substr(0, kMaxString);
    const auto [it, fresh] = refs_.try_emplace(std::string(s), static_cast<std::uint32_t>(pool_.size()));
    if (fresh) {
      append_raw(pool_, static_cast<std::uint16_t>(s.size()));
      pool_ += s;
    }
    return it->second;
  }
  const std::string& pool() const { return pool_; }

 private:
  std::unordered_map<std::string, std::uint32_t> refs_;
  std::string pool_;
};

std::string joined(const std::vector<std::string>& terms) {
  std::string s;
  for (const auto& t : terms) s += (s.empty() ? "" : " ") + t;
  return s;
}

}  // namespace

std::string text_index_bytes(std::vector<IndexedTopic> topics, const zem::WordRules& rules,
                             const std::vector<ThesaurusEntry>& thesaurus, std::string_view lexicon) {
  std::stable_sort(topics.begin(), topics.end(), [](const IndexedTopic& a, const IndexedTopic& b) {
    return a.topic.first_line < b.topic.first_line;
  });
  using Counts = std::array<std::uint32_t, zem::kTextFields>;
  std::map<std::string, std::vector<std::pair<std::uint32_t, Counts>>> postings;
  std::vector<Counts> lengths(topics.size());
  std::vector<std::string> terms;
  for (std::size_t t = 0; t < topics.size(); ++t) {
    std::unordered_map<std::string, Counts> counts;
    for (int f = 0; f < zem::kTextFields; ++f) {
      terms.clear();
      rules.terms(topics[t].text[static_cast<std::size_t>(f)], terms);
      lengths[t][static_cast<std::size_t>(f)] = static_cast<std::uint32_t>(terms.size());
      for (auto& term : terms) ++counts[std::move(term)][static_cast<std::size_t>(f)];
    }
    for (auto& [term, c] : counts) postings[term].emplace_back(static_cast<std::uint32_t>(t), c);
  }

  // Entries with the same everyday terms are one; each meaning's terms are
  // expansions, once each, never a term of the words themselves.
  std::map<std::string, std::vector<std::string>> expand;
  for (const auto& e : thesaurus) {
    const auto own = rules.terms(e.words);
    if (own.empty()) continue;
    auto& list = expand[joined(own)];
    for (const auto& m : e.means)
      for (auto& term : rules.terms(m))
        if (std::find(own.begin(), own.end(), term) == own.end() &&
            std::find(list.begin(), list.end(), term) == list.end())
          list.push_back(std::move(term));
  }
  std::erase_if(expand, [](const auto& e) { return e.second.empty(); });

  Strings strings;
  std::string topic_table, term_table, posting_table, thesaurus_table, expansion_table;
  std::array<double, zem::kTextFields> total{};
  for (std::size_t t = 0; t < topics.size(); ++t) {
    const IndexedTopic& x = topics[t];
    append_raw(topic_table, x.topic.first_line);
    append_raw(topic_table, x.topic.line_count);
    append_raw(topic_table, static_cast<std::int16_t>(std::lround(std::clamp(x.prior, -1.0, 1.0) * 1000)));
    for (int f = 0; f < zem::kTextFields; ++f) {
      append_raw(topic_table, lengths[t][static_cast<std::size_t>(f)]);
      total[static_cast<std::size_t>(f)] += lengths[t][static_cast<std::size_t>(f)];
    }
    append_raw(topic_table, strings.ref(x.title));
    append_raw(topic_table, strings.ref(x.snippet));
    append_raw(topic_table, strings.ref(x.phrase));
  }
  std::uint32_t count = 0;
  for (const auto& [term, list] : postings) {
    append_raw(term_table, strings.ref(term));
    append_raw(term_table, count);
    append_raw(term_table, static_cast<std::uint32_t>(list.size()));
    for (const auto& [topic, c] : list) {
      append_raw(posting_table, topic);
      for (const std::uint32_t n : c) append_raw(posting_table, static_cast<std::uint8_t>(std::min<std::uint32_t>(n, 255)));
    }
    count += static_cast<std::uint32_t>(list.size());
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
                           thesaurus_table.size() + expansion_table.size() + strings.pool().size() + lexicon.size();
  append_raw(out, zem::kTextIndexVersion);
  append_raw(out, static_cast<std::uint32_t>(size));
  append_raw(out, static_cast<std::uint32_t>(topics.size()));
  append_raw(out, static_cast<std::uint32_t>(postings.size()));
  append_raw(out, count);
  append_raw(out, static_cast<std::uint32_t>(expand.size()));
  append_raw(out, expansions);
  append_raw(out, static_cast<std::uint32_t>(strings.pool().size()));
  for (int f = 0; f < zem::kTextFields; ++f)
    append_raw(out, static_cast<float>(topics.empty() ? 0.0 : total[static_cast<std::size_t>(f)] / static_cast<double>(topics.size())));
  append_raw(out, static_cast<std::uint32_t>(lexicon.size()));
  out.resize(zem::kFtxHeaderSize, '\0');
  out += topic_table;
  out += term_table;
  out += posting_table;
  out += thesaurus_table;
  out += expansion_table;
  out += strings.pool();
  out += lexicon;
  return out;
}

}  // namespace zemc
