/*
 * Builds an archive in a temporary file and gives it its real name only when it is complete. The
 * calls go Open, then Add or AddFile for each file, then Finish; the data is written straight
 * through while the entries gather in memory, and Finish appends the index and fills in the
 * header. position_ follows the end of the written data and supplies the offsets. Two free
 * functions convert between host paths and stored names, one for each direction.
 */
#include "archive/archive_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "archive/archive_format.h"
#include "platform/core/cp932.h"
#include "common/bytes.h"

namespace tavok {
namespace {

std::string Errno() { return std::strerror(errno); }

}  // namespace

bool ArchiveNameForPath(const std::string& relativePath, std::string& name, std::string& error) {
  // Stored names use the backslash as separator, so one inside a host file name would turn into a
  // folder boundary.
  if (relativePath.find('\\') != std::string::npos) {
    error = relativePath + ": a backslash in a file name cannot be stored in an archive";
    return false;
  }
  std::string sjis;
  if (!cp932::FromUtf8(relativePath, sjis)) {
    error = relativePath + ": the name has no Shift JIS form";
    return false;
  }
  std::string stored = "\\";
  for (size_t i = 0; i < sjis.size(); ++i) {
    auto b = uint8_t(sjis[i]);
    // A double-byte character is copied whole, so that its second byte is not taken for a
    // separator. "BG/Title.mgr" becomes "\BG\Title.mgr" here and is lowered below.
    if (IsSjisLeadByte(b) && i + 1 < sjis.size()) {
      stored += sjis[i];
      stored += sjis[++i];
    } else {
      stored += b == '/' ? '\\' : sjis[i];
    }
  }
  name = LowerArchiveName(stored.c_str());
  // The leading backslash counts towards the 31 bytes, so the relative path has room for 30.
  if (name.size() > kArchiveNameSize - 1) {
    error = relativePath + ": the archive name \"" + cp932::NameForDisplay(name) + "\" is " +
            std::to_string(name.size()) + " bytes long, at most " +
            std::to_string(kArchiveNameSize - 1) + " fit";
    return false;
  }
  return true;
}

// Splits the name into parts and checks each before joining them with slashes: "\bg\title.mgr"
// gives "bg/title.mgr", while "\..\title.mgr" is refused.
bool HostPathForArchiveName(const char* name, std::string& relativePath, std::string& error) {
  std::string shown = cp932::NameForDisplay(name);
  if (name[0] != '\\') {
    error = shown + ": the name would leave the target folder (no leading backslash)";
    return false;
  }
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 1;; ++i) {
    auto b = uint8_t(name[i]);
    // The terminator is handled like a separator so that the last part is checked too. A lone or
    // trailing backslash, or two in a row, leaves an empty part and fails.
    if (b == 0 || b == '\\') {
      if (current.empty() || current == "." || current == "..") {
        error = shown + ": the name would leave the target folder";
        return false;
      }
      parts.push_back(current);
      current.clear();
      if (b == 0) break;
      continue;
    }
    if (b == '/' || b == ':') {
      error = shown + ": the name would leave the target folder";
      return false;
    }
    if (b < 0x20 || b == 0x7F) {
      error = shown + ": the name holds a control character";
      return false;
    }
    current += char(b);
    // The second byte is taken along unseen, as it may equal a backslash without being one.
    if (IsSjisLeadByte(b) && name[i + 1]) current += name[++i];
  }
  relativePath.clear();
  for (const auto& part : parts) {
    std::string utf8;
    if (!cp932::ToUtf8(part, utf8, cp932::Mode::kStrict)) {
      error = shown + ": the name is not valid Shift JIS";
      return false;
    }
    if (!relativePath.empty()) relativePath += '/';
    relativePath += utf8;
  }
  return true;
}

ArchiveWriter::~ArchiveWriter() { Abandon(); }

// Does nothing when no file is open, so the destructor leaves an archive alone once Finish has
// renamed it.
void ArchiveWriter::Abandon() {
  if (!out_) return;
  std::fclose(out_);
  out_ = nullptr;
  ::unlink(tempPath_.c_str());
}

bool ArchiveWriter::Open(const std::string& path, std::string& error) {
  Abandon();
  path_ = path;
  // The temporary file lies beside the target because rename works only within one file system;
  // the process id keeps two running writers apart.
  tempPath_ = path + ".tmp" + std::to_string(::getpid());
  entries_.clear();
  out_ = std::fopen(tempPath_.c_str(), "wb");
  if (!out_) {
    error = tempPath_ + ": " + Errno();
    return false;
  }
  // Zeros hold the header's place until Finish knows its values, so the first file starts at
  // offset 8.
  uint8_t header[kArchiveHeaderSize] = {};
  position_ = 0;
  return Append(header, sizeof header, error);
}

bool ArchiveWriter::Append(const uint8_t* data, size_t size, std::string& error) {
  if (size && std::fwrite(data, 1, size, out_) != size) {
    error = tempPath_ + ": " + Errno();
    return false;
  }
  position_ += size;
  // Offsets and sizes are stored in 32 bits; this limit is what makes the casts of position_
  // elsewhere lossless.
  if (position_ > UINT32_MAX) {
    error = path_ + ": the archive would grow past 4 GiB";
    return false;
  }
  return true;
}

bool ArchiveWriter::BeginEntry(const std::string& name, std::string& error) {
  if (!out_) {
    error = "the archive is not open";
    return false;
  }
  if (name.empty() || name.size() >= kArchiveNameSize) {
    error = cp932::NameForDisplay(name) + ": names are 1 to 31 bytes long";
    return false;
  }
  ArchiveEntry entry;
  std::memcpy(entry.name, name.c_str(), name.size() + 1);
  entry.offset = uint32_t(position_);
  entries_.push_back(entry);
  return true;
}

bool ArchiveWriter::Add(const std::string& name, std::span<const uint8_t> data, std::string& error) {
  if (!BeginEntry(name, error)) return false;
  if (!Append(data.data(), data.size(), error)) return false;
  entries_.back().size = uint32_t(data.size());
  return true;
}

bool ArchiveWriter::AddFile(const std::string& name, const std::string& hostPath, std::string& error) {
  if (!BeginEntry(name, error)) return false;
  std::FILE* in = std::fopen(hostPath.c_str(), "rb");
  if (!in) {
    error = hostPath + ": " + Errno();
    return false;
  }
  uint8_t buffer[1 << 16];
  uint64_t start = position_;
  bool ok = true;
  size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = Append(buffer, n, error);
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (ok && std::ferror(in)) {
    error = hostPath + ": " + Errno();
    ok = false;
  }
  std::fclose(in);
  // The size is what was really copied, so it matches the data even if the file changed its length
  // meanwhile.
  if (ok) entries_.back().size = uint32_t(position_ - start);
  return ok;
}

bool ArchiveWriter::Finish(std::string& error) {
  if (!out_) {
    error = "the archive is not open";
    return false;
  }
  auto less = [](const ArchiveEntry& a, const ArchiveEntry& b) {
    return std::strcmp(a.name, b.name) < 0;  // strcmp compares as unsigned bytes
  };
  // Sorting a copy puts equal names side by side for the duplicate check, while entries_ can keep
  // the order of adding when sortIndex_ is off.
  std::vector<ArchiveEntry> sorted = entries_;
  std::sort(sorted.begin(), sorted.end(), less);
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (std::strcmp(sorted[i - 1].name, sorted[i].name) == 0) {
      error = cp932::NameForDisplay(sorted[i].name) + ": two files have this archive name";
      return false;
    }
  }
  if (sortIndex_) entries_ = std::move(sorted);
  uint64_t indexOffset = position_;
  std::vector<uint8_t> index = EncodeIndex(entries_);
  if (!Append(index.data(), index.size(), error)) return false;
  uint8_t header[kArchiveHeaderSize];
  StoreU32(header, uint32_t(indexOffset));
  StoreU32(header + 4, uint32_t(entries_.size()));
  // The header goes in after the index, and everything is forced to disk before the rename, so the
  // final name is given to a complete file.
  if (std::fseek(out_, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, out_) != sizeof header ||
      std::fflush(out_) != 0 || ::fsync(::fileno(out_)) != 0) {
    error = tempPath_ + ": " + Errno();
    return false;
  }
  int closed = std::fclose(out_);
  // fclose ends the stream even when it fails, so the pointer is cleared at once. Abandon then no
  // longer acts, which is why the failure branch removes the temporary file itself.
  out_ = nullptr;
  if (closed != 0 || std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    error = path_ + ": " + Errno();
    ::unlink(tempPath_.c_str());
    return false;
  }
  return true;
}

}  // namespace tavok
