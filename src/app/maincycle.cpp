// The main cycle and the query turn; see maincycle.h. The search decides,
// the viewer shows: a hit is handed to opentopic, which runs the viewer
// until the user leaves the topic.
#include "app/maincycle.h"

#include <string>

#include "config/help_window.h"
#include "query/phrase_search.h"
#include "query/word_filter.h"
#include "platform/scan_codes.h"
#include "screen/editor.h"
#include "text/rounding.h"
#include "screen/services.h"
#include "viewer/page.h"
#include "viewer/viewer.h"

namespace zem {

namespace {

constexpr int kInputRow = 24;
constexpr int kInputCol = 2;
constexpr int kInputWidth = 78;
constexpr int kInputFill = 95;  // "_"
constexpr char kLabelOpen = static_cast<char>(181);
constexpr char kLabelClose = static_cast<char>(198);

void window(App& app, int top, int bottom, int style, int attr, std::string title) {
  mywindow(app.kit.screen, app.kit.frames,
           {.rect = {top, 1, bottom, 80}, .style = style, .attr = attr, .title = std::move(title), .title_attr = attr},
           app.kit.cellbuf);
}

std::string brackets(std::size_t n) { return kLabelOpen + std::string(n, ' ') + kLabelClose; }

void query_screen(App& app) {
  const ColorSet& c = app.config.colors;
  TextScreen& s = app.kit.screen;
  window(app, 1, 22, 3, c.A_MAIN, app.config.settings.TITLE);

  const std::string left = app.config.msg(6) + app.db.basename;
  vprint(s, brackets(left.size()), 1, 3, c.A_MAIN);
  vprint(s, left, 1, 4, c.A_TREV);

  const std::string right = app.config.msg(7) + std::to_string(app.db.phrasen);
  const std::string b = brackets(right.size());
  const int col = 79 - static_cast<int>(b.size());
  vprint(s, b, 1, col, c.A_MAIN);
  vprint(s, right, 1, col + 1, c.A_TREV);

  window(app, 23, 25, 1, c.A_DESK, app.config.msg(1));
  desktags(app);
}

// The prompt; false when the user left (Esc or an empty question).
bool prompt(App& app) {
  QueryState& q = app.query;
  q.askline.clear();
  q.wordn = 0;
  for (;;) {
    EditResult edit = myedit(app.platform, app.kit, kInputRow, kInputCol, app.config.settings.F_TDESK,
                             app.config.settings.B_TDESK, q.askline, kInputWidth, kInputFill, q.editcode);
    q.askline = std::move(edit.text);
    q.editcode = edit.code;
    if (q.editcode == scan::kAltI || q.editcode == scan::kF2) {
      q.askline = q.lastask;
    } else if (q.editcode == scan::kAltH || q.editcode == scan::kF1) {
      helpwin(app.platform, app.kit, app.config);
    } else {
      break;
    }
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
  vprint(s, q.askline, kInputRow, kInputCol, c.A_TDESK);
  for (int slot : slots) {
    const auto k = static_cast<std::size_t>(slot);
    vprint(s, q.wordtxt[k], kInputRow, q.wordcol[k], c.A_DESKR);
  }
  app.platform.display.present_soon(s);
}

void open_hit(App& app) {
  opentopic(app, app.search.keybuf.topic(), app.search.keytext);
  app.search.found = 1;
}

}  // namespace

const PhraseIndex& phrase_index(App& app) {
  if (!app.query.index) app.query.index = std::make_shared<const PhraseIndex>(app.db);
  return *app.query.index;
}

bool askturn(App& app) {
  viewclear(app);
  query_screen(app);
  if (!prompt(app)) return true;

  const ColorSet& c = app.config.colors;
  QueryState& q = app.query;
  window(app, 23, 25, 1, c.A_DESK, {});
  normalise(q);
  vprint(app.kit.screen, q.askline, kInputRow, kInputCol, c.A_TDESK);
  filter_words(q, app.search, app.db);

  const auto show = [&app](std::span<const int> slots) { show_combination(app, slots); };
  if (find_phrase(app.search, app.db, phrase_index(app), q, show)) {
    open_hit(app);
    return false;
  }

  if (!app.db.defphrase.empty()) {
    vprint(app.kit.screen, q.askline, kInputRow, kInputCol, c.A_TDESK);
    if (find_single(app.search, app.db, app.db.defphrase)) open_hit(app);
    return false;
  }

  window(app, 23, 25, 1, c.A_DESK, {});
  const std::string& notice = app.config.msg(2);
  const auto col = round_half_even(41 - static_cast<double>(notice.size()) / 2);
  vprint(app.kit.screen, notice, kInputRow, static_cast<int>(col), c.A_DESKBL);
  waitkey(app.platform, app.kit.screen);
  kbflush(app.platform.keyboard);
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
