// A topic base of arbitrary 78-byte lines shown as a topic: its links
// scanned, drawn, selected and the page moved. The first bytes give the
// topic's first line and line count.
#include <memory>
#include <vector>

#include "query/database.h"
#include "rig.h"
#include "viewer/viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  if (size < 4) return 0;
  TopicRef topic;
  topic.first_line = static_cast<std::int16_t>(data[0] | (data[1] << 8));
  topic.line_count = static_cast<std::int16_t>(data[2] | (data[3] << 8));
  fuzz::Rig rig;
  App& app = rig.app;
  app.db.files[kTopicBase] =
      std::make_unique<RecordFile>(std::vector<std::uint8_t>(data + 4, data + size), kLineRecLength);
  ScriptedKeyboard& k = rig.machine.keyboard;
  for (int scan : {77, 77, 77, 75, 80, 81, 79, 77, 72, 73, 71, 75}) k.ext(scan);
  k.key("\r");
  try {
    opentopic(app, topic, "TOPIC");
  } catch (const ScriptExhausted&) {
  }
  return 0;
}
