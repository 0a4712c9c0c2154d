// Keyboard, clock, printer and speaker services; see services.h.
#include "screen/services.h"

namespace zem {

// Passes file, keyboard, printer, clock and speaker requests on to the platform. The waits present
// the screen model before they block, and playtune takes its timing from tickwait.
std::int16_t fexist(const DosFiles& files, std::string_view name) {
  if (const auto nul = name.find('\0'); nul != std::string_view::npos) name = name.substr(0, nul);
  return files.exists(name) ? -1 : 0;
}

void kbflush(Keyboard& keyboard) { keyboard.flush(); }

Key getkey(Platform& platform, const TextScreen& screen) {
  platform.display.present(screen);
  Key key;
  while (key.empty()) key = platform.keyboard.read_key(true);
  return key;
}

Input getinput(Platform& platform, const TextScreen& screen) {
  platform.display.present(screen);
  Input in;
  while (in.empty()) in = platform.keyboard.read_input(true);
  return in;
}

void waitkey(Platform& platform, const TextScreen& screen) {
  platform.keyboard.flush();
  for (;;) {
    const Input in = getinput(platform, screen);
    // A resize does not count as an answer; going round again presents the screen anew.
    if (in.resized) continue;
    if (!in.mouse || in.press()) return;
  }
}

std::int16_t prnstat(Printer& printer) { return printer.ready() ? 0 : -1; }

void tickwait(Platform& platform, const TextScreen& screen, int n) {
  if (n <= 0) return;
  platform.display.present(screen);
  // The tick count is read after presenting, so time spent drawing does not shorten the wait.
  platform.clock.sleep_until(platform.clock.ticks() + n);
}

void playtune(Platform& platform, const TextScreen& screen, int n) {
  tickwait(platform, screen, 1);
  if (n <= 0 || n > 10) return;
  // Tune n is found by searching the first 100 words for -n.
  std::size_t at = 0;
  while (at < 100 && at < TUNETAB.size() && TUNETAB[at] != -n) ++at;
  if (at >= 100 || at >= TUNETAB.size()) return;
  // For tune 6, at is 20: word 21 gives 4 notes, and the pairs start at word 22 with 659 hertz for
  // 1 tick.
  const int notes = TUNETAB[at + 1];
  for (int k = 0; k < notes; ++k) {
    const std::size_t note = at + 2 + static_cast<std::size_t>(k) * 2;
    platform.speaker.tone(TUNETAB[note], TUNETAB[note + 1]);
    tickwait(platform, screen, TUNETAB[note + 1]);
  }
}

}  // namespace zem
