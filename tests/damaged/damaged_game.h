#pragma once
// A small good game held in memory (scripts, one picture, one sound), written
// to a folder and run by the real engine after a test damaged one of its files.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace tavok::damaged {

using Bytes = std::vector<uint8_t>;

// Game paths below Scenario/ ("system.msc", "pic.mgr", ...) to their bytes.
struct GameFiles {
  std::map<std::string, Bytes> files;
  // Files grown to this many bytes after writing, sparse (holes read as
  // zeros and take no disk): "Scenario.mpk" names the packed archive.
  std::map<std::string, uint64_t> sparseSize;
  Bytes& operator[](const std::string& name) { return files[name]; }
};

// The good game: the system script enters game mode, the game script loads
// scene1, which shows the picture, plays the sound, waits and ends.
// `scene` replaces the scene's source when given.
GameFiles GoodGame(const std::string& scene = "");

// Assembles a source with tavok-tool; fails the current test on error.
Bytes Assemble(const std::string& source);

struct Outcome {
  int exitStatus = -1;
  std::string log;  // the engine's stderr (debug log)
};

// Writes the files into a fresh game folder (packed into Scenario.mpk when
// `pack`), applies `damageArchive` to the archive bytes, and runs the engine
// headless on the virtual clock for at most `frames` ticks.
Outcome RunDamaged(const GameFiles& game, int frames, bool pack = false,
                   void (*damageArchive)(Bytes&) = nullptr);

// A sanitizer report in the log, or empty.
std::string SanitizerReport(const std::string& log);

// Byte patches.
void PutU32(Bytes& b, size_t at, uint32_t v);
uint32_t GetU32(const Bytes& b, size_t at);

}  // namespace tavok::damaged
