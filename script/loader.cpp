// Script files: header, label table, entry table, bytecode.
#include "script/loader.h"

#include "archive/file_access.h"
#include "common/bytes.h"
#include "common/log.h"
#include "engine/engine_context.h"

namespace tavok {
namespace {

constexpr size_t kRecordBytes = 9;

// Loose file or archive entry, with the missing-file report on.
int ReadResource(EngineContext& ctx, const char* name, std::vector<uint8_t>& out) {
  return ReadWholeResource(name, &ctx.archives, out, 1, kMaxScriptFileBytes);
}

bool InRange(uint32_t id) { return id >= 1 && id <= uint32_t(kLabelCount); }

// Steps 5-9 of a load into an already cleared thread.
int ParseInto(EngineContext& ctx, std::span<const uint8_t> file, ScriptThread& thread, const char* name,
              std::string* why) {
  // Each refusal is a debug line, and the caller may want the reason too.
  auto refuse = [&](const std::string& reason) {
    TV_DEBUG("script", "%s: %s", name, reason.c_str());
    if (why) *why = reason;
    return 0;
  };
  GlobalEntries& entries = ctx.script.globalEntries;
  ByteReader r(file);
  uint32_t codeOffset = 0, labelBytes = 0, entryBytes = 0;
  if (!r.Seek(2) || !r.U32(codeOffset) || !r.U32(labelBytes)) {
    return refuse("header cut off (" + std::to_string(file.size()) + " bytes)");
  }
  const uint64_t labelStart = 10;
  const uint64_t entryField = labelStart + labelBytes;
  if (entryField + 4 > file.size() || codeOffset > file.size()) {
    return refuse("tables or code offset " + std::to_string(codeOffset) + " past the end of the file");
  }
  for (uint64_t i = 0; i < labelBytes / kRecordBytes; ++i) {
    const uint8_t* rec = file.data() + labelStart + i * kRecordBytes;
    const uint32_t id = LoadU32(rec + 1);
    if (!InRange(id)) {
      ClearThread(thread);
      return refuse("label id " + std::to_string(id) + " outside 1..2048");
    }
    thread.labels[id - 1] = LoadU32(rec + 5);
  }
  entryBytes = LoadU32(file.data() + entryField);
  const uint64_t entryStart = entryField + 4;
  if (entryStart + uint64_t(entryBytes / kRecordBytes) * kRecordBytes > file.size()) {
    ClearThread(thread);
    return refuse("entry table past the end of the file");
  }
  for (uint64_t i = 0; i < entryBytes / kRecordBytes; ++i) {
    const uint8_t* rec = file.data() + entryStart + i * kRecordBytes;
    const uint32_t id = LoadU32(rec + 1);
    if (!InRange(id)) {
      UnloadScript(entries, thread);  // no entry may point at a thread without code
      ClearThread(thread);
      return refuse("entry id " + std::to_string(id) + " outside 1..2048");
    }
    entries.entryThread[id - 1] = &thread;
    entries.entryOffset[id - 1] = LoadU32(rec + 5);
  }
  thread.code = std::make_shared<const std::vector<uint8_t>>(file.begin() + codeOffset, file.end());
  thread.codeSize = uint32_t(thread.code->size());
  thread.running = 1;
  thread.waiting = 0;
  thread.cursor = 0;
  TV_DEBUG("script", "%s loaded into %s (%u bytes of code)", name, thread.traceName, thread.codeSize);
  return 1;
}

}  // namespace

void SetScriptFileReader(EngineContext& ctx, ScriptFileReader reader) { ctx.script.fileReader = reader; }

void UnloadScript(GlobalEntries& entries, ScriptThread& thread) {
  for (int i = 0; i < kLabelCount; ++i) {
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
  UnloadScript(ctx.script.globalEntries, thread);
  ClearThread(thread);
  std::vector<uint8_t> file;
  if (!name || !*name || !(ctx.script.fileReader ? ctx.script.fileReader : &ReadResource)(ctx, name, file)) {
    const std::string reason = name && *name && !LastOpenFailure().empty() ? LastOpenFailure() : "cannot be read";
    TV_DEBUG("script", "cannot read script \"%s\" for %s: %s", name ? name : "", thread.traceName, reason.c_str());
    if (why) *why = reason;
    return 0;
  }
  return ParseInto(ctx, file, thread, name, why);
}

int LoadScript(EngineContext& ctx, const char* name, ScriptThread& thread) {
  return LoadScript(ctx, name, thread, nullptr);
}

}  // namespace tavok
