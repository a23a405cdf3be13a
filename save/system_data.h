#pragma once
// Everything stored in system.dat: settings, global variables, read flags.

namespace tavok {

struct SystemData {};

}  // namespace tavok
