// See output.h. An install is a list of steps (a new file renamed in, or an
// old one taken away), each undone in reverse order when a later one fails.
#include "output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>
#include <vector>

#include "platform/file_io.h"
#include "query/base_files.h"
#include "query/database.h"
#include "query/manifest.h"
#include "query/open_base.h"
#include "query/text_index.h"
#include "crc32.h"
#include "scratch_dir.h"
#include "text/printable.h"

namespace zemc {

namespace fs = std::filesystem;

std::string check_output_name(const std::string& name) {
  const fs::path p(name);
  const std::string base = p.filename().string();
  if (base.empty() || base == "." || base == "..") return "the database name " + name + " names no file";
  // zem cuts a database's file name at its first period, so such a name
  // could never be opened.
  if (zem::base_name(name) != name)
    return "the database name " + base + " holds a period; zem would look for " + zem::base_name(name) +
           ".AX1 and so on";
  return {};
}

namespace {

fs::path parent_of(const std::string& name) {
  auto dir = fs::path(name).parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

std::string cannot(const std::string& what, const fs::path& p, const std::error_code& ec) {
  return "cannot " + what + " " + p.string() + ": " + ec.message();
}

// A file of the scratch directory, on the disk before it is renamed into
// place: a crash just after the rename must not leave an empty file there.
std::string write_file(const fs::path& p, std::string_view bytes) {
  const std::string why = zem::write_new_file(p, bytes, true);
  return why.empty() ? why : "cannot write " + why;
}

// The steps of one install, undone in reverse order unless committed.
class Swap {
 public:
  explicit Swap(fs::path keep) : keep_(std::move(keep)) {}
  ~Swap() {
    if (!committed_) undo();
  }
  Swap(const Swap&) = delete;
  Swap& operator=(const Swap&) = delete;

  // `from` (in the scratch directory) becomes `to`; an old `to` is kept.
  std::string put(const fs::path& from, const fs::path& to) {
    Step step{to, {}};
    if (auto why = keep_old(to, step.kept); !why.empty()) return why;
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
      restore(step);
      return cannot("write", to, ec);
    }
    steps_.push_back(std::move(step));
    return {};
  }

  // An old `to` goes away (kept until the install is committed).
  std::string take_away(const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(to, ec))) return {};
    Step step{to, keep_ / ("old" + std::to_string(steps_.size()))};
    fs::rename(to, step.kept, ec);
    if (ec) return cannot("remove the old", to, ec);
    steps_.push_back(std::move(step));
    return {};
  }

  void commit() { committed_ = true; }

 private:
  struct Step {
    fs::path target;
    fs::path kept;  // the old file, or empty when there was none
  };

  // A hard link keeps the old file in place until the rename replaces it;
  // where the file system has none, the old file is moved aside.
  std::string keep_old(const fs::path& to, fs::path& kept) {
    std::error_code ec;
    const auto st = fs::symlink_status(to, ec);
    if (!fs::exists(st)) return {};
    if (fs::is_directory(st)) return "cannot write " + to.string() + ": a directory is in the way";
    kept = keep_ / ("old" + std::to_string(steps_.size()));
    fs::create_hard_link(to, kept, ec);
    if (!ec) return {};
    fs::rename(to, kept, ec);
    return ec ? cannot("keep the old", to, ec) : std::string();
  }

  static void restore(const Step& s) {
    std::error_code ec;
    if (s.kept.empty())
      fs::remove(s.target, ec);
    else
      fs::rename(s.kept, s.target, ec);
  }

  void undo() {
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) restore(*it);
  }

  fs::path keep_;
  std::vector<Step> steps_;
  bool committed_ = false;
};

}  // namespace

BuildLock::BuildLock(const std::string& name) {
  const fs::path dir = parent_of(name);
  fd_ = zem::UniqueFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd_) {
    error_ = "cannot lock " + dir.string() + " for the build: " + std::strerror(errno);
    return;
  }
  if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) return;
  if (errno == EWOULDBLOCK) {
    std::cerr << zem::printable("zemc: waiting for another build in " + dir.string() + " to finish") << std::endl;
    int r;
    while ((r = ::flock(fd_.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (r == 0) return;
  }
  error_ = "cannot lock " + dir.string() + " for the build: " + std::strerror(errno);
  fd_.reset();
}

BaseInstall::BaseInstall(const std::string& name) : name_(name), scratch_(parent_of(name)) {
  if (!scratch_.ok()) {
    error_ = scratch_.error();
    return;
  }
  std::error_code ec;
  fs::create_directory(scratch_.path() / "new", ec);
  if (!ec) fs::create_directory(scratch_.path() / "old", ec);
  if (ec) error_ = cannot("make", scratch_.path() / "old", ec);
}

// Every file reaches the disk before any is renamed into place, and the
// manifest takes each one's size and CRC-32 from the bytes as they are
// written (in the order the install puts them in place).
std::string BaseInstall::write(std::string_view ext, std::string_view bytes) {
  manifest_.entries.push_back({std::string(ext), bytes.size(), crc32(bytes)});
  return write_file(scratch_.path() / "new" / (fs::path(name_).filename().string() + std::string(ext)), bytes);
}

std::string BaseInstall::write_all_but_index(const zem::DatabaseContent& content, const zem::Database& keys) {
  if (!error_.empty()) return error_;
  return zem::each_base_file(content, keys, [&](std::string_view ext, std::string_view bytes) {
    return ext == zem::kTextIndexExt ? std::string() : write(ext, bytes);
  });
}

std::string BaseInstall::finish(const zem::DatabaseContent& content) {
  if (!error_.empty()) return error_;
  if (content.textindex)
    if (auto why = write(zem::kTextIndexExt, *content.textindex); !why.empty()) return why;
  const fs::path fresh = scratch_.path() / "new";
  const auto base = fs::path(name_).filename().string();
  const std::string sum = base + std::string(zem::kManifestExt);
  if (auto why = write_file(fresh / sum, zem::manifest_text(manifest_)); !why.empty()) return why;

  // A run stopped while its files were made leaves the old base as it was.
  if (ScratchDir::stop_pending()) return "stopped: " + name_ + " is left as it was";
  Swap swap(scratch_.path() / "old");
  for (const auto& entry : manifest_.entries)
    if (auto why = swap.put(fresh / (base + entry.ext), name_ + entry.ext); !why.empty()) return why;
  if (!content.defphrase)
    if (auto why = swap.take_away(name_ + std::string(zem::kDefaultPhraseExt)); !why.empty()) return why;
  if (!content.textindex)
    if (auto why = swap.take_away(name_ + std::string(zem::kTextIndexExt)); !why.empty()) return why;
  if (auto why = swap.put(fresh / sum, name_ + std::string(zem::kManifestExt)); !why.empty()) return why;
  swap.commit();
  return {};
}

std::string install_database(const zem::DatabaseContent& content, const zem::Database& keys, const std::string& name) {
  BaseInstall install(name);
  if (auto why = install.write_all_but_index(content, keys); !why.empty()) return why;
  return install.finish(content);
}

std::string install_file(const std::string& bytes, const std::string& name) {
  ScratchDir scratch(parent_of(name));
  if (!scratch.ok()) return scratch.error();
  const auto tmp = scratch.path() / "image";
  if (auto why = write_file(tmp, bytes); !why.empty()) return why;
  std::error_code ec;
  fs::rename(tmp, name, ec);
  return ec ? cannot("write", name, ec) : std::string();
}

}  // namespace zemc
