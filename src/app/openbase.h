// The data-file set: the base name, the existence tests in their fixed
// order, the default phrase and the record counts.
#pragma once

#include <optional>

#include "app/app.h"
#include "app/startup.h"

namespace zem {

// Cuts the DB setting's file name at its first period (base_name), tests and opens files 1..7,
// reads the default phrase and counts the records. A missing file, or one
// that is not a usable record file, is reported with message 3 (files 1..6)
// or 4 (the topic base); the detail names the file.
std::optional<StartupFailure> openbase(App& app);

}  // namespace zem
