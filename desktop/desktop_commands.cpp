/*
 * Copies a resource of the game into one of the player's folders and then puts the copy to use, as
 * the desktop background or as the path in a tab-separated record of event sounds. Both commands
 * go through CopyOut, whose empty result ends the command before the desktop or the record is
 * touched. The event command hands the copy's path on to RecordEventSound, which rewrites the
 * record as a whole. InstallDesktopCommands stores the two hooks in the context's services, and
 * the hooks drop the commands' results, so a caller there learns nothing of a failure.
 */
#include "desktop/desktop_commands.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "archive/file_access.h"
#include "common/file_util.h"
#include "common/log.h"
#include "desktop/keepsake_paths.h"
#include "engine/engine_context.h"
#include "platform/desktop/desktop_background.h"
#include "platform/desktop/user_dirs.h"
#include "platform/core/cp932.h"

namespace tavok {

namespace {

namespace fs = std::filesystem;

// Reads the game's file (archives first, then the disk) and writes it under
// `base`; the destination path, or empty when nothing was written.
std::string CopyOut(EngineContext& ctx, const std::string& base, const std::string& fileName) {
  std::string relative, why;
  // The name is checked before anything is read or written. The full name finds the resource,
  // while relative only shapes the destination: "Scenario\pic\wall.bmp" lands in base as
  // "pic/wall.bmp".
  if (!KeepsakeRelativePath(fileName, relative, why)) {
    TV_WARN("desktop", "\"%s\" refused: %s would leave %s", fileName.c_str(), why.c_str(), base.c_str());
    return "";
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeResource(fileName.c_str(), &ctx.archives, bytes, 1)) {
    TV_DEBUG("desktop", "cannot read \"%s\" to copy it out", fileName.c_str());
    return "";
  }
  // The folders the kept part names are made inside the player's folder, so
  // that the copy lands and the desktop is never pointed at a missing file.
  const std::string destination = base + "/" + cp932::ToUtf8Lenient(relative);
  // With an error_code the call reports a failure without throwing; ec is not looked at, since the
  // write below decides the outcome.
  std::error_code ec;
  fs::create_directories(fs::path(destination).parent_path(), ec);
  if (!WriteFileAtomic(destination, bytes.data(), bytes.size(), &why)) {
    TV_DEBUG("desktop", "cannot write %s: %s", destination.c_str(), why.c_str());
    return "";
  }
  TV_DEBUG("desktop", "copied \"%s\" to %s (%zu bytes)", fileName.c_str(), destination.c_str(), bytes.size());
  return destination;
}

// Replaces the event's line, or adds one.
bool RecordEventSound(const std::string& event, const std::string& path) {
  const std::string file = EventSoundRecordPath();
  if (file.empty()) return false;
  // When the record does not exist yet, the loop reads nothing and the file starts with the one
  // new line.
  std::ifstream in(file);
  std::string line, kept;
  bool replaced = false;
  while (std::getline(in, line)) {
    // The tab is part of the comparison, so event "Open" does not match a line for "OpenMenu".
    if (line.compare(0, event.size() + 1, event + "\t") == 0) {
      // The first match is replaced in place and later ones are dropped, leaving one line for the
      // event: lines A, B, A become A, B when A is set.
      if (replaced) continue;
      line = event + "\t" + path;
      replaced = true;
    }
    kept += line + "\n";
  }
  if (!replaced) kept += event + "\t" + path + "\n";
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
  std::string why;
  if (!WriteFileAtomic(file, kept.data(), kept.size(), &why)) {
    TV_DEBUG("desktop", "cannot write %s: %s", file.c_str(), why.c_str());
    return false;
  }
  return true;
}

// The hooks build std::string from the C strings they get, so the pointers must not be null.
void HookSetWallpaper(EngineContext& ctx, const char* file, int32_t style) { SetWallpaper(ctx, file, style); }
void HookSetEventSound(EngineContext& ctx, const char* event, const char* file, const char* folder) {
  SetEventSound(ctx, event, file, folder);
}

}  // namespace

std::string EventSoundRecordPath() {
  // Without a configuration folder the result is empty, which RecordEventSound takes as a failure.
  const std::string config = desktop::ConfigHome();
  return config.empty() ? "" : config + "/tavok/event-sounds";
}

bool SetWallpaper(EngineContext& ctx, const std::string& fileName, int style) {
  const std::string pictures = desktop::UserFolderPath(desktop::UserFolder::Pictures);
  if (pictures.empty()) return false;
  const std::string copy = CopyOut(ctx, pictures, fileName);
  if (copy.empty()) return false;
  const desktop::BackgroundStyle styles[] = {desktop::BackgroundStyle::Centred, desktop::BackgroundStyle::Tiled,
                                             desktop::BackgroundStyle::Stretched};
  // The range test guards the array index: 1 picks Tiled, while -1 or 3 gives Unchanged.
  return desktop::SetDesktopBackground(copy, style >= 0 && style <= 2 ? styles[style]
                                                                      : desktop::BackgroundStyle::Unchanged);
}

bool SetEventSound(EngineContext& ctx, const std::string& eventName, const std::string& fileName,
                   const std::string& folderName) {
  const std::string music = desktop::UserFolderPath(desktop::UserFolder::Music);
  if (music.empty()) return false;
  std::string folder, why;
  if (!SafeSubfolder(folderName, folder, why)) {
    TV_WARN("desktop", "event sound folder \"%s\" refused: %s would leave %s", folderName.c_str(), why.c_str(),
            music.c_str());
    return false;
  }
  // An empty folder means the music folder itself, without a trailing slash.
  const std::string base = folder.empty() ? music : music + "/" + cp932::ToUtf8Lenient(folder);
  const std::string copy = CopyOut(ctx, base, fileName);
  if (copy.empty()) return false;
  if (eventName.empty()) return true;  // only copied
  // A tab ends the event field and a line break ends the record, so either would corrupt the file.
  // The sound has been copied by now and stays, although the result is false.
  if (eventName.find_first_of("\t\n\r") != std::string::npos) {
    TV_WARN("desktop", "event name with a tab or line break refused");
    return false;
  }
  // The name is stored as UTF-8 and compared in that form, so setting the same event again finds
  // its earlier line.
  return RecordEventSound(cp932::ToUtf8Lenient(eventName), copy);
}

void InstallDesktopCommands(EngineContext& ctx) {
  ctx.services.desktop.setWallpaper = &HookSetWallpaper;
  ctx.services.desktop.setEventSound = &HookSetEventSound;
}

}  // namespace tavok
