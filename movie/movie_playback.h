#pragma once
// Playing a movie inside the scene: it takes over scene layer 0 (an 800x600
// surface the frames are stretched into) and holds the script that started
// it until it ends or a permitted click cuts it short. The last frame stays
// in layer 0 afterwards.
#include <cstdint>

namespace tavok {

struct EngineContext;
struct ScriptThread;

// Empties every scene layer, gives layer 0 a fresh 800x600 surface and
// starts the player on `name` (read through the file layer). A file that
// cannot be played leaves no player, so the movie counts as ended at the
// first check; the debug log says why.
void OpenMovie(EngineContext& ctx, const char* name);
// False without a player; a player whose positions say it has ended is
// closed first.
bool IsMoviePlaying(EngineContext& ctx);
// Stops and forgets the player; layer 0 keeps its surface.
void CloseMovie(EngineContext& ctx);

// The play-movie command once its operands are read: the jump-to-unread
// rules, the music stopped at once, the menu flags saved and turned off, the
// thread held.
void PlayMovie(EngineContext& ctx, ScriptThread& t, const char* name, int skippable);

// A repaint while a player exists: -1 none (the display paints as usual),
// 0 this repaint shows nothing new (every second one while smoothing is
// off), 1 the latest frame is in layer 0 and the screen is to be refreshed.
int PrepareMovieRepaint(EngineContext& ctx);

// The tick's movie step while a movie plays: moves the player's clock,
// repaints when a new frame arrived (true then), and ends the movie when it
// has run out or a click skips it. `tick` numbers the debug log's lines.
bool StepMovie(EngineContext& ctx, uint32_t tick);

}  // namespace tavok
