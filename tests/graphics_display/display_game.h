#pragma once
// Display fixtures' pictures: every PNG of a built game's Scenario folder
// becomes a one-cell image pack of the same name (tavok-tool img).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {

// Empty on success, else the picture that could not be packed.
inline std::string PackPictures(const std::filesystem::path& scenario) {
  for (const auto& e : std::filesystem::directory_iterator(scenario)) {
    if (e.path().extension() != ".png") continue;
    std::filesystem::path pack = e.path();
    pack.replace_extension(".mgr");
    std::string command = "'" + ToolPath().string() + "' img -o '" + pack.string() + "' '" + e.path().string() + "'";
    if (std::system(command.c_str()) != 0) return "tavok-tool img failed on " + e.path().string();
  }
  return "";
}

}  // namespace tavok::e2e
