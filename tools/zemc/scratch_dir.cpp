// See scratch_dir.h.
#include "scratch_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zemc {

namespace fs = std::filesystem;

// mkdtemp() overwrites the X's in place, hence the local string. path_ is set only on success.
ScratchDir::ScratchDir(const fs::path& parent) {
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

// An empty path_ means nothing was created. The error code overload keeps a failed removal from
// throwing out of the destructor.
ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace zemc
