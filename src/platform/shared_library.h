// A shared library opened at run time, for the print queue and the sound
// device: most runs never print or sound a tone, so their libraries (and
// the many they pull in) are not loaded at start. A library that is missing
// when it is wanted is an ordinary outcome (no printer, no sound), never a
// crash.
#pragma once

#include <memory>
#include <string>

namespace zem {

class SharedLibrary {
 public:
  // Opens `soname` (e.g. "libcups.so.2"); loaded() tells whether it worked.
  explicit SharedLibrary(const std::string& soname);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }

  // Sets `fn` to the library's function `name`; false (and fn null) when
  // the library lacks it. The type comes from the library's own header, as
  // in `decltype(&cupsServer) cups_server;`, so no prototype is copied.
  template <typename Fn>
  bool bind(Fn& fn, const char* name) const {
    fn = reinterpret_cast<Fn>(symbol(name));
    return fn != nullptr;
  }

 private:
  void* symbol(const char* name) const;
  void* handle_ = nullptr;
};

}  // namespace zem
