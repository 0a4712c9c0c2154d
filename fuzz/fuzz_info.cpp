// An Info manual of any bytes through the reader, the phrase plan and the
// topic lines: the input's first piece is the main file, the others its
// split parts x.info-1, x.info-2, ... as an indirect table may name them.
#include "core/compiler.h"
#include "import/info_manuals.h"
#include "import/info_plan.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zemc;
  const auto parts = zem::fuzz::pieces(zem::fuzz::as_text(data, size));
  const InfoPartReader reader = [&](const std::string& name) -> std::optional<std::string> {
    constexpr std::string_view kPrefix = "x.info-";
    if (!name.starts_with(kPrefix) || name.size() != kPrefix.size() + 1) return std::nullopt;
    const auto k = static_cast<std::size_t>(name.back() - '0');
    if (k < 1 || k >= parts.size()) return std::nullopt;
    return std::string(parts[k]);
  };
  InfoLimits limits;
  limits.node_bytes = 64 << 10;
  std::vector<InfoManual> manuals{info_manual_from("x", parts[0], reader, limits)};
  PhraseBook book;
  const InfoPlan plan(manuals, book, 0, {});
  HelpSource source;
  source.files.push_back("x");
  std::size_t unknown = 0;
  for (std::size_t n = 0; n < manuals[0].nodes.size(); ++n) {
    Topic t;
    t.lines = plan.topic_lines(0, n, unknown);
    t.line_where.resize(t.lines.size());
    for (const auto& p : plan.phrases(0, n))
      t.phrases.push_back({p, static_cast<int>(std::count(p.begin(), p.end(), ' ')) + 1, {}});
    source.topics.push_back(std::move(t));
  }
  compile(source);
  return 0;
}
