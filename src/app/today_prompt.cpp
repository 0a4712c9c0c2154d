// The prompt with today's keys; see today_prompt.h. The history file is
// read at the first prompt and written after each question; when it cannot
// be, the questions of this run are still there for Up and Ctrl+R.
#include "app/today_prompt.h"

#include <utility>

#include "app/prompt_keys.h"
#include "app/query_screen.h"
#include "platform/history_file.h"
#include "screen/input_line.h"
#include "screen/prompt_editor.h"

namespace zem {

namespace {

constexpr int kSearchCol = 3;

void remember(App& app, const std::string& question) {
  const HistoryFile file(app.history_file);
  if (auto now = file.add(question)) {
    app.asked = std::move(*now);
    return;
  }
  if (app.asked.empty() || app.asked.back() != question) app.asked.push_back(question);
  if (app.asked.size() > HistoryFile::kMaxLines) app.asked.erase(app.asked.begin());
}

}  // namespace

bool today_prompt(App& app) {
  if (!app.asked_read) {
    app.asked = HistoryFile(app.history_file).load();
    app.asked_read = true;
  }
  QueryState& q = app.query;
  // After q in a topic, or turning back from the pick list, the question
  // asked last stands ready for editing.
  const bool again = std::exchange(app.view.keep_question, false) | std::exchange(q.ask_again, false);
  q.askline = again ? q.lastask : std::string();
  q.wordn = 0;
  const Settings& s = app.config.settings;
  for (;;) {
    const int rows = app.kit.screen.rows();
    const PromptField field{.row = input_row(app.kit.screen), .col = kInputCol, .width = kInputWidth,
                            .fg = s.F_TDESK, .bg = s.B_TDESK, .fill = kInputFill,
                            .ending_keys = prompt_ending_keys(), .history = &app.asked,
                            .search_row = rows, .search_col = kSearchCol,  // the input box's lower border
                            .search_attr = app.config.colors.A_HINT};
    EditResult edit = prompt_edit(app.platform, app.kit, field, q.askline, q.editcode);
    q.askline = std::move(edit.text);
    if (edit.code == kEditResized) {
      query_screen(app);
      continue;
    }
    q.editcode = edit.code;
    if (prompt_key(app, q.editcode)) continue;
    // An empty line is no question, and no way out either.
    if (q.editcode == kEditEsc || !q.askline.empty()) break;
  }
  q.lastask = q.askline;
  app.kit.screen.set_cursor(1, 1);
  app.kit.screen.cursor_visible = false;
  if (q.editcode == kEditEsc) return false;
  remember(app, q.askline);
  return true;
}

}  // namespace zem
