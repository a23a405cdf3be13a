#include "script/command_cost.h"

namespace tavok {
namespace {

// Group 0: scene (8), slot save and load (16-20), autosave (50).
bool HeavyFlow(uint8_t s) { return s == 8 || (s >= 16 && s <= 20) || s == 50; }
// Group 1: a mode script loaded and run (1), folder (21), extra archive (23),
// wallpaper (25), font chooser (29), event sound (31).
bool HeavyConfig(uint8_t s) { return s == 1 || s == 21 || s == 23 || s == 25 || s == 29 || s == 31; }
// Group 2: picture load (0), layer text (18), mask (20), draw into a layer (22).
bool HeavyLayer(uint8_t s) { return s == 0 || s == 18 || s == 20 || s == 22; }
// Group 3: transition with its rule picture (0), movie (3).
bool HeavyTransition(uint8_t s) { return s == 0 || s == 3; }
// Group 5: a message shown (0) rasterises its text.
bool HeavyMessage(uint8_t s) { return s == 0; }
// Group 6: music (0), effect load (4) and start (5), voices played (7, 8),
// test sounds (11, 12).
bool HeavySound(uint8_t s) { return s == 0 || s == 4 || s == 5 || s == 7 || s == 8 || s == 11 || s == 12; }

}  // namespace

uint32_t CommandCost(uint8_t group, uint8_t subop) {
  bool heavy = false;
  switch (group) {
    case 0: heavy = HeavyFlow(subop); break;
    case 1: heavy = HeavyConfig(subop); break;
    case 2: heavy = HeavyLayer(subop); break;
    case 3: heavy = HeavyTransition(subop); break;
    case 5: heavy = HeavyMessage(subop); break;
    case 6: heavy = HeavySound(subop); break;
    default: break;
  }
  return heavy ? kHeavyCommandCost : 1;
}

}  // namespace tavok
