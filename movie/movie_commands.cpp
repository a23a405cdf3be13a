/*
 * Fills the engine's movie service table with the playback functions, so that other code can reach
 * them through ctx.services.movie.
 */
#include "movie/movie_commands.h"

#include "engine/engine_context.h"
#include "movie/movie_playback.h"

namespace tavok {
namespace {

int Play(EngineContext& ctx, ScriptThread& t, const char* name, int skippable) {
  PlayMovie(ctx, t, name, skippable);
  // The result is 1 however the playback went.
  return 1;
}

}  // namespace

void InstallMovie(EngineContext& ctx) {
  MovieServices& movie = ctx.services.movie;
  movie.isMoviePlaying = [](EngineContext& c) { return IsMoviePlaying(c); };
  movie.closeMovie = &CloseMovie;
  movie.paintMovie = &PrepareMovieRepaint;
  movie.playMovie = &Play;
}

}  // namespace tavok
