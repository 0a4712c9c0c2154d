// The ranked search: it looks up every candidate the combination search
// could (checked against a plain walk over every order of every choice of
// words), scores topics by rare words and by several phrases, and opens
// at once only on full cover or a clear lead.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "app/maincycle.h"
#include "app/ranked_question.h"
#include "query/db_writer.h"
#include "query/phrase_search.h"
#include "query/word_filter.h"
#include "query_rig.h"

namespace zem {
namespace {

using testing::phrase;
using testing::QueryRig;

// A key file in memory, records in the order given, record i leading to
// topic line 100 + i.
void put(Database& db, int n, const std::vector<std::string>& keys) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyRec r = make_keyrec(keys[i], TopicRef{100 * n + static_cast<std::int32_t>(i), 1});
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  }
  db.reccount[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(keys.size());
  db.files[static_cast<std::size_t>(n)] = std::make_unique<RecordFile>(std::move(bytes), kKeyRecLength);
}

// The topics a plain walk finds: every order of every choice of one to four
// kept words, each searched in full against the index of its size.
std::set<std::int32_t> plain_topics(const Database& db, const QueryState& q) {
  std::set<std::int32_t> found;
  SearchState s;
  ProbeLog log;
  std::vector<int> seq;
  const auto walk = [&](auto&& self, int size) -> void {
    if (static_cast<int>(seq.size()) == size) {
      std::string c;
      for (int w : seq) c += (c.empty() ? "" : " ") + q.wordtab[static_cast<std::size_t>(w)];
      s.candtab[1] = c;
      s.candn = 1;
      s.keyfile = static_cast<std::int16_t>(size);
      if (keyfind(s, db, &log)) found.insert(s.keybuf.topic().first_line);
      return;
    }
    for (int w = 1; w <= q.wordn; ++w) {
      if (std::find(seq.begin(), seq.end(), w) != seq.end()) continue;
      seq.push_back(w);
      self(self, size);
      seq.pop_back();
    }
  };
  for (int size = 4; size >= 1; --size)
    if (q.wordn >= size && (size == 1 || db.reccount[static_cast<std::size_t>(size)] > 0)) walk(walk, size);
  return found;
}

TEST(RankedSearch, LooksUpWhatEveryOrderOfEveryChoiceFinds) {
  std::mt19937 rng(1515);
  const std::vector<std::string> alphabet = {"A", "B", "C", "D", "E", "F G"};  // a word may hold a space
  const auto pick = [&] { return alphabet[rng() % alphabet.size()]; };
  for (int round = 0; round < 200; ++round) {
    Database db;
    for (int n = 1; n <= 4; ++n) {
      std::vector<std::string> keys;
      const int count = static_cast<int>(rng() % 12);  // some indexes empty
      for (int k = 0; k < count; ++k) {
        std::string key = pick();
        for (int w = 1; w < n; ++w) key += " " + pick();
        keys.push_back(key);
      }
      std::sort(keys.begin(), keys.end());
      put(db, n, keys);
    }
    index_keys(db);
    QueryState q;
    const int words = 1 + static_cast<int>(rng() % 7);  // words may repeat
    for (int w = 1; w <= words; ++w) q.wordtab[static_cast<std::size_t>(++q.wordn)] = pick();
    WordWeights weights{};
    for (int w = 1; w <= q.wordn; ++w) weights[static_cast<std::size_t>(w)] = 1;

    SearchState s;
    const Ranking r = rank_phrases(s, db, PhraseIndex(db), q, weights);
    std::set<std::int32_t> ranked;
    for (const auto& t : r.topics) ranked.insert(t.topic.first_line);
    EXPECT_EQ(ranked, plain_topics(db, q)) << "round " << round;
    EXPECT_EQ(ranked.size(), r.topics.size()) << "a topic listed twice, round " << round;
  }
}

// Topics as lines 1..8; each phrase names its topic's line.
class Ranked : public ::testing::Test {
 protected:
  void open(const std::vector<std::vector<PhraseEntry>>& phrases, std::vector<std::string> words) {
    DatabaseContent c;
    for (std::size_t n = 1; n <= 4 && n <= phrases.size(); ++n) c.phrases[n] = phrases[n - 1];
    c.words = std::move(words);
    c.lines = {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"};
    rig.database(c);
  }
  Ranking rank(const std::string& question, const RankTuning& tuning = {}) {
    QueryState& q = rig.app.query;
    q.askline = question;
    normalise(q);
    keep_words_ranked(rig.app);
    return rank_phrases(rig.app.search, rig.app.db, phrase_index(rig.app), q, word_weights(q, lexicon(rig.app), tuning),
                        tuning);
  }
  static std::vector<std::string> phrases_of(const Ranking& r) {
    std::vector<std::string> p;
    for (const auto& t : r.topics) p.push_back(t.phrase);
    return p;
  }

  QueryRig rig;
};

TEST_F(Ranked, RareWordBeatsCommonWordWhereverItStands) {
  // FILE is in four phrases, HISTORY in one.
  open({{phrase("FILE", 1), phrase("HISTORY", 2)},
        {phrase("COPY FILE", 3), phrase("MOVE FILE", 4), phrase("LIST FILE", 5)}},
       {"FILE", "HISTORY", "COPY", "MOVE", "LIST"});
  for (const char* question : {"see file history", "history of a file"}) {
    const Ranking r = rank(question);
    EXPECT_EQ(phrases_of(r), (std::vector<std::string>{"HISTORY", "FILE"})) << question;
    EXPECT_TRUE(r.clear) << question;
  }
  // The combination search takes the word that comes first.
  QueryState& q = rig.app.query;
  q.askline = "see file history";
  normalise(q);
  filter_words(q, rig.app.search, rig.app.db);
  ASSERT_TRUE(find_phrase(rig.app.search, rig.app.db, phrase_index(rig.app), q));
  EXPECT_EQ(rig.app.search.keytext, "FILE");
}

TEST_F(Ranked, SeveralPhrasesBeatOneAndTiesGoInQuestionOrder) {
  // DISK, SPACE and FREE are each in one phrase: equally rare.
  open({{phrase("DISK", 1), phrase("SPACE", 1), phrase("FREE", 2)}}, {"DISK", "SPACE", "FREE"});
  const struct {
    const char* question;
    std::vector<std::string> phrases;
    bool clear;
  } cases[] = {
      {"free disk space", {"DISK", "FREE"}, true},  // two phrases reach the disk topic
      {"free disk", {"FREE", "DISK"}, false},       // one each: the first word leads, and the user is asked
      {"disk free", {"DISK", "FREE"}, false},
  };
  for (const auto& c : cases) {
    const Ranking r = rank(c.question);
    EXPECT_EQ(phrases_of(r), c.phrases) << c.question;
    EXPECT_EQ(r.clear, c.clear) << c.question;
  }
}

TEST_F(Ranked, FullCoverOrAClearLeadOpensAtOnce) {
  // COPY FILE covers both words; COPY and FILE alone lead elsewhere.
  open({{phrase("COPY", 1), phrase("RESTART", 2), phrase("SERVICE", 3), phrase("FILE", 4)},
        {phrase("COPY FILE", 5)}},
       {"COPY", "FILE", "RESTART", "SERVICE", "NANO"});
  RankTuning strict;
  strict.margin = 10;  // no lead is clear enough
  RankTuning loose;
  loose.margin = 0;  // any lead is
  const struct {
    const char* question;
    const RankTuning* tuning;
    const char* best;
    bool covers_all, clear;
  } cases[] = {
      {"copy file", &strict, "COPY FILE", true, true},
      {"copy a file with nano", &strict, "COPY FILE", true, true},  // NANO is in no phrase: not waited for
      {"copy file copy", &strict, "COPY FILE", true, true},        // a word typed twice counts once
      {"restart service", nullptr, "RESTART", false, false},        // close: the user chooses
      {"restart service", &loose, "RESTART", false, true},
      {"restart file", nullptr, "RESTART", false, true},            // FILE is in two phrases: a clear lead
      {"restart file", &strict, "RESTART", false, false},
  };
  for (const auto& c : cases) {
    const Ranking r = c.tuning ? rank(c.question, *c.tuning) : rank(c.question);
    ASSERT_FALSE(r.topics.empty()) << c.question;
    EXPECT_EQ(r.topics[0].phrase, c.best) << c.question;
    EXPECT_EQ(r.topics[0].covers_all, c.covers_all) << c.question;
    EXPECT_EQ(r.clear, c.clear) << c.question;
  }
  EXPECT_TRUE(rank("zebra").topics.empty());
}

TEST_F(Ranked, FormsAndSlipsCountLessThanTheWordItself) {
  open({{phrase("PRINT", 1), phrase("QUEUE", 2)}}, {"PRINT", "QUEUE"});
  const double exact = rank("print").topics.at(0).score;
  EXPECT_NEAR(rank("printing").topics.at(0).score, exact * RankTuning{}.stem_factor, 1e-9);
  EXPECT_NEAR(rank("pirnt").topics.at(0).score, exact * RankTuning{}.typo_factor, 1e-9);
  // Equally rare words: the exact one leads a slip.
  EXPECT_EQ(phrases_of(rank("pirnt queue")), (std::vector<std::string>{"QUEUE", "PRINT"}));
}

}  // namespace
}  // namespace zem
