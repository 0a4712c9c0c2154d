// The combination search: its order, and that it finds exactly what the
// plain search of every candidate (24, 6, 2 and 1 orders per combination,
// largest first) finds, also in files with unsorted or duplicate keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "query/db_writer.h"
#include "query/phrase_search.h"
#include "query/permute.h"

namespace zem {
namespace {

using Combos = std::vector<std::vector<int>>;

// A key file in memory, records in the order given.
std::unique_ptr<RecordFile> keyfile(const std::vector<std::string>& keys) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyRec r = make_keyrec(keys[i], TopicRef{static_cast<std::int32_t>(100 + i), 1});
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  }
  return std::make_unique<RecordFile>(std::move(bytes), kKeyRecLength);
}

void put(Database& db, int n, std::vector<std::string> keys, bool sorted = true) {
  // The keys are sorted in this function's own copy, before the records are made, so topic lines
  // follow the sorted order. Passing false keeps the caller's order.
  if (sorted) std::sort(keys.begin(), keys.end());
  db.reccount[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(keys.size());
  db.files[static_cast<std::size_t>(n)] = keyfile(keys);
}

QueryState question(const std::vector<std::string>& words) {
  QueryState q;
  // wordn is raised before it is used as an index, so the first word lands in slot 1 and wordn
  // ends as the number of words.
  for (const auto& w : words) q.wordtab[static_cast<std::size_t>(++q.wordn)] = w;
  return q;
}

// Every candidate searched in full, as the plain algorithm does.
bool plain_search(SearchState& s, const Database& db, const QueryState& q, Combos& shown) {
  ProbeLog log;  // a probe log makes keyfind search every candidate in full
  const int n = q.wordn;
  const auto& rc = db.reccount;
  if (n >= 4 && rc[4] > 0) {
    // candn and keyfile tell keyfind how many candidates to try and in which index, so both are
    // set before the first lookup of a size. Four words have 24 orders, three have 6, two have 2.
    s.candn = 24;
    s.keyfile = 4;
    // Rising indexes visit each choice of words once, and permute4 supplies its orders. Five words
    // make 5 choices of four, so up to 120 candidates.
    for (int i = 1; i <= n; ++i)
      for (int j = i + 1; j <= n; ++j)
        for (int k = j + 1; k <= n; ++k)
          for (int l = k + 1; l <= n; ++l) {
            // Noted before the lookup, so the combination that hits is the last one in the list.
            shown.push_back({i, j, k, l});
            permute4(s.candtab, q.wordtab, i, j, k, l);
            if (keyfind(s, db, &log)) return true;
          }
  }
  if (n >= 3 && rc[3] > 0) {
    s.candn = 6;
    s.keyfile = 3;
    for (int i = 1; i <= n; ++i)
      for (int j = i + 1; j <= n; ++j)
        for (int k = j + 1; k <= n; ++k) {
          shown.push_back({i, j, k});
          permute3(s.candtab, q.wordtab, i, j, k);
          if (keyfind(s, db, &log)) return true;
        }
  }
  if (n >= 2 && rc[2] > 0) {
    s.candn = 2;
    s.keyfile = 2;
    for (int i = 1; i <= n; ++i)
      for (int j = i + 1; j <= n; ++j) {
        shown.push_back({i, j});
        permute2(s.candtab, q.wordtab, i, j);
        if (keyfind(s, db, &log)) return true;
      }
  }
  // No record count is checked here, unlike for the larger sizes: single words are walked even
  // when their index is empty. A question without words skips the loop and finds nothing.
  s.candn = 1;
  s.keyfile = 1;
  for (int i = 1; i <= n; ++i) {
    shown.push_back({i});
    s.candtab[1] = q.wordtab[static_cast<std::size_t>(i)];
    if (keyfind(s, db, &log)) return true;
  }
  return false;
}

bool search(SearchState& s, const Database& db, const QueryState& q, Combos& shown) {
  // The summary is built from the database on every call, so the key files must be in place before
  // this runs.
  const PhraseIndex index(db);
  return find_phrase(s, db, index, q, [&](std::span<const int> c) { shown.emplace_back(c.begin(), c.end()); });
}

TEST(PhraseSearch, FiveWordsLargestCombinationsFirst) {
  Database db;
  // One record in each index keeps every size in play, and ZZZ matches no candidate, so the search
  // has to walk all 5 + 10 + 10 + 5 combinations.
  for (int n = 1; n <= 4; ++n) put(db, n, {"ZZZ"});
  const QueryState q = question({"A", "B", "C", "D", "E"});
  Combos shown;
  SearchState s;
  EXPECT_FALSE(search(s, db, q, shown));
  const Combos want = {{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}, {1, 3, 4, 5}, {2, 3, 4, 5},
                       {1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 3, 4}, {1, 3, 5}, {1, 4, 5}, {2, 3, 4},
                       {2, 3, 5}, {2, 4, 5}, {3, 4, 5}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 3},
                       {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}, {1}, {2}, {3}, {4}, {5}};
  EXPECT_EQ(shown, want);
}

TEST(PhraseSearch, EmptyIndexesAreSkippedButNotTheOneWordIndex) {
  Database db;
  put(db, 1, {});
  put(db, 2, {"A B"});
  put(db, 3, {});
  put(db, 4, {});
  Combos shown;
  SearchState s;
  // The question lacks B, so "A B" cannot match. The walk starts at the six pairs, as the larger
  // indexes are empty, and still goes on to the four single words.
  EXPECT_FALSE(search(s, db, question({"A", "C", "D", "E"}), shown));
  EXPECT_EQ(shown, (Combos{{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}, {1}, {2}, {3}, {4}}));
}

TEST(PhraseSearch, FirstHitEndsTheSearch) {
  Database db;
  put(db, 1, {"PRINTER"});
  put(db, 2, {"PORT SET"});
  put(db, 3, {"LPT1 PORT PRINTER"});
  put(db, 4, {"SET PRINTER PORT LPT1"});
  Combos shown;
  SearchState s;
  // Each smaller index also holds a phrase these words can form, such as PORT SET, so a search
  // that began with a smaller size would stop in the wrong index.
  ASSERT_TRUE(search(s, db, question({"LPT1", "PORT", "SET", "PRINTER"}), shown));
  EXPECT_EQ(s.keyfile, 4);
  EXPECT_EQ(s.keytext, "SET PRINTER PORT LPT1");
  EXPECT_EQ(shown, (Combos{{1, 2, 3, 4}}));
}

// The record a duplicated key resolves to is the one the probes meet.
TEST(PhraseSearch, DuplicateAndUnsortedKeysResolveAsThePlainSearch) {
  Database db;
  put(db, 1, {"B", "B", "B", "A", "C"}, false);
  put(db, 2, {"X Y", "A B", "A B"}, false);
  put(db, 3, {});
  put(db, 4, {});
  for (const auto& words : {std::vector<std::string>{"B"}, {"A"}, {"C"}, {"B", "A"}, {"Y", "X"}}) {
    SearchState a, b;
    Combos sa, sb;
    const QueryState q = question(words);
    const bool ha = search(a, db, q, sa);
    EXPECT_EQ(ha, plain_search(b, db, q, sb)) << words[0];
    EXPECT_EQ(sa, sb);
    if (ha) {
      EXPECT_EQ(a.keyfile, b.keyfile);
      EXPECT_EQ(a.keybuf.bytes, b.keybuf.bytes) << words[0];
    }
  }
}

// Random databases and questions: the summary must never hide a hit.
TEST(PhraseSearch, AgreesWithThePlainSearch) {
  // The fixed seed repeats the same trials on each run, so a reported trial number can be found
  // again.
  std::mt19937 rng(20240611);
  // Words as the filter can leave them: synonyms may hold spaces, even
  // lead with one, or be empty; long words and bytes above 127 too.
  const std::vector<std::string> pool = {"A",  "B",   "C",        "D",          "E",        "F G",
                                         " H", "",    "AB",       "B C",        "12345678", "ABCDEFGHIJKLMNOPQ",
                                         "\x82T", "1234567 8"};
  // Gives 0 to n - 1. n must not be zero, as n - 1 would wrap round to the largest value.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  int hits = 0;
  for (int trial = 0; trial < 400; ++trial) {
    Database db;
    for (int n = 1; n <= 4; ++n) {
      std::vector<std::string> keys;
      const std::size_t count = pick(12);
      for (std::size_t r = 0; r < count; ++r) {
        // A key gets one word fewer than its index number, as many, or one more, but at least one:
        // index 3 holds keys built from 2, 3 or 4 pool entries.
        const std::size_t words = std::max<std::size_t>(1, static_cast<std::size_t>(n) + pick(3) - 1);
        std::string key;
        for (std::size_t w = 0; w < words; ++w) key += (w ? " " : "") + pool[pick(pool.size())];
        keys.push_back(key);
        // The copy has the same text but its own topic line, so the trials also check which of the
        // two records is met.
        if (pick(5) == 0) keys.push_back(key);  // a duplicate
      }
      put(db, n, keys, pick(3) != 0);
    }
    // From 0 to 6 words, so empty questions and ones too short for the larger indexes occur too.
    const std::size_t wordn = pick(7);
    std::vector<std::string> words;
    for (std::size_t w = 0; w < wordn; ++w) words.push_back(pool[pick(pool.size())]);
    const QueryState q = question(words);

    SearchState a, b;
    Combos sa, sb;
    const bool ha = search(a, db, q, sa);
    const bool hb = plain_search(b, db, q, sb);
    ASSERT_EQ(ha, hb) << "trial " << trial;
    // Both lists must match even where the summary spares a lookup: a combination is reported
    // whether or not its candidates are searched for.
    ASSERT_EQ(sa, sb) << "trial " << trial;
    if (ha) {
      ++hits;
      ASSERT_EQ(a.keyfile, b.keyfile) << "trial " << trial;
      ASSERT_EQ(a.keybuf.bytes, b.keybuf.bytes) << "trial " << trial;
      ASSERT_EQ(a.keytext, b.keytext) << "trial " << trial;
    }
  }
  EXPECT_GT(hits, 50);  // the trials exercise hits, not only misses
}

TEST(PhraseSearch, SinglePhraseUsesTheIndexOfItsWordCount) {
  Database db;
  put(db, 1, {"MAIN"});
  put(db, 2, {"MAIN TOPIC"});
  put(db, 3, {});
  put(db, 4, {"A B C D E"});
  SearchState s;
  // One space means two words, so index 2 is searched, although index 1 holds MAIN.
  EXPECT_TRUE(find_single(s, db, "MAIN TOPIC"));
  EXPECT_EQ(s.keyfile, 2);
  EXPECT_TRUE(find_single(s, db, "A B C D E"));  // five words: the four-word index
  EXPECT_EQ(s.keyfile, 4);
  EXPECT_FALSE(find_single(s, db, "main"));  // searched as stored, not upper-cased
}

}  // namespace
}  // namespace zem
