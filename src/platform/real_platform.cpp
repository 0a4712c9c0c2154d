/*
 * Creates no platform: the caller gets null and a reason in `error`.
 */
#include "platform/real_platform.h"

namespace zem {

std::unique_ptr<RealPlatform> RealPlatform::create(std::string& error) {
  error = "no terminal support yet";
  return nullptr;
}

}  // namespace zem
