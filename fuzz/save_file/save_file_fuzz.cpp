// Damaged save files: the first byte chooses how the rest becomes a file.
//   0: the bytes are the file itself (LZF as it comes);
//   1: the bytes are patches (3-byte offset, 1 byte value) to a good record,
//      which is then packed, so the record's own checks and the restore see
//      every field broken in turn.
// Bits 1 and 2 of the first byte make the record's scene or game script the
// game's damaged one (a file that is there but does not load).
// A file the load refuses must leave the running game exactly as it was; an
// accepted one must restore without crashing.
#include <lzf.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/log.h"
#include "engine/engine_context.h"
#include "save/game/save_game.h"
#include "ui/mode/mode_change.h"
#include "save/game/save_record.h"
#include "script/loader.h"

namespace {

using namespace tavok;

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// A minimal compiled script: empty label and entry tables, then `code`.
std::vector<uint8_t> Script(std::vector<uint8_t> code) {
  std::vector<uint8_t> f = {0, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  f.insert(f.end(), code.begin(), code.end());
  return f;
}

struct World {
  std::unique_ptr<EngineContext> ctx;
  std::vector<uint8_t> goodRecord;
};

void Prepare(EngineContext& ctx) {
  InstallModeChanges(ctx);
  InstallSaveGame(ctx);
  std::memcpy(ctx.script.config.saveFolder.data(), "save", 5);
  std::memcpy(ctx.script.scriptNames[2].data(), "Scenario\\game.msc", 18);
  std::memcpy(ctx.script.scriptNames[kSceneThread].data(), "Scenario\\scene.msc", 19);
  LoadScript(ctx, "Scenario\\scene.msc", ctx.script.threads[kSceneThread]);
  ctx.script.sceneVars[0] = 1234;
}

World& TheWorld() {
  static World w = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavok-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::filesystem::current_path(pattern);
    log::ApplyEnvironment();
    std::filesystem::create_directories("Scenario");
    const std::vector<uint8_t> game = Script({0, 6});                     // end
    const std::vector<uint8_t> scene = Script({0, 5, 0, 100, 0, 0, 0, 0, 0, 6});  // wait 100, end
    const std::vector<uint8_t> broken(scene.begin(), scene.begin() + 7);        // header cut off
    WriteFile("Scenario/game.msc", game.data(), game.size());
    WriteFile("Scenario/scene.msc", scene.data(), scene.size());
    WriteFile("Scenario/broken.msc", broken.data(), broken.size());
    World world;
    world.ctx = std::make_unique<EngineContext>();
    Prepare(*world.ctx);
    if (!SaveGame(*world.ctx, "good.dat")) std::abort();
    world.goodRecord = world.ctx->saves.saveImage;
    return world;
  }();
  return w;
}

// What a refused load must not touch.
struct Snapshot {
  std::vector<uint8_t> image;
  int32_t var, state, running;
  uint32_t cursor;
  const void* sceneCode;
  std::string sceneName, gameName;
  explicit Snapshot(const EngineContext& c)
      : image(c.saves.saveImage), var(c.script.sceneVars[0]), state(c.modes.engineState),
        running(c.script.threads[kSceneThread].running), cursor(c.script.threads[kSceneThread].cursor),
        sceneCode(c.script.threads[kSceneThread].code.get()), sceneName(c.script.scriptNames[kSceneThread].data()),
        gameName(c.script.scriptNames[2].data()) {}
  bool Same(const EngineContext& c) const {
    const ScriptThread& t7 = c.script.threads[kSceneThread];
    return image == c.saves.saveImage && var == c.script.sceneVars[0] && state == c.modes.engineState &&
           running == t7.running && cursor == t7.cursor && sceneCode == t7.code.get() &&
           sceneName == c.script.scriptNames[kSceneThread].data() && gameName == c.script.scriptNames[2].data();
  }
};

void NameScript(std::vector<uint8_t>& record, size_t offset) {
  std::memset(&record[offset], 0, save_offset::kFieldName);
  std::memcpy(&record[offset], "Scenario\\broken.msc", 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  if (size < 1) return 0;
  std::vector<uint8_t> file;
  if (data[0] & 1) {
    std::vector<uint8_t> record = w.goodRecord;
    if (data[0] & 2) NameScript(record, save_offset::kSceneScript);
    if (data[0] & 4) NameScript(record, save_offset::kGameScript);
    for (size_t i = 1; i + 4 <= size; i += 4) {
      const size_t offset = (size_t(data[i]) | size_t(data[i + 1]) << 8 | size_t(data[i + 2]) << 16) % record.size();
      record[offset] = data[i + 3];
    }
    file.resize(record.size());
    file.resize(lzf_compress(record.data(), unsigned(record.size()), file.data(), unsigned(file.size())));
  } else {
    file.assign(data + 1, data + size);
  }
  WriteFile("save/fuzz.dat", file.data(), file.size());
  EngineContext& ctx = *w.ctx;
  const Snapshot before(ctx);
  if (!LoadGame(ctx, "fuzz.dat", 0) && !before.Same(ctx)) std::abort();
  const Snapshot tested(ctx);
  if (!LoadGame(ctx, "fuzz.dat", 1)) {
    if (!tested.Same(ctx)) std::abort();
    return 0;
  }
  // Accepted and applied: start the next input from the prepared state.
  ctx.saves.saveImage = w.goodRecord;
  Prepare(ctx);
  return 0;
}
