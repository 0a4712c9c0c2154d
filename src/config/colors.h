// The colour set: the fourteen attributes every window, text and mark is
// drawn with, formed once from the colour settings.
#pragma once

#include "config/config.h"

namespace zem {

void setcolors(Config& config);

}  // namespace zem
