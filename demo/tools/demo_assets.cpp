// demo_assets OUTDIR: draws the demo game's pictures (PNG) and synthesises
// its sounds (16-bit PCM WAVE) into OUTDIR; the build packs and converts them.
#include <cstdio>
#include <filesystem>

#include "demo/tools/pictures.h"
#include "demo/tools/sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_assets OUTDIR\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "demo_assets: cannot create %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  if (!tavok::demo::WritePictures(argv[1]) || !tavok::demo::WriteSounds(argv[1])) return 1;
  return 0;
}
