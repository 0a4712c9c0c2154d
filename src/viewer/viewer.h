// The viewer: entering a topic, the key loop of a level, serving the
// request the key loop left (follow a link, go back) and the reset before
// a new query.
#pragma once

#include <string>

#include "query/app.h"

namespace zem {

// A phrase was found: the topic becomes the next level and the key loop
// runs until the user follows a link or presses Esc.
void opentopic(App& app, TopicRef topic, const std::string& keytext);
void viewkeys(App& app);
// Serves a pending request; false when a new query is due.
bool viewturn(App& app);
void viewclear(App& app);

}  // namespace zem
