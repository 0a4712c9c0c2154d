// zem_termprobe: the screen kit on the real terminal. Shows windows of every
// frame style, all 16 foregrounds on all 8 backgrounds, blinking text and all
// 256 glyphs, and echoes the DOS key text of every key pressed (the
// end-to-end tests read it). Esc Esc or q ends.
//   --block          a block cursor instead of an underline
//   --run COMMAND    r runs COMMAND as a program link would (screen cleared
//                    first), looked for in the current directory
//   --fatal          shows rows 1-3 on the normal screen and ends at once
//   --work           w keeps the program busy for a few ticks, presenting meanwhile
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/real/real_platform.h"
#include "screen/screen_kit.h"
#include "screen/services.h"
#include "screen/window.h"

namespace {

using namespace zem;

constexpr int kKeyRow = 21;
constexpr int kRunRow = 20;  // why the program of --run could not run

void window(ScreenKit& kit, int top, int left, int bottom, int right, int style, std::string title,
            int shadow = 0) {
  mywindow(kit.screen, kit.frames,
           {.rect = {top, left, bottom, right}, .style = style, .attr = myattr(15, 1), .title = std::move(title),
            .title_attr = myattr(14, 1), .shadow = shadow, .shadow_attr = myattr(8, 0)},
           kit.cellbuf);
}

void draw(ScreenKit& kit) {
  TextScreen& s = kit.screen;
  vprint(s, std::string(80, ' '), 1, 1, myattr(0, 7));
  vprint(s, "zem terminal probe", 1, 2, myattr(0, 7));
  // Colours: row 2 + background, column 2 + 3 x foreground.
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      const char t[3] = {"0123456789ABCDEF"[fg], static_cast<char>('0' + bg), 0};
      vprint(s, t, 2 + bg, 2 + 3 * fg, myattr(fg, bg));
    }
  vprint(s, "Blink", 10, 2, myattr(14 + 16, 4));
  vprint(s, "Steady", 10, 10, myattr(14, 4));
  // Glyphs: code = 32 x (row - 12) + (column - 2).
  for (int code = 0; code < 256; ++code)
    vprint(s, std::string(1, static_cast<char>(code)), 12 + code / 32, 2 + code % 32, myattr(7, 0));
  for (int style = 1; style <= 6; ++style) {
    const int top = 2 + ((style - 1) / 2) * 4, left = style % 2 ? 52 : 67;
    window(kit, top, left, top + 2, left + 12, style, "S" + std::to_string(style));
  }
  window(kit, 14, 52, 16, 64, 7, "S7");
  window(kit, 14, 69, 16, 79, 3, "", 1);
  vprint(s, "Keys: Esc Esc or q ends", 24, 2, myattr(7, 0));
}

void show_key(ScreenKit& kit, int count, const std::string& key) {
  std::string text = "Key #" + std::to_string(count) + ":";
  for (char c : key) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(c));
    text += hex;
  }
  text.resize(40, ' ');
  vprint(kit.screen, text, kKeyRow, 2, myattr(15, 0));
}

}  // namespace

int main(int argc, char** argv) {
  bool block = false, fatal = false, work = false;
  std::string command;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--block") == 0) block = true;
    else if (std::strcmp(argv[i], "--fatal") == 0) fatal = true;
    else if (std::strcmp(argv[i], "--work") == 0) work = true;
    else if (std::strcmp(argv[i], "--run") == 0 && i + 1 < argc) command = argv[++i];
    else {
      std::cerr << "usage: zem_termprobe [--block] [--fatal] [--work] [--run COMMAND]\n";
      return 2;
    }
  }
  std::string error;
  auto machine = RealPlatform::create(error);
  if (!machine) {
    std::cerr << "zem_termprobe: " << error << "\n";
    return 2;
  }
  Platform& p = machine->platform();
  auto kit = std::make_unique<ScreenKit>();
  if (fatal) {
    mywindow(kit->screen, kit->frames,
             {.rect = {1, 1, 3, 80}, .style = 1, .attr = myattr(15, 1), .title = "Fatal", .title_attr = myattr(14, 1)},
             kit->cellbuf);
    vprint(kit->screen, "Something went wrong", 2, 3, myattr(15, 1));
    kit->screen.set_cursor(5, 1);
    p.display.show_on_normal_screen(kit->screen, 3);
    p.display.close();
    return 0;
  }
  draw(*kit);
  kit->screen.set_cursor(kKeyRow + 1, 2);
  if (block) kit->screen.cursor_start = 0;
  int count = 0;
  bool after_esc = false;
  for (;;) {
    const std::string key = dos_text(getkey(p, kit->screen));
    show_key(*kit, ++count, key);
    if (key == "q" || (key == "\x1b" && after_esc)) break;
    after_esc = key == "\x1b";
    if (key == "\a") p.speaker.beep();
    if (key == "r" && !command.empty()) {
      // The program is looked for in the current directory, as a help base there would have it.
      std::string why = p.shell.run(command, ".", true, kit->screen);
      why.resize(70, ' ');
      vprint(kit->screen, "Run: " + why, kRunRow, 2, myattr(15, 0));
    }
    if (key == "w" && work) {
      // Long enough for several presentations (one each 30 ms), short
      // enough not to hold up the test.
      const auto until = p.clock.ticks() + 5;
      for (int n = 0; p.clock.ticks() < until; ++n) {
        vprint(kit->screen, "Working " + std::to_string(n), 22, 50, myattr(15, 0));
        p.display.present_soon(kit->screen);
      }
      vprint(kit->screen, "Done", 23, 50, myattr(15, 0));
    }
  }
  p.display.close();
  return 0;
}
