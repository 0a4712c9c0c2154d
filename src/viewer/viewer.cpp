// The viewer's key loop and the requests it leaves for the main cycle. The
// loop never follows a link itself: it sets a request and returns, so
// browsing deeper never nests the viewer inside itself.
#include "viewer/viewer.h"

#include <algorithm>

#include "screen/screen_stack.h"
#include "viewer/classic_keys.h"
#include "viewer/link_actions.h"
#include "viewer/page.h"
#include "viewer/today_keys.h"

namespace zem {

namespace {

std::int16_t pagelen_of(const Session& app, const TopicRef& t) {
  return std::min(t.line_count, app.view.pagelines);
}

}  // namespace

void opentopic(Session& app, TopicRef topic, const std::string& keytext) {
  if (app.view.level >= History::kMaxLevel) return;
  // A negative line count is taken as an empty topic everywhere.
  topic.line_count = std::max<std::int16_t>(topic.line_count, 0);
  ++app.view.level;
  app.history.at(app.view.level).topic = topic;
  app.history.at(app.view.level).keytext = keytext;
  app.search.found = 1;
  app.view.pagelen = pagelen_of(app, topic);
  app.view.topline = topic.first_line;
  drawtopic(app, keytext);
  viewkeys(app);
}

void viewkeys(Session& app) {
  if (app.config.settings.modern_keys())
    viewkeys_today(app);
  else
    viewkeys_classic(app);
}

bool viewturn(Session& app) {
  ViewState& v = app.view;
  if (v.quitrq) {
    quit_levels(app);
    return true;
  }
  if (v.followrq) {
    v.followrq = false;
    v.backrq = false;
    v.linkcnt = 0;
    follow(app);
    return true;
  }
  if (v.backrq && v.level == 1) {
    v.level = 0;
    v.backrq = false;
    v.followrq = false;
    return true;
  }
  if (v.backrq && v.level >= 2) {
    app.history.at(v.level).sellink = 0;
    --v.level;
    const HistoryEntry& back = app.history.at(v.level);
    v.pagelen = pagelen_of(app, back.topic);
    v.topline = back.savedtop;
    popscr(app.kit.stack, app.kit.screen, app.platform.speaker, app.config.settings.SOUND);
    showpage(app, false);
    v.backrq = false;
    viewkeys(app);
    return true;
  }
  return false;
}

void viewclear(Session& app) {
  app.view.level = 0;
  app.search.found = 0;
  app.view.followrq = false;
  app.view.backrq = false;
  for (HistoryEntry& h : app.history.levels) {
    h.topic.first_line = 0;
    h.sellink = 0;
  }
  for (Link& link : app.links.entries) link = Link{};
  app.find = TopicFind{};
}

}  // namespace zem
