// Script files: header, label table, entry table, bytecode.
#include "script/loader.h"

#include "archive/file_access.h"
#include "common/bytes.h"
#include "common/log.h"
#include "engine/engine_context.h"

namespace tavok {
namespace {

// A table record has one byte that is not looked at, the id in bytes 1 to 4 and an offset in bytes
// 5 to 8.
constexpr size_t kRecordBytes = 9;
// The label table follows two bytes that are skipped, the code offset at 2 and the label table's
// size in bytes at 6.
constexpr uint64_t kLabelStart = 10;

// Loose file or archive entry, with the missing-file report on.
int ReadResource(EngineContext& ctx, const char* name, std::vector<uint8_t>& out) {
  return ReadWholeResource(name, &ctx.archives, out, 1, kMaxScriptFileBytes);
}

// Ids are unsigned, so 0 fails the lower bound. Every accepted id can be used as an array index
// after subtracting 1.
bool InRange(uint32_t id) { return id >= 1 && id <= uint32_t(kLabelCount); }

// What is wrong with a script file's header and tables; empty when a load
// would take it. Nothing is touched, so a load can be tested before it is made.
std::string FaultOf(std::span<const uint8_t> file) {
  ByteReader r(file);
  uint32_t codeOffset = 0, labelBytes = 0;
  if (!r.Seek(2) || !r.U32(codeOffset) || !r.U32(labelBytes))
    return "header cut off (" + std::to_string(file.size()) + " bytes)";
  // The sum is made in 64 bits, so a huge size field cannot wrap round to a small offset.
  const uint64_t entryField = kLabelStart + uint64_t(labelBytes);
  // The added 4 covers the entry table's size field, which is read below without a further check.
  // With 18 label bytes that field sits at 28, so the file needs at least 32 bytes. A code offset
  // equal to the file size passes and gives empty code.
  if (entryField + 4 > file.size() || codeOffset > file.size())
    return "tables or code offset " + std::to_string(codeOffset) + " past the end of the file";
  // Only whole records are looked at, while the entry table's position counts the full size: 20
  // label bytes mean two records, yet the size field is at 30.
  for (uint64_t i = 0; i < labelBytes / kRecordBytes; ++i) {
    const uint32_t id = LoadU32(file.data() + kLabelStart + i * kRecordBytes + 1);
    if (!InRange(id)) return "label id " + std::to_string(id) + " outside 1..2048";
  }
  const uint32_t entryBytes = LoadU32(file.data() + entryField);
  const uint64_t entryStart = entryField + 4;
  // The division drops a partial last record, so 20 entry bytes need only 18 bytes in the file.
  if (entryStart + uint64_t(entryBytes / kRecordBytes) * kRecordBytes > file.size())
    return "entry table past the end of the file";
  for (uint64_t i = 0; i < entryBytes / kRecordBytes; ++i) {
    const uint32_t id = LoadU32(file.data() + entryStart + i * kRecordBytes + 1);
    if (!InRange(id)) return "entry id " + std::to_string(id) + " outside 1..2048";
  }
  return {};
}

// Steps 5-9 of a load into an already cleared thread.
int ParseInto(EngineContext& ctx, std::span<const uint8_t> file, ScriptThread& thread, const char* name,
              std::string* why) {
  // This must come before the first write. The loops below read and index without checks of their
  // own, and a refused file must leave no entries behind.
  if (const std::string fault = FaultOf(file); !fault.empty()) {
    // Each refusal is a debug line, and the caller may want the reason too.
    TV_DEBUG("script", "%s: %s", name, fault.c_str());
    if (why) *why = fault;
    return 0;
  }
  GlobalEntries& entries = ctx.script.globalEntries;
  const uint32_t codeOffset = LoadU32(file.data() + 2);
  const uint32_t labelBytes = LoadU32(file.data() + 6);
  for (uint64_t i = 0; i < labelBytes / kRecordBytes; ++i) {
    const uint8_t* rec = file.data() + kLabelStart + i * kRecordBytes;
    thread.labels[LoadU32(rec + 1) - 1] = LoadU32(rec + 5);
  }
  const uint64_t entryField = kLabelStart + uint64_t(labelBytes);
  const uint32_t entryBytes = LoadU32(file.data() + entryField);
  for (uint64_t i = 0; i < entryBytes / kRecordBytes; ++i) {
    const uint8_t* rec = file.data() + entryField + 4 + i * kRecordBytes;
    const uint32_t id = LoadU32(rec + 1);
    // A later script that exports the same id takes the entry over. Unloading the earlier one then
    // leaves it alone, because UnloadScript compares the thread's address.
    entries.entryThread[id - 1] = &thread;
    entries.entryOffset[id - 1] = LoadU32(rec + 5);
  }
  // Offsets in the code count from codeOffset, not from the start of the file: a 1000-byte file
  // with code offset 200 gives 800 bytes, and cursor 0 is file byte 200. The buffer is shared and
  // constant, so thread copies can use it without duplicating it.
  thread.code = std::make_shared<const std::vector<uint8_t>>(file.begin() + codeOffset, file.end());
  thread.codeSize = uint32_t(thread.code->size());
  thread.running = 1;
  thread.waiting = 0;
  thread.cursor = 0;
  TV_DEBUG("script", "%s loaded into %s (%u bytes of code)", name, thread.traceName, thread.codeSize);
  return 1;
}

// The file of a script name through the engine's reader (or the file layer).
bool ReadScriptFile(EngineContext& ctx, const char* name, std::vector<uint8_t>& file, std::string* why) {
  // A null or empty name is refused before any reader is called.
  if (name && *name && (ctx.script.fileReader ? ctx.script.fileReader : &ReadResource)(ctx, name, file)) return true;
  const std::string reason = name && *name && !LastOpenFailure().empty() ? LastOpenFailure() : "cannot be read";
  if (why) *why = reason;
  return false;
}

}  // namespace

void SetScriptFileReader(EngineContext& ctx, ScriptFileReader reader) { ctx.script.fileReader = reader; }

void UnloadScript(GlobalEntries& entries, ScriptThread& thread) {
  for (int i = 0; i < kLabelCount; ++i) {
    // Entries since taken over by another thread are skipped, so unloading one script does not
    // remove what another exports.
    if (entries.entryThread[size_t(i)] == &thread) {
      entries.entryThread[size_t(i)] = nullptr;
      entries.entryOffset[size_t(i)] = 0;
    }
  }
  thread.code.reset();  // copies that still run keep their own share
}

int LoadScriptFromMemory(EngineContext& ctx, std::span<const uint8_t> file, ScriptThread& thread) {
  UnloadScript(ctx.script.globalEntries, thread);
  ClearThread(thread);
  return ParseInto(ctx, file, thread, "(memory)", nullptr);
}

int LoadScript(EngineContext& ctx, const char* name, ScriptThread& thread, std::string* why) {
  // The old script goes before the new file is even read, so a failed load does not bring it back.
  // Callers that need to keep it can ask CheckScriptFile first.
  UnloadScript(ctx.script.globalEntries, thread);
  ClearThread(thread);
  std::vector<uint8_t> file;
  std::string reason;
  if (!ReadScriptFile(ctx, name, file, &reason)) {
    TV_DEBUG("script", "cannot read script \"%s\" for %s: %s", name ? name : "", thread.traceName, reason.c_str());
    if (why) *why = reason;
    return 0;
  }
  return ParseInto(ctx, file, thread, name, why);
}

int CheckScriptFile(EngineContext& ctx, const char* name, std::string* why) {
  std::vector<uint8_t> file;
  if (!ReadScriptFile(ctx, name, file, why)) return 0;
  const std::string fault = FaultOf(file);
  // This also runs on success, when it empties the caller's text, so an older reason does not
  // linger.
  if (why) *why = fault;
  return fault.empty() ? 1 : 0;
}

int LoadScript(EngineContext& ctx, const char* name, ScriptThread& thread) {
  return LoadScript(ctx, name, thread, nullptr);
}

}  // namespace tavok
