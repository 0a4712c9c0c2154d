// The scripted platform; see scripted.h.
#include "platform/scripted.h"

namespace zem {

void ScriptedKeyboard::type(std::string_view bytes) {
  for (char c : bytes) queue_.push_back({key_of_byte(static_cast<std::uint8_t>(c)), {}});
}

void ScriptedKeyboard::click(int row, int col, int button) {
  MouseEvent m{.kind = MouseEvent::Kind::kPress, .button = button, .row = row, .col = col};
  mouse(m);
  m.kind = MouseEvent::Kind::kRelease;
  mouse(m);
}

void ScriptedKeyboard::wheel(bool down, int row, int col) {
  mouse({.kind = down ? MouseEvent::Kind::kWheelDown : MouseEvent::Kind::kWheelUp, .row = row, .col = col});
}

void ScriptedKeyboard::resize(int lines) {
  // The queue entry only marks the resize; its line count waits in resize_lines_ until read_input
  // reaches the mark.
  queue_.push_back({{}, {}, true});
  resize_lines_.push_back(lines);
}

void ScriptedKeyboard::release_until(std::int64_t tick) {
  // Ticks come out in ascending order, and inputs sharing a tick in the order they were added, as
  // a multimap keeps them.
  while (!timed_.empty() && timed_.begin()->first <= tick) {
    queue_.push_back(timed_.begin()->second);
    timed_.erase(timed_.begin());
  }
}

Input ScriptedKeyboard::read_input(bool wait) {
  release_until(clock_.now);
  // The sleep calls release_until through the attached clock, which fills queue_ before the next
  // test: at 1000 with a key due at 1050, now becomes 1050 and that key is returned.
  if (queue_.empty() && wait && !timed_.empty()) {
    // Nothing typed yet: time passes until the next scripted key arrives.
    clock_.sleep_until(timed_.begin()->first);
  }
  if (queue_.empty()) {
    if (wait) throw ScriptExhausted();
    return {};
  }
  Input k = std::move(queue_.front());
  queue_.pop_front();
  if (k.resized) {
    if (!resize_lines_.empty()) {
      if (on_resize) on_resize(resize_lines_.front());
      resize_lines_.pop_front();
    }
    // An unreported resize is swallowed and the next input read in its place, which can still
    // throw when waiting.
    if (!resize_reports) return read_input(wait);
  }
  return k;
}

void ScriptedClock::sleep_until(std::int64_t tick) {
  sleeps.push_back(tick);
  // A target already past is recorded but never turns the clock back.
  if (tick > now) now = tick;
  if (keyboard_) keyboard_->release_until(now);
}

bool ScriptedPrinter::ready() {
  ++status_queries;
  if (!readiness.empty()) {
    const bool r = readiness.front();
    readiness.pop_front();
    return r;
  }
  return is_ready;
}

PrintOutcome ScriptedPrinter::print(std::string_view bytes) {
  if (!refuse_reason.empty()) return {false, refuse_reason};
  jobs.emplace_back(bytes);
  return {true, {}};
}

std::string ScriptedShell::run(std::string_view command, const std::filesystem::path& base_dir, bool clear_screen,
                               const TextScreen&) {
  if (!refusal.empty()) return refusal;
  runs.push_back({std::string(command), clear_screen, base_dir});
  // Recorded first, so on_run already finds this run in runs.
  if (on_run) on_run(runs.back().command);
  return {};
}

ScriptedPlatform::ScriptedPlatform(std::filesystem::path root)
    : files(std::move(root)),
      platform_{display, keyboard, clock, speaker, printer, shell, files} {
  // The clock is built before the keyboard, so it gets its pointer only here; without it a sleep
  // would release no keys.
  clock.attach(&keyboard);
  keyboard.on_resize = [this](int lines) { display.height = lines; };
}

}  // namespace zem
