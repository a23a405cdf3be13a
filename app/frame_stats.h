#pragma once
// Per-tick timing of a run for --frame-stats: how long each tick worked (its
// frame wait left out), summed up at the end for game makers profiling their
// own scenes.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tavok {

class FrameStats {
 public:
  // One tick's work in milliseconds; late when it took longer than the frame
  // period (the frame could not have been on time).
  void Add(double workMs, double periodMs);
  size_t Ticks() const { return workMs_.size(); }
  uint32_t Late() const { return late_; }
  // The q-quantile (0..1) of the tick times by the nearest-rank rule; 0 without ticks.
  double Quantile(double q) const;
  // "frame stats: 120 ticks, 3 late (over 16.7 ms); tick time p50 1.20 ms, p99 4.50 ms, max 6.10 ms"
  std::string Summary(double periodMs) const;
  // "slow ticks over 3.00 ms: 1 (48.10), 61 (7.20)": every tick (numbered
  // from 1) that worked longer than thresholdMs, for finding what makes the
  // p99 (TAVOK_SLOW_TICKS_MS asks for it beside --frame-stats).
  std::string SlowTicks(double thresholdMs) const;

 private:
  std::vector<double> workMs_;
  uint32_t late_ = 0;
};

// "frame stats: first frame at tick 1, 14.20 ms after start": when the run
// first presented a frame, timed from the start of the program's own code.
std::string FirstFrameLine(uint32_t tick, double msAfterStart);

// Milliseconds since an arbitrary start, on the steady clock (real time even
// with the virtual clock: this measures the machine, not the game).
inline double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace tavok
