// The viewer: entering a topic, the key loop of a level, serving the
// request the key loop left (follow a link, go back) and the reset before
// a new query.
#pragma once

#include <string>

#include "viewer/session.h"

namespace zem {

// A phrase was found: the topic becomes the next level and the key loop
// runs until the user follows a link or presses Esc.
void opentopic(Session& app, TopicRef topic, const std::string& keytext);
void viewkeys(Session& app);
// Serves a pending request; false when a new query is due.
bool viewturn(Session& app);
void viewclear(Session& app);

}  // namespace zem
