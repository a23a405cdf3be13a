#pragma once
// A closed movie player still holds its decoder and stretch threads, the
// codec contexts and some twenty megabytes of frame buffers; freeing them
// (mostly unmapping pages) took 5-7 ms of the tick in which the movie ended.
// The player's sound leaves the device on the engine thread, where the null
// device hears it; the rest goes on a thread of its own. Nothing the engine
// computes depends on when that is done.
#include <memory>
#include <thread>

#include "platform/video/movie_decoder.h"

namespace tavok {

class MovieDisposal {
 public:
  MovieDisposal() = default;
  ~MovieDisposal();  // waits for the last player to go
  MovieDisposal(const MovieDisposal&) = delete;
  MovieDisposal& operator=(const MovieDisposal&) = delete;

  // Stops the player's sound now and destroys the player on a thread (after
  // the one before it, whose thread is joined first). Null does nothing.
  void Dispose(std::unique_ptr<video::MoviePlayer> player);
  // Waits until every player handed over is gone.
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace tavok
