// The kept pages; see render_cache.h. An entry is
//   zem rendering 2 \n MAKER \n PATH \n SIZE MTIME \n LENGTH CRC \n DATA
// with the numbers in decimal, the CRC-32 in hexadecimal.
#include "render_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <functional>

#include "core/crc32.h"
#include "platform/file_io.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "zem rendering 2\n";

// The whole file, or nothing when it cannot be read (or is no regular
// file: a FIFO put in the cache must not hang the import).
std::optional<std::string> read_whole(const fs::path& p) {
  const zem::UniqueFd fd = zem::open_regular(p);
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0 || st.st_size < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const auto n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

// The data of an entry after its header, when its length and sum say it
// is whole.
std::optional<std::string> checked_data(std::string_view rest) {
  const auto eol = rest.find('\n');
  if (eol == std::string_view::npos) return std::nullopt;
  const std::string_view line = rest.substr(0, eol), data = rest.substr(eol + 1);
  std::size_t length = 0;
  std::uint32_t sum = 0;
  const char* end = line.data() + line.size();
  auto r = std::from_chars(line.data(), end, length);
  if (r.ec != std::errc() || r.ptr == end || *r.ptr != ' ') return std::nullopt;
  r = std::from_chars(r.ptr + 1, end, sum, 16);
  if (r.ec != std::errc() || r.ptr != end || length != data.size() || sum != crc32(data)) return std::nullopt;
  return std::string(data);
}

}  // namespace

fs::path RenderCache::entry(const fs::path& page) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016zx", std::hash<std::string>{}(page.string()));
  return dir_ / name;
}

std::string RenderCache::header(const FileStamp& stamp) const {
  return std::string(kMagic) + maker_ + "\n" + stamp.path.string() + "\n" + std::to_string(stamp.size) + " " +
         std::to_string(stamp.mtime_ns) + "\n";
}

std::optional<std::string> RenderCache::find(const FileStamp& stamp) {
  const auto file = entry(stamp.path);
  const auto bytes = read_whole(file);
  const auto head = header(stamp);
  std::optional<std::string> data;
  if (bytes && bytes->starts_with(head)) data = checked_data(std::string_view(*bytes).substr(head.size()));
  std::lock_guard lock(mutex_);
  if (!data) {
    ++misses_;
    return std::nullopt;
  }
  used_.insert(file.filename().string());
  ++hits_;
  return data;
}

void RenderCache::put(const FileStamp& stamp, std::string_view data) {
  const auto file = entry(stamp.path);
  std::error_code ec;
  fs::create_directories(dir_, ec);
  char sum[32];
  std::snprintf(sum, sizeof sum, " %08x\n", crc32(data));
  std::string bytes = header(stamp) + std::to_string(data.size()) + sum;
  bytes += data;
  // Written aside and renamed over: a reader sees the old entry or the new one.
  const auto temp = file.string() + ".new" + std::to_string(::getpid());
  if (!zem::write_new_file(temp, bytes, false).empty()) {
    fs::remove(temp, ec);
    return;
  }
  fs::rename(temp, file, ec);
  if (ec) fs::remove(temp, ec);
  std::lock_guard lock(mutex_);
  used_.insert(file.filename().string());
}

void RenderCache::prune() {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), last; !ec && it != last; it.increment(ec))
    if (!used_.contains(it->path().filename().string())) {
      std::error_code rm;
      fs::remove(it->path(), rm);
    }
}

std::size_t RenderCache::hits() const {
  std::lock_guard lock(mutex_);
  return hits_;
}

std::size_t RenderCache::misses() const {
  std::lock_guard lock(mutex_);
  return misses_;
}

}  // namespace zemc
