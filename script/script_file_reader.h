#pragma once
// How an engine reads a script file by its game path; tests install their own.
#include <cstdint>
#include <vector>

namespace tavok {

struct EngineContext;

using ScriptFileReader = int (*)(EngineContext&, const char* name, std::vector<uint8_t>& out);

}  // namespace tavok
