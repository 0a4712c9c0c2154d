// The query screen; see query_screen.h.
#include "app/query_screen.h"

#include "screen/input_line.h"
#include "screen/video.h"
#include "screen/window.h"
#include "viewer/page.h"
#include "viewer/page_height.h"

namespace zem {

namespace {

constexpr char kLabelOpen = static_cast<char>(181);
constexpr char kLabelClose = static_cast<char>(198);

void window(App& app, int top, int bottom, int style, int attr, std::string title) {
  mywindow(app.kit.screen, app.kit.frames,
           {.rect = {top, 1, bottom, kCols}, .style = style, .attr = attr, .title = std::move(title), .title_attr = attr},
           app.kit.cellbuf);
}

// The result is n + 2 characters long, which the column arithmetic in query_screen counts on.
std::string brackets(std::size_t n) { return kLabelOpen + std::string(n, ' ') + kLabelClose; }

}  // namespace

void input_box(App& app, std::string title) {
  const int rows = app.kit.screen.rows();
  // With three box rows on a 25-row screen this gives rows 23 to 25; the main window ends at row
  // 22, so the two never overlap.
  window(app, rows - kInputBoxRows + 1, rows, 1, app.config.colors.A_DESK, std::move(title));
}

void query_screen(App& app) {
  // Must come first: the window and the input box below take their positions from the screen's row
  // count.
  set_screen_rows(app, wanted_rows(app));
  const ColorSet& c = app.config.colors;
  TextScreen& s = app.kit.screen;
  window(app, 1, s.rows() - kInputBoxRows, 3, c.A_MAIN, app.config.settings.TITLE);

  const std::string left = app.config.msg(6) + app.db.basename;
  vprint(s, brackets(left.size()), 1, 3, c.A_MAIN);
  // Printed over the blanks between the brackets, one column further in, so that text and brackets
  // can differ in colour.
  vprint(s, left, 1, 4, c.A_TREV);

  const std::string right = app.config.msg(7) + std::to_string(app.db.phrasen);
  const std::string b = brackets(right.size());
  // Right-aligned so that the closing bracket falls in column 78: a 10-character text makes 12
  // with its brackets and starts at column 67.
  const int col = 79 - static_cast<int>(b.size());
  vprint(s, b, 1, col, c.A_MAIN);
  vprint(s, right, 1, col + 1, c.A_TREV);

  input_box(app, app.config.msg(1));
  desktags(app);
}

}  // namespace zem
