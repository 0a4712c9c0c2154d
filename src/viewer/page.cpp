#include "viewer/page.h"

namespace zem {

void drawtopic(App&, const std::string&) {}
void showpage(App&, bool) {}
void desktags(App&) {}
void scrollmk(App&) {}

}  // namespace zem
