// The text index reader on any bytes: a fixed, valid help base with the
// input's first piece (see scratch.h) as its NAME.FTX, then the question
// (the second piece), answered as the prompt does with SEARCH=1. Whatever
// the index holds, the answer's scores are finite and best first, and the
// deep check of zemc check runs to its end.
#include <cmath>
#include <cstdlib>

#include "app/openbase.h"
#include "app/ranked_question.h"
#include "query/db_writer.h"
#include "query/text_index.h"
#include "query/word_filter.h"
#include "rig.h"

namespace {

void write_base_once() {
  static const bool written = [] {
    using namespace zem;
    DatabaseContent c;
    c.words = {"PRINT", "FILE", "DISK", "USAGE", "COPY"};
    c.phrases[1] = {{"USAGE", {3, 2}}, {"COPY", {1, 2}}};
    c.phrases[2] = {{"PRINT FILE", {5, 1}}, {"DISK USAGE", {3, 2}}};
    c.synonyms = {{"SHOW", "PRINT"}};
    c.lines = {"Copy files", "and directories", "Disk usage", "of each file", "Print a file"};
    c.defphrase = "COPY";
    return write_database(fuzz::scratch().path() / "DB", c).empty();
  }();
  if (!written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  write_base_once();
  const auto parts = fuzz::pieces(fuzz::as_text(data, size));
  fuzz::scratch().write("DB.FTX", parts[0]);
  std::string question(parts.size() > 1 ? parts[1] : std::string_view("show the disk usage of a file"));
  if (question.size() > 78) question.resize(78);

  fuzz::Rig rig;
  App& app = rig.app;
  app.config.settings.DB = "DB";
  app.config.settings.SEARCH = 1;
  if (openbase(app)) std::abort();  // the index never keeps a base from opening
  app.query.askline = question;
  normalise(app.query);
  const Decision d = decide(app);
  for (std::size_t i = 0; i < d.choices.size(); ++i) {
    const double s = d.choices[i].score;
    if (!std::isfinite(s) || s < 0) std::abort();
    if (i > 0 && s > d.choices[i - 1].score) std::abort();
  }
  std::string why;
  if (auto index = TextIndex::from(std::vector<std::uint8_t>(parts[0].begin(), parts[0].end()), why)) index->verify();
  return 0;
}
