// Run-time loading of a shared library; see shared_library.h.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace zem {

SharedLibrary::SharedLibrary(const std::string& soname)
    // Local: the library's names must not stand in for anything of ours.
    // Never unmapped: these libraries leave thread keys and handlers behind
    // that must outlive our use of them.
    : handle_(::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}

SharedLibrary::~SharedLibrary() {
  if (handle_) ::dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

}  // namespace zem
