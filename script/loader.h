#pragma once
// Loading compiled scripts (".msc") into threads and exporting their entries.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "script/script_file_reader.h"

namespace tavok {

struct EngineContext;
struct ScriptThread;
struct GlobalEntries;

// Loads a file by its game path (e.g. "Scenario\\system.msc") into a thread and
// starts it at offset 0; nonzero on success. Failure leaves the thread cleared.
int LoadScript(EngineContext& ctx, const char* name, ScriptThread& thread);
// The same; on failure `why` says what was wrong ("not found", the system's
// reason, "header cut off (5 bytes)").
int LoadScript(EngineContext& ctx, const char* name, ScriptThread& thread, std::string* why);

// Tests the file as LoadScript would take it without loading it: no thread,
// entry or state changes. Nonzero when it reads and its header and tables
// are sound; otherwise `why` says what is wrong.
int CheckScriptFile(EngineContext& ctx, const char* name, std::string* why);

// The same for a file already in memory (tests, tools, saved games).
int LoadScriptFromMemory(EngineContext& ctx, std::span<const uint8_t> file, ScriptThread& thread);

// Removes the thread's exported entries and drops its code buffer; the rest of
// the record stays as it is.
void UnloadScript(GlobalEntries& entries, ScriptThread& thread);

// How this engine reads script files by their game path. The default (null)
// reads through the file layer (loose file, then the archive set); tests
// install their own.
void SetScriptFileReader(EngineContext& ctx, ScriptFileReader reader);

}  // namespace tavok
