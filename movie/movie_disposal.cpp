#include "movie/movie_disposal.h"

#include <system_error>

#include "common/log.h"

namespace tavok {

MovieDisposal::~MovieDisposal() { Wait(); }

void MovieDisposal::Wait() {
  if (thread_.joinable()) thread_.join();
}

void MovieDisposal::Dispose(std::unique_ptr<video::MoviePlayer> player) {
  if (!player) return;
  player->StopSound();
  Wait();
  // The thread owns the player from here; should no thread start, the
  // player goes here as before.
  auto* raw = player.release();
  try {
    thread_ = std::thread([raw] { delete raw; });
  } catch (const std::system_error& e) {
    TV_DEBUG("movie", "no thread to close the player on (%s); closed on the engine thread", e.what());
    delete raw;
  }
}

}  // namespace tavok
