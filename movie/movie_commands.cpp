#include "movie/movie_commands.h"

#include <array>

#include "common/log.h"
#include "engine/engine_context.h"
#include "movie/movie_playback.h"
#include "script/command_groups.h"
#include "script/operands.h"

namespace tavok {
namespace {

constexpr size_t kMovieNameBytes = 67;

int Playing(EngineContext& ctx) { return IsMoviePlaying(ctx) ? 1 : 0; }

int RunGroup3(EngineContext& ctx, ScriptThread& t, int) {
  const uint8_t sub = ReadByte(t);
  if (sub == 3) return RunMovieCommand(ctx, t);
  TV_WARN("movie", "%s at %06x: group 3 sub-command %u not built yet", t.traceName, t.cursor - 2, sub);
  return 0;
}

}  // namespace

int RunMovieCommand(EngineContext& ctx, ScriptThread& t) {
  std::array<char, kMovieNameBytes + 1> name{};
  ReadString(name, t);
  const int skippable = ReadByte(t);
  if (t.Overran()) return 0;
  PlayMovie(ctx, t, name.data(), skippable != 0);
  return 1;
}

void InstallMovie(EngineContext& ctx) {
  ctx.ui.modeHooks.isMoviePlaying = &Playing;
  ctx.ui.modeHooks.closeMovie = &CloseMovie;
  ctx.display.paintMovie = &PrepareMovieRepaint;
  if (!ctx.script.groupHandlers[3]) InstallGroupHandler(ctx, 3, &RunGroup3);
}

}  // namespace tavok
