/*
 * Gives PollInput its two uses of a controller: buttons that count as held keys, and a stick that
 * pushes the pointer. PadHoldsKey keeps no state, so press edges stay with the caller.
 * SteerPointerByPad sends each axis through PastDeadZone and PointerSpeed, adds the D-pad, and
 * moves the pointer by speed times elapsed time.
 */
#include "ui/input/pad_input.h"

#include <cmath>

#include "platform/platform.h"

namespace tavok {

namespace {

constexpr float kDeadZone = 0.25f;          // a resting stick drifts below this
constexpr float kFullSpeed = 600.0f;        // picture pixels a second at full deflection
constexpr float kDpadDeflection = 0.6f;     // the D-pad steers at a steady, middling speed

}  // namespace

bool PadHoldsKey(const Platform& p, Key key, bool dpadSelects) {
  auto pad = [&](PadButton b) { return p.IsPadButtonDown(b); };
  switch (key) {
    case Key::Return: return pad(PadButton::A);
    case Key::A: return pad(PadButton::Y);
    case Key::C: return pad(PadButton::Start);
    case Key::PageUp: return pad(PadButton::LeftShoulder);
    case Key::PageDown: return pad(PadButton::RightShoulder);
    case Key::Up: return dpadSelects && pad(PadButton::DpadUp);
    case Key::Down: return dpadSelects && pad(PadButton::DpadDown);
    case Key::Left: return dpadSelects && pad(PadButton::DpadLeft);
    case Key::Right: return dpadSelects && pad(PadButton::DpadRight);
    default: return false;
  }
}

float PastDeadZone(float axis) {
  const float magnitude = std::fabs(axis);
  if (magnitude <= kDeadZone) return 0.0f;
  // Subtracting the dead zone first avoids a jump at its edge: 0.25 gives 0, 0.625 gives 0.5, and
  // 1 or more gives 1.
  const float scaled = std::fmin((magnitude - kDeadZone) / (1.0f - kDeadZone), 1.0f);
  return axis < 0 ? -scaled : scaled;
}

// Squares the deflection but keeps its sign: 0.5 gives 150 pixels a second, -0.5 gives -150.
float PointerSpeed(float deflection) { return kFullSpeed * deflection * std::fabs(deflection); }

void SteerPointerByPad(Platform& p, bool dpadSelects, uint32_t elapsedMs) {
  float sx = 0, sy = 0;
  p.GetPadStick(sx, sy);
  float vx = PointerSpeed(PastDeadZone(sx)), vy = PointerSpeed(PastDeadZone(sy));
  if (!dpadSelects) {
    // The D-pad adds 600 * 0.6 * 0.6 = 216 pixels a second to the stick's speed; opposite
    // directions cancel.
    const float dpad = PointerSpeed(kDpadDeflection);
    if (p.IsPadButtonDown(PadButton::DpadLeft)) vx -= dpad;
    if (p.IsPadButtonDown(PadButton::DpadRight)) vx += dpad;
    if (p.IsPadButtonDown(PadButton::DpadUp)) vy -= dpad;
    if (p.IsPadButtonDown(PadButton::DpadDown)) vy += dpad;
  }
  if (vx == 0 && vy == 0) return;
  const float seconds = float(elapsedMs) / 1000.0f;
  p.MovePointerBy(vx * seconds, vy * seconds);
}

}  // namespace tavok
