/*
 * Returns from the cycle at once, reports each turn as leaving, and sets keyfile 1.
 */
#include "query/maincycle.h"

namespace zem {

void maincycle(App&) {}
bool askturn(App&) { return true; }
void pickfile(SearchState& search) { search.keyfile = 1; }

}  // namespace zem
