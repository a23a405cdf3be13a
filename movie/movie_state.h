#pragma once
// Movie playback state: the open player (the "renderer" of a playing movie),
// the menu flags a movie saves, and what presenting needs between repaints.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "movie/movie_disposal.h"
#include "platform/video/movie_decoder.h"

namespace tavok {

inline constexpr int kSavedMenuWords = 7;  // fullScreen .. settingsEnabled

struct MovieState {
  std::unique_ptr<video::MoviePlayer> player;  // exists exactly while a movie is open
  std::string name;
  uint32_t startedAt = 0;     // platform clock when it opened
  uint64_t paintedSerial = 0;  // the decoder's frame count at the last repaint
  int32_t drawToggle = 0;     // every second repaint draws while smoothing is off
  uint32_t tick = 0;          // the tick of the last movie step, for the debug log
  bool announced = false;     // the open movie has been logged with its tick
  std::array<int32_t, kSavedMenuWords> savedMenuState{};
  // Closed players, destroyed on a thread of their own (waited for when the
  // state goes, before the player above).
  MovieDisposal disposal;
};

}  // namespace tavok
