#pragma once
// Message window, colour table, backlog, choices and read flags.

namespace tavok {

struct TextState {};

}  // namespace tavok
