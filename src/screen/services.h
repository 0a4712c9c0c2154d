// Keyboard, clock, printer and speaker services on the platform: what the
// program once asked of the BIOS and DOS. Every wait first presents the
// screen model, so the terminal shows what the program drew.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/text_screen.h"

namespace zem {

// -1 when the file can be opened for reading, else 0 (a trailing NUL ends the name).
std::int16_t fexist(const DosFiles& files, std::string_view name);
// Throws away every key typed ahead.
void kbflush(Keyboard& keyboard);
// Waits for one key (presenting the screen first) and returns it.
Key getkey(Platform& platform, const TextScreen& screen);
// Waits for one key or mouse report (presenting the screen first).
Input getinput(Platform& platform, const TextScreen& screen);
// Discards keys typed ahead, then waits for one new key press (or a mouse
// button pressed, when the mouse is on).
void waitkey(Platform& platform, const TextScreen& screen);
// -1 when the printer is not ready, 0 when it is.
std::int16_t prnstat(Printer& printer);
// Waits until the n-th clock tick boundary after the call; n <= 0 returns at once.
void tickwait(Platform& platform, const TextScreen& screen, int n);
// Plays tune n (1..10) and returns when it has ended; other numbers play
// nothing but still wait for one tick boundary.
void playtune(Platform& platform, const TextScreen& screen, int n);

// The ten tunes, one run of words: -n, the note count, then (hertz, ticks) pairs.
// All ten stay although only the printer's tune 6 is played today: a caller
// picks a tune by number, and the numbers are part of the stored behaviour.
inline constexpr std::array<std::int16_t, 100> TUNETAB = {
    -1, 1, 100, 5,
    -2, 1, 200, 5,
    -3, 1, 400, 5,
    -4, 1, 800, 5,
    -5, 1, 1600, 5,
    -6, 4, 659, 1, 523, 1, 659, 1, 523, 1,
    -7, 10, 300, 1, 350, 1, 400, 1, 450, 1, 500, 1, 550, 1, 600, 1, 650, 1, 700, 1, 750, 1,
    -8, 8, 1000, 1, 1100, 1, 1200, 1, 1300, 1, 1400, 1, 1500, 1, 1600, 1, 1700, 1,
    -9, 6, 200, 1, 400, 1, 800, 1, 1600, 1, 3200, 1, 6400, 1,
    -10, 7, 220, 1, 330, 1, 440, 1, 660, 1, 880, 1, 1319, 1, 1760, 1,
};

}  // namespace zem
