/*
 * Copies out the fixture game, then adds its background and button pictures as solid-colour packs
 * generated in memory.
 */
#include "tests/e2e/pad_game.h"

#include <fstream>
#include <vector>

#include "tests/graphics_display/pack_builder.h"

namespace tavok::e2e {

namespace {

void WritePack(const std::filesystem::path& file, const std::vector<std::vector<uint8_t>>& cells) {
  std::vector<uint8_t> bytes = testing::Pack(cells);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

Game BuildPadGame() {
  Game game = BuildGame("pad");
  // The caller finds the reason in `error`; no picture is written.
  if (!game.error.empty()) return game;
  using testing::SolidBitmap;
  WritePack(game.dir / "Scenario" / "bg.mgr", {SolidBitmap(800, 600, 0xFF102040)});
  // Order matters: the second bitmap is cell 2, the lit look behind the "lay.cell 10, 2" that the
  // window test awaits.
  WritePack(game.dir / "Scenario" / "button.mgr", {SolidBitmap(200, 50, 0xFF505050), SolidBitmap(200, 50, 0xFFFF8000)});
  return game;
}

}  // namespace tavok::e2e
