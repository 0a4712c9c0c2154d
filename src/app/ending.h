// The two ways out: the fatal window of a failed start-up, and the normal
// exit with its farewell window.
#pragma once

#include "app/app.h"

namespace zem {

// Closes the files and draws app.fatalmsg in a window over rows 1..3,
// shown on the terminal's normal screen where it stays, the cursor on row 5.
void fatalend(App& app);

// Discards typed-ahead keys, closes the files, shows message 8 (when it is
// not empty) until a key is pressed, puts back the screen the main cycle
// saved first, leaves the cursor on the start row and closes the display.
void cleanend(App& app);

}  // namespace zem
