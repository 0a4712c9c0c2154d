// The main cycle and the query turn; see maincycle.h. The search decides,
// the viewer shows: a hit is handed to opentopic, which runs the viewer
// until the user leaves the topic.
#include "app/maincycle.h"

#include <string>

#include "app/pick_list.h"
#include "app/query_screen.h"
#include "app/prompt_keys.h"
#include "app/today_prompt.h"
#include "app/ranked_question.h"
#include "query/decide.h"
#include "query/phrase_search.h"
#include "query/word_filter.h"
#include "screen/editor.h"
#include "screen/input_line.h"
#include "text/rounding.h"
#include "screen/services.h"
#include "viewer/page.h"
#include "viewer/viewer.h"

namespace zem {

namespace {

// The prompt; false when the user left (Esc or an empty question).
bool prompt(App& app) {
  if (app.config.settings.modern_keys()) return today_prompt(app);
  QueryState& q = app.query;
  q.askline = q.ask_again ? q.lastask : std::string();
  q.ask_again = false;
  q.wordn = 0;
  for (;;) {
    EditResult edit = myedit(app.platform, app.kit, input_row(app.kit.screen), kInputCol, app.config.settings.F_TDESK,
                             app.config.settings.B_TDESK, q.askline, kInputWidth, kInputFill, q.editcode);
    q.askline = std::move(edit.text);
    q.editcode = edit.code;
    if (!prompt_key(app, q.editcode)) break;
  }
  q.lastask = q.askline;
  app.kit.screen.set_cursor(1, 1);
  app.kit.screen.cursor_visible = false;
  return q.editcode != kEditEsc && !q.askline.empty();
}

// The input line as normalised, then each word of the combination in its
// own text and the highlight colour.
void show_combination(App& app, std::span<const int> slots) {
  const QueryState& q = app.query;
  const ColorSet& c = app.config.colors;
  TextScreen& s = app.kit.screen;
  vprint(s, q.askline, input_row(s), kInputCol, c.A_TDESK);
  for (int slot : slots) {
    const auto k = static_cast<std::size_t>(slot);
    vprint(s, q.wordtxt[k], input_row(s), q.wordcol[k], c.A_DESKR);
  }
  app.platform.display.present_soon(s);
}

void open_choice(App& app, const Choice& c) {
  opentopic(app, c.topic, c.phrase);
  app.search.found = 1;
}

// The input line as understood: every kept word in the highlight colour,
// those found by their form or as a slip in their vocabulary form.
// Returns the line as shown.
std::string show_understood(App& app) {
  const QueryState& q = app.query;
  const ColorSet& c = app.config.colors;
  TextScreen& s = app.kit.screen;
  const UnderstoodLine u = understood_line(q, kInputWidth);
  // Blanks over whatever the typed line left beyond the shorter one.
  std::string line = u.text;
  line.resize(std::max(line.size(), std::min<std::size_t>(q.askline.size(), kInputWidth)), ' ');
  vprint(s, line, input_row(s), kInputCol, c.A_TDESK);
  for (int slot = 1; slot <= q.wordn; ++slot) {
    const auto k = static_cast<std::size_t>(slot);
    if (u.col[k] >= static_cast<int>(u.text.size())) continue;
    vprint(s, u.word[k].substr(0, u.text.size() - static_cast<std::size_t>(u.col[k])), input_row(s),
           kInputCol + u.col[k], c.A_DESKR);
  }
  app.platform.display.present_soon(s);
  return line;
}

// The text index could not be used: said once, on the input line, which
// the answer leaves in view. Returns the line as shown.
std::string tell_index_problem(App& app, const std::string& problem) {
  std::string line = "Text index not used: " + problem + "; answers come from the phrases alone";
  line.resize(kInputWidth, ' ');
  vprint(app.kit.screen, line, input_row(app.kit.screen), kInputCol, app.config.colors.A_TDESK);
  return line;
}

// The choices as the pick list offers them: each title, then its snippet
// in a column after the longest title.
std::vector<std::string> pick_items(const std::vector<Choice>& choices) {
  constexpr std::size_t kTitleColumn = 24;  // longer titles push their snippet along
  std::size_t width = 0;
  for (std::size_t i = 0; i < choices.size() && i < kPickMax; ++i)
    width = std::max(width, std::min(choices[i].title.size(), kTitleColumn));
  std::vector<std::string> items;
  for (std::size_t i = 0; i < choices.size() && i < kPickMax; ++i) {
    std::string item = choices[i].title;
    if (!choices[i].snippet.empty()) {
      item.resize(std::max(item.size(), width), ' ');
      item += "  " + choices[i].snippet;
    }
    items.push_back(std::move(item));
  }
  return items;
}

// Nothing found and no default phrase: the notice. The user stays.
void no_answer(App& app) {
  const ColorSet& c = app.config.colors;
  input_box(app, {});
  const std::string& notice = app.config.msg(2);
  const auto col = round_half_even(41 - static_cast<double>(notice.size()) / 2);
  vprint(app.kit.screen, notice, input_row(app.kit.screen), static_cast<int>(col), c.A_DESKBL);
  waitkey(app.platform, app.kit.screen);
  kbflush(app.platform.keyboard);
}

}  // namespace

const PhraseIndex& phrase_index(App& app) { return phrase_index(app.query, app.db); }

bool askturn(App& app) {
  viewclear(app);
  query_screen(app);
  if (!prompt(app)) return true;

  const ColorSet& c = app.config.colors;
  QueryState& q = app.query;
  input_box(app, {});
  normalise(q);
  vprint(app.kit.screen, q.askline, input_row(app.kit.screen), kInputCol, c.A_TDESK);
  // The ranked search shows the words as it understood them; the
  // combination search shows each combination as it tries it.
  const bool ranked = app.config.settings.SEARCH == 1;
  const auto show = [&app](std::span<const int> slots) { show_combination(app, slots); };
  const Decision d = ranked ? decide(app) : decide(app, show);
  std::string line = ranked ? show_understood(app) : q.askline;
  if (!d.index_problem.empty()) line = tell_index_problem(app, d.index_problem);

  if (d.by_default || (d.kind == Decision::Kind::kNothing && !app.db.defphrase.empty())) {
    // The default phrase: the line stays without its highlights.
    vprint(app.kit.screen, line, input_row(app.kit.screen), kInputCol, c.A_TDESK);
    if (d.kind == Decision::Kind::kTopic) open_choice(app, d.choices.front());
    return false;
  }
  if (d.kind == Decision::Kind::kNothing) {
    no_answer(app);
    return false;
  }
  std::size_t pick = 0;
  if (d.kind == Decision::Kind::kChoices) {
    const auto chosen = pick_list(app.platform, app.kit, app.config, pick_items(d.choices));
    if (!chosen) {
      q.ask_again = true;
      return false;
    }
    pick = *chosen;
  }
  open_choice(app, d.choices[pick]);
  return false;
}

void maincycle(App& app) {
  TextScreen& s = app.kit.screen;
  s.set_cursor(1, 1);
  s.cursor_visible = false;
  // The lock keys (Caps, Num, Scroll, Insert) are the terminal's own: there is nothing to reset.
  pushscr(app.kit.stack, s, app.platform.speaker, app.config.settings.SOUND);
  for (;;) {
    if (viewturn(app)) continue;
    if (askturn(app)) return;
  }
}

}  // namespace zem
