// A manual page as a topic of the base: its lines and phrases, and what the
// ranking by text knows of it (title, summary, names, lead paragraph, item
// lines, prior). import-man and import-system make their pages' topics here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/source.h"
#include "info_manuals.h"
#include "man_pages.h"

namespace zemc {

// The page's lines are moved into the topic and cut to what a topic holds.
// A page of a command (sections 1, 6 and 8) is indexed by the entries the
// Info manuals' indexes list its program under, where one documents it.
Topic man_page_topic(ManPage& page, const std::vector<std::string>& phrases, std::uint32_t file,
                     const std::vector<InfoManual>& manuals);

}  // namespace zemc
