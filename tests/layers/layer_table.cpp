/*
 * Turns the text of a layer table into rows and judges from them whether one file may include
 * another. ParseTable builds the rows, RowOf finds the one a path belongs to, and IncludeViolation
 * compares the rows of both paths. Rows are handed on as pointers into the caller's vector, which
 * must stay unchanged while they are in use.
 */
#include "layer_table.h"

#include <sstream>

namespace tavok::layers {

namespace {

// The context record aggregates every subsystem's state: it may include any
// of them, and the script core and everything above it may include it.
constexpr const char* kAggregateFolder = "engine";

// The slash test keeps folder names whole: ui/a.h is in ui, but uikit/a.h is not, nor is ui
// itself.
bool InFolder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

}  // namespace

std::vector<Row> ParseTable(const std::string& text) {
  std::vector<Row> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;
    std::istringstream cols(line);
    Row row;
    if (cols >> row.layer >> row.folder >> row.library) rows.push_back(row);
  }
  return rows;
}

const Row* RowOf(const std::vector<Row>& table, const std::string& path) {
  const Row* best = nullptr;
  for (const Row& row : table)
    if (InFolder(path, row.folder) && (!best || row.folder.size() > best->folder.size()))
      best = &row;
  return best;
}

std::string IncludeViolation(const std::vector<Row>& table, const std::string& file,
                             const std::string& header) {
  const Row* from = RowOf(table, file);
  const Row* to = RowOf(table, header);
  if (!from || !to || from == to) return {};
  if (from->folder == kAggregateFolder) return {};
  if (to->folder == kAggregateFolder) {
    if (from->layer >= to->layer) return {};
    return "the context record is for the script core and above (layer " +
           std::to_string(to->layer) + "), " + file + " is in layer " +
           std::to_string(from->layer);
  }
  // Lower numbers lie underneath: layer 5 may include layer 2, while the reverse has to pass the
  // exceptions below.
  if (to->layer < from->layer) return {};
  // A folder's own parent (ui/ for ui/mode/) holds headers its children share.
  if (to->layer == from->layer && InFolder(from->folder, to->folder)) return {};
  // Two folders marked "-" share no library, so their equal marks must not excuse them.
  if (from->library != "-" && from->library == to->library) return {};
  return header + " is in layer " + std::to_string(to->layer) + " (" + to->folder + "), " +
         file + " in layer " + std::to_string(from->layer) + " (" + from->folder + ")";
}

}  // namespace tavok::layers
