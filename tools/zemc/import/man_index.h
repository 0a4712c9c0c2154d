// The index topic of an imported base: every page with its one-line
// description, grouped by section, each name a link to its page.
#pragma once

#include <string>
#include <vector>

#include "man_pages.h"
#include "man_phrases.h"

namespace zemc {

// " |name|   description", the description broken into lines at its
// column; a long name pushes its description onto the next line.
void index_entry(std::vector<std::string>& out, const std::string& link, const std::string& description);

// sections: the chosen sections, in the order of the pages' ranks.
std::vector<std::string> index_lines(const std::vector<ManPage>& pages, const PhrasePlan& plan,
                                     const std::vector<std::string>& sections);

}  // namespace zemc
