// The printer on the system print queue: the default destination is ready
// when it is idle or busy and accepts jobs; a print is one plain-text job,
// followed until the queue has finished it or a bounded wait runs out.
#pragma once

#include <chrono>

#include "platform/platform.h"

namespace zem {

class CupsPrinter : public Printer {
 public:
  // `job_wait`: how long print() follows its job. A job still queued after
  // that on a working queue is taken as accepted; one that fails within it is
  // reported with the queue's reason.
  explicit CupsPrinter(std::chrono::milliseconds job_wait = std::chrono::seconds(5)) : job_wait_(job_wait) {}

  bool ready() override;
  PrintOutcome print(std::string_view bytes) override;

 private:
  std::chrono::milliseconds job_wait_;
};

}  // namespace zem
