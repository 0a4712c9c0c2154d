// The speaker on the sound device: tones are square waves appended to a
// non-blocking PCM stream, so a tone never stalls the screen; the beep is
// the terminal bell. Without a device the tones are silent.
//
// The sound library is loaded, and the device opened, on the first tone,
// by a thread of the speaker's own that then plays what the program queues:
// opening a device reads the library's configuration and probes the sound
// cards, which must not hold up the first screen: given a screen to wait
// for, the thread opens the device once the program has shown it (or after
// a short while at most), and the tones asked for meanwhile follow then.
// Nothing else runs there.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace zem {

// Samples of a square wave: `seconds` long at `rate` samples a second,
// starting on the high half. A frequency of 0 or less gives silence.
std::vector<std::int16_t> render_square(int hertz, double seconds, unsigned rate);

class AlsaSpeaker : public Speaker {
 public:
  static constexpr unsigned kRate = 48000;
  // Room for a whole sweep pair or the longest note, with margin.
  static constexpr unsigned kBufferMicroseconds = 500000;
  static constexpr const char* kLibrary = "libasound.so.2";

  // `bell` sounds the beep; `device` names the PCM ("default", or a
  // "file:'PATH',raw" recorder for tests); `library` is the sound library.
  explicit AlsaSpeaker(std::function<void()> bell, std::string device = "default",
                       std::string library = kLibrary);
  // Lets what is queued play out (at most the buffer's length), then closes.
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void tone(int hertz, double ticks) override;
  void beep() override;
  // The device is opened only after screen_shown() (or kHoldOpening).
  void wait_for_screen() { wait_for_screen_ = true; }
  void screen_shown();
  // Opens the device if no tone has yet, and waits for the outcome: false
  // when there is none (tones are silent).
  bool has_device();

 private:
  enum class State { unopened, opening, open, none };
  void start();  // with the mutex held
  void play();   // the thread

  std::function<void()> bell_;
  const std::string device_;
  const std::string library_;
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::unopened;
  bool closing_ = false;
  bool wait_for_screen_ = false;
  bool shown_ = false;
  std::deque<std::vector<std::int16_t>> queue_;
  std::thread thread_;
};

}  // namespace zem
