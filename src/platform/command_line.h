// Command lines read the usual way (getopt_long): long options with their
// value as "--name value" or "--name=value", short ones bundled ("-vo X"),
// operands anywhere among the options, and "--" ending the options so that
// what follows is an operand even when it starts with a dash.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace zem {

struct OptionSpec {
  enum class Value { kNone, kRequired, kOptional };  // kOptional: only as --name=value
  int id;                  // what a parsed option reports; the short letter where there is one
  const char* long_name;   // without the dashes; nullptr for a short option alone
  char short_name = 0;     // 0: none
  Value value = Value::kNone;
  const char* value_noun = "a value";  // in "option -o needs a name"
};

struct ParsedOption {
  int id = 0;
  std::string spelled;  // as the user wrote it: "-o" or "--output"
  std::string value;
  bool has_value = false;
};

struct CommandLine {
  std::vector<ParsedOption> options;  // in the order given
  std::vector<std::string> operands;  // in the order given
  std::string error;                  // "unknown option -q", ...; empty when all was read
};

// Reads argv[first..argc) against the specs.
CommandLine read_command_line(int argc, char** argv, std::span<const OptionSpec> specs, int first = 1);

}  // namespace zem
