#pragma once
// Which files the layer holds open, so that a file one FileRef writes is not
// opened a second time (and a file being read is not truncated under its
// reader), while any number of readers share a file.
#include <sys/stat.h>

namespace tavok {

// Registers the open descriptor `fd` (whose fstat is `st`) for reading or
// writing; false (nothing registered) when the sharing rule forbids the open.
bool ClaimOpenFile(int fd, const struct stat& st, bool forWrite);
// Forgets a descriptor registered by ClaimOpenFile.
void ReleaseOpenFile(int fd);

}  // namespace tavok
