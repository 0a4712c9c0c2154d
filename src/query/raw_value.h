// Fixed-size values in the index files, in the machine's byte order, read
// and written with memcpy: a record in a mapped file promises no alignment.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace zem {

template <class T>
T read_raw(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void append_raw(std::string& out, T v) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  out.append(b, sizeof v);
}

}  // namespace zem
