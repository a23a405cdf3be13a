#pragma once
// Shift JIS (code page 932) <-> UTF-8 for file names: game names are Shift
// JIS, names on this system's disks are UTF-8.
#include <string>

namespace tavok {

// False when the text is not valid in the source encoding or has no form in
// the target one; `out` is then unspecified.
bool Cp932ToUtf8(const std::string& in, std::string& out);
bool Utf8ToCp932(const std::string& in, std::string& out);

// A UTF-8 form of a Shift JIS name for messages and logs: the conversion when it
// succeeds, otherwise the name with every byte above 0x7F written as \xHH;
// control characters are written as \xHH either way.
std::string NameForDisplay(const std::string& sjis);

}  // namespace tavok
