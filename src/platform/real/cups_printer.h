// The printer on the system print queue: the default destination is ready
// when it is idle or busy and accepts jobs; a print is one plain-text job,
// followed until the queue has finished it or a bounded wait runs out. The
// print library is loaded on the first question to the printer; without it
// the printer is not ready.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace zem {

class CupsPrinter : public Printer {
 public:
  static constexpr const char* kLibrary = "libcups.so.2";

  // `job_wait`: how long print() follows its job. A job still queued after
  // that on a working queue is taken as accepted; one that fails within it is
  // reported with the queue's reason. `library`: the print library to load.
  explicit CupsPrinter(std::chrono::milliseconds job_wait = std::chrono::seconds(5),
                       std::string library = kLibrary);
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  bool ready() override;
  PrintOutcome print(std::string_view bytes) override;

  struct Cups;  // the library's functions, once loaded

 private:
  // The loaded library, or nullptr when it cannot be loaded (tried again
  // on the next call: a print queue may be installed meanwhile).
  const Cups* cups();

  std::chrono::milliseconds job_wait_;
  std::string library_;
  std::unique_ptr<Cups> cups_;
};

}  // namespace zem
