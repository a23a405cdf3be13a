// Random bytes as a compiled script: the loader's header and tables, then a
// bounded run of the loaded code in a real (headless) engine with every
// command group installed as the application installs them, so each command
// handler meets random operands and strings of any length.
//
// Input: byte 0 chooses how the code runs, the rest is the script file.
//   bits 0-1  the thread that runs it after start-up: the scene thread in game
//             mode, the title thread, the system-menu thread or a parallel slot
//   bit 2     skip mode on (turns run back to back within a frame)
//   bit 3     the code also runs first as the system script, as start-up does
//   bits 4-7  which frames get a click (scripted input), so click waits end
// The run is bounded by a command budget per input (random jumps loop easily),
// by turns of the start-up thread and by frames of the main loop.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "app/subsystem_wiring.h"
#include "app/window_proc.h"
#include "archive/file_access.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "platform/headless/headless_platform.h"
#include "script/dispatcher.h"
#include "script/loader.h"
#include "script/parallel_slots.h"
#include "sound/channels.h"

namespace {

using namespace tavok;

constexpr uint32_t kMaxInput = 64 * 1024;
constexpr int kCommandBudget = 20000;
constexpr int kStartupTurns = 64;
constexpr uint32_t kFrames = 12;

int g_budget = 0;
GroupHandlerTable g_real{};

// Every group goes through here: past the budget the thread stops, as a
// failed command stops it. The configuration command that makes folders on
// disk is let through: the fuzzer runs in a scratch folder.
int Budgeted(EngineContext& ctx, ScriptThread& t, int slot, int group) {
  if (--g_budget < 0) {
    t.running = 0;
    return 0;
  }
  return g_real[size_t(group)](ctx, t, slot);
}
template <int G>
int Group(EngineContext& ctx, ScriptThread& t, int slot) {
  return Budgeted(ctx, t, slot, G);
}
constexpr GroupHandler kWrapped[kGroupCount] = {&Group<0>, &Group<1>, &Group<2>, &Group<3>,
                                                &Group<4>, &Group<5>, &Group<6>};

// A scratch game folder holding a copy of the demo game as this build made it
// (pictures, sounds, gaiji), so the names the seeds use load real files.
void PrepareFolder() {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tavok-fuzz-vm-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  fs::current_path(pattern);
  std::error_code ec;
  const fs::path demo = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";
  if (fs::is_directory(demo, ec)) fs::copy(demo, ".", fs::copy_options::recursive, ec);
  fs::create_directory("Scenario", ec);
  log::ApplyEnvironment();  // TAVOK_LOG=debug shows what each input did
}

std::vector<ScriptedEvent> Clicks(uint8_t pattern) {
  std::vector<ScriptedEvent> events;
  for (uint32_t tick = 2; tick < kFrames; tick += 2) {
    if (!(pattern >> (tick % 4) & 1)) continue;
    for (bool down : {true, false}) {
      ScriptedEvent e;
      e.tick = tick + (down ? 0 : 1);
      e.kind = ScriptedEvent::Kind::Button;
      e.button = MouseButton::Left;
      e.down = down;
      events.push_back(e);
    }
  }
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (PrepareFolder(), true);
  (void)ready;
  if (size < 1 || size > kMaxInput) return 0;
  const uint8_t how = data[0];
  const std::span<const uint8_t> file(data + 1, size - 1);

  auto platform = std::make_unique<HeadlessPlatform>(std::make_unique<VirtualClock>(), Clicks(how >> 4));
  auto ctx = std::make_unique<EngineContext>();
  AppState app;  // the shell's state: the main loop counts its ticks there
  ctx->app = &app;
  ctx->platform = platform.get();
  InstallSubsystems(*ctx);
  EngineContext& c = *ctx;
  platform->SetWindowProc([&c](const WindowEvent& e) { HandleWindowEvent(c, e); });
  if (!platform->CreateMainWindow() || !SetupDisplay(c) || !OpenSoundSystem(c)) std::abort();
  for (int g = 0; g < kGroupCount; ++g) {
    g_real[size_t(g)] = c.script.groupHandlers[size_t(g)];
    if (g_real[size_t(g)]) c.script.groupHandlers[size_t(g)] = kWrapped[g];
  }
  g_budget = kCommandBudget;

  ScriptState& s = c.script;
  if (how & 8) {
    // Start-up: the system script runs until it stops (bounded in turns).
    if (LoadScriptFromMemory(c, file, s.startupThread)) {
      for (int turn = 0; turn < kStartupTurns && s.startupThread.running; ++turn)
        RunThread(c, s.startupThread, 0);
      UnloadScript(s.globalEntries, s.startupThread);
    }
  }
  g_budget = kCommandBudget;
  bool loaded = false;
  switch (how & 3) {
    case 0:
      loaded = LoadScriptFromMemory(c, file, Thread(s, kSceneThread));
      c.modes.engineState = kModeGame;
      break;
    case 1:
      loaded = LoadScriptFromMemory(c, file, Thread(s, 1));
      c.modes.engineState = kModeTitle;
      break;
    case 2:
      loaded = LoadScriptFromMemory(c, file, Thread(s, 3));
      c.modes.engineState = kModeSystemMenu;
      c.modes.returnState = kModeGame;
      break;
    default: {
      // Parallel slot 1 started from the code's start, beside a scene.
      loaded = LoadScriptFromMemory(c, file, Thread(s, kLibraryThread));
      ParallelSlot& slot = s.parallelSlots[0];
      if (loaded) {
        slot.thread = Thread(s, kLibraryThread);
        slot.thread.traceName = "slot 1";
        slot.active = 1;
        slot.loop = 1;
      }
      c.modes.engineState = kModeGame;
      break;
    }
  }
  c.modes.skipMode = (how & 4) ? 1 : 0;
  if (loaded) {
    LoopOptions loop;
    loop.maxFrames = kFrames;
    RunMainLoop(c, loop);
  }
  StopEngine(c);
  ctx.reset();
  platform.reset();
  return 0;
}
