/*
 * Writes a notice to err and returns 2, whatever the question.
 */
#include "query/ask_once.h"

#include <ostream>

namespace zem {

int ask_once(std::string_view, std::string_view, std::ostream&, std::ostream& err) {
  err << "zem: --ask is not available yet\n";
  return 2;
}

}  // namespace zem
