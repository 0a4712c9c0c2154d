// Link actions. The target is the link's text with its spaces collapsed,
// upper-cased: it tells what kind of link it is, and is the image file name
// or the phrase to look up. A program link runs its program, found under
// any case, with the arguments as the author wrote them: on a system whose
// file names have case, upper-cased arguments would name other files.
#include "viewer/link_actions.h"

#include "query/permute.h"
#include "query/search.h"
#include "text/text_utils.h"
#include "screen/input_line.h"
#include "screen/screen_kit.h"
#include "screen/services.h"
#include "screen/video.h"
#include "viewer/page.h"
#include "viewer/viewer.h"

namespace zem {

namespace {

// On the input line inside the window below the page.
constexpr int kReasonCol = 2;
constexpr std::size_t kReasonWidth = 78;

// The command a program link runs: the program's name upper-cased, the
// rest of the link's text as written (upper-casing keeps every byte in its
// place, so the name ends at the same blank in both).
std::string program_command(const std::string& written) {
  const std::string upper = upcase(written);
  const auto start = upper.find_first_not_of(" \t");
  const auto end = start == std::string::npos ? start : upper.find_first_of(" \t", start);
  if (end == std::string::npos) return upper;
  return upper.substr(0, end) + written.substr(end);
}

void lookup(Session& app, const std::string& target) {
  const ViewState& v = app.view;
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
  // Nothing found: the viewing ends and the next query draws a fresh
  // screen. Every level entered through a link saved a screen, and so did
  // this follow: all of them are released, so that the stack again holds
  // what it held at level 1. The screen still shows the page meanwhile; no
  // sound, as nothing closes.
  const auto shown = app.kit.screen.cells;
  for (int saved = v.level; saved >= 1; --saved) popscr(app.kit.stack, app.kit.screen, app.platform.speaker, 0);
  app.kit.screen.cells = shown;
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
  const std::string& written = app.links.at(sellink).ltarget;
  const std::string target = upcase(written);
  if (linkkind(target) == LinkKind::kPhrase) {
    lookup(app, target);
    return;
  }
  linkrun(app, written);
  showpage(app, false);
  viewkeys(app);
}

void linkrun(Session& app, const std::string& written) {
  const std::string target = upcase(written);
  TextScreen& screen = app.kit.screen;
  const Settings& s = app.config.settings;
  pushscr(app.kit.stack, screen, app.platform.speaker, s.SOUND);
  std::string why;
  if (linkkind(target) == LinkKind::kImage) {
    // The image covers the whole screen, so clearing first shows nothing.
    // It has 25 rows: a taller screen is lent to it as 25 rows, until the
    // screen saved above comes back with its own.
    set_rows(app.kit, kRows);
    screen.set_cursor(1, 1);
    screen.cursor_visible = false;
    why = loadscr(app.platform.files, target, app.kit.cellbuf, 0);
    vrestore(screen, 1, 1, kRows, kCols, app.kit.cellbuf, 0);
    waitkey(app.platform, screen);
  } else {
    screen.set_cursor(1, 1);
    screen.cursor_visible = true;
    why = app.platform.shell.run(program_command(written), app.db.dir, s.CLS != 0, screen);
  }
  popscr(app.kit.stack, screen, app.platform.speaker, s.SOUND);
  screen.set_cursor(1, 1);
  screen.cursor_visible = false;
  // What went wrong stays on the input line below the page until the
  // page is left: an image that could not be shown, a program not run.
  if (!why.empty()) {
    why.resize(kReasonWidth, ' ');
    vprint(screen, why, input_row(screen), kReasonCol, app.config.colors.A_DESKBL);
  }
}

}  // namespace zem
