/*
 * Turns chained builder calls into a script file in memory and gives tests an engine context to
 * run it in. Commands gather in a code buffer while labels and entries gather beside it, and
 * File() joins them into one byte vector. That vector either goes straight into a thread through
 * VmContext::Load or is stored by name in the shared file map, where the engine's loader finds it
 * through ReadFakeFile. A new VmContext empties that map, so named files have to be added after
 * the context is created.
 */
#pragma once
// Builds compiled script files byte by byte for the VM tests: commands are
// written as group, sub-op and arguments; labels and entries point at the
// current offset.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/bytes.h"
#include "engine/engine_context.h"
#include "script/loader.h"
#include "ui/mode/mode_change.h"

namespace tavok::test {

class ScriptBuilder {
 public:
  ScriptBuilder& Op(uint8_t group, uint8_t sub) { return Byte(group).Byte(sub); }
  ScriptBuilder& Byte(uint8_t v) { code_.U8(v); return *this; }
  ScriptBuilder& Int(int32_t v) { code_.I32(v); return *this; }
  ScriptBuilder& Operand(uint8_t tag, int32_t v) { return Byte(tag).Int(v); }
  ScriptBuilder& Const(int32_t v) { return Operand(0, v); }
  // A four-byte length and then the characters, without a terminator.
  ScriptBuilder& Str(const std::string& s) {
    code_.U32(uint32_t(s.size()));
    code_.Bytes(s.data(), s.size());
    return *this;
  }
  uint32_t Here() const { return uint32_t(code_.Size()); }
  ScriptBuilder& Label(uint32_t id) { return LabelAt(id, Here()); }
  // The offset counts from the start of the code, not of the file, and is not checked, so tests
  // can place labels beyond the end on purpose.
  ScriptBuilder& LabelAt(uint32_t id, uint32_t offset) { labels_.push_back({id, offset}); return *this; }
  ScriptBuilder& Entry(uint32_t id) { return EntryAt(id, Here()); }
  ScriptBuilder& EntryAt(uint32_t id, uint32_t offset) { entries_.push_back({id, offset}); return *this; }

  // Common commands.
  ScriptBuilder& Set(int bank, int32_t n, int32_t v, int op = 0) {
    // Takes 13 bytes: two for the command, one for the bank, four for the number, one for the
    // operation and five for the constant. Operation 0 assigns and 1 adds.
    return Op(0, 0).Byte(uint8_t(bank)).Int(n).Byte(uint8_t(op)).Const(v);
  }
  ScriptBuilder& Add(int32_t n, int32_t v) { return Set(1, n, v, 1); }
  // The operand is the label's id, not its offset, so the label may be placed later.
  ScriptBuilder& Jump(int32_t label) { return Op(0, 2).Const(label); }
  ScriptBuilder& Call(int32_t label) { return Op(0, 3).Const(label); }
  ScriptBuilder& Return() { return Op(0, 4); }
  ScriptBuilder& Wait(int32_t ms, uint8_t clickSkips = 0) { return Op(0, 5).Const(ms).Byte(clickSkips); }
  ScriptBuilder& End() { return Op(0, 6); }
  // if scene var n <cmp> v then jump label
  ScriptBuilder& JumpIf(int32_t n, uint8_t cmp, int32_t v, int32_t label, uint8_t action = 0) {
    return Op(0, 1).Operand(1, n).Byte(cmp).Const(v).Byte(action).Const(label);
  }

  const std::vector<uint8_t>& Code() { return code_.Data(); }

  std::vector<uint8_t> File() {
    ByteWriter f;
    f.U16(0);
    const uint32_t labelBytes = uint32_t(labels_.size() * 9), entryBytes = uint32_t(entries_.size() * 9);
    // Ten bytes of header up to the label table, the table, four bytes of entry table size, then
    // the entries. One entry and no labels give 10 + 0 + 4 + 9 = 23.
    f.U32(10 + labelBytes + 4 + entryBytes);
    f.U32(labelBytes);
    // Each record is nine bytes: a zero byte, the id and the offset.
    for (auto& [id, off] : labels_) { f.U8(0); f.U32(id); f.U32(off); }
    f.U32(entryBytes);
    for (auto& [id, off] : entries_) { f.U8(0); f.U32(id); f.U32(off); }
    f.Bytes(code_.Data().data(), code_.Size());
    return f.Data();
  }

 private:
  ByteWriter code_;
  std::vector<std::pair<uint32_t, uint32_t>> labels_, entries_;
};

// Script files by name for LoadScript, installed as the VM's file reader.
inline std::map<std::string, std::vector<uint8_t>>& FakeFiles() {
  static std::map<std::string, std::vector<uint8_t>> files;
  return files;
}
// Returns 0 for an unknown name and leaves out untouched; otherwise copies the bytes and returns
// 1.
inline int ReadFakeFile(EngineContext&, const char* name, std::vector<uint8_t>& out) {
  auto it = FakeFiles().find(name);
  if (it == FakeFiles().end()) return 0;
  out = it->second;
  return 1;
}

// A fresh engine context with the fake file reader.
struct VmContext {
  std::unique_ptr<EngineContext> ctx = std::make_unique<EngineContext>();
  VmContext() {
    // The map is shared by the contexts of the whole test program, so creating a second context
    // also removes the files of the first.
    FakeFiles().clear();
    SetScriptFileReader(*ctx, &ReadFakeFile);
    InstallModeChanges(*ctx);
  }
  EngineContext& operator*() { return *ctx; }
  EngineContext* operator->() { return ctx.get(); }
  ScriptThread& T(int n) { return ctx->script.threads[size_t(n)]; }
  bool Load(ScriptBuilder& b, ScriptThread& t) { return LoadScriptFromMemory(*ctx, b.File(), t) != 0; }
  bool Load(ScriptBuilder& b, int thread) { return Load(b, T(thread)); }
  // Script numbers start at 1, so Var(1) is sceneVars[0]. There is no range check, and n must be
  // at least 1.
  int32_t& Var(int n) { return ctx->script.sceneVars[size_t(n - 1)]; }
};

}  // namespace tavok::test
