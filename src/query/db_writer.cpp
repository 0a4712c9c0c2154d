#include "query/db_writer.h"

namespace zem {

KeyRec make_keyrec(std::string_view, TopicRef) { return {}; }
KeyRec make_synonym(std::string_view, std::string_view) { return {}; }
std::string write_database(const std::filesystem::path&, const DatabaseContent&, WriteOptions) {
  return "not written yet";
}

}  // namespace zem
