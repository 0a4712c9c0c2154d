// The whole question path on a help base of any bytes: the input is the
// base (see base_files.h), then the question. The question is normalised
// and its words filtered, then searched as the prompt does with SEARCH=0
// (the combination search, the default phrase) and with SEARCH=1 (forms
// and slips, the ranking). A ranking is best first, its scores positive
// and finite.
#include <cmath>
#include <cstdlib>

#include "app/maincycle.h"
#include "app/openbase.h"
#include "app/ranked_question.h"
#include "base_files.h"
#include "query/phrase_search.h"
#include "query/word_filter.h"
#include "rig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  const auto rest = fuzz::write_base(fuzz::pieces(fuzz::as_text(data, size)));
  fuzz::Rig rig;
  App& app = rig.app;
  app.config.settings.DB = "DB";
  if (openbase(app)) return 0;
  std::string question(rest.empty() ? std::string_view("HOW DO I PRINT A FILE") : rest.front());
  if (question.size() > 78) question.resize(78);  // what the input field holds

  QueryState& q = app.query;
  q.askline = question;
  normalise(q);
  filter_words(q, app.search, app.db);
  if (!find_phrase(app.search, app.db, phrase_index(app), q) && !app.db.defphrase.empty())
    find_single(app.search, app.db, app.db.defphrase);

  q.askline = question;
  normalise(q);
  keep_words_ranked(app);
  const Ranking ranking = rank_kept(app);
  for (std::size_t i = 0; i < ranking.topics.size(); ++i) {
    const double s = ranking.topics[i].score;
    if (!std::isfinite(s) || s <= 0) std::abort();
    if (i > 0 && s > ranking.topics[i - 1].score) std::abort();
  }
  return 0;
}
