// The real machine: the terminal through its terminfo entry (display and keys), the
// monotonic tick clock, the sound device, the system print queue, the programs links name
// and the file system.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace zem {

class RealPlatform {
 public:
  virtual ~RealPlatform() = default;
  // The platform on this process's terminal, or nothing with the reason in
  // `error` (standard input or output not a terminal, TERM unknown).
  static std::unique_ptr<RealPlatform> create(std::string& error);
  virtual Platform& platform() = 0;
};

}  // namespace zem
