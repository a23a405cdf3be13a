#pragma once
// A virtual game controller inside SDL, plugged, pressed and pulled out by a
// script of timed events (--virtual-pad FILE): the whole controller path of
// the SDL backend runs as with a real pad, without one on the machine.
//   T plug | T unplug | T press NAME | T release NAME | T stick X Y
// T is the tick before whose input poll the event acts; NAME a PadButton
// name (A B X Y LeftShoulder RightShoulder Start DpadUp DpadDown DpadLeft
// DpadRight); X and Y the left stick's axes, -32768..32767.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/keys.h"

namespace tavok {

struct PadEvent {
  enum class Kind { Plug, Unplug, Press, Release, Stick };
  uint32_t tick = 0;
  Kind kind = Kind::Plug;
  PadButton button{};
  int x = 0, y = 0;
};

// Events sorted by tick (stable). On a bad line false with "line N: ..." in *error.
bool ParsePadScript(std::string_view text, std::vector<PadEvent>& out, std::string* error);

class VirtualPad {
 public:
  explicit VirtualPad(std::vector<PadEvent> events) : events_(std::move(events)) {}
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;
  // Acts on the events stamped up to `tick`.
  void Apply(uint32_t tick);

 private:
  void Plug();
  void Unplug();
  std::vector<PadEvent> events_;
  size_t next_ = 0;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace tavok
