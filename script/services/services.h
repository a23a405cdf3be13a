#pragma once
// The one way a lower layer calls a higher one: a record of functions per
// providing subsystem. Every member starts as that subsystem's documented
// fallback (what the engine does while the subsystem is not built), so the
// record is complete from construction and no call site tests for null. The
// provider overwrites its record from its Install… function, which
// app/subsystem_wiring.cpp calls once; CheckServicesComplete runs at
// start-up and refuses a record where a member was cleared.
#include <string>

#include "script/services/app_services.h"
#include "script/services/display_services.h"
#include "script/services/event_hook_services.h"
#include "script/services/mode_services.h"
#include "script/services/movie_services.h"
#include "script/services/save_services.h"
#include "script/services/sound_services.h"
#include "script/services/text_services.h"

namespace tavok {

struct Services {
  DisplayServices display;
  SoundServices sound;
  TextServices text;
  ModeServices modes;
  AppServices app;
  SaveServices save;
  EventHookServices eventHooks;
  MovieServices movie;
};

// "display.paintWindow"-style name of the first member that is null; empty
// when every member is set.
std::string MissingService(const Services& services);

}  // namespace tavok
