// The best passage of a topic; see passage_rank.h. Each line is read once
// and kept as the set of the question's terms it holds (a bit each: terms
// past the 64th, all of them expansions or the tail of a very long
// question, are not looked for); a passage is the union of its lines'
// sets.
#include "query/passage_rank.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <array>
#include <bit>
#include <bitset>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dos_files.h"

namespace zem {

namespace {

using TermSet = std::uint64_t;
constexpr std::size_t kMaxPassageTerms = 64;

// The question's terms, as a topic line holds them. The words that yield
// one of them by the word rules are few and known in advance: the term
// itself, its plurals (FILES, BOXES, ENTRIES) and the words the synonym
// list replaces by it. Each is put through the rules once, here, and a
// line's words are only looked up among them, most passed over at their
// first two bytes and length: a page is read at the cost of finding its
// words, not of the rules.
class PassageTerms {
 public:
  PassageTerms(const WordRules& rules, const std::vector<QueryTerm>& terms) {
    std::unordered_map<std::string_view, TermSet> bits;
    for (std::size_t i = 0; i < terms.size() && i < kMaxPassageTerms; ++i)
      bits.try_emplace(terms[i].term, TermSet{1} << i);
    std::unordered_map<std::string, TermSet> forms;
    const auto add = [&](std::string_view form) {
      TermSet set = 0;
      rules.each_term(form, [&](std::string_view term) {
        if (const auto it = bits.find(term); it != bits.end()) set |= it->second;
      });
      if (set != 0) forms.try_emplace(std::string(form), set);
    };
    for (const auto& entry : bits) {
      const std::string t(entry.first);
      for (const std::string& form : {t, t + "S", t + "ES"}) add(form);
      if (t.size() > 1 && t.back() == 'Y') add(t.substr(0, t.size() - 1) + "IES");
    }
    rules.each_replaced(add);
    std::size_t size = 8;
    while (size < 2 * forms.size()) size *= 2;
    slots_.resize(size);
    for (auto& [word, set] : forms) {
      const std::uint32_t h = hash(word);
      std::size_t s = h & (size - 1);
      while (slots_[s].form != 0) s = (s + 1) & (size - 1);
      forms_.push_back({word, set});
      leads_.set(lead(word));
      slots_[s] = {h, static_cast<std::uint32_t>(forms_.size())};
    }
  }

  TermSet in_line(std::string_view line) const {
    TermSet set = 0;
    for (std::size_t i = 0; i < line.size();) {
      while (i < line.size() && kUpper[static_cast<unsigned char>(line[i])] == 0) ++i;
      const std::size_t start = i;
      while (i < line.size() && kUpper[static_cast<unsigned char>(line[i])] != 0) ++i;
      const std::string_view word = line.substr(start, i - start);
      if (!word.empty() && word.size() <= kMaxTermLength && leads_.test(lead(word))) set |= find(word);
    }
    return set;
  }

 private:
  struct Form {
    std::string word;  // upper case, as a line spells it
    TermSet terms;     // the question's terms the rules make of it
  };
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t form = 0;  // its number + 1; 0: empty
  };

  // Where a word's first two bytes (upper case) and length fall in leads_.
  static std::size_t lead(std::string_view word) {
    const std::uint32_t second = word.size() > 1 ? kUpper[static_cast<unsigned char>(word[1])] : 0;
    const std::uint32_t key = (std::uint32_t{kUpper[static_cast<unsigned char>(word[0])]} << 14) | (second << 6) |
                              static_cast<std::uint32_t>(word.size());
    return (key * 0x9E3779B1u) >> 16;  // the top bits of the product (Fibonacci hashing)
  }

  // FNV-1a over the word in upper case.
  static std::uint32_t hash(std::string_view word) {
    std::uint32_t h = 2166136261u;
    for (const char c : word) h = (h ^ kUpper[static_cast<unsigned char>(c)]) * 16777619u;
    return h;
  }

  // The terms of a word of a line, as spelled there (any case).
  TermSet find(std::string_view word) const {
    const std::uint32_t h = hash(word);
    for (std::size_t s = h & (slots_.size() - 1); slots_[s].form != 0; s = (s + 1) & (slots_.size() - 1)) {
      const Form& f = forms_[slots_[s].form - 1];
      if (slots_[s].hash == h && f.word.size() == word.size() &&
          std::equal(word.begin(), word.end(), f.word.begin(),
                     [](char a, char b) { return kUpper[static_cast<unsigned char>(a)] == static_cast<unsigned char>(b); }))
        return f.terms;
    }
    return 0;
  }

  // Each byte upper case as the word rules take it, 0 for a byte that
  // belongs to no word.
  static constexpr std::array<unsigned char, 256> kUpper = [] {
    std::array<unsigned char, 256> up{};
    for (std::size_t c = 0; c < up.size(); ++c) {
      const auto b = static_cast<unsigned char>(c);
      up[c] = !is_word_byte(b) ? 0 : b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
    }
    return up;
  }();

  std::vector<Form> forms_;
  std::vector<Slot> slots_;  // open addressing, a power of two at least twice the forms
  // By the first two bytes and the length of a word, hashed: whether a
  // form may be so spelled (a few hundred of the 65,536 are set).
  std::bitset<std::size_t{1} << 16> leads_;
};

struct Line {
  TermSet holds = 0;
  std::size_t indent = 0;
  bool blank = true;
};

Line line_of(const RecordFile& topic_base, std::int64_t record, const PassageTerms& terms) {
  Line line;
  const std::uint8_t* p = topic_base.record_ptr(record);
  if (p == nullptr) return line;
  const std::size_t length = trimmed_length(p, topic_base.record_length());
  const std::string_view text(reinterpret_cast<const char*>(p), length);
  std::size_t first = 0;
  while (first < length && (text[first] == ' ' || text[first] == '\0')) ++first;
  if (first == length) return line;
  line.blank = false;
  line.indent = first;
  line.holds = terms.in_line(text.substr(first));
  return line;
}

// What of the question the topic says only in scattered places (0 .. 1).
double scattered_share(const RecordFile& topic_base, TopicRef topic, const PassageTerms& terms,
                       const TermWeights& weights, const RankTuning& tuning) {
  if (topic.line_count <= tuning.passage_whole_lines) return 0;
  const std::int32_t count = std::min<std::int32_t>(topic.line_count, tuning.passage_read_lines);
  std::vector<Line> lines;
  lines.reserve(static_cast<std::size_t>(count));
  TermSet all = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    lines.push_back(line_of(topic_base, static_cast<std::int64_t>(topic.first_line) + k, terms));
    all |= lines.back().holds;
  }
  // The system maps a file in pieces as large as 2 MB: the long pages
  // read would hold several of them for the rest of the question.
  topic_base.drop_records(topic.first_line, count);
  const auto share = [&weights](TermSet set) {
    double said = 0;
    for (; set != 0; set &= set - 1) said += weights.each[static_cast<std::size_t>(std::countr_zero(set))];
    return share_said(weights, said);
  };
  const double whole = share(all);
  double best = 0;
  for (std::size_t i = 0; i < lines.size() && best < whole; ++i) {
    if (lines[i].holds == 0) continue;
    TermSet set = lines[i].holds;
    best = std::max(best, share(set));
    // The lines after it that run on at its depth, or hang below it; one
    // back at its depth after deeper ones begins the next item.
    bool deeper = false;
    for (std::size_t j = i + 1; j < lines.size() && j < i + tuning.passage_lines; ++j) {
      const Line& next = lines[j];
      if (next.blank || next.indent < lines[i].indent || (deeper && next.indent == lines[i].indent)) break;
      deeper = deeper || next.indent > lines[i].indent;
      if ((set | next.holds) == set) continue;
      set |= next.holds;
      best = std::max(best, share(set));
    }
  }
  return whole - best;
}

}  // namespace

void rerank_by_passages(const Database& db, const WordRules& rules, const std::vector<QueryTerm>& terms,
                        const TermWeights& weights, std::vector<Choice>& choices, const RankTuning& tuning) {
  const RecordFile* topic_base = db.file(kTopicBase);
  if (topic_base == nullptr || tuning.passage <= 0 || weights.typed <= 0) return;
  const PassageTerms passage_terms(rules, terms);
  const std::size_t n = std::min(choices.size(), tuning.passage_count);
  for (std::size_t c = 0; c < n; ++c)
    choices[c].score *=
        1 - tuning.passage * scattered_share(*topic_base, choices[c].topic, passage_terms, weights, tuning);
  std::stable_sort(choices.begin(), choices.begin() + static_cast<std::ptrdiff_t>(n),
                   [](const Choice& a, const Choice& b) { return a.score > b.score; });
  for (std::size_t c = std::max<std::size_t>(n, 1); c < choices.size(); ++c)
    choices[c].score = std::min(choices[c].score, choices[c - 1].score);
}

}  // namespace zem
