#pragma once
// Save files "scene%03d.dat" in the save folder: 0..99 the ten pages of ten
// slots, 100 the quick save, 101..110 the older quick and auto saves.
#include <string>

namespace tavok {

struct EngineContext;

// "scene%03d.dat".
std::string SlotFileName(int number);

// The host folder saves and system.dat are written into and read from
// (created when missing; see archive/write_folder.h). Empty when none.
std::string SaveFolderPath(EngineContext& ctx);

// Builds the record and writes it; 1 on success, 0 when the file cannot be
// written (the previous file, if any, is kept).
int SaveGame(EngineContext& ctx, const std::string& fileName);

// Reads the file into saveImage after testing it; with apply the story is
// restored from it. 0 for a missing, damaged or foreign file, which leaves
// saveImage and the running game as they were.
int LoadGame(EngineContext& ctx, const std::string& fileName, int apply);

// Shifts saves 100..109 to 101..110 (whole files, each replaced atomically),
// captures the thumbnail and writes the quick save 100.
void AutoSave(EngineContext& ctx);

// Installs the save services the VM, the mode changes and the start-up call.
void InstallSaveGame(EngineContext& ctx);

}  // namespace tavok
