// CRC-32 by zlib; see crc32.h.
#include "crc32.h"

#include <zlib.h>

namespace zemc {

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t before) {
  // zlib takes no bytes at a null pointer for a fresh start (0), whatever came before.
  if (bytes.empty()) return before;
  return static_cast<std::uint32_t>(::crc32_z(before, bytes.data(), bytes.size()));
}

}  // namespace zemc
