// The kept pages of a refresh: an entry is used only for the file as it
// was, written by the same zemc, and whole; anything else is a miss, so the
// page is formatted again rather than taken from bytes that may be wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "import/render_cache.h"
#include "temp_dir.h"

namespace {

using zem::testing::TempDir;
namespace fs = std::filesystem;

const zemc::FileStamp kPage{"/man/man1/ls.1.gz", 1234, 1'700'000'000'000'000'000};
constexpr std::string_view kLines = "0\nLS(1)\n\nNAME\n       ls - list directory contents\n";

// The one entry file of a cache that kept one page.
fs::path only_entry(const fs::path& dir) {
  fs::path found;
  for (const auto& e : fs::directory_iterator(dir)) found = e.path();
  return found;
}

void rewrite(const fs::path& p, const std::function<void(std::string&)>& change) {
  std::string bytes;
  {
    std::ifstream in(p, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  change(bytes);
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(RenderCache, GivesBackWhatItKeptForTheSameFileAndZemcOnly) {
  struct Case {
    const char* what;
    zemc::FileStamp asked;
    const char* maker;
    std::function<void(std::string&)> damage;  // done to the entry file
    bool found;
  };
  const auto none = [](std::string&) {};
  auto newer = kPage;
  newer.mtime_ns += 1;
  auto longer = kPage;
  longer.size += 1;
  const Case cases[] = {
      {"as kept", kPage, "zemc 1", none, true},
      {"the page changed since", newer, "zemc 1", none, false},
      {"the page grew", longer, "zemc 1", none, false},
      {"another zemc", kPage, "zemc 2", none, false},
      {"cut short", kPage, "zemc 1", [](std::string& b) { b.pop_back(); }, false},
      {"cut in its header", kPage, "zemc 1", [](std::string& b) { b.resize(b.find("ls.1.gz") + 3); }, false},
      {"a byte changed", kPage, "zemc 1", [](std::string& b) { b[b.size() - 5] ^= 0x20; }, false},
      {"bytes added", kPage, "zemc 1", [](std::string& b) { b += "MORE\n"; }, false},
      {"empty", kPage, "zemc 1", [](std::string& b) { b.clear(); }, false},
      {"written by an older zemc, which kept the formatter's text",
       kPage, "zemc 1",
       [](std::string& b) {
         b = "zem rendering 1\n/man/man1/ls.1.gz\n1234 1700000000000000000\nLS(1)  User Commands\n";
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    zemc::RenderCache(dir / "kept", "zemc 1").put(kPage, kLines);
    rewrite(only_entry(dir / "kept"), c.damage);
    zemc::RenderCache cache(dir / "kept", c.maker);
    const auto got = cache.find(c.asked);
    EXPECT_EQ(got.has_value(), c.found);
    if (got) {
      EXPECT_EQ(*got, kLines);
    }
    EXPECT_EQ(cache.hits(), c.found ? 1u : 0u);
    EXPECT_EQ(cache.misses(), c.found ? 0u : 1u);
  }
}

TEST(RenderCache, PruneKeepsOnlyTheEntriesThisRunUsed) {
  TempDir dir;
  auto other = kPage;
  other.path = "/man/man1/cp.1.gz";
  {
    zemc::RenderCache first(dir / "kept", "zemc 1");
    first.put(kPage, kLines);
    first.put(other, "0\nCP(1)\n");
  }
  zemc::RenderCache second(dir / "kept", "zemc 1");
  ASSERT_TRUE(second.find(kPage));
  second.prune();
  zemc::RenderCache third(dir / "kept", "zemc 1");
  EXPECT_TRUE(third.find(kPage));
  EXPECT_FALSE(third.find(other));
}

}  // namespace
