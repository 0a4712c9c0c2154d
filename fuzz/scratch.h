// A directory for the files a fuzz input is written to, made once per
// process (on /dev/shm where there is one, to keep runs fast) and removed
// at exit.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace zem::fuzz {

class Scratch {
 public:
  Scratch() {
    std::filesystem::path base = "/dev/shm";
    std::error_code ec;
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "zem-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ::abort();
    path_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void remove(std::string_view name) const {
    std::error_code ec;
    std::filesystem::remove(path_ / name, ec);
  }

 private:
  std::filesystem::path path_;
};

// The one scratch directory of this process.
inline const Scratch& scratch() {
  static const Scratch dir;
  return dir;
}

// An input cut into pieces at each "|ZEM|" (the pieces of the seeds are
// written so; the fuzzer finds the marker by itself).
inline std::vector<std::string_view> pieces(std::string_view data) {
  constexpr std::string_view kCut = "|ZEM|";
  std::vector<std::string_view> out;
  for (;;) {
    const auto at = data.find(kCut);
    out.push_back(data.substr(0, at));
    if (at == std::string_view::npos) return out;
    data.remove_prefix(at + kCut.size());
  }
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace zem::fuzz
