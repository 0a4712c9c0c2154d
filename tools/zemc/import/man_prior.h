// How much each imported page counts against the others when a question is
// ranked over the pages' whole text: a small prior from -1 to 1 that the
// ranking scales a page's score by, a little. A general command is 0, one
// of the system's base packages (dpkg_base.h) a little more. A
// command for the administrator (section 8) counts a little less, and so
// does a page of a specialised family: a compiler tool chain's tools, a
// language's module pages, and the sub-command pages of a tool that has
// many. Everyday questions are mostly about general commands, yet these
// families hold a large part of a machine's pages and the words of every
// everyday task.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "man_pages.h"

namespace zemc {

inline constexpr double kSystemSectionPrior = -0.25;  // section 8
inline constexpr double kFamilyPrior = -0.5;          // a page of a specialised family
inline constexpr double kBaseSystemPrior = 0.5;       // a page of a base system package
inline constexpr std::size_t kSubcommandFamily = 20;  // pages named TOOL-... that make TOOL a family

// One prior per page, in the order of `pages`; the sub-command families are
// counted over all of them. `base_pages` are the files of the base system's
// packages; a page is one of them by its file or the file that file links to.
std::vector<double> page_priors(const std::vector<ManPage>& pages, const std::set<std::string>& base_pages = {});

}  // namespace zemc
