// A hash of strings that a view of one can be looked up by, in an
// unordered container with std::equal_to<>, without a string made of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace zem {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace zem
