#include "config/help_window.h"

namespace zem {

void helpwin(Platform&, ScreenKit&, const Config&) {}

}  // namespace zem
