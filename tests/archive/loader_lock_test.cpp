// File access on a thread while another thread is inside dlopen (the movie
// libraries load beside the engine's start): a thread's first open must not
// wait for the dynamic loader's lock.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "archive/file_access.h"
#include "platform/core/cp932.h"

namespace tavok {
namespace {

TEST(FileAccessThreads, AThreadsFirstOpenDoesNotWaitForALibraryBeingLoaded) {
  // The code-page converters load their modules with dlopen: opened first,
  // as the engine's start does.
  cp932::DecodeLenient("\x82\xa0");
  int running[2], release[2];
  ASSERT_EQ(pipe(running), 0);
  ASSERT_EQ(pipe(release), 0);
  setenv("TAVOK_HOLD_FDS", (std::to_string(running[1]) + "," + std::to_string(release[0])).c_str(), 1);

  // The thread that opens is made before the loader is held (making a thread
  // may take the loader's locks itself).
  std::promise<void> go;
  std::promise<std::string> opened;
  std::thread opener([&] {
    go.get_future().wait();
    FileRef file;
    OpenResource("Scenario\\no-such-file.msc", nullptr, file, 0, 0);
    opened.set_value(LastOpenFailure());
  });
  std::thread loader([] {
    if (void* library = dlopen(TAVOK_LOADER_LOCK_HOLDER, RTLD_NOW | RTLD_LOCAL)) dlclose(library);
  });
  char byte;
  ASSERT_EQ(read(running[0], &byte, 1), 1);  // the constructor runs: the lock is held
  go.set_value();
  std::future<std::string> failure = opened.get_future();
  const bool finished = failure.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  ASSERT_EQ(write(release[1], &byte, 1), 1);
  opener.join();
  loader.join();
  unsetenv("TAVOK_HOLD_FDS");
  for (int fd : {running[0], running[1], release[0], release[1]}) close(fd);
  EXPECT_TRUE(finished) << "the open waited for the library being loaded";
  EXPECT_EQ(failure.get(), "not found");
}

}  // namespace
}  // namespace tavok
