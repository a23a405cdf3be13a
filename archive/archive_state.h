#pragma once
// The resource archive set (up to 32 archives) that every file read searches.

namespace tavok {

struct ArchiveState {};

}  // namespace tavok
