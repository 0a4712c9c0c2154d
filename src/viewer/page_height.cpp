// The screen's height and the page's; see page_height.h.
#include "viewer/page_height.h"

#include <algorithm>

#include "viewer/moves.h"
#include "viewer/page.h"

namespace zem {

int wanted_rows(Session& app) {
  if (!app.config.settings.modern_keys()) return kRows;
  return std::max(kRows, app.platform.display.lines());
}

void set_screen_rows(Session& app, int rows) {
  set_rows(app.kit, rows);
  app.view.pagelines = static_cast<std::int16_t>(page_lines(app.kit.screen.rows()));
  app.page.resize(static_cast<std::size_t>(app.view.pagelines) + 1);
}

bool refit_topic(Session& app) {
  const int rows = wanted_rows(app);
  if (rows == app.kit.screen.rows() && app.view.pagelines == page_lines(rows)) return false;
  set_screen_rows(app, rows);
  ViewState& v = app.view;
  HistoryEntry& h = app.history.at(v.level);
  const std::int32_t first = h.topic.first_line;
  v.pagelen = std::min(h.topic.line_count, v.pagelines);
  const std::int64_t last_top = std::max<std::int64_t>(first, std::int64_t{first} + h.topic.line_count - v.pagelines);
  if (v.topline > last_top) {
    // The page moved: the selection goes back to its first link, as with any page move.
    v.topline = static_cast<std::int32_t>(last_top);
    h.sellink = std::min<std::int16_t>(h.sellink, 1);
  }
  drawtopic(app, h.keytext);
  // A shorter page may have lost the selected link.
  if (v.linkcnt > 0 && h.sellink > v.linkcnt) selectlink(app, 1);
  return true;
}

}  // namespace zem
