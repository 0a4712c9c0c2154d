// The speaker on the sound device: the square waves it renders, and sweeps
// and tunes recorded through the sound library's file device, each tone's
// frequency and length measured from the zero crossings of the samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/real/alsa_speaker.h"
#include "platform/scripted.h"
#include "screen/screen_stack.h"
#include "screen/services.h"

namespace zem {
namespace {

namespace fs = std::filesystem;

constexpr double kTick = 65536.0 / 1193182.0;
constexpr double kRate = AlsaSpeaker::kRate;

struct Measured {
  double hertz;
  double seconds;
};

struct Run {
  std::size_t start, length;
};

// Stretches of samples of one sign; a silent sample ends a stretch.
std::vector<Run> runs_of(const std::vector<std::int16_t>& s) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i + 1;
    while (j < s.size() && (s[j] > 0) == (s[i] > 0) && s[j] != 0) ++j;
    if (s[i] != 0) runs.push_back({i, j - i});
    i = j;
  }
  return runs;
}

bool close_to(std::size_t a, std::size_t b) {
  const double d = std::fabs(static_cast<double>(a) - static_cast<double>(b));
  return d <= std::max(1.5, 0.15 * static_cast<double>(std::max(a, b)));
}

// The tones one after another. A tone is a series of half periods of about
// one length; a new tone begins where two half periods agree with each other
// but not with the tone so far (the partial half period at a change of tone
// stays with the earlier tone). Each tone's frequency comes from its whole
// inner half periods.
std::vector<Measured> tones_in(const std::vector<std::int16_t>& s) {
  const auto runs = runs_of(s);
  std::vector<std::vector<Run>> groups;
  std::size_t ref = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& r = runs[i];
    const bool gap = !groups.empty() && groups.back().back().start + groups.back().back().length != r.start;
    const bool next_agrees = i + 1 < runs.size() && close_to(runs[i + 1].length, r.length);
    if (groups.empty() || gap || (ref != 0 && !close_to(r.length, ref) && next_agrees)) {
      groups.push_back({r});
      ref = 0;
      continue;
    }
    if (ref == 0 && close_to(groups.back().back().length, r.length)) ref = r.length;
    groups.back().push_back(r);
  }
  std::vector<Measured> tones;
  for (const auto& g : groups) {
    const std::size_t total = g.back().start + g.back().length - g.front().start;
    double hertz = 0;
    if (g.size() > 2) {
      const std::size_t inner = g.back().start - (g.front().start + g.front().length);
      hertz = static_cast<double>(g.size() - 2) / 2.0 / (static_cast<double>(inner) / kRate);
    }
    tones.push_back({hertz, static_cast<double>(total) / kRate});
  }
  return tones;
}

// The frequency inside one stretch of samples, from its first to its last
// change of sign.
double hertz_within(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  std::size_t first = 0, last = 0, changes = 0;
  for (std::size_t i = from + 1; i < to && i < s.size(); ++i) {
    if ((s[i] > 0) != (s[i - 1] > 0)) {
      if (changes++ == 0) first = i;
      last = i;
    }
  }
  if (changes < 2) return 0;
  return static_cast<double>(changes - 1) / 2.0 / (static_cast<double>(last - first) / kRate);
}

std::vector<std::int16_t> read_samples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> out(bytes.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                       (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
  return out;
}

TEST(RenderSquare, FrequencyAndLength) {
  const struct { int hertz; double seconds; } cases[] = {
      {100, 5 * kTick}, {523, kTick}, {815, 0.1 * kTick}, {3785, 0.1 * kTick}, {6400, kTick}, {1760, 2.0}};
  for (const auto& c : cases) {
    const auto s = render_square(c.hertz, c.seconds, AlsaSpeaker::kRate);
    EXPECT_NEAR(static_cast<double>(s.size()), c.seconds * kRate, 1.0) << c.hertz;
    EXPECT_GT(s.front(), 0) << c.hertz;
    EXPECT_NEAR(hertz_within(s, 0, s.size()), c.hertz, c.hertz * 0.02) << c.hertz;
  }
}

TEST(RenderSquare, NoFrequencyOrNoTimeIsSilence) {
  const auto zero = render_square(0, kTick, AlsaSpeaker::kRate);
  EXPECT_NEAR(static_cast<double>(zero.size()), kTick * kRate, 1.0);
  for (auto v : zero) ASSERT_EQ(v, 0);
  EXPECT_TRUE(render_square(440, 0, AlsaSpeaker::kRate).empty());
  EXPECT_TRUE(render_square(440, -1, AlsaSpeaker::kRate).empty());
}

// What a speaker plays through the sound library's file device: `play`
// gets the speaker and a scripted platform (whose clock never waits) that
// uses it; the samples are read back once the speaker has closed.
struct Recording {
  std::vector<std::int16_t> samples;
  int bells = 0;
};

Recording record(const std::function<void(AlsaSpeaker&, Platform&)>& play) {
  char tmpl[] = "/tmp/zem-sound-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("no temporary directory");
  const fs::path dir = tmpl;
  Recording r;
  {
    AlsaSpeaker speaker([&r] { ++r.bells; }, "file:'" + (dir / "out.raw").string() + "',raw");
    EXPECT_TRUE(speaker.has_device()) << "the sound library's file device did not open";
    ScriptedPlatform scripted;
    Platform p{scripted.display, scripted.keyboard, scripted.clock, speaker,
               scripted.printer, scripted.shell,    scripted.files};
    play(speaker, p);
  }
  r.samples = read_samples(dir / "out.raw");
  fs::remove_all(dir);
  return r;
}

// Each sweep tone lasts a tenth of a tick; the tones follow without a gap,
// so each one is measured inside its own tenth.
void expect_sweep(const std::vector<std::int16_t>& s, std::size_t from, int first_hertz, int step) {
  const double tone = 0.1 * kTick * kRate;
  for (int k = 0; k < 15; ++k) {
    const auto a = from + static_cast<std::size_t>(std::lround(k * tone + 8));
    const auto b = from + static_cast<std::size_t>(std::lround((k + 1) * tone - 8));
    const double want = first_hertz + step * k;
    EXPECT_NEAR(hertz_within(s, a, b), want, want * 0.02) << "tone " << k;
  }
}

TEST(RecordedSound, SweepsOnPushAndPopWithSoundOn) {
  const auto r = record([](AlsaSpeaker& speaker, Platform&) {
    ScreenStack stack;
    TextScreen screen;
    pushscr(stack, screen, speaker, -1);
    popscr(stack, screen, speaker, -1);
  });
  const auto& s = r.samples;
  const double sweep = 15 * 0.1 * kTick * kRate;  // about 82 ms
  ASSERT_NEAR(static_cast<double>(s.size()), 2 * sweep, 16);
  expect_sweep(s, 0, 3785, -210);
  expect_sweep(s, static_cast<std::size_t>(std::lround(sweep)), 815, 210);
  EXPECT_EQ(r.bells, 0);
}

TEST(RecordedSound, SoundOffPlaysNothing) {
  const auto r = record([](AlsaSpeaker& speaker, Platform&) {
    ScreenStack stack;
    TextScreen screen;
    pushscr(stack, screen, speaker, 0);
    pushscr(stack, screen, speaker, 0);
    popscr(stack, screen, speaker, 0);
    popscr(stack, screen, speaker, 0);
  });
  EXPECT_TRUE(r.samples.empty());
}

TEST(RecordedSound, Tunes) {
  const struct { int tune; std::vector<int> hertz; double ticks; } cases[] = {
      {1, {100}, 5},
      {6, {659, 523, 659, 523}, 1},
      {9, {200, 400, 800, 1600, 3200, 6400}, 1},
      {10, {220, 330, 440, 660, 880, 1319, 1760}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tune);
    const auto tones = tones_in(record([&](AlsaSpeaker&, Platform& p) {
                                  TextScreen screen;
                                  playtune(p, screen, c.tune);
                                }).samples);
    ASSERT_EQ(tones.size(), c.hertz.size());
    for (std::size_t k = 0; k < tones.size(); ++k) {
      EXPECT_NEAR(tones[k].hertz, c.hertz[k], c.hertz[k] * 0.01) << "note " << k;
      // A change of tone can shift the measured boundary by one half period.
      EXPECT_NEAR(tones[k].seconds, c.ticks * kTick, 1.0 / c.hertz[k] + 2 / kRate) << "note " << k;
    }
  }
}

TEST(RecordedSound, UnknownTunePlaysNothing) {
  const auto r = record([](AlsaSpeaker&, Platform& p) {
    TextScreen screen;
    playtune(p, screen, 11);
    playtune(p, screen, 0);
  });
  EXPECT_TRUE(r.samples.empty());
}

TEST(RecordedSound, BeepIsTheBellNotATone) {
  const auto r = record([](AlsaSpeaker& speaker, Platform&) {
    speaker.beep();
    speaker.beep();
  });
  EXPECT_EQ(r.bells, 2);
  EXPECT_TRUE(r.samples.empty());
}

// Without a device, or without the sound library itself, tones are silent
// and nothing is printed on the screen; the beep still sounds. The tones
// before the device is known to be missing are dropped as well.
TEST(NoSoundDevice, SilentAndQuiet) {
  const struct {
    const char* what;
    const char* device;
    const char* library;
  } cases[] = {
      {"no such card", "hw:CARD=zem_no_such_card", AlsaSpeaker::kLibrary},
      {"no sound library", "default", "libzem-no-such-sound-library.so.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int bells = 0;
    testing::internal::CaptureStderr();
    {
      AlsaSpeaker speaker([&] { ++bells; }, c.device, c.library);
      soundup(speaker);
      EXPECT_FALSE(speaker.has_device());
      speaker.tone(440, 5);
      speaker.beep();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(bells, 1);
  }
}

}  // namespace
}  // namespace zem
