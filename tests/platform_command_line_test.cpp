// Command lines: values given apart or after "=", bundled short options,
// operands among the options, "--" ending them, and the exact error for
// each way of getting an option wrong.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace {

enum { kOut = 'o', kVerbose = 'v', kSection = 256, kAsk };
using Value = zem::OptionSpec::Value;
constexpr zem::OptionSpec kSpecs[] = {
    {kOut, "output", 'o', Value::kRequired, "a name"},
    {kVerbose, "verbose", 'v'},
    {kSection, "section", 0, Value::kRequired, "a list of sections"},
    {kAsk, "ask", 0, Value::kOptional},
};

// "o=X v S" for the options read, "| a b" for the operands, or the error.
std::string read(std::vector<std::string> words, int first = 1) {
  words.insert(words.begin(), "prog");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const auto line = zem::read_command_line(static_cast<int>(words.size()), argv.data(), kSpecs, first);
  if (!line.error.empty()) return line.error;
  std::ostringstream out;
  for (const auto& o : line.options) {
    out << o.spelled;
    if (o.has_value) out << "=" << o.value;
    out << " ";
  }
  out << "|";
  for (const auto& w : line.operands) out << " " << w;
  return out.str();
}

TEST(CommandLine, ReadsOptionsAndOperands) {
  const struct {
    std::vector<std::string> words;
    const char* read;
  } cases[] = {
      {{}, "|"},
      {{"a", "-o", "X", "b"}, "-o=X | a b"},             // operands on both sides
      {{"--output", "X"}, "--output=X |"},
      {{"--output=X"}, "--output=X |"},
      {{"--output="}, "--output= |"},                    // an empty value is a value
      {{"-oX"}, "-o=X |"},
      {{"-voX"}, "-v -o=X |"},                           // bundled
      {{"--out=X"}, "--output=X |"},                     // a long name may be shortened
      {{"--ask", "q"}, "--ask | q"},                     // an optional value only after "="
      {{"--ask=a question", "NAME"}, "--ask=a question | NAME"},
      {{"-o", "--", "x"}, "-o=-- | x"},                  // a value may look like anything
      {{"-v", "--", "-o", "--help", "-"}, "-v | -o --help -"},  // "--" ends the options
      {{"-"}, "| -"},                                    // "-" alone is an operand
      {{"", "x"}, "|  x"},                              // an empty operand is kept
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& w : c.words) shown += "[" + w + "]";
    EXPECT_EQ(read(c.words), c.read) << shown;
  }
}

TEST(CommandLine, TellsWhatIsWrong) {
  const struct {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{"-q"}, "unknown option -q"},
      {{"-vq"}, "unknown option -q"},
      {{"--frobnicate=3"}, "unknown option --frobnicate"},
      {{"a", "--frobnicate", "b"}, "unknown option --frobnicate"},
      {{"-o"}, "option -o needs a name"},
      {{"-vo"}, "option -o needs a name"},
      {{"--output"}, "option --output needs a name"},
      {{"--section"}, "option --section needs a list of sections"},
      {{"--verbose=yes"}, "option --verbose takes no value"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.words), c.error) << c.words.back();
}

TEST(CommandLine, StartsWhereItIsTold) {
  // zemc's commands read what follows the command word, which may look like
  // an option to nobody but the command.
  EXPECT_EQ(read({"build", "-o", "X", "a.zh"}, 2), "-o=X | a.zh");
  // A second reading starts afresh, whatever the first left behind.
  EXPECT_EQ(read({"-vo"}), "option -o needs a name");
  EXPECT_EQ(read({"-v", "x"}), "-v | x");
}

}  // namespace
