// The manifest; see manifest.h. Parsing is strict: a manifest is written by
// zemc alone, so anything unexpected in it means it is not one.
#include "query/manifest.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "query/database.h"
#include "query/text_index.h"

namespace zem {

namespace {


// Compares exactly, case and leading period included, so an extension in lower case makes the
// whole manifest invalid.
bool known_ext(std::string_view ext) {
  if (ext == kDefaultPhraseExt || ext == kTextIndexExt) return true;
  // The extension table is indexed by file number, so this covers the seven record files, topic
  // base included.
  for (int n = kAx1; n <= kTopicBase; ++n)
    if (ext == kExtensions[static_cast<std::size_t>(n)]) return true;
  return false;
}

// Succeeds only when the digits fill all of `s`. A sign, a blank, a trailing letter or a value too
// large for T fails; the type of `out` therefore sets the range.
template <typename T>
bool number(std::string_view s, T& out, int base) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && end == s.data() + s.size();
}

// Always eight digits, padded with zeros, because parse_manifest refuses a CRC field of any other
// width: 0x1c2 becomes 000001c2.
std::string hex8(std::uint32_t v) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string s(8, '0');
  // Fills from the right, taking the lowest four bits each round.
  for (int i = 7; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
  return s;
}

}  // namespace

const ManifestEntry* Manifest::find(std::string_view ext) const {
  for (const auto& e : entries)
    if (e.ext == ext) return &e;
  return nullptr;
}

std::string manifest_text(const Manifest& m) {
  std::string out = std::string(kManifestFirstLine) + "\n";
  for (const auto& e : m.entries) out += e.ext + " " + std::to_string(e.size) + " " + hex8(e.crc) + "\n";
  return out;
}

// Each pass takes one line and moves `pos` past its LF. The first line must equal the format line
// exactly, so a CR before the LF is refused too.
std::optional<Manifest> parse_manifest(std::span<const std::uint8_t> bytes, std::string& why) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Manifest m;
  std::size_t pos = 0;
  for (int line = 1; pos < text.size(); ++line) {
    const auto end = text.find('\n', pos);
    // Even the last line needs its LF, so a manifest cut off in mid-line is refused.
    if (end == std::string_view::npos) {
      why = "line " + std::to_string(line) + " does not end";
      return std::nullopt;
    }
    const std::string_view l = text.substr(pos, end - pos);
    pos = end + 1;
    if (line == 1) {
      if (l != kManifestFirstLine) {
        why = "not a manifest of zemc";
        return std::nullopt;
      }
      continue;
    }
    const auto a = l.find(' ');
    // If there is no first space, `b` becomes npos too, so the one test of `b` below covers both.
    const auto b = a == std::string_view::npos ? a : l.find(' ', a + 1);
    ManifestEntry e;
    // The order matters: `b` is tested before any substr relies on it. For ".AX1 9246 1c291ca3", a
    // is 4 and b is 9, leaving 18 - 9 - 1 = 8 characters for the CRC. An extension listed twice is
    // refused, so find has one answer.
    if (b == std::string_view::npos || !known_ext(l.substr(0, a)) || !number(l.substr(a + 1, b - a - 1), e.size, 10) ||
        l.size() - b - 1 != 8 || !number(l.substr(b + 1), e.crc, 16) || m.find(l.substr(0, a))) {
      why = "line " + std::to_string(line) + " is not a file's extension, size and CRC-32";
      return std::nullopt;
    }
    e.ext = std::string(l.substr(0, a));
    m.entries.push_back(std::move(e));
  }
  // Reached with no entries by an empty file as well as by one holding only the first line.
  if (m.entries.empty()) {
    why = "lists no file";
    return std::nullopt;
  }
  return m;
}

// Stops at the first fault, in the manifest's order. Only sizes are compared; the CRCs are parsed
// but not used here.
std::optional<ManifestFault> check_sizes(const DosFiles& files, const std::string& base) {
  const std::string name = base + std::string(kManifestExt);
  // One byte more than the limit is asked for, so that a file that is too large can be told from
  // one that just fits.
  const auto read = files.read_file(name, kManifestRead + 1);
  if (read.missing) return std::nullopt;
  if (!read.bytes) return ManifestFault{name, "cannot be read (" + read.why + ")"};
  if (read.bytes->size() > kManifestRead) return ManifestFault{name, "is too large to be a manifest"};
  std::string why;
  const auto m = parse_manifest(*read.bytes, why);
  if (!m) return ManifestFault{name, why};
  for (const auto& e : m->entries) {
    // The text index is checked where it is opened: a damaged one costs
    // the ranking by text, not the base.
    if (e.ext == kTextIndexExt) continue;
    const std::string file = base + e.ext;
    const auto path = files.resolve(file);
    std::error_code ec;
    // The error_code overload keeps a failing file_size from throwing; `ec` must be tested before
    // `size` means anything.
    const std::uintmax_t size = path ? std::filesystem::file_size(*path, ec) : 0;
    if (!path || ec) return ManifestFault{file, "missing, though " + name + " lists it"};
    if (size != e.size)
      return ManifestFault{file, std::to_string(size) + " bytes where " + name + " says " + std::to_string(e.size) +
                                     ": the help base is incomplete or mixed from two builds"};
  }
  return std::nullopt;
}

}  // namespace zem
