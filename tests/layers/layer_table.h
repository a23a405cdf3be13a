#pragma once
// The layer table of cmake/layers.txt and the include rule it implies.
#include <string>
#include <vector>

namespace tavok::layers {

struct Row {
  int layer = 0;
  std::string folder;   // relative to the repository, no trailing slash
  std::string library;  // "-" for a header-only folder
};

std::vector<Row> ParseTable(const std::string& text);

// The row whose folder is the longest prefix of `path`; null when none is.
const Row* RowOf(const std::vector<Row>& table, const std::string& path);

// Why `file` may not include `header` (both repository paths); empty when it may.
std::string IncludeViolation(const std::vector<Row>& table, const std::string& file,
                             const std::string& header);

}  // namespace tavok::layers
