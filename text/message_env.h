#pragma once
// What the typewriter and the window read of the rest of the engine in one
// frame: settings and mode flags. The engine gathers it from its context
// (message_engine.cpp); tests fill it directly.
#include <cstdint>
#include <string>

namespace tavok {

struct ScriptThread;

struct MessageEnv {
  int32_t engineState = 2;       // the typewriter runs in modes 2 and 4
  int32_t framesPerSecond = 30;
  int32_t textSpeed = 0;         // setting 0..10: steps a character fades over
  int32_t autoCharSpeed = 0;     // setting: the same in auto mode
  int32_t forcedAutoCharSpeed = 0;
  int32_t skipMode = 0, autoMode = 0, forcedAutoMode = 0;
  int32_t screenEffect = 0;      // setting: 1 = speed (16 fps, more steps per frame)
  int32_t backlogShown = 0;      // the backlog is shown in the message window
  int32_t backlogColours = 0;    // an old message shown again: the backlog colour pairs
  int32_t newestShownAgain = 0;  // leaving that backlog: the waiting message's links are live
  int32_t voicePlaying = 0;      // the message's voice still plays
  int32_t readColours = 0;       // a new message already read: drawn in the read colours
  int32_t windowTransparency = 0;  // setting, percent
  std::string fontFace;          // setting, Shift-JIS
  int32_t dropShadow = 0;        // setting
  const ScriptThread* sceneThread = nullptr;  // copied into each text link typed
};

}  // namespace tavok
