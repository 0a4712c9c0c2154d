/*
 * Both entry points ignore their arguments and report a failed start-up.
 */
#include "query/startup.h"

namespace zem {

std::optional<StartupFailure> prepare(App&, std::string_view) { return StartupFailure{StartupFailure::Kind::kNoConfig, "ZEM.CFG?", ""}; }
int startup(App&, std::string_view) { return 2; }

}  // namespace zem
