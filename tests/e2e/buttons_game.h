#pragma once
// The buttons game of tests/e2e/fixtures/buttons with its pictures: a title
// screen of two buttons (200x50 at 300,200 and 300,300; cell 1 kButton,
// cell 2 kButtonHover) and a scene whose three-way choice shows a picture
// of its own colour for each way.
#include <cstdint>

#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {

inline constexpr uint32_t kBackground = 0xFF102040, kButton = 0xFF505050, kButtonHover = 0xFFFF8000;
inline constexpr uint32_t kNorth = 0xFFC03030, kSouth = 0xFF30A040, kWest = 0xFF3050C0;

Game BuildButtonsGame();

}  // namespace tavok::e2e
