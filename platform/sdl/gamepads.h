#pragma once
// The game controllers of the SDL backend: every pad SDL's controller
// database knows is opened when it is plugged in (or found at start-up) and
// closed when it is pulled out; their buttons and left sticks read together.
#include <SDL.h>

#include <vector>

#include "platform/core/keys.h"

namespace tavok {

// SDL's button for ours (the same standard layout).
SDL_GameControllerButton SdlControllerButton(PadButton button);

class Gamepads {
 public:
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Opens or closes a pad on SDL's hot-plug events; other events are ignored.
  void HandleEvent(const SDL_Event& e);
  bool ButtonDown(PadButton button) const;
  // The left stick of the pad deflected furthest, each axis -1..1.
  void Stick(float& x, float& y) const;
  int Count() const { return int(open_.size()); }
  // Closes every pad and the subsystem (before SDL_Quit).
  void Shutdown();

 private:
  void Open(int deviceIndex);
  void Close(SDL_JoystickID instance);
  bool ready_ = false;
  std::vector<SDL_GameController*> open_;
};

}  // namespace tavok
