// The help database: the record formats and the open file set. Files 1..4
// are the phrase indexes of one to four words, 5 the vocabulary, 6 the
// synonym list (all 46-byte key records), 7 the topic base (78-byte lines).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "query/key_index.h"

namespace zem {

inline constexpr std::size_t kKeyRecLength = 46;
inline constexpr std::size_t kKeyTextLength = 40;
inline constexpr std::size_t kSynonymPartLength = 20;
inline constexpr std::size_t kLineRecLength = 78;
inline constexpr int kMaxRecords = 32767;

enum FileNo : int { kAx1 = 1, kAx2 = 2, kAx3 = 3, kAx4 = 4, kWordList = 5, kSynonyms = 6, kTopicBase = 7 };

// The extension of each file number, and of the default-phrase file.
inline constexpr std::array<std::string_view, 8> kExtensions = {"", ".AX1", ".AX2", ".AX3", ".AX4",
                                                                ".WL", ".RL", ".ADB"};
inline constexpr std::string_view kDefaultPhraseExt = ".MK";

// A topic: its first line in the topic base (from 1) and its line count.
struct TopicRef {
  std::int32_t first_line = 0;
  std::int16_t line_count = 0;
};

// Length of the first `width` bytes at p without trailing spaces, eight at
// a time (keys are mostly spaces at their end).
inline std::size_t trimmed_length(const std::uint8_t* p, std::size_t width) {
  constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
  std::size_t n = width;
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p + n - 8, 8);
    if (w != kSpaces) break;
    n -= 8;
  }
  while (n > 0 && p[n - 1] == ' ') --n;
  return n;
}

// A 46-byte key record: 40 bytes of key text filled with spaces, then the
// topic's first line (32-bit) and line count (16-bit), little-endian.
struct KeyRec {
  std::array<std::uint8_t, kKeyRecLength> bytes{};

  static KeyRec from(const std::uint8_t* p) {
    KeyRec r;
    std::memcpy(r.bytes.data(), p, kKeyRecLength);
    return r;
  }
  // The first `width` bytes of the key without trailing spaces.
  std::string key_text(std::size_t width = kKeyTextLength) const {
    std::size_t n = width;
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return std::string(reinterpret_cast<const char*>(bytes.data()), n);
  }
  TopicRef topic() const {
    TopicRef t;
    const auto byte = [this](std::size_t i) { return static_cast<std::uint32_t>(bytes[i]); };
    t.first_line = static_cast<std::int32_t>(byte(40) | (byte(41) << 8) | (byte(42) << 16) | (byte(43) << 24));
    t.line_count = static_cast<std::int16_t>(bytes[44] | (bytes[45] << 8));
    return t;
  }
};

struct Database {
  std::string basename;
  std::filesystem::path dir;  // the directory the files were found in
  std::string filebase;       // the name its files are looked for by (as typed)
  std::array<std::unique_ptr<RecordFile>, 8> files;  // [1..7]
  std::array<std::int16_t, 7> reccount{};             // [1..6]
  std::int32_t phrasen = 0;  // four full indexes hold more than a 16-bit count
  std::string defphrase;
  std::array<KeyIndex, 7> keyindex;  // [1..6], built by index_keys (search.h)

  const RecordFile* file(int n) const { return files[static_cast<std::size_t>(n)].get(); }
};

}  // namespace zem
