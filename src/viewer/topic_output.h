// The shown topic on paper or in ZEM.OUT: every line of the topic, trailing
// spaces removed, each ended by CR LF; the printer also gets a form feed.
#pragma once

#include <string>

#include "viewer/session.h"

namespace zem {

inline constexpr const char* kOutputFile = "ZEM.OUT";

// The lines of the current level's topic as written out (without the form feed).
std::string topictext(const Session& app);
void printtop(Session& app);
// The printer notice with its retries: true when the printer became ready,
// false when the user or the tenth attempt gave up.
bool prnwait(Session& app);
void savetop(Session& app);

}  // namespace zem
