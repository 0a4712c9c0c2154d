// The ranked search; see ranked_search.h. Candidates are walked as
// sequences of distinct kept words, and the phrase index summary rules out
// a sequence as soon as its words so far begin no key: the same candidates
// the combination search would look up, but every one of them.
#include "query/ranked_search.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "query/permute.h"

namespace zem {

namespace {

constexpr int kSlots = QueryState::kMaxWords + 1;

// Where the combination search meets a phrase: larger phrases first, then
// the combination (slots in increasing order), then the order within it.
using MeetOrder = std::array<int, 6>;

// The slot of `orders` that puts the combination `combo` in the order `seq`.
template <class Orders>
int order_slot(const Orders& orders, std::span<const int> combo, std::span<const int> seq) {
  for (std::size_t o = 0; o < orders.size(); ++o) {
    bool same = true;
    for (std::size_t p = 0; p < seq.size(); ++p) same = same && combo[orders[o][p]] == seq[p];
    if (same) return static_cast<int>(o);
  }
  return 0;
}

MeetOrder meet_order(std::span<const int> seq) {
  // Places a shorter phrase leaves empty sort last and are never compared
  // with a word: the size decides first.
  std::array<int, 4> combo{kSlots, kSlots, kSlots, kSlots};
  std::copy(seq.begin(), seq.end(), combo.begin());
  std::sort(combo.begin(), combo.end());
  const std::span<const int> c(combo.data(), seq.size());
  int slot = 0;
  if (seq.size() == 4) slot = order_slot(kOrders4, c, seq);
  if (seq.size() == 3) slot = order_slot(kOrders3, c, seq);
  if (seq.size() == 2) slot = order_slot(kOrders2, c, seq);
  return {4 - static_cast<int>(seq.size()), combo[0], combo[1], combo[2], combo[3], slot};
}

struct Hit {
  TopicRef topic;
  std::string phrase;
  double value = 0;
  std::uint32_t covers = 0;  // bit s-1 for each distinct kept word s
  MeetOrder order{};
};

class Walk {
 public:
  Walk(SearchState& search, const Database& db, const QueryState& q, const WordWeights& weights,
       const RankTuning& tuning)
      : search_(search), db_(db), words_(q), weights_(weights), tuning_(tuning), n_(std::clamp<int>(q.wordn, 0, QueryState::kMaxWords)) {
    for (int s = 1; s <= n_; ++s) {
      // A word typed twice counts once: it is known by its first slot.
      first_[slot_index(s)] = s;
      for (int t = 1; t < s; ++t)
        if (q.wordtab[static_cast<std::size_t>(t)] == q.wordtab[static_cast<std::size_t>(s)]) {
          first_[slot_index(s)] = first_[slot_index(t)];
          break;
        }
    }
  }

  // Every candidate of `size` words against index `size`.
  void run(int size, const KeySummary& keys) {
    size_ = size;
    keys_ = &keys;
    step(0, kSeqStart, 0);
  }

  std::vector<Hit> hits;

 private:
  void step(int depth, std::uint64_t state, std::uint32_t used) {
    for (int s = 1; s <= n_; ++s) {
      if (used & (1u << (s - 1))) continue;
      const std::uint64_t next = words_.after(state, s);
      seq_[static_cast<std::size_t>(depth)] = s;
      if (depth + 1 < size_) {
        // The words before a candidate's last one always begin a key it equals.
        if (keys_->may_begin(next)) step(depth + 1, next, used | (1u << (s - 1)));
      } else if (keys_->may_be_key(next)) {
        look_up();
      }
    }
  }

  void look_up() {
    const std::span<const int> seq(seq_.data(), static_cast<std::size_t>(size_));
    std::string c;
    words_.phrase(seq, c);
    if (!keyfind(search_, db_, c, size_)) return;

    Hit h;
    h.topic = search_.keybuf.topic();
    h.phrase = search_.keytext;
    h.order = meet_order(seq);
    int distinct = 0;
    double sum = 0;
    for (const int s : seq) {
      const std::uint32_t bit = 1u << (first_[slot_index(s)] - 1);
      if (h.covers & bit) continue;
      h.covers |= bit;
      ++distinct;
      sum += weights_[slot_index(first_[slot_index(s)])];
    }
    h.value = sum * (1 + tuning_.length_bonus * (distinct - 1));
    hits.push_back(std::move(h));
  }

  SearchState& search_;
  const Database& db_;
  const QuestionWords words_;
  const WordWeights& weights_;
  const RankTuning& tuning_;
  const int n_;
  std::array<int, kSlots> first_{};
  std::array<int, 4> seq_{};
  int size_ = 0;
  const KeySummary* keys_ = nullptr;
};

bool better_hit(const Hit& a, const Hit& b) {
  if (a.value != b.value) return a.value > b.value;
  return a.order < b.order;
}

}  // namespace

WordWeights word_weights(const QueryState& q, const Lexicon& lexicon, const RankTuning& tuning) {
  WordWeights w{};
  const double total = std::max<double>(1, lexicon.phrases());
  for (int s = 1; s <= std::clamp<int>(q.wordn, 0, QueryState::kMaxWords); ++s) {
    const auto k = static_cast<std::size_t>(s);
    const std::uint32_t holding = lexicon.phrases_with(q.wordtab[k]);
    // A word no phrase holds can never be covered: it weighs nothing and is
    // not waited for.
    if (holding == 0) continue;
    w[k] = std::log(1 + total / holding);
    if (q.wordhow[k] == WordHow::kStem) w[k] *= tuning.stem_factor;
    if (q.wordhow[k] == WordHow::kTypo) w[k] *= tuning.typo_factor;
  }
  return w;
}

Ranking rank_phrases(SearchState& search, const Database& db, const PhraseIndex& index, const QueryState& query,
                     const WordWeights& weights, const RankTuning& tuning) {
  search.found = 0;
  const int n = std::clamp<int>(query.wordn, 0, QueryState::kMaxWords);
  Walk walk(search, db, query, weights, tuning);
  for (int size = 4; size >= 1; --size)
    if (n >= size && (size == 1 || db.reccount[static_cast<std::size_t>(size)] > 0)) walk.run(size, index.file(size));

  // Every word worth covering: the distinct kept words some phrase holds.
  std::uint32_t wanted = 0;
  std::uint32_t every = 0;  // and every distinct kept word
  for (int s = 1; s <= n; ++s) {
    bool first = true;
    for (int t = 1; t < s; ++t) first = first && query.wordtab[static_cast<std::size_t>(t)] != query.wordtab[static_cast<std::size_t>(s)];
    if (first) every |= 1u << (s - 1);
    if (first && weights[static_cast<std::size_t>(s)] > 0) wanted |= 1u << (s - 1);
  }

  // The hits of each topic, best first.
  std::map<std::pair<std::int32_t, std::int16_t>, std::vector<Hit>> by_topic;
  for (Hit& h : walk.hits) by_topic[{h.topic.first_line, h.topic.line_count}].push_back(std::move(h));

  struct Scored {
    RankedTopic topic;
    MeetOrder order;
  };
  std::vector<Scored> scored;
  for (auto& [key, hits] : by_topic) {
    std::sort(hits.begin(), hits.end(), better_hit);
    Scored s;
    s.topic.topic = hits.front().topic;
    s.topic.phrase = hits.front().phrase;
    s.order = hits.front().order;
    double share = 1;
    std::uint32_t covers = 0;
    for (const Hit& h : hits) {
      s.topic.score += share * h.value;
      share *= tuning.further;
      covers |= h.covers;
      s.topic.whole = s.topic.whole || (every != 0 && h.covers == every);
      s.order = std::min(s.order, h.order);
    }
    s.topic.covers_all = (covers & wanted) == wanted;
    scored.push_back(std::move(s));
  }
  std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
    if (a.topic.score != b.topic.score) return a.topic.score > b.topic.score;
    return a.order < b.order;
  });

  Ranking r;
  for (Scored& s : scored) r.topics.push_back(std::move(s.topic));
  if (!r.topics.empty())
    r.clear = r.topics.size() == 1 || r.topics[0].covers_all ||
              r.topics[0].score >= (1 + tuning.margin) * r.topics[1].score;
  return r;
}

}  // namespace zem
