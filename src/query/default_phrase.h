// The default phrase: the first item of the base's .MK file, opened when a
// question finds nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zem {

// Only the first line of the file is used: no more of it is ever read.
inline constexpr std::size_t kDefaultPhraseRead = 64 * 1024;

// The first item of a default-phrase file: leading spaces skipped, a quoted
// item up to the next quote, any other up to the first comma or the end of
// the line without trailing spaces. An empty file gives an empty item.
std::string first_item(std::span<const std::uint8_t> bytes);

}  // namespace zem
