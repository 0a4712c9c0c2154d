// See scratch_dir.h.
#include "scratch_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zemc {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const fs::path& parent) {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, s);
  ::sigprocmask(SIG_BLOCK, &ending, &old_mask_);
  std::error_code ec;
  fs::path base = parent.empty() ? fs::temp_directory_path(ec) : parent;
  if (ec) base = "/tmp";
  std::string templ = (base / ".zemc-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) {
    error_ = "cannot make a directory in " + base.string() + ": " + std::strerror(errno);
    return;
  }
  path_ = templ;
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
