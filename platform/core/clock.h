#pragma once
// Millisecond time for frame pacing and the music clock. The real clock reads
// the monotonic system clock; the virtual clock moves only when the engine
// sleeps, so a whole run is fast and gives the same frames every time.
#include <cstdint>
#include <memory>

namespace tavok {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a free-running 32-bit counter (wraps like a tick count).
  virtual uint32_t TimeMs() = 0;
  // Milliseconds for the music clock; the same counter here.
  uint32_t TickCount() { return TimeMs(); }
  // Gives up the processor for about `ms` milliseconds (0: just yield).
  virtual void Sleep(uint32_t ms) = 0;
  virtual bool IsVirtual() const = 0;
};

class RealClock final : public Clock {
 public:
  uint32_t TimeMs() override;
  void Sleep(uint32_t ms) override;
  bool IsVirtual() const override { return false; }
};

// Time stands still except in Sleep (which adds exactly `ms`) and Advance
// (tests use it to stand for work that took time). The pacer's wait loop of
// 1 ms sleeps therefore moves it to exactly the frame's target.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(uint32_t start = 0) : now_(start) {}
  uint32_t TimeMs() override { return now_; }
  void Sleep(uint32_t ms) override { now_ += ms; }
  bool IsVirtual() const override { return true; }
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  uint32_t now_;
};

std::unique_ptr<Clock> MakeClock(bool virtualClock);

}  // namespace tavok
