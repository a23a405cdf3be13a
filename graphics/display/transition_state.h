#pragma once
// The request a scene transition or a screen effect runs from. The running
// flag itself is EngineContext::transitionActive, which the tick and the
// script threads read too.
#include <array>
#include <cstdint>
#include <random>

namespace tavok {

enum TransitionType : int32_t { kTransitionScene = 0, kTransitionEffect = 1 };

struct TransitionRecord {
  int32_t type = kTransitionScene;
  int32_t counter = 0;  // steps done; 0: the set-up has not run yet
  int32_t frames = 0;
  int32_t kind = 0;     // 0..46 for a transition, 0..5 for an effect
  std::array<char, 256> ruleImage{};  // pack of the rule picture (kinds 2 and 46)
  int32_t keepText = 0;               // 0: the message window is hidden meanwhile
  // The live scene is hidden behind the pictures (from the set-up to the end).
  bool sceneHidden = false;
  // Shake offsets and row jitter; any uniform source will do.
  std::minstd_rand random{20261221u};
};

}  // namespace tavok
