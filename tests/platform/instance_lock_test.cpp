// The single-instance lock: one holder per lock folder, released on Release,
// on destruction and when the holding process dies.
#include "platform/core/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace tavok {
namespace {

// Gives each test a fresh folder through TAVOK_LOCK_DIR, so a lock held by another run on the same
// machine cannot decide the result.
struct LockFixture : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/tavok-lock-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    setenv("TAVOK_LOCK_DIR", dir.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TAVOK_LOCK_DIR");
    std::filesystem::remove_all(dir);
  }
};

TEST_F(LockFixture, SecondHolderIsRefusedUntilTheFirstReleases) {
  InstanceLock first, second;
  ASSERT_EQ(first.Acquire("Tavok v1.2"), InstanceLock::Result::Acquired);
  EXPECT_EQ(first.path(), (dir / "Tavok v1.2.lock").string());
  EXPECT_EQ(second.Acquire("Tavok v1.2"), InstanceLock::Result::HeldElsewhere);
  first.Release();
  EXPECT_EQ(second.Acquire("Tavok v1.2"), InstanceLock::Result::Acquired);
}

TEST_F(LockFixture, LockDiesWithItsProcess) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    InstanceLock held;
    // The byte goes out only after the attempt has ended, so the parent's blocking read below
    // doubles as the signal that the lock is now held.
    char ok = held.Acquire("Tavok v1.2") == InstanceLock::Result::Acquired ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    pause();  // killed below, without any clean-up
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  InstanceLock mine;
  // The same object is refused here and succeeds further down, so a refused Acquire must leave it
  // fit for another try.
  EXPECT_EQ(mine.Acquire("Tavok v1.2"), InstanceLock::Result::HeldElsewhere);
  kill(child, SIGKILL);
  // kill only sends the signal. Waiting for the child makes sure it is gone before the lock is
  // tried again; otherwise the second attempt could still find it held.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(mine.Acquire("Tavok v1.2"), InstanceLock::Result::Acquired);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(LockFixture, MissingLockFolderIsAnErrorWithAReason) {
  setenv("TAVOK_LOCK_DIR", (dir / "no" / "such").c_str(), 1);
  InstanceLock lock;
  std::string why;
  EXPECT_EQ(lock.Acquire("Tavok v1.2", &why), InstanceLock::Result::Error);
  EXPECT_NE(why.find("no/such"), std::string::npos) << why;
}

TEST(LockDirectory, FallsBackToRuntimeDirThenAPrivateTmpFolder) {
  unsetenv("TAVOK_LOCK_DIR");
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // Copied because changing the variable may invalidate the pointer getenv returned; after this,
  // saved is only tested for null.
  std::string savedValue = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  EXPECT_EQ(InstanceLock::LockDirectory(), "/run/user/4242");
  unsetenv("XDG_RUNTIME_DIR");
  std::string dir = InstanceLock::LockDirectory();
  EXPECT_EQ(dir, "/tmp/tavok-" + std::to_string(getuid()));
  // LockDirectory has to leave the fallback folder in place, not just name it.
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  if (saved) setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
}

}  // namespace
}  // namespace tavok
