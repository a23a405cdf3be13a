#pragma once
// Loose game names on a case-sensitive system. Games name their files with
// backslashes and in any case ("Scenario\BG\Title.MGR"), in Shift JIS; the
// files on disk are "scenario/bg/title.mgr", in UTF-8. Every component is
// matched without regard to A-Z case; a component of exactly the given case
// wins over a differently cased one.
#include <string>

namespace tavok {

// The host path of a game name spelled exactly as given: separators ("\" and
// "/") become "/", components are converted to UTF-8, relative to baseDir
// (empty: the current folder). A leading separator makes the path absolute.
std::string HostPathOf(const std::string& baseDir, const char* name);

// Resolves the name component by component without regard to case. With
// forCreate the last component may be missing: it is then used as given.
// False when a component has no match.
bool ResolveLoosePath(const std::string& baseDir, const char* name, bool forCreate,
                      std::string& hostPath);

// Drops the cached listing of one folder (after the engine created a file in
// it) or of all folders.
void ForgetDirectoryListing(const std::string& hostDir);
void ClearDirectoryCache();

// Number of folder scans so far (for tests of the cache).
unsigned long DirectoryScanCount();

}  // namespace tavok
