// The speaker on the sound device; see alsa_speaker.h. The library is
// reached through the functions it exports, their types taken from its
// header; nothing of it is linked into the program.
#include "platform/real/alsa_speaker.h"

#include <alsa/asoundlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/shared_library.h"

namespace zem {

namespace {

constexpr double kTickSeconds = 65536.0 / 1193182.0;
constexpr std::int16_t kAmplitude = 6000;
// The speaker's thread runs at this lower priority (a nice value).
constexpr int kOpeningNice = 10;
// The longest the device waits for the first screen.
constexpr auto kHoldOpening = std::chrono::milliseconds(500);

// The library reports its failures on standard error, which is the screen;
// a missing sound card must stay silent.
void quiet(const char*, int, const char*, int, const char*, ...) {}

// Every library function the speaker calls.
#define ZEM_ALSA_FUNCTIONS(F)                                                                     \
  F(snd_lib_error_set_handler) F(snd_pcm_open) F(snd_pcm_set_params) F(snd_pcm_sw_params_malloc) \
  F(snd_pcm_sw_params_current) F(snd_pcm_sw_params_set_start_threshold) F(snd_pcm_sw_params)     \
  F(snd_pcm_sw_params_free) F(snd_pcm_writei) F(snd_pcm_prepare) F(snd_pcm_nonblock)             \
  F(snd_pcm_drain) F(snd_pcm_close)

// The library and one open playback stream; lives on the speaker's thread.
class Device {
 public:
  Device(const std::string& library, const std::string& name) : library_(library) {
    bool all = library_.loaded();
#define ZEM_ALSA_BIND(fn) all = library_.bind(fn, #fn) && all;
    ZEM_ALSA_FUNCTIONS(ZEM_ALSA_BIND)
#undef ZEM_ALSA_BIND
    if (!all) return;
    snd_lib_error_set_handler(&quiet);
    snd_pcm_t* raw = nullptr;
    if (snd_pcm_open(&raw, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
    pcm_ = raw;
    if (snd_pcm_set_params(raw, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, AlsaSpeaker::kRate, 1,
                           AlsaSpeaker::kBufferMicroseconds) < 0 ||
        !start_at_first_sample()) {
      snd_pcm_close(raw);
      pcm_ = nullptr;
    }
  }
  ~Device() {
    if (!pcm_) return;
    // Let what is queued play out (at most the buffer's length), then close.
    snd_pcm_nonblock(pcm_, 0);
    snd_pcm_drain(pcm_);
    snd_pcm_close(pcm_);
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  bool open() const { return pcm_ != nullptr; }

  void write(const std::vector<std::int16_t>& samples) {
    std::size_t done = 0;
    bool recovered = false;
    while (done < samples.size()) {
      const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples.data() + done, samples.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if ((n == -EPIPE || n == -ESTRPIPE || n == -EBADFD) && !recovered) {
        // The last tone ran out (an underrun) or the device was suspended:
        // start a fresh stream and append again. (The library's own recovery
        // sleeps while a suspended device resumes.)
        recovered = true;
        if (snd_pcm_prepare(pcm_) < 0) return;
      } else {
        // The buffer is full (or the device failed): the rest is dropped,
        // as the program does not wait for its tones.
        return;
      }
    }
  }

 private:
  // Start with the first sample: the default waits for a full buffer, which
  // a short sweep never fills.
  bool start_at_first_sample() {
    snd_pcm_sw_params_t* sw = nullptr;
    if (snd_pcm_sw_params_malloc(&sw) < 0) return false;
    const bool ok = snd_pcm_sw_params_current(pcm_, sw) == 0 &&
                    snd_pcm_sw_params_set_start_threshold(pcm_, sw, 1) == 0 && snd_pcm_sw_params(pcm_, sw) == 0;
    snd_pcm_sw_params_free(sw);
    return ok;
  }

  SharedLibrary library_;
#define ZEM_ALSA_MEMBER(fn) decltype(&::fn) fn = nullptr;
  ZEM_ALSA_FUNCTIONS(ZEM_ALSA_MEMBER)
#undef ZEM_ALSA_MEMBER
  snd_pcm_t* pcm_ = nullptr;
};

}  // namespace

std::vector<std::int16_t> render_square(int hertz, double seconds, unsigned rate) {
  const double count = std::round(seconds * rate);
  std::vector<std::int16_t> out(count > 0 ? static_cast<std::size_t>(count) : 0, 0);
  if (hertz <= 0) return out;
  const double cycles_per_sample = static_cast<double>(hertz) / rate;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The phase is taken from the sample index, not summed, so long tones
    // keep their exact frequency.
    const double phase = static_cast<double>(i) * cycles_per_sample;
    out[i] = phase - std::floor(phase) < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
  }
  return out;
}

AlsaSpeaker::AlsaSpeaker(std::function<void()> bell, std::string device, std::string library)
    : bell_(std::move(bell)), device_(std::move(device)), library_(std::move(library)) {}

AlsaSpeaker::~AlsaSpeaker() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AlsaSpeaker::start() {
  state_ = State::opening;
  // The thread takes no signals: they stay with the program's own thread,
  // which restores the terminal.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  thread_ = std::thread(&AlsaSpeaker::play, this);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void AlsaSpeaker::screen_shown() {
  {
    const std::lock_guard lock(mutex_);
    if (shown_) return;
    shown_ = true;
  }
  changed_.notify_all();
}

bool AlsaSpeaker::has_device() {
  std::unique_lock lock(mutex_);
  shown_ = true;  // asked outright: no waiting for a screen
  if (state_ == State::unopened) start();
  changed_.wait(lock, [this] { return state_ == State::open || state_ == State::none; });
  return state_ == State::open;
}

void AlsaSpeaker::tone(int hertz, double ticks) {
  if (!(ticks > 0)) return;
  std::vector<std::int16_t> samples = render_square(hertz, ticks * kTickSeconds, kRate);
  {
    const std::lock_guard lock(mutex_);
    if (state_ == State::none) return;
    if (state_ == State::unopened) start();
    queue_.push_back(std::move(samples));
  }
  changed_.notify_all();
}

void AlsaSpeaker::beep() {
  if (bell_) bell_();
}

void AlsaSpeaker::play() {
  // Opening the device takes a few milliseconds of work; where the machine
  // is busy, drawing the screen goes first.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kOpeningNice);
  if (wait_for_screen_) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kHoldOpening, [this] { return shown_ || closing_; });
  }
  Device device(library_, device_);
  std::unique_lock lock(mutex_);
  state_ = device.open() ? State::open : State::none;
  changed_.notify_all();
  if (!device.open()) {
    queue_.clear();
    return;
  }
  for (;;) {
    changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) return;  // closing, and everything written
    std::deque<std::vector<std::int16_t>> batch;
    batch.swap(queue_);
    lock.unlock();
    for (const auto& samples : batch) device.write(samples);
    lock.lock();
  }
}

}  // namespace zem
