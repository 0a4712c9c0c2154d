// Link actions. The target is the link's text with its spaces collapsed,
// upper-cased; the same text is the command line, the image file name or
// the phrase to look up.
#include "viewer/link_actions.h"

#include "query/permute.h"
#include "query/search.h"
#include "text/text_utils.h"
#include "screen/services.h"
#include "screen/video.h"
#include "viewer/page.h"
#include "viewer/viewer.h"

namespace zem {

namespace {

void lookup(Session& app, const std::string& target) {
  ViewState& v = app.view;
  app.history.at(v.level).savedtop = v.topline;
  SearchState& search = app.search;
  search.candn = 1;
  search.candtab[1] = target;
  pickfile(search);
  const int sound = app.config.settings.SOUND;
  pushscr(app.kit.stack, app.kit.screen, app.platform.speaker, sound);
  if (keyfind(search, app.db)) {
    opentopic(app, search.keybuf.topic(), search.keytext);
    return;
  }
  // Nothing found: the next query draws a fresh screen, so the saved one is
  // only released (the screen still shows it; no sound, as nothing closes).
  popscr(app.kit.stack, app.kit.screen, app.platform.speaker, 0);
}

}  // namespace

LinkKind linkkind(const std::string& target) {
  if (target.find(".SCR") != std::string::npos) return LinkKind::kImage;
  for (const char* ext : {".EXE", ".COM", ".BAT"})
    if (target.find(ext) != std::string::npos) return LinkKind::kProgram;
  return LinkKind::kPhrase;
}

void follow(Session& app) {
  const int sellink = app.history.at(app.view.level).sellink;
  if (sellink < 1 || sellink > LinkTab::kCapacity) return;
  const std::string target = upcase(app.links.at(sellink).ltarget);
  if (linkkind(target) == LinkKind::kPhrase) {
    lookup(app, target);
    return;
  }
  linkrun(app, target);
  showpage(app, false);
  viewkeys(app);
}

void linkrun(Session& app, const std::string& target) {
  TextScreen& screen = app.kit.screen;
  const Settings& s = app.config.settings;
  pushscr(app.kit.stack, screen, app.platform.speaker, s.SOUND);
  if (linkkind(target) == LinkKind::kImage) {
    // The image covers the whole screen, so clearing first shows nothing.
    screen.set_cursor(1, 1);
    screen.cursor_visible = false;
    loadscr(app.platform.files, target, app.kit.cellbuf, 0);
    vrestore(screen, 1, 1, kRows, kCols, app.kit.cellbuf, 0);
    waitkey(app.platform, screen);
  } else {
    screen.set_cursor(1, 1);
    screen.cursor_visible = true;
    app.platform.shell.run(target, s.CLS != 0, screen);
  }
  popscr(app.kit.stack, screen, app.platform.speaker, s.SOUND);
  screen.set_cursor(1, 1);
  screen.cursor_visible = false;
}

}  // namespace zem
