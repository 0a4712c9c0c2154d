// The manifest of a help base, NAME.SUM: zemc build writes it last, after
// every other file of the base is in place, with each file's size and
// CRC-32. A base whose files do not match it was mixed from two builds,
// cut short or changed since: zem checks the sizes at start, zemc check
// the sizes and the CRCs. A base without a manifest (older builds, bases
// made elsewhere) is not checked.
//
// The format is text, one line each, LF line ends:
//   zem help base 1
//   .AX1 9246 1c291ca3      (extension, size in bytes, CRC-32 in hexadecimal)
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace zem {

inline constexpr std::string_view kManifestExt = ".SUM";
// A manifest's first line. Its number is the format of the help bases this
// program reads and writes, which zem --version and zemc --version name.
inline constexpr std::string_view kManifestFirstLine = "zem help base 1";
inline constexpr std::string_view kHelpBaseFormat = kManifestFirstLine.substr(kManifestFirstLine.rfind(' ') + 1);
// A manifest lists at most the nine files of a base: no more is read.
inline constexpr std::size_t kManifestRead = 4096;

struct ManifestEntry {
  std::string ext;  // ".AX1" .. ".ADB", ".MK", ".FTX"
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
};

struct Manifest {
  std::vector<ManifestEntry> entries;
  const ManifestEntry* find(std::string_view ext) const;
};

std::string manifest_text(const Manifest& m);
// The manifest of a file's bytes, or nothing with `why` saying what is wrong.
std::optional<Manifest> parse_manifest(std::span<const std::uint8_t> bytes, std::string& why);

// What start-up finds wrong with a base against its manifest.
struct ManifestFault {
  std::string file;  // the file at fault (a file of the base, or the manifest)
  std::string why;
};
// Compares the size of each file the manifest of `base` lists with the
// file found under that name, the text index (NAME.FTX) aside. Nothing
// when there is no manifest or all sizes match.
std::optional<ManifestFault> check_sizes(const DosFiles& files, const std::string& base);

}  // namespace zem
