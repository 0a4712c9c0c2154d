// Command lines through getopt_long; see command_line.h.
#include "platform/command_line.h"

#include <getopt.h>

#include <cstring>

namespace zem {

namespace {

const OptionSpec* find_id(std::span<const OptionSpec> specs, int id) {
  for (const auto& s : specs)
    if (s.id == id) return &s;
  return nullptr;
}

// "--output=X" as the user named the option: "--output".
std::string long_spelling(const char* element) {
  const char* eq = std::strchr(element, '=');
  return eq ? std::string(element, eq) : std::string(element);
}

}  // namespace

CommandLine read_command_line(int argc, char** argv, std::span<const OptionSpec> specs, int first) {
  // "-": operands come back in place, as option 1, whatever POSIXLY_CORRECT
  // says; ":": a missing value is told apart from an unknown option.
  std::string shorts = "-:";
  std::vector<option> longs;
  for (const auto& s : specs) {
    const int has = s.value == OptionSpec::Value::kRequired   ? required_argument
                    : s.value == OptionSpec::Value::kOptional ? optional_argument
                                                              : no_argument;
    if (s.short_name) {
      shorts += s.short_name;
      if (has == required_argument) shorts += ':';
    }
    if (s.long_name) longs.push_back({s.long_name, has, nullptr, s.id});
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  CommandLine out;
  // getopt_long reads from argv[1]: the element before `first` stands in
  // for the program's name.
  const int count = argc - first + 1;
  char** const args = argv + first - 1;
  if (count <= 1) return out;
  ::optind = 0;  // glibc: start afresh, forgetting any earlier scan
  ::opterr = 0;
  for (;;) {
    int index = -1;
    const int c = ::getopt_long(count, args, shorts.c_str(), longs.data(), &index);
    if (c == -1) break;
    // The element just read, or still being read in a bundle such as "-vq".
    const char* element = args[::optind - 1];
    if (c == 1) {
      out.operands.emplace_back(::optarg);
      continue;
    }
    if (c == '?') {
      const OptionSpec* known = ::optopt ? find_id(specs, ::optopt) : nullptr;
      if (known && known->long_name)
        out.error = "option --" + std::string(known->long_name) + " takes no value";
      else if (::optopt)
        out.error = std::string("unknown option -") + static_cast<char>(::optopt);
      else
        out.error = "unknown option " + long_spelling(element);
      return out;
    }
    if (c == ':') {
      const OptionSpec* spec = find_id(specs, ::optopt);
      const std::string spelled = std::strncmp(element, "--", 2) == 0 ? long_spelling(element)
                                                                        : std::string("-") + static_cast<char>(::optopt);
      out.error = "option " + spelled + " needs " + (spec ? spec->value_noun : "a value");
      return out;
    }
    ParsedOption o;
    o.id = c;
    o.spelled = index >= 0 ? "--" + std::string(longs[static_cast<std::size_t>(index)].name)
                           : std::string("-") + static_cast<char>(c);
    if (::optarg) {
      o.value = ::optarg;
      o.has_value = true;
    }
    out.options.push_back(std::move(o));
  }
  for (int i = ::optind; i < count; ++i) out.operands.emplace_back(args[i]);
  return out;
}

}  // namespace zem
