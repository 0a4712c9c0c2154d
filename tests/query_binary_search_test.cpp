// The binary searches: the probe sequence decides what is found when keys
// are duplicated or out of order, so the tests watch the records read.
#include <gtest/gtest.h>

#include <random>

#include "query/db_writer.h"
#include "query/search.h"

namespace zem {
namespace {

// File `n` of a database held in memory, records in the order given; record
// r's topic starts at line r so tests can tell duplicates apart.
void set_file(Database& db, int n, const std::vector<std::string>& keys, int count = -1) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyRec r = make_keyrec(keys[i], {static_cast<std::int32_t>(i + 1), 1});
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  }
  db.files[static_cast<std::size_t>(n)] = std::make_unique<RecordFile>(std::move(bytes), kKeyRecLength);
  db.reccount[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(count < 0 ? static_cast<int>(keys.size()) : count);
  index_keys(db);
}

SearchState ask(int file, std::vector<std::string> cands) {
  SearchState s;
  s.keyfile = static_cast<std::int16_t>(file);
  s.candn = static_cast<std::int16_t>(cands.size());
  for (std::size_t i = 0; i < cands.size(); ++i) s.candtab[i + 1] = cands[i];
  return s;
}

TEST(Keyfind, ProbeSequences) {
  const struct {
    std::vector<std::string> keys;
    std::string cand;
    ProbeLog probes;
    bool hit;
  } cases[] = {
      {{"A", "B", "C", "D", "E"}, "E", {3, 4, 5}, true},
      {{"A", "B", "C", "D", "E"}, "A", {3, 2, 1}, true},
      {{"A", "B", "C", "D", "E"}, "B", {3, 2}, true},
      {{"A", "B", "C", "D", "E"}, "BB", {3, 2, 3}, false},
      {{"A", "B"}, "B", {1, 2}, true},          // half of 0.5 is 0
      {{"A", "B"}, "AA", {1, 2}, false},
      {{"A", "B", "C", "D"}, "D", {3, 3, 4}, true},  // half of 1.5 is 2
      {{"A", "B", "C", "D"}, "A", {3, 2, 1}, true},
      {{"X"}, "X", {1}, true},
      {{"X"}, "Y", {1, 1}, false},
      {{"HELP"}, "HELP", {1}, true},            // stored with 36 trailing spaces
      {{"HELP"}, "HELP ", {1, 1}, false},
      {{"A"}, std::string(41, 'A'), {1, 1}, false},
      // Out of order: B is in the file, but the probes never reach it.
      {{"B", "A", "C"}, "B", {2, 3}, false},
      {{"B", "A", "C"}, "A", {2}, true},
      // Unsigned bytes: \xE9 sorts after every ASCII letter.
      {{"A", "Z", "\xE9"}, "\xE9", {2, 3}, true},
      {{}, "A", {}, false},                     // no records: nothing read
  };
  for (const auto& c : cases) {
    Database db;
    set_file(db, kWordList, c.keys);
    SearchState s = ask(kWordList, {c.cand});
    ProbeLog log;
    EXPECT_EQ(keyfind(s, db, &log), c.hit) << c.cand;
    EXPECT_EQ(log, c.probes) << c.cand;
    EXPECT_EQ(s.found, c.hit ? 1 : 0) << c.cand;
    if (c.hit) {
      EXPECT_EQ(s.keytext, c.cand);
    }
  }
}

TEST(Keyfind, DuplicateKeysFindTheProbedOne) {
  Database db;
  set_file(db, kAx1, {"A", "A", "A", "A", "B"});
  SearchState s = ask(kAx1, {"A"});
  ASSERT_TRUE(keyfind(s, db));
  EXPECT_EQ(s.keybuf.topic().first_line, 3);
}

TEST(Keyfind, FirstHitStopsTheCandidates) {
  Database db;
  set_file(db, kAx2, {"A B", "C D", "E F", "G H", "I J"});
  std::vector<std::string> cands(24, "NO SUCH");
  cands[6] = "G H";  // candidate 7
  cands[7] = "A B";  // never tried
  SearchState s = ask(kAx2, cands);
  ProbeLog log;
  ASSERT_TRUE(keyfind(s, db, &log));
  EXPECT_EQ(s.keytext, "G H");
  EXPECT_EQ(s.keybuf.topic().first_line, 4);
  EXPECT_EQ(log.size(), 6 * 3 + 2);  // six full misses of three reads, then 3 and 4

  // Without a hit every candidate is searched in full.
  SearchState miss = ask(kAx2, std::vector<std::string>(24, "NO SUCH"));
  log.clear();
  EXPECT_FALSE(keyfind(miss, db, &log));
  EXPECT_EQ(log.size(), 24 * 3);
}

TEST(Keyfind, ReadsNothingOnAnEmptyOrAbsentFile) {
  Database db;
  SearchState s = ask(kAx3, {"A"});
  s.keytext = "before";
  ProbeLog log;
  EXPECT_FALSE(keyfind(s, db, &log));  // file not open
  set_file(db, kAx3, {});
  EXPECT_FALSE(keyfind(s, db, &log));
  s.keyfile = 9;
  EXPECT_FALSE(keyfind(s, db, &log));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(s.keytext, "before");
}

TEST(Keyfind, PartialLastRecordReadsAsBlankFilled) {
  Database db;
  // 46 + 23 bytes count as two records; the second holds "AB" and spaces.
  const KeyRec first = make_keyrec("AA");
  std::vector<std::uint8_t> bytes(first.bytes.begin(), first.bytes.end());
  for (char c : std::string("AB") + std::string(21, ' ')) bytes.push_back(static_cast<std::uint8_t>(c));
  db.files[kAx1] = std::make_unique<RecordFile>(std::move(bytes), kKeyRecLength);
  db.reccount[kAx1] = 2;
  index_keys(db);
  for (bool logged : {false, true}) {
    SearchState s = ask(kAx1, {"ZZ", "AB"});
    ProbeLog log;
    EXPECT_TRUE(keyfind(s, db, logged ? &log : nullptr));
    EXPECT_EQ(s.keytext, "AB");
  }
}

// The key set only skips candidates that cannot hit: with and without it
// every search must find the same record, also on files with duplicates,
// disorder, and a record count that changed after indexing.
TEST(Keyfind, KeySetNeverChangesTheOutcome) {
  std::mt19937 rng(7);
  const std::string letters = "ABCD";
  auto word = [&] {
    std::string w(1 + rng() % 3, 'A');
    for (char& ch : w) ch = letters[rng() % letters.size()];
    return w;
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> keys(rng() % 12);
    for (auto& k : keys) k = word();
    if (round % 2 == 0) std::sort(keys.begin(), keys.end());
    Database db;
    set_file(db, kAx4, keys);
    if (round % 7 == 3) db.reccount[kAx4] = static_cast<std::int16_t>(keys.size() / 2);  // stale key set
    std::vector<std::string> cands(1 + rng() % 24);
    for (auto& c : cands) c = word();
    SearchState fast = ask(kAx4, cands);
    SearchState full = ask(kAx4, cands);
    ProbeLog log;
    const bool hit = keyfind(full, db, &log);
    ASSERT_EQ(keyfind(fast, db), hit) << round;
    EXPECT_EQ(fast.found, full.found) << round;
    if (hit) {
      EXPECT_EQ(fast.keybuf.bytes, full.keybuf.bytes) << round;
      EXPECT_EQ(fast.keytext, full.keytext) << round;
    }
  }
}

TEST(Synfind, ComparesTheWordPartOnly) {
  Database db;
  std::vector<std::uint8_t> bytes;
  for (const auto& [w, r] : std::vector<std::pair<std::string, std::string>>{
           {"COLOUR", "COLOR"}, {"COLOURS", "COLORS"}, {std::string(20, 'Z'), "END"}}) {
    const KeyRec rec = make_synonym(w, r);
    bytes.insert(bytes.end(), rec.bytes.begin(), rec.bytes.end());
  }
  db.files[kSynonyms] = std::make_unique<RecordFile>(std::move(bytes), kKeyRecLength);
  db.reccount[kSynonyms] = 3;
  const struct {
    std::string word;
    ProbeLog probes;
    std::string replacement;  // empty: no hit
  } cases[] = {
      {"COLOUR", {2, 1}, "COLOR"},
      {"COLOURS", {2}, "COLORS"},
      {std::string(20, 'Z'), {2, 3}, "END"},
      {"COLOURED", {2, 1}, ""},
      {"COLO", {2, 1}, ""},
  };
  for (const auto& c : cases) {
    SearchState s;
    s.keyfile = kSynonyms;
    ProbeLog log;
    EXPECT_EQ(synfind(s, db, c.word, &log), !c.replacement.empty()) << c.word;
    EXPECT_EQ(log, c.probes) << c.word;
    if (!c.replacement.empty()) {
      EXPECT_EQ(s.keytext, c.word);
      EXPECT_EQ(s.keybuf.key_text().substr(20), c.replacement);
    }
  }
  db.reccount[kSynonyms] = 0;
  SearchState s;
  ProbeLog log;
  EXPECT_FALSE(synfind(s, db, "COLOUR", &log));
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace zem
