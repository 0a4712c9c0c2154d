// The colour set; see colors.h. The blinking members add 16 to the
// foreground; the shadow is fixed dark grey on black.
#include "config/colors.h"

#include "screen/window.h"

namespace zem {

void setcolors(Config& config) {
  const Settings& s = config.settings;
  ColorSet& c = config.colors;
  c.A_MAIN = myattr(s.F_MAIN, s.B_MAIN);
  c.A_TMAIN = myattr(s.F_TMAIN, s.B_TMAIN);
  c.A_TREV = myattr(s.F_TREV, s.B_TREV);
  c.A_DESK = myattr(s.F_DESK, s.B_DESK);
  c.A_DESKBL = myattr(s.F_DESK + 16, s.B_DESK);
  c.A_TDESK = myattr(s.F_TDESK, s.B_TDESK);
  c.A_HINT = myattr(s.F_THELP, s.B_DESK);
  c.A_DESKR = myattr(s.F_DESKR, s.B_DESKR);
  c.A_MAINBL = myattr(s.F_MAIN + 16, s.B_MAIN);
  c.A_WHELP = myattr(s.F_WHELP, s.B_WHELP);
  c.A_SHADOW = myattr(8, 0);
  c.A_THELP = myattr(s.F_THELP, s.B_THELP);
  c.A_KEY = myattr(s.F_KEY, s.B_KEY);
  c.A_KEYH = myattr(s.F_KEYH, s.B_KEYH);
}

}  // namespace zem
