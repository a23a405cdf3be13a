#include "movie/movie_commands.h"

#include "engine/engine_context.h"
#include "movie/movie_playback.h"

namespace tavok {
namespace {

int Playing(EngineContext& ctx) { return IsMoviePlaying(ctx) ? 1 : 0; }

}  // namespace

void InstallMovie(EngineContext& ctx) {
  ctx.ui.modeHooks.isMoviePlaying = &Playing;
  ctx.ui.modeHooks.closeMovie = &CloseMovie;
  ctx.display.paintMovie = &PrepareMovieRepaint;
  ctx.display.playMovie = &PlayMovie;
}

}  // namespace tavok
