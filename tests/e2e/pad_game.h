#pragma once
// The game of tests/e2e/fixtures/pad with its pictures: a title of two
// buttons (start at 300,200, quit at 300,300; 200x50, cell 2 lit), then a
// named message, a plain one, a pause and a two-way choice; its in-game
// menu counts its openings in g20.
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {

Game BuildPadGame();

}  // namespace tavok::e2e
