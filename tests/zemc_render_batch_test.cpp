// Pages formatted together in one formatter run give the topic lines each
// gives alone: what a page sets for itself does not carry into the pages
// after it.
#include <gtest/gtest.h>

#include <filesystem>

#include "import/man_render.h"
#include "import/man_text.h"

namespace {

using zemc::ManSource;

TEST(ZemcRenderBatch, APageReadsTheSameWhateverPagesItIsFormattedWith) {
  if (!std::filesystem::exists("/usr/bin/groff")) GTEST_SKIP() << "groff is not installed";
  const struct {
    const char* what;
    const char* before;  // the roff of the page formatted first
  } cases[] = {
      {"one space after a sentence", ".TH A 1\n.ss \\n[.ss] 0\n.SH NAME\na \\- first\n"},
      {"a page of its own spacing", ".TH A 1\n.ss 24 0\n.SH NAME\na \\- first\n"},
      {"a plain page", ".TH A 1\n.SH NAME\na \\- first\n"},
      {"a character translated", ".TH A 1\n.tr %.\n.SH NAME\na \\- first\n"},
      {"special characters translated", ".TH A 1\n.tr \\(*W-|\\(bv\n.SH NAME\na \\- first\n"},
  };
  ManSource page;
  page.roff = ".TH B 1\n.SH NAME\nb \\- second\n.SH DESCRIPTION\nOne sentence ends here.\nAnother follows it.\n"
      "Formats: %a and |, \\(*W and \\(bv.\n";
  const ManSource* alone[] = {&page};
  const auto rendered_alone = zemc::render_batch(alone);
  ASSERT_TRUE(rendered_alone.front().error.empty()) << rendered_alone.front().error;
  const auto expected = zemc::page_lines(rendered_alone.front().text).lines;
  for (const auto& c : cases) {
    ManSource first;
    first.roff = c.before;
    const ManSource* together[] = {&first, &page};
    const auto rendered = zemc::render_batch(together);
    ASSERT_EQ(rendered.size(), 2u) << c.what;
    EXPECT_EQ(zemc::page_lines(rendered[1].text).lines, expected) << c.what;
  }
}

}  // namespace
