// The line editors driven by a key script: the first bytes give the field
// (place, width, colours, fill, start code, which editor), then the start
// text, then the keys (byte 0 and the next byte an extended key by its scan code, else each
// byte as a terminal sends it).
#include "rig.h"
#include "screen/editor.h"
#include "screen/prompt_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  if (size < 7) return 0;
  const auto parts = fuzz::pieces(fuzz::as_text(data + 7, size - 7));
  fuzz::Rig rig;
  ScriptedKeyboard& k = rig.machine.keyboard;
  const std::string_view keys = parts.size() > 1 ? parts[1] : std::string_view{};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0' && i + 1 < keys.size()) {
      if (const Key key = key_of_scan(static_cast<std::uint8_t>(keys[++i])); !key.empty()) k.key(key);
    } else {
      k.type(keys.substr(i, 1));
    }
  }
  k.key("Enter");
  const int row = data[0] % 27;
  const int col = data[1] % 82;
  int maxlen = static_cast<std::int8_t>(data[2]);
  const int fg = data[3] & 0x1F, bg = data[3] >> 5;
  int fill = data[4] | ((data[5] & 1) << 8);
  int code = data[6] == 99 ? 99 : static_cast<std::int8_t>(data[6]);
  std::string text(parts[0]);
  // Today's editor, with a history to walk and search.
  const std::vector<std::string> history = {"print a file", text, ""};
  const Key ending[] = {parse_key("F1"), parse_key("F2")};
  const PromptField field{.row = row, .col = col, .width = maxlen, .fg = fg, .bg = bg, .fill = fill,
                          .ending_keys = ending, .history = &history, .search_row = data[5] % 27,
                          .search_col = data[4] % 82};
  try {
    // The screen is what counts.
    if (data[5] & 2)
      prompt_edit(rig.app.platform, rig.app.kit, field, text, code);
    else
      myedit(rig.app.platform, rig.app.kit, row, col, fg, bg, text, maxlen, fill, code);
  } catch (const ScriptExhausted&) {
  }
  return 0;
}
