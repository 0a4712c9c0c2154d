// The shown topic on paper or in ZEM.OUT: every line of the topic, trailing
// spaces removed, each ended by CR LF; the printer also gets a form feed.
#pragma once

#include <string>

#include "query/app.h"

namespace zem {

inline constexpr const char* kOutputFile = "ZEM.OUT";

// The lines of the current level's topic as written out (without the form feed).
std::string topictext(const App& app);
void printtop(App& app);
// The printer notice with its retries: true when the printer became ready,
// false when the user or the tenth attempt gave up.
bool prnwait(App& app);
void savetop(App& app);

}  // namespace zem
