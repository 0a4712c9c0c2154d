// The state a topic needs while it is shown: the machine, the screen kit,
// the settings, the open database, the search state the link lookups use,
// and the viewer's own position, history, link table and page text. The
// App extends it with the query turn and start-up; viewer routines take a
// Session so they cannot reach either.
#pragma once

#include "config/config.h"
#include "platform/platform.h"
#include "query/database.h"
#include "query/search.h"
#include "screen/screen_kit.h"
#include "viewer/topic_find.h"
#include "viewer/view_state.h"

namespace zem {

struct Session {
  explicit Session(Platform& p) : platform(p) {}

  Platform& platform;
  Config config;
  Database db;
  SearchState search;
  ViewState view;
  History history;
  LinkTab links;
  PageText page = PageText(kPageLines + 1);
  TopicFind find;
  ScreenKit kit;
};

}  // namespace zem
