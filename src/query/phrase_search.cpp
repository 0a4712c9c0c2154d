// The combination search; see phrase_search.h. Its speed comes from
// proving misses cheaply: the states of every word sequence of up to
// three words are hashed once per question, and an order is searched only
// when its whole sequence may be a key of the file.
#include "query/phrase_search.h"

#include <algorithm>
#include <array>
#include <vector>

#include "query/permute.h"

namespace zem {

namespace {

// Word slots count from 1, so each table has one entry more than there are words and index 0 stays
// unused.
constexpr int kSlots = QueryState::kMaxWords + 1;

// The kept words in use: the tables hold no more than 31.
int words(const QueryState& q) { return std::clamp<int>(q.wordn, 0, QueryState::kMaxWords); }

// Per file, which word sequences may begin a key, with their states.
class Prefixes {
 public:
  Prefixes(const KeySummary& keys, const QuestionWords& words, int n) : keys_(keys), words_(words), n_(n) {
    for (int i = 1; i <= n_; ++i) {
      s1_[slot_index(i)] = word(kSeqStart, i);
      // The first words are settled here, so s1() and p1() can be read without calling pairs() or
      // triples().
      p1_[slot_index(i)] = keys_.may_begin(s1_[slot_index(i)]);
    }
  }

  // The state after word w from `state`.
  std::uint64_t word(std::uint64_t state, int w) const { return words_.after(state, w); }
  bool may_be_key(std::uint64_t state) const { return keys_.may_be_key(state); }

  bool p1(int a) const { return p1_[slot_index(a)]; }
  std::uint64_t s1(int a) const { return s1_[slot_index(a)]; }

  // Pairs, computed once for all ordered pairs of distinct words.
  void pairs() {
    for (int i = 1; i <= n_; ++i)
      for (int j = 1; j <= n_; ++j) {
        p2_[slot_index(i)][slot_index(j)] = false;
        // A skipped pair leaves its s2_ entry without a state, so s2() means something only where
        // p2() is true. Slots are compared, not texts: a word held in two slots can still pair
        // with itself.
        if (i == j || !p1_[slot_index(i)]) continue;
        s2_[slot_index(i)][slot_index(j)] = word(s1_[slot_index(i)], j);
        p2_[slot_index(i)][slot_index(j)] = keys_.may_begin(s2_[slot_index(i)][slot_index(j)]);
      }
  }
  bool p2(int a, int b) const { return p2_[slot_index(a)][slot_index(b)]; }
  std::uint64_t s2(int a, int b) const { return s2_[slot_index(a)][slot_index(b)]; }

  // Triples, from the pairs that may begin a key.
  void triples() {
    // Needs pairs() to have run, since it reads p2_ and s2_. Only the flags are cleared; an s3_
    // entry is valid only where its flag is set.
    p3_.assign(kSlots * kSlots * kSlots, 0);
    s3_.resize(p3_.size());
    for (int i = 1; i <= n_; ++i)
      for (int j = 1; j <= n_; ++j) {
        // One ruled-out pair drops every triple that begins with it, without hashing a third word.
        if (!p2_[slot_index(i)][slot_index(j)]) continue;
        for (int k = 1; k <= n_; ++k) {
          if (k == i || k == j) continue;
          const std::size_t x = at(i, j, k);
          s3_[x] = word(s2_[slot_index(i)][slot_index(j)], k);
          p3_[x] = keys_.may_begin(s3_[x]);
        }
      }
  }
  bool p3(int a, int b, int c) const { return p3_[at(a, b, c)] != 0; }
  std::uint64_t s3(int a, int b, int c) const { return s3_[at(a, b, c)]; }

 private:
  // Flattens three slots into one index, 32 to a dimension: (1, 2, 3) gives (1 * 32 + 2) * 32 + 3
  // = 1091.
  static std::size_t at(int a, int b, int c) { return (slot_index(a) * kSlots + slot_index(b)) * kSlots + slot_index(c); }

  const KeySummary& keys_;
  const QuestionWords& words_;
  const int n_;
  std::array<std::uint64_t, kSlots> s1_{};
  std::array<bool, kSlots> p1_{};
  std::array<std::array<std::uint64_t, kSlots>, kSlots> s2_{};
  std::array<std::array<bool, kSlots>, kSlots> p2_{};
  // Empty until triples() has run, so p3() and s3() must not be called before it.
  std::vector<std::uint8_t> p3_;
  std::vector<std::uint64_t> s3_;
};

// Searches one candidate, the words of `slots` in that order, exactly.
bool try_candidate(SearchState& search, const Database& db, const QuestionWords& q, int file,
                   std::span<const int> slots) {
  std::string c;
  q.phrase(slots, c);
  // The caller must stop at the first hit: a further keyfind clears found and may overwrite keybuf
  // and keytext.
  return keyfind(search, db, c, file);
}

bool four(SearchState& search, const Database& db, const KeySummary& keys, const QuestionWords& q, int n,
          const ShowCombination& show) {
  Prefixes pre(keys, q, n);
  pre.pairs();
  pre.triples();
  // With 31 words this makes 31465 combinations, or 755160 orders, which is why the tables are
  // filled before the loops.
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j)
      for (int k = j + 1; k <= n; ++k)
        for (int l = k + 1; l <= n; ++l) {
          const std::array<int, 4> combo{i, j, k, l};
          // Shown before any order is ruled out, so the caller also sees combinations that lead to
          // no lookup.
          if (show) show(combo);
          for (const auto& o : kOrders4) {
            // The orders hold positions from 0 within the combination: slots {2, 5, 7, 9} in the
            // order {1, 0, 2, 3} become {5, 2, 7, 9}.
            const std::array<int, 4> w{combo[o[0]], combo[o[1]], combo[o[2]], combo[o[3]]};
            if (!pre.p3(w[0], w[1], w[2])) continue;
            // The last word completes the sequence, so the test is for a whole key, no longer for
            // a beginning.
            if (!pre.may_be_key(pre.word(pre.s3(w[0], w[1], w[2]), w[3]))) continue;
            if (try_candidate(search, db, q, 4, w)) return true;
          }
        }
  return false;
}

bool three(SearchState& search, const Database& db, const KeySummary& keys, const QuestionWords& q, int n,
          const ShowCombination& show) {
  Prefixes pre(keys, q, n);
  // Two words come before the last one here, so the table of triples is not built.
  pre.pairs();
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j)
      for (int k = j + 1; k <= n; ++k) {
        const std::array<int, 3> combo{i, j, k};
        if (show) show(combo);
        for (const auto& o : kOrders3) {
          const std::array<int, 3> w{combo[o[0]], combo[o[1]], combo[o[2]]};
          if (!pre.p2(w[0], w[1])) continue;
          if (!pre.may_be_key(pre.word(pre.s2(w[0], w[1]), w[2]))) continue;
          if (try_candidate(search, db, q, 3, w)) return true;
        }
      }
  return false;
}

bool two(SearchState& search, const Database& db, const KeySummary& keys, const QuestionWords& q, int n,
          const ShowCombination& show) {
  Prefixes pre(keys, q, n);
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      const std::array<int, 2> combo{i, j};
      if (show) show(combo);
      for (const auto& o : kOrders2) {
        const std::array<int, 2> w{combo[o[0]], combo[o[1]]};
        // The state of the first word comes from the constructor, so neither pairs() nor triples()
        // is needed.
        if (!pre.p1(w[0]) || !pre.may_be_key(pre.word(pre.s1(w[0]), w[1]))) continue;
        if (try_candidate(search, db, q, 2, w)) return true;
      }
    }
  return false;
}

bool one(SearchState& search, const Database& db, const KeySummary& keys, const QuestionWords& q, int n,
          const ShowCombination& show) {
  Prefixes pre(keys, q, n);
  for (int i = 1; i <= n; ++i) {
    const std::array<int, 1> combo{i};
    if (show) show(combo);
    // A single word is already the whole candidate, so p1() is not asked.
    if (!pre.may_be_key(pre.s1(i))) continue;
    if (try_candidate(search, db, q, 1, combo)) return true;
  }
  return false;
}

}  // namespace

bool find_phrase(SearchState& search, const Database& db, const PhraseIndex& index,
                 const QueryState& query, const ShowCombination& show) {
  // Must come before the next declaration of words, which hides the function of that name.
  const int n = words(query);
  const auto& rc = db.reccount;
  const QuestionWords words(query);
  // Cleared here because keyfind, which also clears it, may never be called when every candidate
  // is ruled out.
  search.found = 0;
  // An empty index is skipped before its tables are built; a miss falls through to the next
  // smaller size.
  if (n >= 4 && rc[4] > 0 && four(search, db, index.file(4), words, n, show)) return true;
  if (n >= 3 && rc[3] > 0 && three(search, db, index.file(3), words, n, show)) return true;
  if (n >= 2 && rc[2] > 0 && two(search, db, index.file(2), words, n, show)) return true;
  // The record count is not tested here: keyfind itself returns false when it is below 1.
  if (n >= 1 && one(search, db, index.file(1), words, n, show)) return true;
  return false;
}

bool find_single(SearchState& search, const Database& db, const std::string& phrase) {
  return keyfind(search, db, phrase, pickfile(phrase));
}

}  // namespace zem
