// The window backend as a module of its own: runs without a window never map
// SDL or the display and sound-server libraries, and the program finds its
// module only beside itself or in ../lib/tavok/, failing start-up with the
// path and the loader's reason when the module is missing or broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tavok_process.h"

namespace tavok::test {
namespace {

namespace fs = std::filesystem;

const char* const kWindowLibraries[] = {"libtavok-window.so", "libSDL2", "libX11", "libwayland", "libpulse"};

struct WindowModuleTest : ::testing::Test {
  TempDir game, lockDir;
  void SetUp() override {
    ASSERT_EQ(Assemble("    cfg.title \"TavokTest\"\n    end\n", game / "Scenario/system.msc"), "");
  }
  // `tavok args...` with the loader naming every library it maps (LD_DEBUG).
  ProcessResult RunListingLibraries(const std::string& program, const std::vector<std::string>& args,
                                    std::vector<std::string> env) {
    env.insert(env.end(), {"TAVOK_LOCK_DIR=" + lockDir.path, "-TAVOK_LOG", "LD_DEBUG=files"});
    return RunProgram(program, args, env);
  }
};

TEST_F(WindowModuleTest, RunsWithoutAWindowMapNoWindowLibraries) {
  const std::vector<std::vector<std::string>> runs = {
      {"--version"},
      {"--help"},
      {"--headless", "--virtual-clock", "--game", game.path, "--max-frames", "3"},
  };
  for (const auto& args : runs) {
    ProcessResult r = RunListingLibraries(TavokPath(), args, {});
    ASSERT_EQ(r.status, 0) << args[0];
    ASSERT_NE(r.err.find("libc.so.6"), std::string::npos) << "LD_DEBUG listed nothing: " << r.err.substr(0, 400);
    for (const char* lib : kWindowLibraries) EXPECT_EQ(r.err.find(lib), std::string::npos) << args[0] << " maps " << lib;
  }
  // A window run maps them, with the module (the display named is not there,
  // so the run ends once SDL has tried it).
  ProcessResult window = RunListingLibraries(TavokPath(), {"--game", game.path}, {"DISPLAY=:9987", "-WAYLAND_DISPLAY"});
  EXPECT_EQ(window.status, 2);
  for (const char* lib : kWindowLibraries) {
    if (std::string(lib) != "libpulse") EXPECT_NE(window.err.find(lib), std::string::npos) << lib;
  }
}

// Hard links keep the program's own path (what it finds its module by)
// without copying it; a copy where they cannot be made.
void PlaceFile(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  std::error_code error;
  fs::create_hard_link(from, to, error);
  if (error) fs::copy_file(from, to);
}

TEST_F(WindowModuleTest, TheModuleIsFoundBesideOrBelowTheProgramOnly) {
  const fs::path built = fs::path(TavokPath()).parent_path() / "libtavok-window.so";
  ASSERT_TRUE(fs::exists(built)) << built;
  struct Case {
    const char* what;
    const char* module;  // where the module is put, below the folder of bin/tavok
    bool broken;         // a file that is no shared library
    const char* says;
  };
  const Case cases[] = {
      // Found and loaded: SDL then fails on the display named.
      {"beside the program (the build tree)", "bin/libtavok-window.so", false, "cannot open the display"},
      {"installed", "lib/tavok/libtavok-window.so", false, "cannot open the display"},
      // Never from the current folder or LD_LIBRARY_PATH.
      {"in the current folder only", "work/libtavok-window.so", false,
       "the window module libtavok-window.so is missing (looked for "},
      {"broken", "bin/libtavok-window.so", true, "cannot load the window module "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    const fs::path program = fs::path(root.path) / "bin/tavok";
    PlaceFile(TavokPath(), program);
    const fs::path module = fs::path(root.path) / c.module;
    fs::create_directories(module.parent_path());
    if (c.broken) WriteText(module.string(), "not a library\n");
    else PlaceFile(built, module);
    const std::string work = root / "work";
    fs::create_directories(work);
    ProcessResult r = RunProgram(program.string(), {"--game", game.path},
                                 {"TAVOK_LOCK_DIR=" + lockDir.path, "-TAVOK_LOG", "DISPLAY=:9987", "-WAYLAND_DISPLAY",
                                  "LD_LIBRARY_PATH=" + work},
                                 work);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.ErrLines(), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (c.broken) EXPECT_NE(r.err.find(module.string() + ": "), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tavok::test
