#pragma once
// An engine context in a scratch game folder whose Scenario holds a game
// script and a scene script, with the save subsystem installed and a fixed
// save time. Saves go to <game>/save.
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/engine_context.h"
#include "save/game/save_game.h"
#include "ui/mode/mode_change.h"
#include "script/loader.h"
#include "tests/save/lzf_file.h"
#include "tests/save/scratch_game.h"
#include "tests/script/script_builder.h"

namespace tavok::test {

inline constexpr int64_t kFixedSaveTime = 1700000000;  // 2023-11-14 22:13:20 UTC
inline constexpr uint32_t kSceneEntryId = 5;

class SaveFixture {
 public:
  explicit SaveFixture(const std::string& name) : game_(name), ctx_(std::make_unique<EngineContext>()) {
    std::filesystem::create_directories(game_.game() / "Scenario");
    ScriptBuilder gameScript;
    gameScript.End();
    WriteBytes((game_.game() / "Scenario" / "game.msc").string(), gameScript.File());
    // The scene: a few waits, an entry a parallel slot can start at.
    ScriptBuilder scene;
    scene.Label(1).Wait(1000).Wait(1000);
    sceneEntryOffset_ = scene.Here();
    scene.Entry(kSceneEntryId).Wait(100).Jump(1);
    WriteBytes((game_.game() / "Scenario" / "s1.msc").string(), scene.File());
    EngineContext& c = *ctx_;
    InstallModeChanges(c);
    InstallSaveGame(c);
    c.saves.now = [] { return kFixedSaveTime; };
    Name(c.script.config.saveFolder, "save");
    Name(c.script.scriptNames[2], "Scenario\\game.msc");
  }

  EngineContext& ctx() { return *ctx_; }
  EngineContext* operator->() { return ctx_.get(); }
  const ScratchGame& game() const { return game_; }
  std::filesystem::path SaveFile(const std::string& name) const { return game_.game() / "save" / name; }
  uint32_t sceneEntryOffset() const { return sceneEntryOffset_; }

  // The scene script running in T7, as the game script would leave it.
  bool StartScene() {
    Name(ctx_->script.scriptNames[kSceneThread], "Scenario\\s1.msc");
    return LoadScript(*ctx_, "Scenario\\s1.msc", ctx_->script.threads[kSceneThread]) != 0;
  }

  template <size_t N>
  static void Name(std::array<char, N>& out, const char* text) {
    out.fill(0);
    std::memcpy(out.data(), text, std::strlen(text));
  }

 private:
  ScratchGame game_;
  std::unique_ptr<EngineContext> ctx_;
  uint32_t sceneEntryOffset_ = 0;
};

}  // namespace tavok::test
