// The two ways out; see ending.h.
#include "app/ending.h"

#include <algorithm>

#include "text/rounding.h"
#include "screen/screen_stack.h"
#include "screen/services.h"
#include "screen/video.h"
#include "screen/window.h"

namespace zem {

namespace {

constexpr std::size_t kFarewellWidth = 74;

void close_files(Database& db) {
  db.keyindex = {};
  for (auto& f : db.files) f.reset();
}

// What the screen looks like after it is cleared: blanks in grey on black.
void clear(TextScreen& screen) { std::fill(screen.cells.begin(), screen.cells.end(), make_cell(' ', 7)); }

int centred(std::size_t length) {
  return 40 - static_cast<int>(round_half_even(static_cast<double>(length) / 2.0));
}

}  // namespace

void fatalend(App& app) {
  close_files(app.db);
  TextScreen& s = app.kit.screen;
  clear(s);
  const int attr = myattr(15, 5);
  mywindow(s, app.kit.frames, {.rect = {1, 1, 3, 80}, .style = 3, .attr = attr, .title_attr = attr},
           app.kit.cellbuf);
  vprint(s, app.fatalmsg, 2, centred(app.fatalmsg.size()), myattr(30, 5));
  s.set_cursor(5, 1);
  s.cursor_visible = true;
  app.platform.display.show_on_normal_screen(s, 3);
}

void cleanend(App& app) {
  Platform& p = app.platform;
  TextScreen& s = app.kit.screen;
  kbflush(p.keyboard);
  close_files(app.db);
  // Later console output is grey on black again: the display does that when it closes.
  std::string farewell = app.config.msg(8);
  if (!farewell.empty()) {
    clear(s);
    sounddn(p.speaker);  // whatever SOUND says
    const int desk = app.config.colors.A_DESK;
    mywindow(s, app.kit.frames, {.rect = {10, 2, 12, 78}, .style = 7, .attr = desk, .title_attr = desk},
             app.kit.cellbuf);
    if (farewell.size() > kFarewellWidth) farewell.resize(kFarewellWidth);
    vprint(s, farewell, 11, centred(farewell.size()), desk);
    waitkey(p, s);
  }
  if (app.startrow == 24) app.startrow = 25;
  popscr(app.kit.stack, s, p.speaker, app.config.settings.SOUND);
  s.set_cursor(app.startrow, 1);
  s.cursor_visible = true;
  p.display.present(s);
  p.display.close();
}

}  // namespace zem
