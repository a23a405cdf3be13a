/* A library whose constructor keeps the dynamic loader busy: it runs inside
   dlopen, with the loader's lock held, and returns only when the test lets
   it. TAVOK_HOLD_FDS="W,R": it writes one byte to W once it runs, then waits
   for one byte on R. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void HoldTheLoader(void) {
  const char* fds = getenv("TAVOK_HOLD_FDS");
  int running = -1, release = -1;
  if (!fds || sscanf(fds, "%d,%d", &running, &release) != 2) return;
  char byte = 1;
  if (write(running, &byte, 1) != 1) return;
  if (read(release, &byte, 1) != 1) return;
}
