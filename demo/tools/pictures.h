#pragma once
#include <string>

namespace tavok::demo {

// Writes every demo picture as a PNG into dir; false (with a message) on failure.
bool WritePictures(const std::string& dir);

}  // namespace tavok::demo
