// A question for the prompt and --ask; see ranked_question.h.
#include "app/ranked_question.h"

#include <algorithm>

#include "app/maincycle.h"
#include "query/word_filter.h"

namespace zem {

Lexicon& lexicon(App& app) { return lexicon(app.query, app.db); }

Decision decide(App& app, const ShowCombination& show) {
  return decide(BaseFiles{app.platform.files, app.db.filebase}, app.db, app.search, app.query,
                app.config.settings.SEARCH == 1, show);
}

void keep_words_ranked(App& app) {
  Lexicon& lex = lexicon(app);
  filter_words(app.query, app.search, app.db, [&lex](std::string_view word) { return lex.resolve(word); });
}

Ranking rank_kept(App& app) {
  const QueryState& q = app.query;
  return rank_phrases(app.search, app.db, phrase_index(app), q, word_weights(q, lexicon(app)));
}

UnderstoodLine understood_line(const QueryState& q, std::size_t width) {
  UnderstoodLine u;
  // Columns count from 2 on the input line: position p of askline is column p + 1.
  std::size_t from = 0;  // the next byte of askline to copy
  for (int s = 1; s <= std::clamp<int>(q.wordn, 0, QueryState::kMaxWords); ++s) {
    const auto k = static_cast<std::size_t>(s);
    const auto at = std::min(static_cast<std::size_t>(std::max(q.wordcol[k] - 2, 0)), q.askline.size());
    const std::size_t typed = std::min(q.wordtxt[k].size(), q.askline.size() - at);
    if (at < from) continue;  // never met: the kept words stand in order
    u.text += q.askline.substr(from, at - from);
    u.col[k] = static_cast<std::int16_t>(u.text.size());
    u.word[k] = q.wordhow[k] == WordHow::kExact ? q.wordtxt[k] : q.wordtab[k];
    u.text += u.word[k];
    from = at + typed;
  }
  u.text += q.askline.substr(std::min(from, q.askline.size()));
  if (u.text.size() > width) u.text.resize(width);
  return u;
}

}  // namespace zem
