// Moving the page and the selection; see moves.h. The bounds are those of
// the keys: pages of the view's page height (20 lines on 25 rows), signed
// 32-bit record numbers.
#include "viewer/moves.h"

#include <algorithm>
#include <limits>

#include "platform/scan_codes.h"
#include "viewer/page.h"

namespace zem {

// Works out a new top record or selected link for the current history level and redraws what
// changed. The scrolling functions keep the top inside the topic and pass it to movepage, which
// itself checks only the 32-bit range. It resets the selection before showpage, because showpage
// rebuilds the link table and highlights the selected link; a selection of 0 stays for showpage to
// raise. Selecting and hit-testing use the table showpage last built.
void movepage(Session& app, std::int64_t top) {
  if (top < std::numeric_limits<std::int32_t>::min() || top > std::numeric_limits<std::int32_t>::max())
    return;
  app.view.topline = static_cast<std::int32_t>(top);
  std::int16_t& sellink = app.history.at(app.view.level).sellink;
  if (sellink > 1) sellink = 1;
  showpage(app, true);
}

void moveselection(Session& app, int step) {
  const int next = app.history.at(app.view.level).sellink + step;
  if (app.view.linkcnt <= 0 || next < 1 || next > app.view.linkcnt) return;
  selectlink(app, next);
}

void selectlink(Session& app, int n) {
  if (n < 1 || n > app.view.linkcnt) return;
  std::int16_t& sellink = app.history.at(app.view.level).sellink;
  // Recolours the old link while sellink still names it; drawlink ignores a selection of 0.
  drawlink(app, sellink, app.config.colors.A_KEY);
  sellink = static_cast<std::int16_t>(n);
  drawlink(app, sellink, app.config.colors.A_KEYH);
}

bool scrollkey(Session& app, int s) {
  const TopicRef& topic = app.history.at(app.view.level).topic;
  const std::int64_t f = topic.first_line;
  const std::int64_t end = f + topic.line_count;  // one past the last line
  const std::int64_t t = app.view.topline;
  const std::int64_t lines = app.view.pagelines;
  switch (s) {
    case scan::kDown:
      if (t + lines + 1 <= end) movepage(app, t + 1);
      return true;
    case scan::kPgDn:
      if (t + 2 * lines <= end)
        movepage(app, t + lines);
      else if (t + lines < end)
        movepage(app, end - lines);
      return true;
    case scan::kUp:
      if (t - 1 >= f) movepage(app, t - 1);
      return true;
    case scan::kPgUp:
      movepage(app, t - lines >= f ? t - lines : f);
      return true;
    case scan::kHome:
      if (f < t) movepage(app, f);
      return true;
    case scan::kEnd:
      // The length test keeps end - lines from falling before the first record.
      if (topic.line_count > lines && t != end - lines) movepage(app, end - lines);
      return true;
    default:
      return false;
  }
}

bool request_follow(Session& app) {
  ViewState& v = app.view;
  if (v.linkcnt <= 0 || v.level >= History::kMaxLevel) return false;
  v.followrq = true;
  return true;
}

void scrolllines(Session& app, int lines) {
  const TopicRef& topic = app.history.at(app.view.level).topic;
  const std::int64_t f = topic.first_line;
  const std::int64_t end = f + topic.line_count;
  const std::int64_t t = app.view.topline;
  const std::int64_t page = app.view.pagelines;
  std::int64_t to = t;
  for (; lines > 0 && to + page + 1 <= end; --lines) ++to;
  for (; lines < 0 && to - 1 >= f; ++lines) --to;
  // One movepage for the whole distance, so the page is read and drawn once.
  if (to != t) movepage(app, to);
}

int linkat(const Session& app, int row, int col) {
  for (int k = 1; k <= app.view.linkcnt; ++k) {
    const Link& link = app.links.at(k);
    // Same offsets as drawlink: lcol 6 with three characters covers columns 7 to 9.
    const int first = link.lcol + 1;
    if (row == link.lrow + 1 && col >= first && col < first + static_cast<int>(link.ltext.size())) return k;
  }
  return 0;
}

}  // namespace zem
