// A save (thumbnail captured from the screen, record built, packed and
// written through a flushed temporary file) and a load (read, unpacked,
// tested and the story restored) of a scene with 30 loaded layers, beside
// their two costs that are not ours: liblzf packing the record and the
// flushed, renamed write of the packed bytes. Target: each under 10 ms.
#include <benchmark/benchmark.h>
#include <lzf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "common/file_util.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/display/layer_update.h"
#include "save/game/save_game.h"
#include "ui/mode/mode_change.h"
#include "save/game/thumbnail.h"
#include "script/loader.h"
#include "tests/graphics_display/pack_builder.h"
#include "tests/graphics_sprite/fake_window.h"

namespace tavok {
namespace {

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

std::vector<uint8_t> Script(std::vector<uint8_t> code) {
  std::vector<uint8_t> f = {0, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  f.insert(f.end(), code.begin(), code.end());
  return f;
}

// A game folder beside the build (a real disk, as a player's would be) with
// a scene of 30 layers on the screen.
struct Scene {
  Scene() {
    dir = std::filesystem::absolute("tavok-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scenario");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    WriteFile("Scenario/game.msc", Script({0, 6}));
    WriteFile("Scenario/scene.msc", Script({0, 5, 0, 100, 0, 0, 0, 0, 0, 6}));
    std::vector<uint8_t> bg = testing::SolidBitmap(800, 600, 0xFF336699);
    for (size_t i = 54; i < bg.size(); ++i) bg[i] = uint8_t((i * 7 / 5 + (i / 2400) * 3) & 0xFF);
    WriteFile("Scenario/bg.mgr", testing::Pack({bg}));
    WriteFile("Scenario/chara.mgr", testing::Pack({testing::SolidBitmap(200, 400, 0x80FF8040, 32)}));
    ctx = std::make_unique<EngineContext>();
    SetupDisplayOn(*ctx, &window);
    InstallModeChanges(*ctx);
    InstallSaveGame(*ctx);
    std::memcpy(ctx->script.config.saveFolder.data(), "save", 5);
    std::memcpy(ctx->script.scriptNames[2].data(), "Scenario\\game.msc", 18);
    std::memcpy(ctx->script.scriptNames[kSceneThread].data(), "Scenario\\scene.msc", 19);
    LoadScript(*ctx, "Scenario\\scene.msc", ctx->script.threads[kSceneThread]);
    for (int i = 0; i < 30; ++i) {
      LayerSlot& s = ctx->display.layers[size_t(i)];
      s.group = 1;
      SetLayerName(s.name, i == 0 ? "Scenario\\bg.mgr" : "Scenario\\chara.mgr", i == 0 ? 15 : 18);
      s.reloadPending = 1;
      s.x = (i * 53) % 700;
      s.y = (i * 31) % 500;
      s.positionSet = 1;
    }
    UpdateLayers(*ctx);
    PresentFrame(*ctx);
  }
  ~Scene() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }
  testing::FakeWindow window;
  std::unique_ptr<EngineContext> ctx;
  std::filesystem::path dir, previous;
};

void BM_SaveWithThumbnail(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    CaptureThumbnail(*scene.ctx);
    if (!SaveGame(*scene.ctx, "scene000.dat")) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_SaveWithThumbnail)->Unit(benchmark::kMillisecond);

void BM_LoadAndRestore(benchmark::State& state) {
  Scene scene;
  CaptureThumbnail(*scene.ctx);
  SaveGame(*scene.ctx, "scene000.dat");
  for (auto _ : state) {
    if (!LoadGame(*scene.ctx, "scene000.dat", 1)) state.SkipWithError("the load failed");
    UpdateLayers(*scene.ctx);  // the restored layers reload their pictures
  }
}
BENCHMARK(BM_LoadAndRestore)->Unit(benchmark::kMillisecond);

// The two parts of a save: the thumbnail (the screen rendered and reduced)
// and the rest.
void BM_ThumbnailOnly(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) CaptureThumbnail(*scene.ctx);
}
BENCHMARK(BM_ThumbnailOnly)->Unit(benchmark::kMillisecond);

void BM_SaveWithoutThumbnail(benchmark::State& state) {
  Scene scene;
  CaptureThumbnail(*scene.ctx);
  for (auto _ : state)
    if (!SaveGame(*scene.ctx, "scene000.dat")) state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveWithoutThumbnail)->Unit(benchmark::kMillisecond);

// An automatic save with all eleven quick and automatic files present: ten
// moved on by one number, the thumbnail taken and the new quick save written.
void BM_AutoSaveWithFullRotation(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 11; ++i) AutoSave(*scene.ctx);
  for (auto _ : state) AutoSave(*scene.ctx);
}
BENCHMARK(BM_AutoSaveWithFullRotation)->Unit(benchmark::kMillisecond);

// Anchors: liblzf on the whole record, and the flushed write alone.
void BM_AnchorLzfPackOfTheRecord(benchmark::State& state) {
  Scene scene;
  CaptureThumbnail(*scene.ctx);
  SaveGame(*scene.ctx, "scene000.dat");
  const std::vector<uint8_t> record = scene.ctx->saves.saveImage;
  std::vector<uint8_t> out(record.size());
  for (auto _ : state) {
    unsigned n = lzf_compress(record.data(), unsigned(record.size()), out.data(), unsigned(out.size()));
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(record.size()));
}
BENCHMARK(BM_AnchorLzfPackOfTheRecord)->Unit(benchmark::kMillisecond);

// The engine's own write of the packed bytes (WriteFileAtomic).
bool EngineWrite(const std::vector<uint8_t>& bytes) { return WriteFileAtomic("save/anchor.dat", bytes.data(), bytes.size()); }

// The textbook crash-safe write, for comparison: temporary file, fsync,
// rename, fsync of the folder, every time.
bool TextbookWrite(const std::vector<uint8_t>& bytes) {
  int fd = ::open("save/textbook.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename("save/textbook.tmp", "save/textbook.dat") != 0) return false;
  const int dir = ::open("save", O_RDONLY | O_DIRECTORY);
  if (dir < 0) return false;
  const bool synced = ::fsync(dir) == 0;
  ::close(dir);
  return synced;
}

// And the floor: the same bytes written over the file, never flushed.
bool UnflushedWrite(const std::vector<uint8_t>& bytes) {
  int fd = ::open("save/unflushed.dat", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  ::close(fd);
  return ok;
}

template <bool (*Write)(const std::vector<uint8_t>&)>
void BM_AnchorWrite(benchmark::State& state) {
  Scene scene;
  CaptureThumbnail(*scene.ctx);
  SaveGame(*scene.ctx, "scene000.dat");
  std::vector<uint8_t> packed;
  ReadWholeFile("save/scene000.dat", packed);
  for (auto _ : state)
    if (!Write(packed)) state.SkipWithError("write failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(packed.size()));
}
BENCHMARK(BM_AnchorWrite<EngineWrite>)->Name("BM_AnchorFlushedWriteOfThePackedBytes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorWrite<TextbookWrite>)->Name("BM_AnchorTextbookSafeWrite")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorWrite<UnflushedWrite>)->Name("BM_AnchorUnflushedWrite")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavok
