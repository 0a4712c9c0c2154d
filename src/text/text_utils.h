// Word and text routines that prepare questions and link targets: remove a
// set of characters, collapse runs of one character, trim blanks, find the
// n-th word. Byte strings, exact byte comparison, positions from 1.
#pragma once

#include <string>
#include <string_view>

namespace zem {

// Removes every character of `set` from t and fills t up with spaces to its
// former length; returns the length without that filling.
int stripchr(std::string& t, std::string_view set);
// Collapses runs of the first character of c in t (in place); returns the
// collapsed length m: the caller takes the first m characters.
int squeeze(std::string& t, std::string_view c);
// t without leading and trailing blanks (space and NUL).
std::string trimall(std::string_view t);

struct WordAt {
  int p = 0;  // position of the field (from 1); not set when k is -1
  int k = 0;  // its length; 0 when the field is empty or missing; -1 for an empty delimiter
};
// Field n (low 8 bits) of t split at the first character of d.
WordAt wordat(std::string_view t, std::string_view d, int n);

// Letters a to z to upper case; every other byte unchanged.
std::string upcase(std::string_view t);

// Where `part` first stands in t from position `from` (from 0), the letters
// a to z matching either case; npos when nowhere. An empty part stands at `from`.
std::size_t find_nocase(std::string_view t, std::string_view part, std::size_t from = 0);
// Whether a and b are the same text, the letters a to z matching either case.
bool equal_nocase(std::string_view a, std::string_view b);

}  // namespace zem
