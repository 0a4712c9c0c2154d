// Where something stands in the help sources, and the messages the
// compiler gives about it (file:line:column: kind: reason).
#pragma once

#include <cstdint>
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace zemc {

// A place in a source file; file indexes the list of files read.
struct Location {
  std::uint32_t file = 0;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

// A build tells at most this many errors; past them it stops.
inline constexpr std::size_t kMaxErrors = 100;

struct Diagnostic {
  Location where;
  std::string message;
};

// A CP437 text in double quotes, as UTF-8 for the messages; cut after 80 characters.
std::string quote_text(std::string_view cp437);

// A number written in digits with thousands separated by commas: "-32767"
// becomes "-32,767".
std::string commas_in(std::string_view digits);

// A count with thousands separated by commas (32,767), of any integer type.
template <std::integral T>
std::string with_commas(T n) {
  return commas_in(std::to_string(n));
}

// "file:line:column: kind: message", file names taken from `files`.
std::string format_diagnostic(const Diagnostic& d, std::string_view kind,
                              const std::vector<std::string>& files);

}  // namespace zemc
