// The key loop of today's keys; see today_keys.h. As with the other keys,
// the loop only leaves a request (follow, back, quit) for the main cycle.
#include "viewer/today_keys.h"

#include <array>
#include <optional>
#include <utility>

#include "config/help_window.h"
#include "platform/key_map.h"
#include "platform/scan_codes.h"
#include "screen/input_line.h"
#include "screen/prompt_editor.h"
#include "screen/services.h"
#include "screen/video.h"
#include "viewer/moves.h"
#include "viewer/page.h"
#include "viewer/page_height.h"
#include "viewer/page_mouse.h"
#include "viewer/topic_find.h"
#include "viewer/topic_output.h"

namespace zem {

namespace {

// The place of link k of the page in the topic: its record and column.
std::pair<std::int64_t, int> linkplace(const Session& app, int k) {
  const Link& l = app.links.at(k);
  return {static_cast<std::int64_t>(app.view.topline) + l.lrow - 1, l.lcol};
}

// Tab (forward) and Shift+Tab: the next or previous link; past the last
// (first) link of the page, the page moves on (back) until it shows the
// next (previous) link of the topic. With none left, the page moves once.
void tablink(Session& app, bool forward) {
  const ViewState& v = app.view;
  const int sel = app.history.at(v.level).sellink;
  if (v.linkcnt > 0 && (forward ? sel < v.linkcnt : sel > 1)) {
    selectlink(app, forward ? sel + 1 : sel - 1);
    return;
  }
  const std::int32_t start = v.topline;
  // Past this place: the selected link, or the page itself when it has none.
  const auto from = v.linkcnt > 0 ? linkplace(app, sel)
                    : forward    ? std::pair<std::int64_t, int>{std::int64_t{start} + v.pagelen - 1, kInputWidth + 1}
                                 : std::pair<std::int64_t, int>{start, 0};
  const int step = forward ? scan::kPgDn : scan::kPgUp;
  for (;;) {
    const std::int32_t before = v.topline;
    scrollkey(app, step);
    if (v.topline == before) break;
    for (int k = forward ? 1 : v.linkcnt; k >= 1 && k <= v.linkcnt; k += forward ? 1 : -1) {
      const auto at = linkplace(app, k);
      if (forward ? at > from : at < from) {
        selectlink(app, k);
        return;
      }
    }
  }
  // No further link: one page on, or nothing at all when there is none.
  movepage(app, start);
  scrollkey(app, step);
  if (v.topline == start && v.linkcnt > 0) selectlink(app, sel);
}

// A text on the input line until the next key.
class InputNote {
 public:
  void show(TextScreen& s, std::string text, int attr) {
    if (!saved_) {
      saved_.emplace();
      vsave(s, input_row(s), kInputCol, input_row(s), kInputCol + kInputWidth - 1, *saved_, 0);
    }
    text.resize(kInputWidth, ' ');
    vprint(s, text, input_row(s), kInputCol, attr);
  }
  void clear(TextScreen& s) {
    if (!saved_) return;
    vrestore(s, input_row(s), kInputCol, input_row(s), kInputCol + kInputWidth - 1, *saved_, 0);
    saved_.reset();
  }

 private:
  std::optional<std::array<Cell, kInputWidth>> saved_;
};

void report(Session& app, InputNote& note, FindOutcome outcome) {
  const int attr = app.config.colors.A_TDESK;
  if (outcome == FindOutcome::kNone) {
    note.show(app.kit.screen, " Not found: " + app.find.term, attr);
    return;
  }
  showfind(app);
  if (outcome == FindOutcome::kWrapped) note.show(app.kit.screen, " Search wrapped round the topic", attr);
}

// `/`: the text to look for, typed on the input line after a slash.
void asktext(Session& app, InputNote& note) {
  TextScreen& s = app.kit.screen;
  const Settings& set = app.config.settings;
  const ColorSet& c = app.config.colors;
  std::array<Cell, kCols> row{};
  vsave(s, input_row(s), 1, input_row(s), kCols, row, 0);
  vprint(s, "/", input_row(s), kInputCol, c.A_TDESK);
  const PromptField field{.row = input_row(s), .col = kInputCol + 1, .width = kInputWidth - 1, .fg = set.F_TDESK,
                          .bg = set.B_TDESK, .fill = ' ', .search_attr = c.A_DESK};
  const EditResult edit = prompt_edit(app.platform, app.kit, field, {}, kEditEnter);
  vrestore(s, input_row(s), 1, input_row(s), kCols, row, 0);
  s.set_cursor(1, 1);
  s.cursor_visible = false;
  if (edit.code != kEditEnter || edit.text.empty()) return;
  app.find.term = edit.text;
  app.find.level = app.view.level;
  report(app, note, findtext(app, app.view.topline, 1, true));
}

void findnext(Session& app, InputNote& note, bool forward) {
  const TopicFind& f = app.find;
  if (f.term.empty() || f.level != app.view.level) return;
  report(app, note, findtext(app, f.line, forward ? f.col + 1 : f.col, forward));
}

// What a key does on the page; true when the key loop is done.
struct Page {
  Session& app;
  InputNote& note;
};
using Action = bool (*)(Page&);

bool back(Page& p) {
  p.app.view.backrq = true;
  return true;
}
bool quit(Page& p) {
  p.app.view.quitrq = true;
  return true;
}
bool follow(Page& p) { return request_follow(p.app); }
template <bool Forward>
bool tab(Page& p) {
  tablink(p.app, Forward);
  return false;
}
template <int Step>
bool select(Page& p) {
  moveselection(p.app, Step);
  return false;
}
template <int Scan>
bool scroll(Page& p) {
  scrollkey(p.app, Scan);
  return false;
}
bool search(Page& p) {
  asktext(p.app, p.note);
  return false;
}
template <bool Forward>
bool search_again(Page& p) {
  findnext(p.app, p.note, Forward);
  return false;
}
bool help(Page& p) {
  helpwin(p.app.platform, p.app.kit, p.app.config);
  return false;
}
bool print(Page& p) {
  printtop(p.app);
  return false;
}
bool save(Page& p) {
  savetop(p.app);
  return false;
}

// Keys without a row mean nothing here.
const KeyMap<Action>& keys() {
  static const KeyMap<Action> table = {
      {"Enter", follow},
      {"Esc", back},
      {"Backspace", back},
      {"q", quit},
      {"Tab", tab<true>},
      {"S-Tab", tab<false>},
      {"Right", select<+1>},
      {"Left", select<-1>},
      {"Down", scroll<scan::kDown>},
      {"Up", scroll<scan::kUp>},
      {"PgDn", scroll<scan::kPgDn>},
      {"Space", scroll<scan::kPgDn>},
      {"PgUp", scroll<scan::kPgUp>},
      {"b", scroll<scan::kPgUp>},
      {"Home", scroll<scan::kHome>},
      {"g", scroll<scan::kHome>},
      {"End", scroll<scan::kEnd>},
      {"G", scroll<scan::kEnd>},
      {"/", search},
      {"n", search_again<true>},
      {"N", search_again<false>},
      {"?", help},
      {"F1", help},
      {"M-h", help},
      {"F3", print},
      {"M-p", print},
      {"F4", save},
      {"M-f", save},
  };
  return table;
}

}  // namespace

void viewkeys_today(Session& app) {
  InputNote note;
  for (;;) {
    if (refit_topic(app)) {
      markfinds(app);
      scrollmk(app);
    }
    const Input in = getinput(app.platform, app.kit.screen);
    note.clear(app.kit.screen);
    if (in.mouse) {
      if (pagemouse(app, *in.mouse)) return;
    } else if (const Action* act = keys().find(in.key)) {
      Page page{app, note};
      if ((*act)(page)) return;
    }
    markfinds(app);
    scrollmk(app);
  }
}

void quit_levels(Session& app) {
  ViewState& v = app.view;
  while (v.level >= 2) {
    app.history.at(v.level).sellink = 0;
    --v.level;
    popscr(app.kit.stack, app.kit.screen, app.platform.speaker, 0);
  }
  v.level = 0;
  v.quitrq = v.backrq = v.followrq = false;
  v.keep_question = true;
}

}  // namespace zem
