#pragma once
// Read-only file mappings that survive their file shrinking. Reading a page
// of a mapping that now lies past the end of its file raises SIGBUS; for a
// registered mapping the handler puts zero pages over the rest of it and
// marks it damaged, so the reader finishes on zeros (every reader of these
// bytes checks its offsets and sizes anyway) and the owner sees Damaged()
// afterwards and drops the result. A SIGBUS anywhere else keeps its usual
// effect.
#include <cstddef>

namespace tavok {

// Registers [start, start + length) (start page aligned); the slot, or -1
// when every slot is taken (the caller then reads the file instead).
int RegisterMapping(const void* start, size_t length);
// Forgets a slot before its mapping is unmapped.
void UnregisterMapping(int slot);
// True once a page of the slot's mapping was found gone.
bool MappingDamaged(int slot);

}  // namespace tavok
