/*
 * Runs a movie in scene layer 0 while the script that asked for it waits. PlayMovie opens the
 * player and switches the game into movie mode; each StepMovie then hands the player the elapsed
 * time, repaints when the frame serial has changed and, once the movie has run out or been clicked
 * away, closes it and puts the menu back. PrepareMovieRepaint serves a repaint by copying the
 * newest frame into the layer. They share ctx.movie, where a null player means that no movie is
 * open, be it closed, ended or never playable.
 */
#include "movie/movie_playback.h"

#include <cstring>
#include <string>

#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/display_hooks.h"
#include "graphics/display/display_setup.h"
#include "graphics/display/layer_store.h"
#include "movie/movie_file_input.h"
#include "platform/platform.h"
#include "script/script_thread.h"
#include "sound/channels.h"

namespace tavok {
namespace {

constexpr NxRect kScreenRect{0, 0, 800, 600};

// The seven words after the menu handle, in their order.
std::array<int32_t*, kSavedMenuWords> MenuWords(MenuState& m) {
  // The pointers lead into the live menu state, so one list serves both to save the flags and to
  // write them back. Word i pairs with savedMenuState[i] in both loops, and kSavedMenuWords must
  // match the number of pointers, or the loops would meet a null one.
  return {&m.fullScreen, &m.loadEnabled, &m.saveEnabled, &m.jumpEnabled,
          &m.command1006Enabled, &m.titleEnabled, &m.settingsEnabled};
}

void RefreshMenu(EngineContext& ctx) {
  ctx.services.app.refreshMenu(ctx);
}

// Unsigned subtraction keeps the elapsed time right across a wrap at 2^32: started at 4294967000
// and read at 704, it gives 1000 ms.
uint32_t MovieTime(EngineContext& ctx) { return ctx.platform->clock().TimeMs() - ctx.movie.startedAt; }

// Layer 0 becomes a blank 800x600 surface in the main group.
void MakeMovieLayer(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  if (!d.filterSprite) return;
  auto surface = std::make_unique<CNxSurface>(32);
  if (!surface->Create(800, 600)) {
    TV_WARN("movie", "cannot make the 800x600 surface of layer 1");
    return;
  }
  LayerSlot& slot = d.layers[0];
  slot.group = 1;
  slot.sprite = MakeSprite<CNxExtendSprite>(d.filterSprite);
  slot.sprite->SetZ(0);
  slot.sprite->SetSmoothing(d.smoothing != 0);
  // The sprite gets the raw pointer while the local still owns the surface; the move below changes
  // the owner, not the address.
  slot.sprite->SetSurface(surface.get(), &kScreenRect);
  slot.surface = std::move(surface);
  slot.sourceRect = kScreenRect;
  slot.visible = 1;
  slot.opacity = slot.scaleX = slot.scaleY = 1.0;
  slot.cell = 1;
}

void EndMovie(EngineContext& ctx) {
  CloseMovie(ctx);
  auto words = MenuWords(ctx.ui.menuState);
  // The flags go back before RefreshMenu, so that the menu is refreshed from the restored values.
  for (int i = 0; i < kSavedMenuWords; ++i) *words[size_t(i)] = ctx.movie.savedMenuState[size_t(i)];
  ctx.modes.moviePlaying = 0;
  RefreshMenu(ctx);
  ctx.input.leftDown = 0;
}

}  // namespace

// The old player goes first, then the layers, and the new surface must exist before the options
// read its size. On a failure the scene is already emptied and no player is set.
void OpenMovie(EngineContext& ctx, const char* name) {
  MovieState& m = ctx.movie;
  CloseMovie(ctx);
  UnloadAllLayers(ctx);
  MakeMovieLayer(ctx);
  if (ctx.display.filterSprite) ctx.display.filterSprite->InvalidateContents();
  ShowOverlayGroup(ctx, 0, 0);
  m.drawToggle = 1;
  m.name = name;
  m.paintedSerial = 0;
  // Taken before the file is opened, so the time spent opening counts as movie time.
  m.startedAt = ctx.platform ? ctx.platform->clock().TimeMs() : 0;

  auto input = OpenMovieFile(name, &ctx.archives);
  if (!input) {
    TV_WARN("movie", "\"%s\": not found; the movie counts as ended", name);
    return;
  }
  video::MovieOptions options;
  options.sound = ctx.soundSystem.device.get();
  options.callerClock = ctx.platform && ctx.platform->clock().IsVirtual();
  // The decoder's side stretches each frame to layer 0's size ahead of its
  // time, so a repaint only copies it.
  if (const CNxSurface* surface = ctx.display.layers[0].surface.get(); surface && surface->HasPixels()) {
    options.showWidth = surface->GetWidth();
    options.showHeight = surface->GetHeight();
  }
  std::string why;
  m.player = video::MoviePlayer::Open(std::move(input), options, why);
  if (!m.player) {
    TV_WARN("movie", "\"%s\": cannot be played (%s); the movie counts as ended", name, why.c_str());
    return;
  }
  m.announced = false;  // said with its tick by the tick's first movie step
}

// More than a query: equal positions mean the end, and the player is then closed, so a second call
// returns at the first check.
bool IsMoviePlaying(EngineContext& ctx) {
  MovieState& m = ctx.movie;
  if (!m.player) return false;
  int64_t current = 0, stop = 0;
  m.player->GetPositions(current, stop);
  if (current != stop) return true;
  TV_DEBUG("movie", "tick %u: \"%s\" ended at %lld ms", m.tick, m.name.c_str(), (long long)stop);
  CloseMovie(ctx);
  return false;
}

void CloseMovie(EngineContext& ctx) {
  MovieState& m = ctx.movie;
  if (!m.player) return;
  // Handing the player over leaves its destruction to the disposal's thread instead of this one.
  m.disposal.Dispose(std::move(m.player));
}

void PlayMovie(EngineContext& ctx, ScriptThread& t, const char* name, int skippable) {
  if (ctx.modes.jumpToUnread) {
    if (skippable) {
      TV_DEBUG("movie", "\"%s\" passed over by the jump to unread text", name);
      // Returns before anything is changed: the thread is not held and the scene stays as it was.
      return;
    }
    ctx.modes.jumpToUnread = 0;  // an unskippable movie ends the jump and plays
  }
  FadeOutMusic(ctx, 0);
  OpenMovie(ctx, name);
  ctx.modes.movieSkippable = skippable;
  // Set even when the open failed; the next StepMovie then finds no player and undoes all this
  // through EndMovie.
  ctx.modes.moviePlaying = 1;
  t.waiting = 1;
  MenuState& menu = ctx.ui.menuState;
  auto words = MenuWords(menu);
  // Must come before the clearing below, or zeros would be restored. fullScreen and titleEnabled
  // are saved too but not turned off.
  for (int i = 0; i < kSavedMenuWords; ++i) ctx.movie.savedMenuState[size_t(i)] = *words[size_t(i)];
  menu.loadEnabled = menu.saveEnabled = menu.jumpEnabled = menu.command1006Enabled = menu.settingsEnabled = 0;
  RefreshMenu(ctx);
  ctx.input.leftDown = 0;
  ctx.modes.resumeSkipAfterScene = ctx.modes.skipMode && !ctx.modes.ctrlSkip && ctx.systemData.skipAfterChoice ? 1 : 0;
}

int PrepareMovieRepaint(EngineContext& ctx) {
  MovieState& m = ctx.movie;
  if (!m.player) return -1;
  if (!ctx.display.smoothing) {
    // OpenMovie sets the toggle to 1, so the first repaint flips it to 0 and draws, the second
    // flips it to 1 and returns 0.
    m.drawToggle ^= 1;
    if (m.drawToggle) return 0;
  }
  CNxSurface* surface = ctx.display.layers[0].surface.get();
  if (!surface || !surface->HasPixels()) return 1;
  int64_t frameMs = 0;
  if (!m.player->ShowLatestFrame(surface->GetRow(0), surface->GetPitch(), surface->GetWidth(), surface->GetHeight(),
                                 &frameMs)) {
    // Serial 0 means no frame has been decoded yet, which is normal at the start and not worth a
    // line.
    if (m.player->FrameSerial() != 0)
      TV_DEBUG("movie", "\"%s\": no frame made for a %dx%d layer", m.name.c_str(), surface->GetWidth(),
               surface->GetHeight());
    return 1;
  }
  TV_DEBUG("movie", "tick %u at %u ms shows the frame of %lld ms", m.tick, MovieTime(ctx),
           (long long)frameMs);
  return 1;
}

bool StepMovie(EngineContext& ctx, uint32_t tick) {
  MovieState& m = ctx.movie;
  m.tick = tick;
  bool repainted = false;
  if (m.player && !m.announced) {
    m.announced = true;
    TV_INFO("movie", "tick %u: \"%s\" opened, %dx%d", tick, m.name.c_str(), m.player->Width(), m.player->Height());
  }
  if (m.player) {
    m.player->Advance(MovieTime(ctx));
    const uint64_t serial = m.player->FrameSerial();
    // Several frames decoded since the last step still cause a single repaint, with the newest.
    if (serial != m.paintedSerial) {
      m.paintedSerial = serial;
      PaintWindow(ctx);
      repainted = true;
    }
  }
  // Checked after the repaint because it may close the player, and without one the last frame
  // could no longer be copied into the layer.
  const bool playing = IsMoviePlaying(ctx);
  if (!playing || (ctx.modes.movieSkippable && ctx.input.leftDown)) {
    if (playing) TV_INFO("movie", "tick %u: \"%s\" skipped by a click", m.tick, m.name.c_str());
    EndMovie(ctx);
  }
  return repainted;
}

}  // namespace tavok
