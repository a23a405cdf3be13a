#pragma once
// The movie command (group 3, sub-command 3) and the movie's services to the
// rest of the engine.
namespace tavok {

struct EngineContext;
struct ScriptThread;

// Reads the command's operands (file name of at most 67 bytes, skippable
// byte; the sub-command byte is already consumed) and plays the movie.
// 0 when the command is cut off.
int RunMovieCommand(EngineContext& ctx, ScriptThread& t);

// The mode changes' IsMoviePlaying / CloseMovie and the display's repaint.
// Until the other sub-commands of group 3 are built, also a group 3 handler
// that plays movies and stops the thread on the others.
void InstallMovie(EngineContext& ctx);

}  // namespace tavok
