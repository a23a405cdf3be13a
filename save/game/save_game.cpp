#include "save/game/save_game.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "archive/file_access.h"
#include "archive/write_folder.h"
#include "common/file_util.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "platform/core/cp932.h"
#include "platform/platform.h"
#include "save/game/save_record.h"
#include "save/game/slot_list.h"
#include "save/game/thumbnail.h"
#include "save/record_file/record_file.h"
#include "save/system_data/system_data_file.h"
#include "script/loader.h"

namespace tavok {
namespace {

constexpr int kReadBackAttempts = 3;

std::span<uint8_t, kSaveRecordSize> Image(EngineContext& ctx) {
  return std::span<uint8_t, kSaveRecordSize>(ctx.saves.saveImage.data(), kSaveRecordSize);
}

// The save time; on the virtual clock it is the clock's, so a scripted run
// writes the same files every time.
int64_t Now(EngineContext& ctx) {
  if (ctx.saves.now) return ctx.saves.now();
  if (ctx.platform && ctx.platform->clock().IsVirtual()) return int64_t(ctx.platform->clock().TimeMs() / 1000);
  return int64_t(std::time(nullptr));
}

// Reads a save into a scratch record and tests it; saveImage changes only
// when the whole file is good.
bool ReadSave(EngineContext& ctx, const std::string& path, std::vector<uint8_t>& record) {
  const RecordRead how = ReadRecordFile(path, kSaveRecordSize, record);
  if (how == RecordRead::kMissing) return false;
  if (how != RecordRead::kComplete) {
    TV_DEBUG("save", "%s: refused (%s)", path.c_str(), how == RecordRead::kShort ? "record cut short" : "unreadable");
    return false;
  }
  std::string why;
  if (!CheckSaveRecord(std::span<const uint8_t, kSaveRecordSize>(record.data(), kSaveRecordSize), why)) {
    TV_DEBUG("save", "%s: refused: %s", path.c_str(), why.c_str());
    return false;
  }
  return true;
}

// The restore begins by emptying the scene and entering game mode, so all
// that can refuse it is tested first: the scene script and the script game
// mode starts must load, and the mode change must be one the engine takes.
bool CanApply(EngineContext& ctx, const std::string& path, const std::vector<uint8_t>& record) {
  if (ctx.saves.applying) {
    // A game script that loads a save would load it again and again.
    TV_WARN("save", "%s: a load while a load is being applied is refused", path.c_str());
    return false;
  }
  if (ctx.modes.forcedAutoMode) {
    TV_WARN("save", "%s: not loaded during forced auto mode, which takes no game mode", path.c_str());
    return false;
  }
  const std::string scene = RecordString(record, save_offset::kSceneScript, save_offset::kFieldName);
  // A variant game enters through its own script; otherwise the saved one runs.
  const std::string game = ctx.ui.variantGame
                               ? std::string(ctx.script.scriptNames[10].data())
                               : RecordString(record, save_offset::kGameScript, save_offset::kFieldName);
  const std::pair<const char*, const std::string*> scripts[] = {{"scene", &scene}, {"game", &game}};
  for (const auto& [role, name] : scripts) {
    std::string why;
    if (!CheckScriptFile(ctx, name->c_str(), &why)) {
      TV_WARN("save", "%s: its %s script \"%s\" cannot be loaded (%s); not loaded", path.c_str(), role,
              name->c_str(), why.c_str());
      return false;
    }
  }
  return true;
}

// A save that cannot be written is told to the player, whose progress is not
// kept, with the file layer's message captioned with the save's game name
// (headless it is a line on stderr and needs no answer).
void TellSaveFailed(EngineContext& ctx, const std::string& fileName) {
  if (!ctx.platform) return;
  const auto& folder = ctx.script.config.saveFolder;
  const std::string name = std::string(folder.data(), strnlen(folder.data(), folder.size())) + "\\" + fileName;
  ctx.platform->ShowMessageBox(cp932::NameForDisplay(name), kMissingFileText);
}

int HookSaveGame(EngineContext& ctx, const char* name) { return SaveGame(ctx, name); }
int HookLoadGame(EngineContext& ctx, const char* name, int apply) { return LoadGame(ctx, name, apply); }
void HookCapture(EngineContext& ctx) { CaptureThumbnail(ctx); }
void HookClearSummary(EngineContext& ctx) { ctx.display.saveSummary.clear(); }
int HookQuickSaveExists(EngineContext& ctx) { return LoadGame(ctx, SlotFileName(kQuickSaveNumber), 0); }
void HookLoadSystemData(EngineContext& ctx) {
  const std::string folder = SaveFolderPath(ctx);
  if (!folder.empty()) LoadSystemData(ctx.systemData, folder);
}

}  // namespace

std::string SlotFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "scene%03d.dat", number);
  return name;
}

std::string SaveFolderPath(EngineContext& ctx) {
  return ResolveWriteFolder("", ctx.script.config.saveFolder.data(), ctx.archives.writeFolders);
}

int SaveGame(EngineContext& ctx, const std::string& fileName) {
  BuildSaveRecord(ctx, Now(ctx), Image(ctx));
  const std::string folder = SaveFolderPath(ctx);
  const std::string path = JoinPath(folder, fileName);
  std::vector<uint8_t> packed;
  if (folder.empty() || !WriteRecordFile(path, ctx.saves.saveImage, &packed)) {
    TV_WARN("save", "%s: the game could not be saved", path.c_str());
    TellSaveFailed(ctx, fileName);
    return 0;
  }
  TV_INFO("save", "saved %s", path.c_str());
  // The record just built is what a read-back would decode: reading the file
  // once and comparing its bytes is enough to know it holds the save.
  for (int i = 0; i < kReadBackAttempts; ++i)
    if (FileHolds(path, packed)) return 1;
  TV_WARN("save", "%s: written but does not read back", path.c_str());
  return 1;
}

int LoadGame(EngineContext& ctx, const std::string& fileName, int apply) {
  const std::string path = JoinPath(SaveFolderPath(ctx), fileName);
  std::vector<uint8_t> record;
  if (!ReadSave(ctx, path, record)) return 0;
  if (apply && !CanApply(ctx, path, record)) return 0;
  ctx.saves.saveImage.swap(record);
  if (apply) {
    TV_INFO("save", "loading %s", path.c_str());
    ctx.saves.applying = 1;
    ApplySaveRecord(ctx, Image(ctx));
    ctx.saves.applying = 0;
  }
  return 1;
}

void AutoSave(EngineContext& ctx) {
  ctx.modes.autoSaveRequest = 0;
  const std::string folder = SaveFolderPath(ctx);
  if (folder.empty()) return;
  // Each move replaces a whole file, so every number holds a complete save
  // at any moment; the quick save's write below syncs the folder for all.
  for (int n = kOldestAutoSaveNumber; n > kQuickSaveNumber; --n) {
    const std::string from = JoinPath(folder, SlotFileName(n - 1));
    if (CopyFileAtomic(from, JoinPath(folder, SlotFileName(n))) || errno == ENOENT) continue;  // a missing source is skipped
    TV_WARN("save", "auto save: cannot move %s on", from.c_str());
  }
  CaptureThumbnail(ctx);
  SaveGame(ctx, SlotFileName(kQuickSaveNumber));
}

void InstallSaveGame(EngineContext& ctx) {
  SaveServices& save = ctx.services.save;
  save.saveGame = &HookSaveGame;
  save.loadGame = &HookLoadGame;
  save.captureThumbnail = &HookCapture;
  save.clearSaveSummary = &HookClearSummary;
  save.drawSlotList = &DrawSlotList;
  save.resetSlotList = &ResetSlotList;
  save.quickSaveExists = &HookQuickSaveExists;
  save.loadSystemData = &HookLoadSystemData;
}

}  // namespace tavok
