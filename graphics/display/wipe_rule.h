#pragma once
// The rule pictures the procedural wipes draw for themselves: 255 where the
// old picture still shows, 0 where the new one already shows through.
#include <cstdint>

namespace tavok {

class CNxSurface;

// Kinds 3..18 at t (0 < t <= 1): the whole 800x600 rule is set to 255 and the
// kind's bands are cleared to 0. Returns false for any other kind or a rule
// surface that is not an 8-bit 800x600 one.
bool DrawWipeRule(CNxSurface& rule, int32_t kind, double t);

// Kinds 19 and 20: a vertical (19) or horizontal (20) ramp that runs the
// other way in every other column (19) or row (20).
bool DrawInterleavedRule(CNxSurface& rule, int32_t kind);

}  // namespace tavok
