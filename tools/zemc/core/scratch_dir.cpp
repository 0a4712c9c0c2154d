// See scratch_dir.h. Each scratch directory is locked (flock) by the run
// that made it for as long as it lives; the lock goes with the process,
// however it ends. A directory whose lock can be taken was left by a run
// that is gone.
#include "scratch_dir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#include "text/printable.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = ".zemc-";

zem::UniqueFd open_dir(const fs::path& p) { return zem::UniqueFd(::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW)); }

// Removes the scratch directories in `base` whose makers are gone, and says so.
void remove_abandoned(const fs::path& base) {
  std::error_code ec;
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kPrefix) || !it->is_directory(ec) || it->is_symlink(ec)) continue;
    const zem::UniqueFd dir = open_dir(it->path());
    if (!dir || ::flock(dir.get(), LOCK_EX | LOCK_NB) != 0) continue;  // in use, or not ours
    std::error_code gone;
    fs::remove_all(it->path(), gone);
    if (!gone)
      std::cerr << zem::printable("zemc: removed " + it->path().string() + ", left by a run that was stopped") << '\n';
  }
}

}  // namespace

ScratchDir::ScratchDir(const fs::path& parent) {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, s);
  ::sigprocmask(SIG_BLOCK, &ending, &old_mask_);
  std::error_code ec;
  fs::path base = parent.empty() ? fs::temp_directory_path(ec) : parent;
  if (ec) base = "/tmp";
  // Beside a help base, not in the shared temporary directory, where other
  // users' and other versions' runs keep theirs.
  if (!parent.empty()) remove_abandoned(base);
  // Another run may find the new directory before it is locked and take it
  // for abandoned: once the lock is ours, a directory that is no longer
  // there is made again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string templ = (base / (std::string(kPrefix) + "XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) break;
    zem::UniqueFd lock = open_dir(templ);
    while (lock && ::flock(lock.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st {};
    if (!lock || ::fstat(lock.get(), &st) != 0) break;
    if (st.st_nlink == 0) continue;
    path_ = templ;
    lock_ = std::move(lock);
    return;
  }
  error_ = "cannot make a directory in " + base.string() + ": " + std::strerror(errno);
}

bool ScratchDir::stop_pending() {
  sigset_t pending;
  sigemptyset(&pending);
  if (::sigpending(&pending) != 0) return false;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    if (sigismember(&pending, s) == 1) return true;
  return false;
}

ScratchDir::~ScratchDir() {
  if (!path_.empty()) {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A signal that came meanwhile is delivered now, with nothing left behind.
  ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
}

}  // namespace zemc
