/*
 * Turns a pad script into a sorted list of events and replays it on a joystick that SDL itself
 * emulates, so the input reaches the program through SDL's own controller calls. ParsePadScript
 * checks the text and orders the events by tick; VirtualPad then keeps a cursor into that list,
 * and Apply moves it forward once the given tick reaches an event. Plugging in attaches and opens
 * the emulated device, unplugging or destruction takes it away, and button and stick events act
 * only in between.
 */
#include "platform/sdl/virtual_pad.h"

#include <algorithm>

#include "common/log.h"
#include "platform/core/timed_lines.h"
#include "platform/sdl/gamepads.h"

namespace tavok {

namespace {

// Returns an empty string for a good line, otherwise the complaint. The line must hold at least
// one word, since w[0] is read unchecked.
std::string ParseLine(const std::vector<std::string_view>& w, PadEvent& e) {
  if (!ParseNumber(w[0], e.tick)) return "tick number expected";
  if (w.size() < 2) return "event name expected after the tick";
  const std::string_view verb = w[1];
  size_t want = 2;
  if (verb == "plug") {
    e.kind = PadEvent::Kind::Plug;
  } else if (verb == "unplug") {
    e.kind = PadEvent::Kind::Unplug;
  } else if (verb == "press" || verb == "release") {
    e.kind = verb == "press" ? PadEvent::Kind::Press : PadEvent::Kind::Release;
    want = 3;
    // The argument is examined only when the word count is right, so a missing name falls through
    // to the count message below.
    if (w.size() == want && !PadButtonFromName(w[2], e.button)) return "unknown pad button \"" + std::string(w[2]) + "\"";
  } else if (verb == "stick") {
    e.kind = PadEvent::Kind::Stick;
    want = 4;
    // The range check keeps the Sint16 casts in Apply from changing the value.
    if (w.size() == want && (!ParseNumber(w[2], e.x) || !ParseNumber(w[3], e.y) || e.x < -32768 || e.x > 32767 ||
                             e.y < -32768 || e.y > 32767))
      return "stick needs X Y in -32768..32767";
  } else {
    return "unknown pad event \"" + std::string(verb) + "\"";
  }
  // Both counts include the tick and the verb: "12 press" has 2 words where 3 are wanted, so the
  // message says that press takes 1 argument.
  if (w.size() != want) return std::string(verb) + " takes " + std::to_string(want - 2) + " argument(s)";
  return {};
}

// The buttons and axes of SDL's standard controller, numbered as SDL numbers
// them, so that the mapping is the identity.
std::string IdentityMapping(SDL_JoystickGUID guid) {
  // A GUID prints as 32 hex digits and a terminator, which fits.
  char text[64];
  SDL_JoystickGetGUIDString(guid, text, sizeof text);
  return std::string(text) +
         ",Tavok virtual pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
         "leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,"
         "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5";
}

// Device indices shift as joysticks come and go while the instance ID stays, so the index is
// looked up when needed. -1 means the device is gone already.
int DeviceIndexOf(SDL_JoystickID instance) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
  return -1;
}

}  // namespace

bool ParsePadScript(std::string_view text, std::vector<PadEvent>& out, std::string* error) {
  out.clear();
  auto parse = [&](const std::vector<std::string_view>& words, int) {
    PadEvent e;
    std::string problem = ParseLine(words, e);
    if (problem.empty()) out.push_back(e);
    return problem;
  };
  if (!ParseTimedLines(text, 4096, parse, error)) return false;
  // Apply stops at the first event in the future and so relies on this order. Stability keeps a
  // press and a release of the same tick in script order.
  std::stable_sort(out.begin(), out.end(), [](const PadEvent& a, const PadEvent& b) { return a.tick < b.tick; });
  return true;
}

VirtualPad::~VirtualPad() { Unplug(); }

// Does nothing when a pad is already in. SDL counts subsystem starts, so each failure after the
// start quits it once, and success leaves that to Unplug.
void VirtualPad::Plug() {
  if (joystick_) return;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    TV_WARN("input", "virtual pad: no joystick subsystem: %s", SDL_GetError());
    return;
  }
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Tavok virtual pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    TV_WARN("input", "virtual pad: cannot attach: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return;
  }
  // Without a mapping SDL would offer the device as a bare joystick only. A refused mapping is
  // logged and the pad is opened all the same.
  if (!SDL_IsGameController(index) && SDL_GameControllerAddMapping(IdentityMapping(SDL_JoystickGetDeviceGUID(index)).c_str()) < 0)
    TV_WARN("input", "virtual pad: mapping refused: %s", SDL_GetError());
  joystick_ = SDL_JoystickOpen(index);
  if (!joystick_) {
    TV_WARN("input", "virtual pad: cannot open: %s", SDL_GetError());
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return;
  }
  TV_INFO("input", "virtual pad plugged in");
}

void VirtualPad::Unplug() {
  if (!joystick_) return;
  // The instance ID comes from the open joystick, so the index has to be found before the close.
  const int index = DeviceIndexOf(SDL_JoystickInstanceID(joystick_));
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  if (index >= 0) SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  TV_INFO("input", "virtual pad pulled out");
}

void VirtualPad::Apply(uint32_t tick) {
  bool changed = false;
  // The cursor never moves back, and skipped ticks are caught up: with events at 3, 5 and 5,
  // Apply(4) runs the first and Apply(5) the other two.
  for (; next_ < events_.size() && events_[next_].tick <= tick; ++next_) {
    const PadEvent& e = events_[next_];
    switch (e.kind) {
      case PadEvent::Kind::Plug: Plug(); break;
      case PadEvent::Kind::Unplug: Unplug(); break;
      case PadEvent::Kind::Press:
      case PadEvent::Kind::Release: {
        const SDL_GameControllerButton b = SdlControllerButton(e.button);
        if (joystick_) SDL_JoystickSetVirtualButton(joystick_, b, e.kind == PadEvent::Kind::Press ? 1 : 0);
        break;
      }
      case PadEvent::Kind::Stick:
        if (joystick_) {
          SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, Sint16(e.x));
          SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, Sint16(e.y));
        }
        break;
    }
    // Also reached when a Plug has just failed. Unplug is exempt because it leaves no pad by
    // design.
    if (!joystick_ && e.kind != PadEvent::Kind::Unplug) TV_WARN("input", "virtual pad: tick %u: no pad plugged in", e.tick);
    changed = true;
  }
  // The new state is read by this tick's poll, not one tick later.
  if (changed && joystick_) SDL_JoystickUpdate();
}

}  // namespace tavok
