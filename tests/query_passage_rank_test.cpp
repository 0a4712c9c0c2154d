// The best passage: of two long topics that hold the same words as often,
// the one that says the question in one place comes first, and a topic
// base cut short costs the reading nothing but the lines it lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ranked_question.h"
#include "query/word_filter.h"
#include "query_rig.h"
#include "zemc_source.h"

namespace zem {
namespace {

using testing::QueryRig;

// A topic of `lines` between two runs of the same filler, long enough
// not to be one passage whole.
std::string topic(const std::string& name, const std::vector<std::string>& lines) {
  std::string filler;
  for (int n = 0; n < 12; ++n) filler += "Filler text of no interest.\n";
  std::string t = "@topic " + name + "\n" + name + "\n\n" + filler;
  for (const auto& l : lines) t += l + "\n";
  return t + filler;
}

// Alpha comes first in the base, so it would win a tie.
std::string two_topics(const std::vector<std::string>& alpha, const std::vector<std::string>& beta) {
  return topic("alpha", alpha) + topic("beta", beta);
}

Decision ask(QueryRig& rig, const std::string& question) {
  rig.app.query.askline = question;
  normalise(rig.app.query);
  return decide(rig.app);
}

TEST(Passages, ATopicThatSaysTheQuestionInOnePlaceComesFirst) {
  const std::vector<std::string> scattered = {"delete", "", "Filler.", "", "last", "", "Filler.", "", "line"};
  const struct {
    const char* name;
    std::vector<std::string> alpha, beta;  // beta says it in one passage
  } cases[] = {
      {"one line", scattered, {"delete the last line", "", "Filler.", "", "", "", "Filler.", "", ""}},
      {"a sentence broken over lines", scattered, {"delete the last", "line", "Filler.", "", "", "", "Filler.", "", ""}},
      {"an item and the lines hanging under it",
       {"  -d", "", "Filler.", "", "delete", "", "Filler.", "", "last line"},
       {"  -d", "      delete the last", "      line", "", "", "", "Filler.", "", "Filler."}},
      // The next item at the same depth is a passage of its own.
      {"two items",
       {"  -a  delete the last", "        more", "  -b  line", "", "Filler.", "", "Filler."},
       {"  -a  delete the last line", "        more", "  -b", "", "Filler.", "", "Filler."}},
  };
  for (const auto& c : cases) {
    const auto b = zemc::testing::build_text(two_topics(c.alpha, c.beta));
    ASSERT_TRUE(b.errors.empty()) << c.name;
    QueryRig rig;
    rig.database(b.compiled.content);
    rig.app.config.settings.SEARCH = 1;
    const Decision d = ask(rig, "delete the last line");
    ASSERT_EQ(d.choices.size(), 2u) << c.name;
    EXPECT_EQ(d.choices[0].title, "BETA") << c.name;
    EXPECT_LT(d.choices[1].score, d.choices[0].score) << c.name;
  }
}

TEST(Passages, ATopicBaseCutShortReadsAsBlankWhereItEnds) {
  const std::vector<std::string> scattered = {"delete", "", "Filler.", "", "last", "", "Filler.", "", "line"};
  auto b = zemc::testing::build_text(two_topics(scattered, scattered));
  ASSERT_TRUE(b.errors.empty());
  DatabaseContent& content = b.compiled.content;
  // Beta loses every line after its first filler, which the index still
  // counts and its line count still claims: read as blank, they say
  // nothing scattered, so beta alone is not lowered.
  content.lines.resize(content.lines.size() - 21);
  QueryRig rig;
  rig.database(content);
  rig.app.config.settings.SEARCH = 1;
  const Decision d = ask(rig, "delete the last line");
  ASSERT_EQ(d.choices.size(), 2u);
  EXPECT_EQ(d.choices[0].title, "BETA");
}

}  // namespace
}  // namespace zem
