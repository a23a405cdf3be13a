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

ScriptFileReader g_reader = &ReadResource;

bool InRange(uint32_t id) { return id >= 1 && id <= uint32_t(kLabelCount); }

// Steps 5-9 of a load into an already cleared thread.
int ParseInto(EngineContext& ctx, std::span<const uint8_t> file, ScriptThread& thread, const char* name) {
  GlobalEntries& entries = ctx.script.globalEntries;
  ByteReader r(file);
  uint32_t codeOffset = 0, labelBytes = 0, entryBytes = 0;
  if (!r.Seek(2) || !r.U32(codeOffset) || !r.U32(labelBytes)) {
    TV_DEBUG("script", "%s: header cut off (%zu bytes)", name, file.size());
    return 0;
  }
  const uint64_t labelStart = 10;
  const uint64_t entryField = labelStart + labelBytes;
  if (entryField + 4 > file.size() || codeOffset > file.size()) {
    TV_DEBUG("script", "%s: tables or code offset %u past the end of the file", name, codeOffset);
    return 0;
  }
  for (uint64_t i = 0; i < labelBytes / kRecordBytes; ++i) {
    const uint8_t* rec = file.data() + labelStart + i * kRecordBytes;
    const uint32_t id = LoadU32(rec + 1);
    if (!InRange(id)) {
      TV_DEBUG("script", "%s: label id %u outside 1..2048", name, id);
      ClearThread(thread);
      return 0;
    }
    thread.labels[id - 1] = LoadU32(rec + 5);
  }
  entryBytes = LoadU32(file.data() + entryField);
  const uint64_t entryStart = entryField + 4;
  if (entryStart + uint64_t(entryBytes / kRecordBytes) * kRecordBytes > file.size()) {
    TV_DEBUG("script", "%s: entry table past the end of the file", name);
    ClearThread(thread);
    return 0;
  }
  for (uint64_t i = 0; i < entryBytes / kRecordBytes; ++i) {
    const uint8_t* rec = file.data() + entryStart + i * kRecordBytes;
    const uint32_t id = LoadU32(rec + 1);
    if (!InRange(id)) {
      TV_DEBUG("script", "%s: entry id %u outside 1..2048", name, id);
      UnloadScript(entries, thread);  // no entry may point at a thread without code
      ClearThread(thread);
      return 0;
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

void SetScriptFileReader(ScriptFileReader reader) { g_reader = reader ? reader : &ReadResource; }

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
  return ParseInto(ctx, file, thread, "(memory)");
}

int LoadScript(EngineContext& ctx, const char* name, ScriptThread& thread) {
  UnloadScript(ctx.script.globalEntries, thread);
  ClearThread(thread);
  std::vector<uint8_t> file;
  if (!name || !*name || !g_reader(ctx, name, file)) {
    TV_DEBUG("script", "cannot read script \"%s\" for %s", name ? name : "", thread.traceName);
    return 0;
  }
  return ParseInto(ctx, file, thread, name);
}

}  // namespace tavok
