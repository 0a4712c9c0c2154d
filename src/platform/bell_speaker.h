// A speaker with the terminal bell for beeps and no sound device: tones are
// silent.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace zem {

class BellSpeaker : public Speaker {
 public:
  explicit BellSpeaker(std::function<void()> bell) : bell_(std::move(bell)) {}
  void tone(int, double) override {}
  void beep() override {
    if (bell_) bell_();
  }

 private:
  std::function<void()> bell_;
};

}  // namespace zem
