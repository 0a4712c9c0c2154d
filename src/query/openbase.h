// The data-file set: the base name, the existence tests in their fixed
// order, the default phrase and the record counts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "query/app.h"
#include "query/startup.h"

namespace zem {

// The first item of a default-phrase file: leading spaces skipped, a quoted
// item up to the next quote, any other up to the first comma or the end of
// the line without trailing spaces. An empty file gives an empty item.
std::string first_item(std::span<const std::uint8_t> bytes);

// Cuts the DB setting at its first period, tests and opens files 1..7,
// reads the default phrase and counts the records. A missing file, or one
// that is not a usable record file, is reported with message 3 (files 1..6)
// or 4 (the topic base); the detail names the file.
std::optional<StartupFailure> openbase(App& app);

}  // namespace zem
