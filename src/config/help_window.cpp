// The help window; see help_window.h.
#include "config/help_window.h"

#include "text/rounding.h"
#include "screen/services.h"
#include "screen/video.h"
#include "screen/window.h"

namespace zem {

// Works out a frame centred on the screen, saves what lies beneath, draws the help lines inside,
// waits for a key and restores the saved screen.
HelpGeometry help_geometry(int helpw, int helpn) {
  HelpGeometry g{};
  // Ties go to the even column: helpw 71 gives 4.5, so left is 4 and right 76.
  g.left = static_cast<int>(round_half_even(40 - helpw / 2.0));
  g.top = static_cast<int>(round_half_even(11 - helpn / 2.0));
  g.bottom = g.top + helpn + 1;
  g.right = g.left + helpw + 1;
  return g;
}

void helpwin(Platform& platform, ScreenKit& kit, const Config& config) {
  const ColorSet& c = config.colors;
  const int sound = config.settings.SOUND;
  // Has to come before any drawing, as popscr below brings this state back.
  pushscr(kit.stack, kit.screen, platform.speaker, sound);
  kit.screen.cursor_visible = false;

  const HelpGeometry g = help_geometry(config.helpw, config.helpn);
  mywindow(kit.screen, kit.frames,
           {.rect = {g.top, g.left, g.bottom, g.right}, .style = 1, .attr = c.A_WHELP, .title = kHelpTitle,
            .footer = kHelpCredit, .title_attr = c.A_WHELP, .shadow = -1, .shadow_attr = c.A_SHADOW},
           kit.cellbuf);
  // Entries count from 1, so line k lands k rows below the top border.
  for (int k = 1; k <= config.helpn && k <= Config::kHelpLines; ++k)
    vprint(kit.screen, config.helptab[static_cast<std::size_t>(k)], g.top + k, g.left + 1, c.A_THELP);

  waitkey(platform, kit.screen);
  popscr(kit.stack, kit.screen, platform.speaker, sound);
}

}  // namespace zem
