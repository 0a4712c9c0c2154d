// A manual page as a topic of the base: its lines and phrases, and what the
// ranking by text knows of it (title, summary, names, lead paragraph, item
// lines, prior). import-man and import-system make their pages' topics here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/source.h"
#include "info_manuals.h"
#include "man_pages.h"
#include "man_phrases.h"

namespace zemc {

// What the Info manuals' indexes list a page under: for a page of a
// command (sections 1, 6 and 8) whose program a manual documents, the
// entries of that program (info_programs.h), in code page 437.
std::vector<std::string> page_index_entries(const ManPage& page, const std::vector<InfoManual>& manuals);

// What the Info manuals tell of a page's program at length: the text of
// the nodes whose entries are its index entries, in code page 437.
std::vector<std::string> page_manual_text(const ManPage& page, const std::vector<InfoManual>& manuals);

// The page's lines are moved into the topic and cut to what a topic
// holds; its index entries are indexed in the words of its text
// (entry_forms.h), and the manual's text (page_manual_text) beside it.
Topic man_page_topic(ManPage& page, const std::vector<std::string>& phrases, std::uint32_t file,
                     const std::vector<std::string>& index_entries, std::vector<std::string> manual_text = {});

// Every page's topic, in order, added to `source` with the page's file
// (Location::file names the page). The pages get their priors (man_prior.h,
// with the base system's pages) and the references the plan links become
// links; `add_lines`, where given, then adds what the importer puts in a
// page beyond the page itself (called on worker threads, each page on
// one). `entries` holds each page's index entries (page_index_entries);
// `manuals` tell of the pages' programs (page_manual_text).
// Returns the characters shown as '?'.
std::size_t add_page_topics(std::vector<ManPage>& pages, const PhrasePlan& plan,
                            const std::vector<std::vector<std::string>>& entries,
                            const std::vector<InfoManual>& manuals, HelpSource& source,
                            const std::function<void(ManPage&)>& add_lines = {});

}  // namespace zemc
