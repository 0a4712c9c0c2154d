// DOS-style names and record files; see dos_files.h.
#include "platform/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "text/text_utils.h"

namespace zem {
namespace fs = std::filesystem;

// The initializers run in the order the members are declared, so `bytes_` already owns the buffer
// when `data_` and `size_` are taken from it. Moving either above `bytes_` in the class would read
// an unbuilt vector. Copying is deleted because a copied `data_` would still point into the first
// object.
RecordFile::RecordFile(std::vector<std::uint8_t> bytes, std::size_t record_length)
    : bytes_(std::move(bytes)), data_(bytes_.data()), size_(bytes_.size()), reclen_(record_length) {}

RecordFile::RecordFile(MappedFile file, std::size_t record_length)
    : mapped_(std::move(file)), data_(mapped_.data()), size_(mapped_.size()), reclen_(record_length) {}

// Only whole records count: with 250 bytes and length 100 the quotient is 2, so record 3 gives
// nullptr, although read(3) returns its 50 bytes padded with blanks.
const std::uint8_t* RecordFile::record_ptr(std::int64_t r) const {
  if (r < 1 || reclen_ == 0) return nullptr;
  // Past any 64-bit offset: a record number that large is outside every file.
  if (static_cast<std::uint64_t>(r) > size_ / reclen_) return nullptr;
  return data_ + (static_cast<std::uint64_t>(r) - 1) * reclen_;
}

void RecordFile::drop_records(std::int64_t first, std::int64_t count) const {
  if (first < 1 || count <= 0 || reclen_ == 0) return;
  const auto records = size_ / reclen_;
  // Both ends are clipped to the whole records, so a range may run past the file. With 250 bytes
  // of length 100, drop_records(2, 5) gives begin 1 and end 2, that is bytes 100 to 200; a partial
  // last record is left alone.
  const auto begin = std::min(static_cast<std::uint64_t>(first - 1), records);
  const auto end = std::min(begin + static_cast<std::uint64_t>(count), records);
  mapped_.drop_pages(begin * reclen_, end * reclen_);
}

std::string RecordFile::read(std::int64_t r) const {
  std::string rec(reclen_, ' ');
  if (r < 1 || reclen_ == 0) return rec;
  const auto index = static_cast<std::uint64_t>(r - 1);
  // An index equal to the quotient passes, since it may be a partial last record: of 250 bytes at
  // length 100, index 2 copies 50 bytes from offset 200 and the other 50 stay blank.
  if (index > size_ / reclen_) return rec;  // (and the offset cannot overflow)
  const std::uint64_t at = index * reclen_;
  if (at < size_) std::memcpy(rec.data(), data_ + at, static_cast<std::size_t>(std::min<std::uint64_t>(reclen_, size_ - at)));
  return rec;
}

DosFiles::DosFiles(fs::path root) : root_(std::move(root)) {}

namespace {

// Empty components are dropped, so doubled and trailing separators change nothing: `\DATA\\X.DAT`
// gives DATA and X.DAT with `absolute` set.
std::vector<std::string> components(std::string_view name, bool& absolute) {
  std::vector<std::string> parts;
  absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  std::string cur;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// The entry of `dir` named `part`: as written, else in upper case, else the
// first in byte order of those that differ from it only in case. The
// order makes the choice the same on every run.
std::optional<fs::path> find_entry(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  fs::path exact = dir / part;
  // symlink_status looks at the entry itself, not at what it links to, so a dangling link still
  // counts as found; open_named then reports it as missing.
  if (part == "." || part == ".." || fs::exists(fs::symlink_status(exact, ec))) return exact;
  std::string upper = part;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (fs::path up = dir / upper; fs::exists(fs::symlink_status(up, ec))) return up;
  // Directory order is unspecified, so the scan goes through all entries instead of stopping at
  // the first match. For "DATA.txt", "Data.txt" wins over "data.TXT" because 'D' sorts before 'd'.
  std::optional<std::string> best;
  // An empty path cannot be iterated, so "." stands in for it, while the result is still built
  // from `dir` and gets no "./" prefix. A directory that cannot be listed yields no match rather
  // than an exception.
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (equal_nocase(n, part) && (!best || n < *best)) best = std::move(n);
  }
  if (!best) return std::nullopt;
  return dir / *best;
}

// The directory of `dir` named `part`: as written; else the one entry that
// differs from it only in case (a link's upper-cased text still finds a
// lower-case directory); where several do, none, rather than a guess.
std::optional<fs::path> find_dir(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  fs::path exact = dir / part;
  if (part == "." || part == ".." || fs::exists(fs::symlink_status(exact, ec))) return exact;
  std::optional<fs::path> only;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!equal_nocase(it->path().filename().string(), part)) continue;
    // Unlike find_entry, there is no preference for upper case: with "Data" and "DATA" present,
    // "data" finds nothing.
    if (only) return std::nullopt;
    only = dir / it->path().filename();
  }
  return only;
}

// The directory part of a name, found as above.
std::optional<fs::path> directory_of(const fs::path& start, const std::vector<std::string>& parts) {
  fs::path p = start;
  // The last component is left to the caller. Writing the bound as `i + 1` keeps an empty list
  // from wrapping below zero; `start` is then returned as it is.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    auto next = find_dir(p, parts[i]);
    if (!next) return std::nullopt;
    p = std::move(*next);
  }
  return p;
}

}  // namespace

// An absolute name starts at "/" and ignores `root_`. The result may be a directory or a device,
// as its kind is checked only when open_regular opens it.
std::optional<fs::path> DosFiles::resolve(std::string_view dos_name) const {
  bool absolute = false;
  const auto parts = components(dos_name, absolute);
  if (parts.empty()) return std::nullopt;
  const auto dir = directory_of(absolute ? fs::path("/") : root_, parts);
  if (!dir) return std::nullopt;
  return find_entry(*dir, parts.back());
}

fs::path DosFiles::target(std::string_view dos_name) const {
  bool absolute = false;
  const auto parts = components(dos_name, absolute);
  fs::path p = absolute ? fs::path("/") : root_;
  if (const auto dir = directory_of(p, parts)) {
    p = *dir;
  } else {
    // When one directory cannot be settled, all of them are joined as typed, including those that
    // did match in another case.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) p /= parts[i];
  }
  if (parts.empty()) return p;
  // An existing file in another case is reused, so writing "NOTES.TXT" replaces "notes.txt"
  // instead of adding a second file beside it.
  const auto found = find_entry(p, parts.back());
  return found ? *found : p / parts.back();
}

bool DosFiles::exists(std::string_view dos_name) const {
  const auto p = resolve(dos_name);
  return p && open_regular(*p);
}

UniqueFd DosFiles::open_named(std::string_view dos_name, bool& missing, std::string& why) const {
  const auto p = resolve(dos_name);
  UniqueFd fd = p ? open_regular(*p) : UniqueFd();
  if (!fd) {
    // With no path nothing was opened and errno would be stale, so `!p` must be tested first.
    // `missing` and `why` are set only on failure; on success the caller's defaults stand.
    missing = !p || errno == ENOENT;  // (ENOENT: a link that leads nowhere)
    why = missing ? "missing" : open_failure(errno);
  }
  return fd;
}

DosFiles::Read DosFiles::read_file(std::string_view dos_name, std::size_t max_bytes) const {
  Read r;
  const UniqueFd fd = open_named(dos_name, r.missing, r.why);
  if (!fd) return r;
  std::vector<std::uint8_t> out;
  if (!read_fully(fd.get(), out, max_bytes)) {
    r.why = std::strerror(errno);
    return r;
  }
  // Bytes are handed over only after a complete read, so a failed one never passes for a short
  // file. An empty file gives an empty vector, which differs from no value.
  r.bytes = std::move(out);
  return r;
}

std::optional<std::vector<std::uint8_t>> DosFiles::read_all(std::string_view dos_name,
                                                            std::size_t max_bytes) const {
  return read_file(dos_name, max_bytes).bytes;
}

DosFiles::Mapped DosFiles::map_file(std::string_view dos_name) const {
  Mapped m;
  const UniqueFd fd = open_named(dos_name, m.missing, m.why);
  if (!fd) return m;
  m.file = MappedFile::map(fd.get());
  // Reached only once the file is open, so this tells a mapping failure from an open failure;
  // `why` stays empty here.
  m.unmappable = !m.file;
  return m;
}

std::unique_ptr<RecordFile> DosFiles::open_records(std::string_view dos_name,
                                                   std::size_t record_length) const {
  const auto p = resolve(dos_name);
  if (!p) return nullptr;
  {
    // The block closes the descriptor before the fallback opens the file again by name. A mapping
    // stays valid after its descriptor is closed.
    const UniqueFd fd = open_regular(*p);
    if (!fd) return nullptr;
    if (auto mapped = MappedFile::map(fd.get())) return std::make_unique<RecordFile>(std::move(*mapped), record_length);
  }
  // Not mappable (or too many mappings): read it whole instead.
  auto bytes = read_all(dos_name);
  if (!bytes) return nullptr;
  return std::make_unique<RecordFile>(std::move(*bytes), record_length);
}

std::string DosFiles::write_atomic(std::string_view dos_name, std::string_view bytes) const {
  return replace_file(target(dos_name), bytes);
}

}  // namespace zem
