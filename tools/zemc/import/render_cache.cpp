// The formatter's output kept per page; see render_cache.h.
#include "render_cache.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace zemc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "zem rendering 1\n";

}  // namespace

fs::path RenderCache::entry(const fs::path& page) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016zx", std::hash<std::string>{}(page.string()));
  return dir_ / name;
}

std::optional<std::string> RenderCache::find(const FileStamp& stamp) {
  const auto file = entry(stamp.path);
  std::ifstream in(file, std::ios::binary);
  std::string header;
  std::string head_wanted = std::string(kMagic) + stamp.path.string() + "\n" + std::to_string(stamp.size) + " " +
                            std::to_string(stamp.mtime_ns) + "\n";
  header.resize(head_wanted.size());
  const bool same = in && in.read(header.data(), static_cast<std::streamsize>(header.size())) && header == head_wanted;
  std::lock_guard lock(mutex_);
  if (!same) {
    ++misses_;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  used_.insert(file.filename().string());
  ++hits_;
  return text.str();
}

void RenderCache::put(const FileStamp& stamp, const std::string& text) {
  const auto file = entry(stamp.path);
  std::error_code ec;
  fs::create_directories(dir_, ec);
  // Written aside and renamed over: a reader sees the old entry or the new one.
  const auto temp = file.string() + ".new" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << kMagic << stamp.path.string() << "\n" << stamp.size << " " << stamp.mtime_ns << "\n" << text;
    if (!out.flush()) {
      fs::remove(temp, ec);
      return;
    }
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
