// A topic base of arbitrary 78-byte lines shown as a topic: its links
// scanned, drawn, selected and the page moved, with either set of keys
// (today's also searching the text and clicking). The first six bytes give
// the topic's first line (32 bits: far past the end, or negative) and its
// line count (16 bits).
#include <memory>
#include <vector>

#include "query/database.h"
#include "rig.h"
#include "viewer/viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  constexpr std::size_t kHead = 6;
  if (size < kHead) return 0;
  TopicRef topic;
  topic.first_line = static_cast<std::int32_t>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                               (static_cast<std::uint32_t>(data[3]) << 24));
  topic.line_count = static_cast<std::int16_t>(data[4] | (data[5] << 8));
  fuzz::Rig rig;
  App& app = rig.app;
  app.db.files[kTopicBase] =
      std::make_unique<RecordFile>(std::vector<std::uint8_t>(data + kHead, data + size), kLineRecLength);
  ScriptedKeyboard& k = rig.machine.keyboard;
  for (const char* key : {"Right", "Right", "Right", "Left", "Down", "PgDn", "End", "Right", "Up", "PgUp", "Home", "Left"})
    k.key(key);
  k.key("Enter");
  try {
    opentopic(app, topic, "TOPIC");
  } catch (const ScriptExhausted&) {
  }

  fuzz::Rig today;
  today.app.config.settings.KEYS = 1;
  today.app.db.files[kTopicBase] =
      std::make_unique<RecordFile>(std::vector<std::uint8_t>(data + kHead, data + size), kLineRecLength);
  ScriptedKeyboard& t = today.machine.keyboard;
  t.type("\t\t");
  t.key("S-Tab");
  t.type(" bGg/a\rnNN/\x7c\rn");
  t.wheel(true, 10, 10);
  t.wheel(false, 10, 10);
  t.click(2 + data[0] % 20, 2 + data[1] % 78);
  t.key("q");
  try {
    opentopic(today.app, topic, "TOPIC");
  } catch (const ScriptExhausted&) {
  }
  return 0;
}
