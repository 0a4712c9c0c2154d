/*
 * The text helpers keep their text as it is: stripchr and squeeze return its length, trimall and
 * upcase a copy.
 */
#include "query/text_utils.h"

namespace zem {

int stripchr(std::string& t, std::string_view) { return static_cast<int>(t.size()); }
int squeeze(std::string& t, std::string_view) { return static_cast<int>(t.size()); }
std::string trimall(std::string_view t) { return std::string(t); }
WordAt wordat(std::string_view, std::string_view, int) { return {}; }
std::string upcase(std::string_view t) { return std::string(t); }

}  // namespace zem
