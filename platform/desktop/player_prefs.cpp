/*
 * Reads and edits a small text file line by line, with Lines and KeyOf serving both directions. A
 * write changes or adds one entry in the list of lines, stores the list in a second file and
 * renames that over the first. Nothing is cached, so each call reads the disk again.
 */
#include "platform/desktop/player_prefs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/desktop/user_dirs.h"

namespace tavok::desktop {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The key of a "key = value" line; empty for comments and other lines.
std::string_view KeyOf(std::string_view line, std::string_view* value = nullptr) {
  // The first '=' splits the line: "a = b=c" has key "a" and value "b=c". The views returned point
  // into the caller's line and must not outlive it.
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos || Trim(line).starts_with('#')) return {};
  if (value) *value = Trim(line.substr(eq + 1));
  return Trim(line.substr(0, eq));
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string PlayerPrefsPath() {
  const std::string home = ConfigHome();
  return home.empty() ? std::string() : home + "/tavok/tavok.conf";
}

std::optional<std::string> ReadPlayerPref(std::string_view key) {
  const std::string path = PlayerPrefsPath();
  if (path.empty()) return std::nullopt;
  for (const std::string& line : Lines(path)) {
    std::string_view value;
    if (KeyOf(line, &value) == key) return std::string(value);
  }
  return std::nullopt;
}

bool WritePlayerPref(std::string_view key, std::string_view value, std::string* why) {
  const std::string path = PlayerPrefsPath();
  if (path.empty()) {
    if (why) *why = "no config folder (HOME is not set)";
    return false;
  }
  std::error_code ec;
  // An error here is not reported by itself; it shows as a failed open of the temporary file
  // below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::vector<std::string> lines = Lines(path);
  const std::string entry = std::string(key) + " = " + std::string(value);
  bool replaced = false;
  for (std::string& line : lines) {
    // No break: a key that occurs twice gets the new value on both lines, while ReadPlayerPref
    // stops at the first.
    if (KeyOf(line) == key) {
      line = entry;
      replaced = true;
    }
  }
  if (!replaced) lines.push_back(entry);
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    // Brings a failed buffered write, such as on a full disk, to light before the test, while the
    // old file is still untouched.
    out.flush();
    if (!out) {
      if (why) *why = "cannot write " + temp;
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    if (why) *why = "cannot replace " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace tavok::desktop
