#include "query/startup.h"

namespace zem {

int startup(App&, std::string_view) { return 2; }

}  // namespace zem
