// The scripted platform that tests drive: keys from a queue (some released
// only when the clock reaches a given tick), a clock that advances at once,
// a recording speaker, printer and shell, and a display that keeps what it
// was shown. Files are real, under a directory the test chooses.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zem {

// Thrown when the program waits for a key and the script has none left:
// a test that runs out of keys fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

class ScriptedClock;

class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(ScriptedClock& clock) : clock_(clock) {}
  // Queue keys typed now. `type` takes bytes as a terminal sends them, each
  // one key (key_of_byte: "\r" is Enter, "\x01" Ctrl+A); `key` a key or its
  // spelling (parse_key: "Enter", "C-r", "§").
  void type(std::string_view bytes);
  void key(Key key) { queue_.push_back({key, {}}); }
  void key(std::string_view spelling) { key(parse_key(spelling)); }
  // Mouse reports: a click is a press and a release of the button at a
  // cell of the model; the wheel turns once.
  void mouse(const MouseEvent& m) { queue_.push_back({{}, m}); }
  void click(int row, int col, int button = 0);
  void wheel(bool down, int row, int col);
  // The terminal is resized to `lines` when the program reads this far
  // (on_resize tells the display); the resize is passed on as an Input
  // only while resizes are reported.
  void resize(int lines);
  std::function<void(int)> on_resize;
  // A key (or a mouse report) that arrives when the clock reaches `tick`.
  void key_at(std::int64_t tick, Key key) { timed_.emplace(tick, Input{key, {}}); }
  void key_at(std::int64_t tick, std::string_view spelling) { key_at(tick, parse_key(spelling)); }
  void input_at(std::int64_t tick, Input in) { timed_.emplace(tick, std::move(in)); }
  void release_until(std::int64_t tick);
  std::size_t pending() const { return queue_.size() + timed_.size(); }

  Input read_input(bool wait) override;
  void flush() override { queue_.clear(); ++flushes; }
  void set_mouse(bool on) override { mouse_on = on; }
  void set_resize_reports(bool on) override { resize_reports = on; }
  int flushes = 0;
  bool mouse_on = false;
  bool resize_reports = false;

 private:
  ScriptedClock& clock_;
  std::deque<Input> queue_;
  std::deque<int> resize_lines_;  // the lines of each resize queued, in order
  std::multimap<std::int64_t, Input> timed_;
};

class ScriptedClock : public Clock {
 public:
  std::int64_t ticks() override { return now; }
  void sleep_until(std::int64_t tick) override;
  void attach(ScriptedKeyboard* keyboard) { keyboard_ = keyboard; }
  std::int64_t now = 1000;
  std::vector<std::int64_t> sleeps;  // every target slept to

 private:
  ScriptedKeyboard* keyboard_ = nullptr;
};

class ScriptedDisplay : public Display {
 public:
  void present(const TextScreen& screen) override { shown = screen; ++presents; }
  void present_soon(const TextScreen& screen) override { shown = screen; ++soon_presents; }
  void show_on_normal_screen(const TextScreen& screen, int last_row) override {
    normal_screen = screen;
    normal_rows = last_row;
  }
  void console_write(std::string_view text) override { console += text; }
  int start_row() override { return row_at_start; }
  int lines() override { return height; }
  void close() override { closed = true; }

  TextScreen shown;
  int presents = 0;
  int soon_presents = 0;
  TextScreen normal_screen;
  int normal_rows = 0;
  std::string console;
  int row_at_start = 1;
  int height = kRows;  // the terminal's lines
  bool closed = false;
};

class ScriptedSpeaker : public Speaker {
 public:
  struct Tone {
    int hertz;
    double ticks;
  };
  void tone(int hertz, double ticks) override { tones.push_back({hertz, ticks}); }
  void beep() override { ++beeps; }
  std::vector<Tone> tones;
  int beeps = 0;
};

class ScriptedPrinter : public Printer {
 public:
  bool ready() override;
  PrintOutcome print(std::string_view bytes) override;
  bool is_ready = true;
  std::deque<bool> readiness;  // answers given before is_ready takes over
  std::string refuse_reason;   // non-empty: jobs are refused with it
  std::vector<std::string> jobs;
  int status_queries = 0;
};

class ScriptedShell : public Shell {
 public:
  struct Run {
    std::string command;
    bool cleared;
    std::filesystem::path base_dir;
  };
  std::string run(std::string_view command, const std::filesystem::path& base_dir, bool clear_screen,
                  const TextScreen& screen) override;
  std::vector<Run> runs;
  std::function<void(const std::string&)> on_run;  // e.g. to type keys meanwhile
  std::string refusal;  // non-empty: nothing runs, and this is why
};

// All of the above, wired together.
class ScriptedPlatform {
 public:
  explicit ScriptedPlatform(std::filesystem::path root = {});
  Platform& platform() { return platform_; }

  ScriptedClock clock;
  ScriptedKeyboard keyboard{clock};
  ScriptedDisplay display;
  ScriptedSpeaker speaker;
  ScriptedPrinter printer;
  ScriptedShell shell;
  DosFiles files;

 private:
  Platform platform_;
};

}  // namespace zem
