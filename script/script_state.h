#pragma once
// Script VM state: threads T0-T10, the start-up thread, parallel slots, scene
// variables, exported entries, script names, music wake-ups, the group table
// and what the configuration commands store.
#include <array>
#include <cstdint>

#include "script/character_table.h"
#include "script/command_groups.h"
#include "script/config_state.h"
#include "script/script_file_reader.h"
#include "script/script_thread.h"

namespace tavok {

struct TurnBudget;

inline constexpr int kThreadCount = 11;      // T0..T10
inline constexpr int kSceneThread = 7;       // T7
inline constexpr int kLibraryThread = 8;     // T8
inline constexpr int kSlotCount = 8;         // parallel slots 1..8
inline constexpr int kLayerCount = 310;      // layers 1..310
inline constexpr int kSceneVarCount = 1101;  // scene variables 1..1101
inline constexpr int kScriptNameCount = 12;
inline constexpr int kMusicWakeupCount = 50;
inline constexpr int kFlowSubops = 256;

// Entry points exported by loaded scripts, by entry id - 1.
struct GlobalEntries {
  std::array<ScriptThread*, kLabelCount> entryThread{};
  std::array<uint32_t, kLabelCount> entryOffset{};
};

struct ParallelSlot {
  int32_t active = 0;
  int32_t loop = 0;        // restart at startOffset when the thread ends
  int32_t stepAlways = 0;  // one turn per frame even while skipping
  int32_t entry = 0;       // exported entry index (id - 1) it started from
  ScriptThread thread;
  uint32_t startOffset = 0;
  std::array<int32_t, kLayerCount> layerMarks{};  // layers 1..310 at index n-1
};

struct MusicWakeup {
  int32_t active = 0;
  ScriptThread* thread = nullptr;
  int32_t time = 0;  // tenths of a second of music play time
  uint32_t offset = 0;
};

struct ScriptState {
  ScriptState();
  // groupRows points into the state itself (the flow commands).
  ScriptState(const ScriptState&) = delete;
  ScriptState& operator=(const ScriptState&) = delete;

  std::array<ScriptThread, kThreadCount> threads;
  ScriptThread startupThread;
  std::array<ParallelSlot, kSlotCount> parallelSlots;  // slot k at index k-1
  std::array<int32_t, kSceneVarCount> sceneVars{};     // number n at index n-1
  GlobalEntries globalEntries;
  std::array<ScriptName, kScriptNameCount> scriptNames{};
  std::array<MusicWakeup, kMusicWakeupCount> musicWakeups{};

  GroupHandlerTable groupHandlers;
  CommandRowGroupTable groupRows{};  // the dispatcher's shortcut past groupHandlers
  std::array<FlowCommand, kFlowSubops> flowCommands;

  // The budget of the script turn running now; a turn nested in it (a mode
  // script a command runs) draws from it. Null between turns.
  TurnBudget* activeBudget = nullptr;
  // Null reads through the file layer (loose file, then the archive set).
  ScriptFileReader fileReader = nullptr;

  CharacterTable characters;  // shared with the sound commands' voice levels
  ScriptConfig config;

  // Flow-command state (save screens and mode 8).
  std::array<char, 64> pendingSaveName{};  // save: awaiting overwrite confirmation
  int32_t slotPage = 0;                    // save: page of the slot screens
  int32_t rightClickLabel = 0;             // mode 8: label T9 starts at
  int32_t forcedAutoCharSpeed = 0, forcedAutoLineSpeed = 0;

  // Text state the VM reads before the text subsystem exists (move there).
  int32_t backlogMode = 0;           // backlog shown inside the message window
  int32_t backlogClosePending = 0;
  int32_t currentMessageUnread = 0;
};

// Thread T0..T10.
inline ScriptThread& Thread(ScriptState& s, int n) { return s.threads[size_t(n)]; }

}  // namespace tavok
