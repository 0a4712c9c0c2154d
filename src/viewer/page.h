// The topic page: the window, the page lines with their links, the two tags
// on the input box's border and the scroll marks.
#pragma once

#include "query/app.h"

namespace zem {

void drawtopic(App& app, const std::string& keytext);
// Reads the page, rebuilds the link table and, when drawing, shows it.
void showpage(App& app, bool draw);
void desktags(App& app);
void scrollmk(App& app);

}  // namespace zem
