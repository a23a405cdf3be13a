#pragma once
// The two banks of script variables: bank 1 the scene's (1..1101, kept with
// the script state and saved with a game), bank 2 the global ones (1..1100,
// kept in system.dat).
#include <array>
#include <cstdint>

#include "save/system_data.h"
#include "script/script_state.h"

namespace tavok {

struct VariableBanks {
  std::array<int32_t, kSceneVarCount>& scene;
  std::array<int32_t, kGlobalVarCount>& global;

  // The variable `number` of `bank`; nullptr for any other bank or number.
  int32_t* Find(int bank, int32_t number) const {
    if (bank == 1 && number >= 1 && number <= kSceneVarCount) return &scene[size_t(number - 1)];
    if (bank == 2 && number >= 1 && number <= kGlobalVarCount) return &global[size_t(number - 1)];
    return nullptr;
  }
};

}  // namespace tavok
