// The topic page: the window, the page lines with their links, the two tags
// on the input box's border and the scroll marks.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/session.h"

namespace zem {

void drawtopic(Session& app, const std::string& keytext);
// Reads the page, rebuilds the link table and, when drawing, shows it.
void showpage(Session& app, bool draw);
void desktags(Session& app);
void scrollmk(Session& app);

// Writes link n of the table in its place with the given attribute.
void drawlink(Session& app, int n, int attr);
// Record r of the topic base (78 characters); blanks where the file has none.
std::string topicline(const Database& db, std::int64_t record);
// Lets go of what reading `count` lines from `first` brought into memory
// (RecordFile::drop_records): one line read maps a piece of the topic base
// as large as 2 MB, which a page shown need not keep.
void let_go_lines(const Database& db, std::int64_t first, std::int64_t count);

}  // namespace zem
