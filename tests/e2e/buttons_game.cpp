/*
 * Builds the buttons fixture and paints its pictures as flat single-colour packs, so a test can
 * tell what is on screen from one pixel.
 */
#include "tests/e2e/buttons_game.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/graphics_display/pack_builder.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;
using testing::Pack;
using testing::SolidBitmap;

void WritePack(const fs::path& file, const std::vector<std::vector<uint8_t>>& cells) {
  std::vector<uint8_t> bytes = Pack(cells);
  // The temporary stream closes at the end of this statement, so the file is complete before an
  // engine starts.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

Game BuildButtonsGame() {
  Game game = BuildGame("buttons");
  // The caller checks `error`; no pictures are written after a failed build.
  if (!game.error.empty()) return game;
  const fs::path s = game.dir / "Scenario";
  WritePack(s / "bg.mgr", {SolidBitmap(800, 600, kBackground)});
  // Cell order matters: normal first, hover second.
  WritePack(s / "button.mgr", {SolidBitmap(200, 50, kButton), SolidBitmap(200, 50, kButtonHover)});
  WritePack(s / "north.mgr", {SolidBitmap(800, 600, kNorth)});
  WritePack(s / "south.mgr", {SolidBitmap(800, 600, kSouth)});
  WritePack(s / "west.mgr", {SolidBitmap(800, 600, kWest)});
  return game;
}

}  // namespace tavok::e2e
