#pragma once
// Loading FFmpeg (five libraries and some ninety they bring, bound at once)
// takes tens of milliseconds, which a game whose first picture is a movie
// would otherwise wait for at its first movie. When the game folder holds
// movie files, a thread of its own opens the libraries while the engine
// starts; the first movie's open then waits only for what is left
// (video::VideoLibraries() serialises the two). Nothing the engine computes
// depends on when the load ends, so runs on the virtual clock stay the same.
#include <string>
#include <thread>

namespace tavok {

// True when the folder tree holds a file named like a movie (by its
// extension), loose or inside one of its ".mpk" archives. It reads folder
// listings and archive indexes only, and stops after a bounded number of
// entries.
bool GameHasMovieFiles(const std::string& gameDir);

class MovieLibraryPreload {
 public:
  // Starts the thread: it looks for movie files in `gameDir` and, when it
  // finds one, opens the movie libraries.
  explicit MovieLibraryPreload(std::string gameDir);
  ~MovieLibraryPreload();  // waits for the thread
  MovieLibraryPreload(const MovieLibraryPreload&) = delete;
  MovieLibraryPreload& operator=(const MovieLibraryPreload&) = delete;

  // Waits for the thread; true when it found movie files and opened the
  // libraries.
  bool Wait();

 private:
  std::thread thread_;
  bool loaded_ = false;
};

}  // namespace tavok
