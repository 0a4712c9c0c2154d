// Formats manual pages with the system's formatter (groff) as plain text
// 78 columns wide: no hyphenation, no justification, no bold or underline
// by overstriking, no escape sequences. Formatting one page costs mostly
// the formatter's start, so pages go through it in batches, each page
// behind a marker line; a batch whose markers do not come back in order
// (a page that breaks the next one) is formatted again page by page.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "man_source.h"

namespace zemc {

struct RenderedPage {
  std::string text;   // UTF-8 lines
  std::string error;  // why the formatter gave nothing (then text is empty)
};

// The formatter's width in columns.
inline constexpr int kRenderWidth = 78;

// Formats the sources in one batch (falling back to one run per page);
// results in the order given.
std::vector<RenderedPage> render_batch(std::span<const ManSource* const> pages);

}  // namespace zemc
