// ZEM.CFG of any bytes through start-up (configuration, colour set, the
// database that is not there) and the help window drawn from it.
#include "config/help_window.h"
#include "app/startup.h"
#include "rig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  fuzz::scratch().write("ZEM.CFG", fuzz::as_text(data, size));
  fuzz::Rig rig;
  const auto failure = prepare(rig.app, "NOBASE");
  if (failure && failure->kind == StartupFailure::Kind::kMissingFile) {
    // The window flushes the keys typed before it: the closing key comes later.
    rig.machine.keyboard.key_at(rig.machine.clock.now + 1, "Esc");
    helpwin(rig.app.platform, rig.app.kit, rig.app.config);
  }
  return 0;
}
