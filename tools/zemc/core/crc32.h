// CRC-32 as zip and PNG compute it (polynomial 0xEDB88320, reflected), the
// sum a help base's manifest keeps of each file. Taken in pieces:
// crc32(b, crc32(a)) is the CRC-32 of a then b.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zemc {

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t before = 0);
// The same of text's bytes.
inline std::uint32_t crc32(std::string_view text, std::uint32_t before = 0) {
  return crc32(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), before);
}

}  // namespace zemc
