// An index entry in the words of the page it is given to. A hand-written
// index names tasks by their gerund ("deleting characters", "sorting the
// output") where a page and a question say the verb (delete, sort); the
// index shares no stemmer with questions, so each entry word is followed
// by the other forms of it that the page's own text uses (those with the
// same stem) that are no plural of it.
#pragma once

#include <string>
#include <vector>

namespace zemc {

// entries and lines in code page 437; each entry comes back with the
// page's other forms of its words after it.
std::vector<std::string> entries_in_page_forms(const std::vector<std::string>& entries,
                                               const std::vector<std::string>& lines);

}  // namespace zemc
