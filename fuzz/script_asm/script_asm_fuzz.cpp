// Fuzz target: the disassembler on random bytes must print a source that
// assembles back to the same bytes; the assembler on random text must not
// crash, and what it builds must survive the same round trip.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "script/asm/assembler.h"
#include "script/asm/disassembler.h"

namespace {

void CheckRoundTrip(std::span<const uint8_t> bytes) {
  std::string text = tavok::scriptasm::Disassemble(bytes);
  tavok::scriptasm::AsmResult again = tavok::scriptasm::Assemble(text, "dis.s", {.allowInclude = false});
  if (!again.ok || again.bytes.size() != bytes.size() ||
      !std::equal(bytes.begin(), bytes.end(), again.bytes.begin())) {
    std::abort();
  }
  if (!bytes.empty()) {
    uint32_t length = 0;
    (void)tavok::scriptasm::DisassembleCommandAt(bytes, uint32_t(bytes[0]) % bytes.size(), &length);
    if (length == 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  CheckRoundTrip(bytes);
  tavok::scriptasm::AsmResult built = tavok::scriptasm::Assemble(
      std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.s", {.allowInclude = false});
  if (built.ok) CheckRoundTrip(built.bytes);
  return 0;
}
