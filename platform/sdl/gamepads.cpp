/*
 * Keeps the list of open game controllers in step with SDL's hot-plug events and answers polls
 * over all of them. The owner must pass SDL events to HandleEvent, or no pad is ever opened. If
 * the subsystem did not start, the list stays empty and polls report nothing pressed and a centred
 * stick.
 */
#include "platform/sdl/gamepads.h"

#include <algorithm>
#include <cmath>

#include "common/log.h"

namespace tavok {

SDL_GameControllerButton SdlControllerButton(PadButton b) {
  switch (b) {
    case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
    case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
    case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
    case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
    case PadButton::DpadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DpadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::DpadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DpadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    case PadButton::Count: break;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

namespace {

SDL_JoystickID InstanceOf(SDL_GameController* c) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)); }

float Axis(SDL_GameController* c, SDL_GameControllerAxis axis) {
  // SDL's axes run from -32768 to 32767, so full left or up would give slightly less than -1
  // without the clamp.
  return std::max(-1.0f, float(SDL_GameControllerGetAxis(c, axis)) / 32767.0f);
}

}  // namespace

Gamepads::Gamepads() {
  // Pads are an extra: without the subsystem the keyboard and mouse still play.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    TV_WARN("input", "game controllers unavailable: %s", SDL_GetError());
    return;
  }
  ready_ = true;  // pads already plugged in arrive as "added" events
}

Gamepads::~Gamepads() { Shutdown(); }

// May be called again, as the destructor does: the list is then empty and ready_ false. Pads are
// closed before the subsystem that owns them.
void Gamepads::Shutdown() {
  for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
  open_.clear();
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  ready_ = false;
}

void Gamepads::HandleEvent(const SDL_Event& e) {
  if (!ready_) return;
  // The two events number pads differently: "added" carries a device index, "removed" an instance
  // id.
  if (e.type == SDL_CONTROLLERDEVICEADDED) Open(e.cdevice.which);
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) Close(e.cdevice.which);
}

void Gamepads::Open(int deviceIndex) {
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A second entry for the same pad would outlive its removal, since Close erases just one.
  for (SDL_GameController* c : open_)
    if (InstanceOf(c) == instance) return;  // found at start-up and announced again
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    TV_WARN("input", "game controller %d cannot be opened: %s", deviceIndex, SDL_GetError());
    return;
  }
  open_.push_back(c);
  const char* name = SDL_GameControllerName(c);
  TV_INFO("input", "game controller connected: %s", name ? name : "(no name)");
}

void Gamepads::Close(SDL_JoystickID instance) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* c) { return InstanceOf(c) == instance; });
  // A pad that could not be opened is not in the list, so its removal ends here.
  if (it == open_.end()) return;
  // The name is read before closing, while the controller that holds it still exists.
  const char* name = SDL_GameControllerName(*it);
  TV_INFO("input", "game controller disconnected: %s", name ? name : "(no name)");
  SDL_GameControllerClose(*it);
  open_.erase(it);
}

bool Gamepads::ButtonDown(PadButton button) const {
  const SDL_GameControllerButton b = SdlControllerButton(button);
  for (SDL_GameController* c : open_)
    if (SDL_GameControllerGetButton(c, b)) return true;
  return false;
}

void Gamepads::Stick(float& x, float& y) const {
  x = y = 0;
  float best = 0;
  for (SDL_GameController* c : open_) {
    const float cx = Axis(c, SDL_CONTROLLER_AXIS_LEFTX), cy = Axis(c, SDL_CONTROLLER_AXIS_LEFTY);
    const float length = std::hypot(cx, cy);
    // Both axes come from one pad, never mixed: of (0.3, 0.4) and (-0.6, 0), lengths 0.5 and 0.6,
    // the second wins. On a tie the pad opened earlier stays.
    if (length > best) {
      best = length;
      x = cx;
      y = cy;
    }
  }
}

}  // namespace tavok
