// The demo's sounds, synthesised: a gentle eight-second music loop (melody,
// bass and an arpeggio), babbled "voice" lines whose vowels come from
// formant-weighted harmonics, a bell chime and a bird's chirp.
#include "demo/tools/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/bytes.h"
#include "common/file_util.h"

namespace tavok::demo {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

// Equal temperament around note 69 at 440 Hz: twelve steps double the frequency, so 81 gives 880
// Hz and 60 about 261.6 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A plucked tone: a few harmonics under a fast attack and an exponential decay.
void AddNote(Samples& out, double start, double length, double freq, double level, double decay) {
  const int first = int(start * kRate), count = int(length * kRate);
  // The second test cuts a note at the buffer's end instead of growing it; start must not be
  // negative.
  for (int i = 0; i < count && first + i < int(out.size()); ++i) {
    const double t = double(i) / kRate;
    // The tone rises from zero over 10 ms and is pulled back to zero over its last 20 ms, so that
    // it neither starts nor stops with a click, however slow the decay.
    const double env = std::min(1.0, t / 0.01) * std::exp(-t * decay) * std::min(1.0, (length - t) / 0.02);
    const double w = 2 * kPi * freq * t;
    out[size_t(first + i)] += level * env * (std::sin(w) + 0.3 * std::sin(2 * w) + 0.1 * std::sin(3 * w));
  }
}

Samples Music() {
  const double beat = 0.5;
  Samples out(size_t(16 * beat * kRate), 0.0);
  // Melody, one entry a beat (0 = rest).
  const int melody[16] = {76, 79, 81, 79, 76, 74, 72, 74, 76, 79, 81, 84, 81, 79, 76, 0};
  // Entry 14 lasts two beats to cover the rest after it: it starts at 7 s and ends at 8 s, exactly
  // where the buffer ends, so the loop point falls on silence.
  for (int i = 0; i < 16; ++i)
    if (melody[i]) AddNote(out, i * beat, beat * (i == 14 ? 2 : 1), Midi(melody[i]), 0.22, 2.5);
  const int bass[4] = {48, 45, 41, 43};           // C, A, F, G
  const int chord[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int bar = 0; bar < 4; ++bar) {
    AddNote(out, bar * 4 * beat, 4 * beat, Midi(bass[bar]), 0.25, 0.8);
    // Steps cycle through the three chord notes, the second half an octave up: bar 0 plays 60, 64,
    // 67, 60, 76, 79, 72, 76.
    for (int step = 0; step < 8; ++step)
      AddNote(out, (bar * 4 + step * 0.5) * beat, beat * 0.5, Midi(chord[bar][step % 3] + 12 * (step >= 4)),
              0.08, 6);
  }
  return out;
}

// Babble: syllables of harmonics of f0 weighted by two formants of a vowel.
Samples Voice(double f0, const std::vector<int>& vowels, double syllable) {
  // Each entry of vowels picks a row here unchecked, so it must be 0 to 4.
  static const double kFormants[5][2] = {{800, 1200}, {300, 2300}, {350, 1200}, {450, 2000}, {500, 900}};
  const double gap = syllable * 0.3;
  Samples out(size_t((vowels.size() * (syllable + gap) + 0.1) * kRate), 0.0);
  for (size_t s = 0; s < vowels.size(); ++s) {
    const double start = s * (syllable + gap);
    const double* f = kFormants[vowels[s]];
    const double pitch = f0 * (1.0 + 0.08 * std::sin(double(s)));
    for (int i = 0; i < int(syllable * kRate); ++i) {
      const double t = double(i) / kRate;
      const double env = std::sin(kPi * t / syllable);
      double v = 0;
      // Harmonics stop at 3500 Hz, above the highest formant and far below half the sample rate,
      // so none folds back as a false tone.
      for (int k = 1; k * pitch < 3500; ++k) {
        const double h = k * pitch;
        // Each formant is a bell curve around its frequency. For vowel 0 a harmonic at 660 Hz
        // weighs about 0.42, nearly all of it from the 800 Hz formant.
        const double weight = std::exp(-std::pow((h - f[0]) / 150, 2)) + 0.6 * std::exp(-std::pow((h - f[1]) / 250, 2));
        v += (weight + 0.05) / k * std::sin(2 * kPi * h * t * (1 + 0.1 * t));
      }
      out[size_t(start * kRate) + size_t(i)] += 0.35 * env * v;
    }
  }
  return out;
}

Samples Chime() {
  Samples out(size_t(1.5 * kRate), 0.0);
  const double partials[3][2] = {{880, 1.0}, {880 * 2.76, 0.5}, {880 * 5.4, 0.25}};
  for (int i = 0; i < int(out.size()); ++i) {
    const double t = double(i) / kRate;
    // Higher partials die sooner: the decay rate is about 4.3 a second at 880 Hz and 10.1 at 4752
    // Hz.
    for (auto [f, a] : partials) out[size_t(i)] += 0.3 * a * std::exp(-t * 3 * (1 + f / 2000)) * std::sin(2 * kPi * f * t);
  }
  return out;
}

Samples Chirp() {
  Samples out(size_t(0.4 * kRate), 0.0);
  for (int n = 0; n < 2; ++n)
    for (int i = 0; i < int(0.12 * kRate); ++i) {
      const double t = double(i) / kRate;
      // Because f is multiplied by t again in the phase, the pitch heard climbs twice as fast as
      // f, from 2200 to 5200 Hz.
      const double f = 2200 + 1500 * t / 0.12;
      out[size_t(n * 0.18 * kRate) + size_t(i)] += 0.3 * std::sin(kPi * t / 0.12) * std::sin(2 * kPi * f * t);
    }
  return out;
}

bool WriteWave(const std::string& path, const Samples& samples) {
  ByteWriter w;
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  w.Bytes("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, then the samples.
  w.U32(36 + dataBytes);
  w.Bytes("WAVEfmt ", 8);
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(1);  // mono
  w.U32(kRate);
  w.U32(kRate * 2);
  w.U16(2);
  w.U16(16);
  w.Bytes("data", 4);
  w.U32(dataBytes);
  // Clamping comes before the cast, so overlapping notes that add up beyond 1.0 flatten at 32000
  // rather than wrap round.
  for (double s : samples) w.U16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32000))));
  if (WriteFileAtomic(path, w.Data().data(), w.Size())) return true;
  std::fprintf(stderr, "demo_assets: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

bool WriteSounds(const std::string& dir) {
  // The chain stops at the first file that fails; those written before it stay in dir.
  return WriteWave(dir + "/music.wav", Music()) &&
         WriteWave(dir + "/mina01.wav", Voice(330, {0, 3, 1, 4, 0, 2}, 0.16)) &&
         WriteWave(dir + "/mina02.wav", Voice(350, {1, 0, 4, 3}, 0.15)) &&
         WriteWave(dir + "/sora01.wav", Voice(180, {4, 2, 0, 3, 1}, 0.18)) &&
         WriteWave(dir + "/chime.wav", Chime()) && WriteWave(dir + "/chirp.wav", Chirp());
}

}  // namespace tavok::demo
