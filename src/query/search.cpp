#include "query/search.h"

namespace zem {

bool keyfind(SearchState& search, const Database&, ProbeLog*) {
  search.found = 0;
  return false;
}
bool synfind(SearchState& search, const Database&, std::string_view, ProbeLog*) {
  search.found = 0;
  return false;
}

}  // namespace zem
