#include "viewer/viewer.h"

namespace zem {

void opentopic(App&, TopicRef, const std::string&) {}
void viewkeys(App&) {}
bool viewturn(App&) { return false; }
void viewclear(App&) {}

}  // namespace zem
