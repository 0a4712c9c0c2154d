// The line editor of today's keys; see prompt_editor.h. The text is kept
// as it is (no fill characters inside it); the field is drawn whole after
// every key, as console output at the cursor like the other editor.
#include "screen/prompt_editor.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/key_map.h"
#include "screen/input_line.h"
#include "screen/services.h"
#include "screen/video.h"
#include "screen/window.h"
#include "text/text_utils.h"

namespace zem {

namespace {

// Typed text goes into the line, the glyphs of control codes (§ ← ♪) too;
// control keys never do.
bool typable(const Key& key) { return key.is_text() && key.ch != 0; }

class Prompt {
 public:
  Prompt(Platform& platform, ScreenKit& kit, const PromptField& field, std::string text)
      : platform_(platform),
        kit_(kit),
        f_(field),
        width_(std::max(field.width, 0)),
        attr_(static_cast<std::uint8_t>(myattr(field.fg, field.bg) & 0xFF)),
        fill_(static_cast<char>(field.fill < 1 || field.fill > 255 ? ' ' : field.fill)),
        search_row_(std::clamp(field.search_row, 1, kit.screen.rows())),  // (the search line is always on the screen)
        search_col_(std::clamp(field.search_col, 1, kCols)) {
    set_text(std::move(text));
    hist_at_ = history().size();
  }

  // The key loop; returns the exit code.
  int run() {
    draw();
    for (;;) {
      TextScreen& s = kit_.screen;
      s.set_cursor(f_.row, f_.col + cur_);
      s.cursor_start = kShapeTop;
      s.cursor_end = insert_ ? kShapeInsert : kShapeOverwrite;
      s.cursor_visible = cur_ < width_;
      const Input in = getinput(platform_, s);
      if (in.resized) {
        // The caller lays the screen out again and edits on from there.
        if (searching_) end_search();
        return kEditResized;
      }
      if (in.mouse) {
        click(*in.mouse);
      } else if (searching_) {
        if (const auto end = search_key(in.key)) return *end;
      } else if (const auto end = edit_key(in.key)) {
        return *end;
      }
      draw();
    }
  }

  const std::string& text() const { return text_; }

 private:
  const std::vector<std::string>& history() const {
    static const std::vector<std::string> none;
    return f_.history ? *f_.history : none;
  }
  int len() const { return static_cast<int>(text_.size()); }

  void set_text(std::string t) {
    if (static_cast<int>(t.size()) > width_) t.resize(static_cast<std::size_t>(width_));
    text_ = std::move(t);
    cur_ = len();
  }

  void draw() {
    TextScreen& s = kit_.screen;
    std::string shown = kit_.masked ? std::string(text_.size(), kMaskChar) : text_;
    shown.append(static_cast<std::size_t>(width_ - len()), fill_);
    s.set_cursor(f_.row, f_.col);
    conout(s, shown, attr_);
  }

  // What a key does: the exit code when it ends the edit.
  using Action = std::optional<int> (Prompt::*)();

  // The keys outside the history search. Keys without a row type their
  // text; any other key means nothing.
  static const KeyMap<Action>& edit_keys() {
    static const KeyMap<Action> table = {
        {"Esc", &Prompt::escape},        {"Enter", &Prompt::enter},        {"C-d", &Prompt::eof_or_delete},
        {"Backspace", &Prompt::rubout},  {"Del", &Prompt::del},            {"C-a", &Prompt::home},
        {"Home", &Prompt::home},         {"C-e", &Prompt::end},            {"End", &Prompt::end},
        {"C-b", &Prompt::left},          {"Left", &Prompt::left},          {"C-f", &Prompt::right},
        {"Right", &Prompt::right},       {"C-Left", &Prompt::word_back},   {"C-Right", &Prompt::word_on},
        {"C-k", &Prompt::kill_to_end},   {"C-u", &Prompt::kill_to_start}, {"C-w", &Prompt::kill_word},
        {"Ins", &Prompt::toggle_insert}, {"Up", &Prompt::older},           {"Down", &Prompt::newer},
        {"C-r", &Prompt::start_search},
    };
    return table;
  }

  std::optional<int> edit_key(const Key& key) {
    if (std::find(f_.ending_keys.begin(), f_.ending_keys.end(), key) != f_.ending_keys.end()) return scan_code(key);
    if (const Action* act = edit_keys().find(key)) return (this->**act)();
    if (typable(key)) type(static_cast<char>(key.ch));
    return std::nullopt;
  }

  std::optional<int> escape() { return kEditEsc; }
  std::optional<int> enter() { return kEditEnter; }
  std::optional<int> eof_or_delete() {
    if (text_.empty()) return kEditEsc;
    return del();
  }
  std::optional<int> rubout() {
    if (cur_ > 0) erase(--cur_, 1);
    return {};
  }
  std::optional<int> del() {
    erase(cur_, 1);
    return {};
  }
  std::optional<int> home() { return to(0); }
  std::optional<int> end() { return to(len()); }
  std::optional<int> left() { return to(std::max(cur_ - 1, 0)); }
  std::optional<int> right() { return to(std::min(cur_ + 1, len())); }
  std::optional<int> word_back() { return to(word_left()); }
  std::optional<int> word_on() { return to(word_right()); }
  std::optional<int> to(int place) {
    cur_ = place;
    return {};
  }
  std::optional<int> kill_to_end() {
    text_.resize(static_cast<std::size_t>(cur_));
    return {};
  }
  std::optional<int> kill_to_start() {
    erase(0, cur_);
    return to(0);
  }
  std::optional<int> kill_word() {
    const int from = word_left();
    erase(from, cur_ - from);
    return to(from);
  }
  std::optional<int> toggle_insert() {
    insert_ = !insert_;
    return {};
  }
  std::optional<int> older() {
    walk(-1);
    return {};
  }
  std::optional<int> newer() {
    walk(+1);
    return {};
  }

  void type(char c) {
    if (insert_) {
      if (len() >= width_) return;
      text_.insert(static_cast<std::size_t>(cur_), 1, c);
    } else if (cur_ < len()) {
      text_[static_cast<std::size_t>(cur_)] = c;
    } else {
      if (len() >= width_) return;
      text_ += c;
    }
    ++cur_;
  }

  void erase(int at, int n) {
    if (at < 0 || at >= len() || n <= 0) return;
    text_.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
  }

  int word_left() const {
    int p = cur_;
    while (p > 0 && text_[static_cast<std::size_t>(p - 1)] == ' ') --p;
    while (p > 0 && text_[static_cast<std::size_t>(p - 1)] != ' ') --p;
    return p;
  }
  int word_right() const {
    int p = cur_;
    while (p < len() && text_[static_cast<std::size_t>(p)] == ' ') ++p;
    while (p < len() && text_[static_cast<std::size_t>(p)] != ' ') ++p;
    return p;
  }

  // Up (-1) to older questions, Down (+1) back towards the line being typed.
  void walk(int step) {
    const auto& h = history();
    if (step < 0 && hist_at_ == 0) return;
    if (step > 0 && hist_at_ >= h.size()) return;
    if (hist_at_ == h.size()) draft_ = text_;
    hist_at_ = step < 0 ? hist_at_ - 1 : hist_at_ + 1;
    set_text(hist_at_ == h.size() ? draft_ : h[hist_at_]);
  }

  void click(const MouseEvent& m) {
    if (!m.press_of(0) || m.row != f_.row || m.col < f_.col || m.col >= f_.col + width_) return;
    if (searching_) end_search();
    cur_ = std::min(m.col - f_.col, len());
  }

  // The history search (Ctrl+R): each typed character narrows it, Ctrl+R
  // finds the next older question, Backspace widens it again; Esc or Ctrl+G
  // puts the line back, Enter takes the question and ends the edit, and any
  // other key takes it and then acts as usual.
  std::optional<int> start_search() {
    searching_ = true;
    failing_ = false;
    query_.clear();
    before_ = text_;
    before_cur_ = cur_;
    before_hist_ = hist_at_;
    match_ = history().size();
    vsave(kit_.screen, search_row_, 1, search_row_, kCols, covered_, 0);
    show_search();
    return {};
  }

  // The keys of the history search. Keys without a row narrow the search
  // with their text; any other key takes the question and acts as usual.
  static const KeyMap<Action>& search_keys() {
    static const KeyMap<Action> table = {
        {"C-r", &Prompt::search_older}, {"Backspace", &Prompt::search_wider}, {"Esc", &Prompt::search_cancel},
        {"C-g", &Prompt::search_cancel}, {"Enter", &Prompt::search_take},
    };
    return table;
  }

  std::optional<int> search_key(const Key& key) {
    if (const Action* act = search_keys().find(key)) return (this->**act)();
    if (typable(key)) {
      query_ += static_cast<char>(key.ch);
      find_from(std::min(match_, history().size() - 1));
      show_search();
      return std::nullopt;
    }
    end_search();
    return edit_key(key);
  }

  std::optional<int> search_older() {
    if (match_ > 0)
      find_from(match_ - 1);
    else
      failing_ = true;  // nothing older
    show_search();
    return {};
  }
  std::optional<int> search_wider() {
    if (!query_.empty()) query_.pop_back();
    find_from(history().size() - 1);
    show_search();
    return {};
  }
  std::optional<int> search_cancel() {
    text_ = before_;
    cur_ = before_cur_;
    hist_at_ = before_hist_;
    end_search();
    return {};
  }
  std::optional<int> search_take() {
    end_search();
    return kEditEnter;
  }

  // The newest question from `from` back that holds the query.
  void find_from(std::size_t from) {
    const auto& h = history();
    failing_ = true;
    if (h.empty()) return;
    for (std::size_t i = std::min(from, h.size() - 1) + 1; i-- > 0;) {
      const std::size_t at = find_nocase(h[i], query_);
      if (at == std::string::npos) continue;
      failing_ = false;
      match_ = i;
      if (before_hist_ == h.size()) draft_ = before_;
      hist_at_ = i;
      set_text(h[i]);
      cur_ = std::min(static_cast<int>(at), len());
      return;
    }
  }

  void show_search() {
    TextScreen& s = kit_.screen;
    vrestore(s, search_row_, 1, search_row_, kCols, covered_, 0);
    std::string label = std::string(failing_ ? " Search (not found): " : " Search: ") + query_ + " ";
    const int room = kCols - search_col_;
    if (room <= 0) return;
    if (static_cast<int>(label.size()) > room) label.erase(0, label.size() - static_cast<std::size_t>(room));
    vprint(s, label, search_row_, search_col_, f_.search_attr);
  }

  void end_search() {
    searching_ = false;
    TextScreen& s = kit_.screen;
    vrestore(s, search_row_, 1, search_row_, kCols, covered_, 0);
  }

  Platform& platform_;
  ScreenKit& kit_;
  const PromptField& f_;
  const int width_;
  const std::uint8_t attr_;
  const char fill_;
  const int search_row_, search_col_;
  std::string text_;
  int cur_ = 0;  // from 0; len() is the place after the text
  bool insert_ = true;

  std::size_t hist_at_ = 0;  // history().size(): the line being typed
  std::string draft_;        // that line, while the history is shown

  bool searching_ = false;
  bool failing_ = false;
  std::string query_;
  std::size_t match_ = 0;
  std::string before_;
  int before_cur_ = 0;
  std::size_t before_hist_ = 0;
  std::array<Cell, kCols> covered_{};
};

}  // namespace

EditResult prompt_edit(Platform& platform, ScreenKit& kit, const PromptField& field, std::string text,
                       int keycode) {
  if (keycode == kEditMasked) kit.masked = true;
  Prompt prompt(platform, kit, field, std::move(text));
  EditResult result;
  result.code = prompt.run();
  result.length = static_cast<int>(prompt.text().size());
  // A resize hands the line back to be edited on: as typed, spaces and all.
  result.text = result.code == kEditResized ? prompt.text() : trimall(prompt.text());
  kit.screen.cursor_visible = true;
  kit.screen.cursor_start = kShapeTop;
  kit.screen.cursor_end = kShapeDone;
  return result;
}

}  // namespace zem
