// The string pool of the index files: each string its length (u16) and
// its bytes, named by where it begins; a string given twice is written once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "query/raw_value.h"
#include "text/string_hash.h"

namespace zem {

class StringPoolWriter {
 public:
  // Strings longer than `longest` are cut to it.
  explicit StringPoolWriter(std::size_t longest = kLongest) : longest_(std::min(longest, kLongest)) {}

  // Where `s` (as cut) begins in the pool.
  std::uint32_t ref(std::string_view s) {
    s = s.substr(0, longest_);
    const auto [it, fresh] = refs_.try_emplace(std::string(s), static_cast<std::uint32_t>(pool_.size()));
    if (fresh) {
      append_raw(pool_, static_cast<std::uint16_t>(s.size()));
      pool_ += s;
    }
    return it->second;
  }
  const std::string& bytes() const { return pool_; }

 private:
  static constexpr std::size_t kLongest = 65535;  // what the length holds
  std::size_t longest_;
  std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> refs_;
  std::string pool_;
};

// A pool read in place: `data` and `size` are its bytes in the mapping.
// A reference outside it, or a string that runs past its end, is no string.
struct StringPool {
  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;

  bool ok(std::uint32_t ref) const {
    if (std::uint64_t{ref} + 2 > size) return false;
    return std::uint64_t{ref} + 2 + read_raw<std::uint16_t>(data + ref) <= size;
  }
  std::string_view at(std::uint32_t ref) const {
    if (!ok(ref)) return {};
    return {reinterpret_cast<const char*>(data + ref + 2), read_raw<std::uint16_t>(data + ref)};
  }
};

}  // namespace zem
