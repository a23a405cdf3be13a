/*
 * Builds a small game in memory and runs it from a folder on disk. GoodGame assembles the scripts
 * through the external tool and adds a generated picture and sound; a test then patches those
 * bytes, and RunDamaged writes them out, optionally packs them, runs the engine and returns its
 * exit status and stderr. Everything on disk sits under a folder named after the running test, so
 * Assemble and RunDamaged work only inside a test.
 */
#include "damaged_game.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/nx/image_pack_writer.h"

namespace tavok::damaged {
namespace fs = std::filesystem;

namespace {

const char* kSystem =
    "    cfg.title \"damaged\"\n"
    "    cfg.script 2, \"Scenario\\game.msc\"\n"
    "    mode 2\n"
    "    end\n";
const char* kGame =
    "    scene \"Scenario\\scene1.msc\"\n"
    "    end\n";
const char* kScene =
    ".entry shown 1\n"
    "    lay.load 1, \"Scenario\\pic.mgr\"\n"
    "    lay.visible 1, 1\n"
    "    jump next\n"
    "next:\n"
    "shown:\n"
    "    snd.load 1, \"Scenario\\se.wav\"\n"
    "    snd.play 1, 0\n"
    "    wait 100, 0\n"
    "    assign s1 = 1\n"
    "    end\n";

fs::path TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised tests have slashes in their names (Files/DamagedGame), which would otherwise
  // become nested folders.
  for (char& c : name)
    if (c == '/') c = '_';
  return fs::path(TAVOK_BINARY_DIR) / "damaged" / name;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// 0.1 s of a 440 Hz-ish square wave, 8-bit mono PCM at 11025 Hz.
Bytes Wave() {
  Bytes pcm(1102);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 12) % 2 ? 0xC0 : 0x40;
  Bytes w;
  auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  auto u32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) w.push_back(uint8_t(v >> (8 * k)));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(uint8_t(v));
    w.push_back(uint8_t(v >> 8));
  };
  tag("RIFF");
  // The RIFF size counts all that follows it: 4 + 8 + 16 + 8 + 1102 = 1138, in a file of 1146
  // bytes. This chunk order puts the format size at byte 16 and the data size at 40, where tests
  // patch them.
  u32(uint32_t(4 + 8 + 16 + 8 + pcm.size()));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(11025);
  u32(11025);
  u16(1);
  u16(8);
  tag("data");
  u32(uint32_t(pcm.size()));
  w.insert(w.end(), pcm.begin(), pcm.end());
  return w;
}

}  // namespace

void PutU32(Bytes& b, size_t at, uint32_t v) {
  // at() throws when the field does not fit, so a patch never grows the file.
  for (int k = 0; k < 4; ++k) b.at(at + size_t(k)) = uint8_t(v >> (8 * k));
}
uint32_t GetU32(const Bytes& b, size_t at) {
  return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 | uint32_t(b.at(at + 3)) << 24;
}

Bytes Assemble(const std::string& source) {
  fs::path dir = TestFolder() / "src";
  fs::create_directories(dir);
  // Numbers the sources across the process, so the three scripts of one GoodGame call do not
  // overwrite each other.
  static int serial = 0;
  fs::path in = dir / ("s" + std::to_string(++serial) + ".s"), out = in;
  out.replace_extension(".msc");
  WriteFile(in, Bytes(source.begin(), source.end()));
  std::string command = Quote(e2e::ToolPath()) + " asm -o " + Quote(out) + " " + Quote(in) + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "cannot assemble:\n" << source;
  return ReadFile(out);
}

GameFiles GoodGame(const std::string& scene) {
  GameFiles g;
  g["system.msc"] = Assemble(kSystem);
  g["game.msc"] = Assemble(kGame);
  g["scene1.msc"] = Assemble(scene.empty() ? kScene : scene);
  Bytes pixels(8 * 8 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
  g["pic.mgr"] = nx::BuildImagePack({nx::EncodeBitmapFile(8, 8, 24, pixels.data())});
  g["se.wav"] = Wave();
  return g;
}

Outcome RunDamaged(const GameFiles& game, int frames, bool pack, void (*damageArchive)(Bytes&)) {
  e2e::Game folder;
  folder.dir = TestFolder() / "game";
  fs::remove_all(folder.dir);
  for (const auto& [name, bytes] : game.files) WriteFile(folder.dir / "Scenario" / name, bytes);
  if (pack) {
    fs::path archive = folder.dir / "Scenario.mpk";
    std::string command = Quote(e2e::ToolPath()) + " pack --quiet " + Quote(folder.dir / "Scenario") + " " +
                          Quote(archive) + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // With the loose files gone, the archive is the only source the engine can read the game from.
    fs::remove_all(folder.dir / "Scenario");
    if (damageArchive) {
      Bytes bytes = ReadFile(archive);
      damageArchive(bytes);
      WriteFile(archive, bytes);
    }
  }
  // Resizing comes last because writing a file truncates it first. In a packed game only
  // Scenario.mpk can be named, as the folder no longer exists.
  for (const auto& [name, size] : game.sparseSize) {
    const fs::path path = name == "Scenario.mpk" ? folder.dir / name : folder.dir / "Scenario" / name;
    EXPECT_EQ(::truncate(path.c_str(), off_t(size)), 0) << path;
  }
  e2e::RunOptions options;
  options.maxFrames = frames;
  options.log = "debug";
  e2e::RunResult r = e2e::RunGame(folder, options);
  return {r.exitStatus, r.stderrText};
}

std::string SanitizerReport(const std::string& log) {
  for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "ThreadSanitizer", "runtime error:"}) {
    size_t at = log.find(mark);
    // Keeps up to 200 characters before the mark, 2000 in all: a mark at 500 gives text from 300,
    // one at 50 from the start. The order of the list decides, not which mark comes first in the
    // log.
    if (at != std::string::npos) return log.substr(at > 200 ? at - 200 : 0, 2000);
  }
  return "";
}

}  // namespace tavok::damaged
