// Words the ranked search understands beyond the vocabulary: one-edit
// matching (against a plain comparison of every pair), stems, typing
// slips with their limits, and the word filter and input line that use
// them.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "app/ranked_question.h"
#include "core/text_index_writer.h"
#include "query/db_writer.h"
#include "query/lexicon.h"
#include "query/lexicon_table.h"
#include "query/stemmer.h"
#include "query/word_filter.h"
#include "query_rig.h"

namespace zem {
namespace {

using testing::phrase;
using testing::QueryRig;

// The lexicon's tables of `words`.
struct Tables {
  explicit Tables(std::vector<std::string> words) {
    DatabaseContent c;
    c.words = std::move(words);
    bytes = lexicon_table_bytes(key_files(c));
    std::string why;
    table = LexiconTable::from(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), why);
    if (!table) throw std::runtime_error(why);
  }
  std::string bytes;
  std::optional<LexiconTable> table;
};

TEST(OneEdit, WhatCountsAsOneEdit) {
  const struct {
    const char* a;
    const char* b;
    bool one;
  } cases[] = {
      {"DELETE", "DELTE", true},    // a letter left out
      {"COPY", "COPPY", true},      // one too many
      {"FILE", "FILR", true},       // one wrong
      {"COPY", "CPOY", true},       // neighbours swapped
      {"COPY", "COYP", true},       // the last two swapped
      {"COPY", "YOPC", false},      // a swap of letters apart
      {"COPY", "COPY", false},      // no edit
      {"COPY", "CPYO", false},      // two edits
      {"FILE", "FILES2", false},    // two more
      {"", "A", true},
      {"AB", "BA", true},
      {"ABC", "CBA", false},
  };
  // Each word of a pair typed, the other the only word of a base.
  for (const auto& c : cases)
    for (const auto& [typed, word] : {std::pair(c.a, c.b), std::pair(c.b, c.a)}) {
      if (*word == '\0') continue;  // no base has an empty word
      const Tables t({word});
      EXPECT_EQ(t.table->words_near_form(typed).size(), c.one ? 1u : 0u) << typed << " " << word;
    }
}

// The rule pair by pair, as the tables must agree with it.
bool one_edit_apart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (a.size() < b.size()) return a.substr(i) == b.substr(i + 1);
  if (i == a.size()) return false;
  if (a.substr(i + 1) == b.substr(i + 1)) return true;
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

// The lexicon's tables find exactly the words a comparison with every
// word finds, doubled letters and all (a small alphabet makes many near
// pairs).
TEST(OneEdit, TablesFindWhatComparingEveryWordFinds) {
  std::mt19937 rng(15);
  const auto word = [&rng] {
    std::string w(1 + rng() % 6, ' ');
    for (char& c : w) c = static_cast<char>('A' + rng() % 3);
    return w;
  };
  std::vector<std::string> words;
  for (int i = 0; i < 300; ++i) words.push_back(word());
  const Tables t(words);
  EXPECT_FALSE(t.table->verify()) << *t.table->verify();
  for (int q = 0; q < 500; ++q) {
    const std::string probe = word();
    std::vector<std::uint32_t> want;
    for (std::uint32_t id = 0; id < t.table->words(); ++id)
      if (one_edit_apart(probe, t.table->word(id))) want.push_back(id);
    EXPECT_EQ(t.table->words_near_form(probe), want) << probe;
  }
}

TEST(Stems, EnglishWordFormsInUpperCase) {
  Stemmer stemmer;
  const struct {
    const char* word;
    const char* stem;
  } cases[] = {
      {"MAKING", "MAKE"}, {"MAKES", "MAKE"}, {"COPIED", "COPI"}, {"COPY", "COPI"},
      {"DIRECTORIES", "DIRECTORI"}, {"FILES", "FILE"}, {"PRINTERS", "PRINTER"},
      // Words of other characters are their own stem.
      {"TAR.GZ", "TAR.GZ"}, {"F3", "F3"}, {"CAF\x82", "CAF\x82"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(stemmer.stem(c.word), c.stem) << c.word;
}

// A small help base whose words meet every rule: forms of one word (LINK,
// LINKS), a synonym whose replacement is a vocabulary word, words one edit
// from each other (HOST, COAT), and topic text that uses the word MOST.
// The lexicon comes from the base's text index as zemc writes it, or,
// without an index, is built from the base at the first question: the
// same answers either way.
class Words : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    DatabaseContent c;
    c.words = {"MAKE", "COPY", "FILE", "DIRECTORY", "DELETE", "PERMISSIONS", "HOST", "COAT", "LINK", "LINKS",
               "PRINTER", "NANO", "NEW YORK", "CHANGE", "CHAGE", "SORT", "PORT"};
    c.synonyms = {{"FOLDER", "DIRECTORY"}, {"PERMISSION", "PERMISSIONS"}, {"GONE", "NOWHERE"}};
    c.phrases[1] = {phrase("MAKE", 1), phrase("COPY", 1), phrase("FILE", 1), phrase("DIRECTORY", 1),
                    phrase("DELETE", 1), phrase("PERMISSIONS", 1), phrase("HOST", 1), phrase("COAT", 1),
                    phrase("LINK", 1), phrase("PRINTER", 1), phrase("CHANGE", 1), phrase("CHAGE", 1),
                    phrase("SORT", 1), phrase("PORT", 1)};
    c.phrases[2] = {phrase("LINK FILE", 1), phrase("COPY FILE", 1)};
    c.phrases[3] = {phrase("NEW YORK FILE", 1)};  // a word with a space, as a synonym may bring
    c.lines = {"Most of this text is about files; nano is an editor.",
               "Printr: a line no phrase leads to, so in no topic."};
    if (GetParam()) {
      zemc::IndexedTopic topic;
      topic.topic = {1, 1};
      topic.text[kFieldRest] = c.lines[0];
      // CHANGE in ten topics, CHAGE in one; SORT in eleven, PORT in two.
      std::vector<zemc::IndexedTopic> topics{topic};
      for (std::int32_t n = 0; n < 11; ++n) {
        zemc::IndexedTopic more;
        more.topic = {2 + n, 1};
        more.text[kFieldRest] = n == 0 ? "chage sort port" : n == 1 ? "change sort port" : "change sort";
        topics.push_back(more);
      }
      c.textindex = zemc::text_index_bytes(topics, WordRules(c.synonyms), {}, lexicon_table_bytes(key_files(c)));
    }
    rig.database(c);
    // The index as the first ranked question opens it.
    if (GetParam()) {
      std::string why;
      auto index = TextIndex::from(std::vector<std::uint8_t>(c.textindex->begin(), c.textindex->end()), why);
      ASSERT_TRUE(index) << why;
      ASSERT_FALSE(index->lexicon().empty());
      rig.app.query.text.tried = true;
      rig.app.query.text.index = std::make_shared<const TextIndex>(std::move(*index));
    }
  }
  std::optional<WordMatch> resolve(const std::string& word) { return lexicon(rig.app).resolve(word); }

  QueryRig rig;
};

TEST_P(Words, UnknownWordsByTheirStemOrAsOneSlip) {
  const struct {
    const char* typed;
    const char* kept;  // empty: dropped
    WordHow how;
  } cases[] = {
      // Forms of a vocabulary word or of a synonym.
      {"MAKING", "MAKE", WordHow::kStem},
      {"COPIED", "COPY", WordHow::kStem},
      {"COPIES", "COPY", WordHow::kStem},
      {"FILES", "FILE", WordHow::kStem},
      {"DIRECTORIES", "DIRECTORY", WordHow::kStem},
      {"FOLDERS", "DIRECTORY", WordHow::kStem},
      {"PRINTERS", "PRINTER", WordHow::kStem},
      // One slip from exactly one word, or from one stem group only.
      {"DELTE", "DELETE", WordHow::kTypo},
      {"CPOY", "COPY", WordHow::kTypo},
      {"FILR", "FILE", WordHow::kTypo},
      {"PERMISSON", "PERMISSIONS", WordHow::kTypo},  // near the synonym PERMISSION
      {"DELTED", "DELETE", WordHow::kTypo},          // a slip in a word form: its stem is one edit away
      {"LINKZ", "LINK", WordHow::kTypo},             // LINK and LINKS: one group, the word more phrases hold
      {"PRINTR", "PRINTER", WordHow::kTypo},         // only the topics' text counts as words people use
      // Dropped: one edit from two words of different stems, too short,
      // a word the topics use, nothing near.
      {"COST", "", WordHow::kExact},
      {"CPY", "", WordHow::kExact},
      {"FLE", "", WordHow::kExact},
      {"MOST", "", WordHow::kExact},
      {"ZEBRA", "", WordHow::kExact},
      {"GONE", "", WordHow::kExact},  // a synonym of no vocabulary word leads nowhere
  };
  for (const auto& c : cases) {
    const auto m = resolve(c.typed);
    if (*c.kept == '\0') {
      EXPECT_FALSE(m.has_value()) << c.typed << " kept as " << m->word;
      continue;
    }
    ASSERT_TRUE(m.has_value()) << c.typed;
    EXPECT_EQ(m->word, c.kept) << c.typed;
    EXPECT_EQ(m->how, c.how) << c.typed;
  }
}

TEST_P(Words, PhrasesHoldingEachWord) {
  Lexicon& lex = lexicon(rig.app);
  EXPECT_EQ(lex.phrases(), 17u);
  EXPECT_EQ(lex.phrases_with("FILE"), 4u);
  EXPECT_EQ(lex.phrases_with("NEW YORK"), 1u);
  EXPECT_EQ(lex.phrases_with("LINK"), 2u);
  EXPECT_EQ(lex.phrases_with("NANO"), 0u);   // a vocabulary word no phrase holds
  EXPECT_EQ(lex.phrases_with("ZEBRA"), 0u);
}

TEST_P(Words, FilterKeepsFormsAndSlipsButNotLostSynonyms) {
  QueryState& q = rig.app.query;
  q.askline = "making copies of a folder, delte gone files";
  normalise(q);
  keep_words_ranked(rig.app);
  const std::vector<std::pair<std::string, WordHow>> want = {
      {"MAKE", WordHow::kStem}, {"COPY", WordHow::kStem}, {"DIRECTORY", WordHow::kExact},
      {"DELETE", WordHow::kTypo}, {"FILE", WordHow::kStem}};
  ASSERT_EQ(q.wordn, static_cast<int>(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(q.wordtab[i + 1], want[i].first);
    EXPECT_EQ(q.wordhow[i + 1], want[i].second) << want[i].first;
  }
  // Without the lexicon the same question keeps only its known words.
  filter_words(q, rig.app.search, rig.app.db);
  EXPECT_EQ(q.wordn, 1);
  EXPECT_EQ(q.wordtab[1], "DIRECTORY");
}

TEST_P(Words, InputLineShowsChangedWordsInTheirVocabularyForm) {
  const struct {
    const char* typed;
    std::size_t width;
    const char* line;
    std::vector<std::pair<int, std::string>> words;  // offset and text of each kept word
  } cases[] = {
      {"making a folder", 78, "MAKE a folder", {{0, "MAKE"}, {7, "folder"}}},
      {"delte the files!", 78, "DELETE the FILE ", {{0, "DELETE"}, {11, "FILE"}}},
      {"  cpoy file", 78, " COPY file", {{1, "COPY"}, {6, "file"}}},
      {"delte delte delte", 12, "DELETE DELET", {{0, "DELETE"}, {7, "DELETE"}, {14, "DELETE"}}},
  };
  for (const auto& c : cases) {
    QueryState& q = rig.app.query;
    q.askline = c.typed;
    normalise(q);
    keep_words_ranked(rig.app);
    const UnderstoodLine u = understood_line(q, c.width);
    EXPECT_EQ(u.text, c.line) << c.typed;
    ASSERT_EQ(q.wordn, static_cast<int>(c.words.size())) << c.typed;
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      EXPECT_EQ(u.col[i + 1], c.words[i].first) << c.typed << " word " << i + 1;
      EXPECT_EQ(u.word[i + 1], c.words[i].second) << c.typed << " word " << i + 1;
    }
  }
}

// A slip between words of two stems is taken for the one the topics use
// far more, which only the text index can tell; without one, or when no
// word stands out, it is dropped as before.
TEST_P(Words, ASlipBetweenTwoStemsGoesToTheWordTheTopicsUseFarMore) {
  const auto chnage = resolve("CHNAGE");  // CHANGE (ten topics) or CHAGE (one)
  if (GetParam()) {
    ASSERT_TRUE(chnage.has_value());
    EXPECT_EQ(chnage->word, "CHANGE");
    EXPECT_EQ(chnage->how, WordHow::kTypo);
  } else {
    EXPECT_FALSE(chnage.has_value()) << "kept as " << chnage->word;
  }
  EXPECT_FALSE(resolve("SPORT").has_value());  // SORT in eleven topics, PORT in two: no clear winner
  EXPECT_FALSE(resolve("COST").has_value());   // HOST and COAT, in none
}

INSTANTIATE_TEST_SUITE_P(Lexicon, Words, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "FromTheIndex" : "BuiltAtStart"; });

}  // namespace
}  // namespace zem
