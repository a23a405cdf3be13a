#include "app/frame_pacer.h"

#include "platform/core/clock.h"

namespace tavok {

namespace {

// secondStart + n x period, truncated. The product is formed in double, as an
// extended-precision float unit forms it; the sum stays integral so that a
// large clock value loses no precision (a float sum would round a clock of a
// day's uptime to 8 ms steps).
uint32_t SlotTime(const FramePacer& p, int32_t n) {
  double offset = static_cast<double>(n) * static_cast<double>(p.periodMs);
  return p.secondStart + static_cast<uint32_t>(offset);
}

// Wrap-safe comparisons on the 32-bit millisecond counter.
bool After(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

}  // namespace

void PaceFrame(FramePacer& p, Clock& clock) {
  p.frameCount += 1;
  if (p.firstFrame) {
    p.onTime = 1;
    p.secondStart = clock.TimeMs();
    p.firstFrame = 0;
    return;
  }
  bool late = false;
  if (p.skipLateWait == 1) {
    uint32_t deadline = SlotTime(p, p.frameCount + 1);
    if (After(clock.TimeMs(), deadline)) {
      p.lateCount += 1;
      p.onTime = 0;
      late = true;
    }
  }
  if (!late) {
    uint32_t target = SlotTime(p, p.frameCount);
    while (!After(clock.TimeMs(), target)) clock.Sleep(1);
    p.onTime = 1;
  }
  uint32_t now = clock.TimeMs();
  if (now - p.secondStart >= 1000u) {
    p.secondStart = now;
    p.lastSecondFrames = p.frameCount;
    p.lastSecondLate = p.lateCount;
    p.frameCount = 0;
    p.lateCount = 0;
  }
}

void SetFramePeriod(FramePacer& pacer, int framesPerSecond) {
  pacer.periodMs = framesPerSecond == 16 ? kPeriod16 : kPeriod30;
  pacer.skipLateWait = 1;
}

}  // namespace tavok
