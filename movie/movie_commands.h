#pragma once
// The movie's services to the rest of the engine, installed at start-up:
// the play-movie command (group 3, sub-command 3, whose operands the display
// reads), the display's repaint while a movie plays, and the mode changes'
// IsMoviePlaying / CloseMovie.
namespace tavok {

struct EngineContext;

void InstallMovie(EngineContext& ctx);

}  // namespace tavok
