#pragma once
// Writes a tree of files below one folder as an archive unpacks it: nothing
// below the folder is reached through a symbolic link (every folder is opened
// relative to its parent's descriptor with no-follow flags), every file is
// written under a temporary name and takes its own name only when all of them
// are written, and a run that fails removes what it made.
#include <functional>
#include <string>
#include <vector>

namespace tavok::tool {

class FolderWriter {
 public:
  FolderWriter() = default;
  FolderWriter(const FolderWriter&) = delete;
  FolderWriter& operator=(const FolderWriter&) = delete;
  ~FolderWriter();  // abandons what is not committed

  // Creates the folder if needed (this path is the user's, and is followed).
  bool Open(const std::string& folder, std::string& why);

  // Writes one file at the relative path `parts` (folders, then the name),
  // creating its folders; `fill` writes the bytes to the descriptor.
  bool Stage(const std::vector<std::string>& parts, const std::function<bool(int fd)>& fill, std::string& why);

  // Gives every staged file its name, replacing a file (or link) of that name.
  bool Commit(std::string& why);

  // Removes the staged files and every folder this run created.
  void Abandon();

 private:
  // The descriptor of the folder parts[0..count), or -1 with `why`.
  int OpenFolder(const std::vector<std::string>& parts, size_t count, bool create, std::string& why);

  struct Staged {
    std::vector<std::string> parts;
    std::string temporary;
  };
  int root_ = -1;
  std::vector<std::string> createdRoots_;   // the folder and its parents this run made
  std::vector<std::vector<std::string>> createdFolders_;  // below the folder, in order
  std::vector<Staged> staged_;
};

}  // namespace tavok::tool
