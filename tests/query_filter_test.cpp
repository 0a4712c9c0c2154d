// From the typed question to the kept words: normalisation and the word
// filter (period and apostrophe rules, synonyms, vocabulary, columns).
#include <gtest/gtest.h>

#include "query/word_filter.h"
#include "query_rig.h"

namespace zem {
namespace {

using testing::QueryRig;

TEST(Normalise, PunctuationSpacesAndCase) {
  const struct {
    const char* typed;
    const char* line;  // askline as shown on the input line
    const char* work;  // the upper-case text cut into words
  } cases[] = {
      {"What is a CPU?", "What is a CPU ", "WHAT IS A CPU"},
      {"Hello,world", "Helloworld ", "HELLOWORLD"},
      {"\" help", " help ", "HELP"},
      {"a  ,  b", "a b ", "A B"},
      {"??", " ", ""},
      {"say `hi`; \"now\": yes!", "say hi now yes ", "SAY HI NOW YES"},
      {"caf\x82 d'or", "caf\x82 d'or", "CAF\x82 D'OR"},  // only a to z change case
  };
  for (const auto& c : cases) {
    QueryState q;
    q.askline = c.typed;
    normalise(q);
    EXPECT_EQ(q.askline, c.line) << c.typed;
    EXPECT_EQ(q.askwork, c.work) << c.typed;
  }
}

struct Kept {
  std::string word, text;
  int col;
  bool operator==(const Kept&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Kept& k) {
  return o << "{" << k.word << "," << k.text << "," << k.col << "}";
}

class WordFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    DatabaseContent c;
    // The blank word stands for a damaged vocabulary's blank record.
    c.words = {"CPU", "U.S.A", "TWAS", "DOGS'", ".", "HELP", "COLOR", "gray", "NEW YORK", "A", "PRINT", ""};
    c.synonyms = {{"COLOUR", "COLOR"}, {"GREY", "gray"}, {"NYC", "NEW YORK"}, {"FOO", "BAR"}, {"PRINTS", "PRINT"}};
    rig.database(c);
  }
  std::vector<Kept> kept(const std::string& typed) {
    QueryState& q = rig.app.query;
    q.askline = typed;
    normalise(q);
    filter_words(q, rig.app.search, rig.app.db);
    std::vector<Kept> k;
    for (int i = 1; i <= q.wordn; ++i) {
      const auto s = static_cast<std::size_t>(i);
      k.push_back({q.wordtab[s], q.wordtxt[s], q.wordcol[s]});
    }
    return k;
  }
  QueryRig rig;
};

TEST_F(WordFilter, KeptWordsWithTheirTextAndColumn) {
  const struct {
    const char* typed;
    std::vector<Kept> want;
  } cases[] = {
      {"What is a CPU?", {{"A", "a", 10}, {"CPU", "CPU", 12}}},
      {"U.S.A. 'twas dogs' ...", {{"U.S.A", "U.S.A.", 2}, {"TWAS", "'twas", 9}, {"DOGS'", "dogs'", 15},
                                  {".", "...", 21}}},
      {"\" help", {{"HELP", "help", 3}}},
      {"a . ' '. help", {{"A", "a", 2}, {"HELP", "help", 11}}},  // cleaned to nothing: no word
      // Synonyms replace as stored: not upper-cased, spaces kept in one word;
      // a replacement the vocabulary lacks drops the word.
      {"colour grey nyc foo prints", {{"COLOR", "colour", 2}, {"gray", "grey", 9}, {"NEW YORK", "nyc", 14},
                                      {"PRINT", "prints", 22}}},
      {"gray", {}},  // the typed word is upper-cased, the vocabulary holds "gray"
      {"unknown words only", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(kept(c.typed), c.want) << c.typed;
}

TEST_F(WordFilter, WordsBeyondTheThirtyFirstAreIgnored) {
  std::string typed;
  for (int i = 0; i < 39; ++i) typed += i ? " a" : "a";
  const auto k = kept(typed);
  ASSERT_EQ(k.size(), 31u);
  EXPECT_EQ(k.back().col, 2 + 30 * 2);
}

TEST_F(WordFilter, NoSynonymListMeansNoReplacement) {
  QueryRig bare;
  DatabaseContent c;
  c.words = {"COLOUR"};
  bare.database(c);
  QueryState& q = bare.app.query;
  q.askline = "colour";
  normalise(q);
  filter_words(q, bare.app.search, bare.app.db);
  ASSERT_EQ(q.wordn, 1);
  EXPECT_EQ(q.wordtab[1], "COLOUR");
}

}  // namespace
}  // namespace zem
