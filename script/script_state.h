#pragma once
// Script VM state: threads T0-T10, parallel slots, scene variables, entries, script names.

namespace tavok {

struct ScriptState {};

}  // namespace tavok
