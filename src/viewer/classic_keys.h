// The key loop of a topic with the keys zem has always had: the cursor keys
// move the page, Right and Left the selection, Enter follows, Esc goes back,
// F3/Alt+P prints, F4/Alt+F saves; any other key shows the help window.
#pragma once

#include "viewer/session.h"

namespace zem {

void viewkeys_classic(Session& app);

}  // namespace zem
