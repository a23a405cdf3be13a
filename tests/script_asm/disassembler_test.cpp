// Disassembler: what it prints assembles back to the same bytes, for odd but
// loadable files, for random bytes, and for every fixture and demo script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "script/asm/assembler.h"
#include "script/asm/disassembler.h"

namespace tavok::scriptasm {
namespace {

using Bytes = std::vector<uint8_t>;

// dis then asm must give back the input.
void ExpectRoundTrip(const Bytes& file, const std::string& what, bool offsets = false) {
  std::string text = Disassemble(file, {.offsets = offsets});
  AsmResult again = Assemble(text, what);
  // A failed ASSERT leaves only this helper, so a caller's loop goes on to its next case.
  ASSERT_TRUE(again.ok) << what << ": " << (again.errors.empty() ? "" : again.errors[0].ToString())
                        << "\n" << text;
  ASSERT_EQ(again.bytes, file) << what << "\n" << text;
}

// Builds a file by hand: two leading bytes, the code offset, then each table behind its length in
// bytes, then the gap and the code. The 14 is 2 + 4 + 4 + 4, the fixed fields. Two label records
// of 9 bytes and nothing else put the code at 32. Lengths count bytes, not records, which lets a
// case add a table tail that is no whole record.
Bytes Header(uint16_t leading, const Bytes& labels, const Bytes& entries, const Bytes& gap, const Bytes& code) {
  ByteWriter w;
  w.U16(leading);
  w.U32(uint32_t(14 + labels.size() + entries.size() + gap.size()));
  w.U32(uint32_t(labels.size()));
  w.Bytes(labels.data(), labels.size());
  w.U32(uint32_t(entries.size()));
  w.Bytes(entries.data(), entries.size());
  w.Bytes(gap.data(), gap.size());
  w.Bytes(code.data(), code.size());
  return w.Data();
}

// One table record is 9 bytes: a mark, a 32-bit id and a 32-bit offset counted from the start of
// the code.
Bytes Record(uint8_t mark, uint32_t id, uint32_t offset) {
  ByteWriter w;
  w.U8(mark);
  w.U32(id);
  w.U32(offset);
  return w.Data();
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Disassembler, OddButLoadableFilesRoundTrip) {
  // The wait is 8 bytes and the jump 7. Joined, the jump starts at 8 and the code ends at 15, so a
  // label at 3 falls inside the wait, one at 15 sits exactly at the end and one at 999 lies beyond
  // it.
  const Bytes wait = {0x00, 0x05, 0x00, 0x64, 0, 0, 0, 0x01};
  const Bytes jump = {0x00, 0x02, 0x00, 0x01, 0, 0, 0};
  struct Case { const char* what; Bytes file; };
  const Case cases[] = {
      {"empty code", Header(0, {}, {}, {}, {})},
      {"leading bytes", Header(0xBEEF, {}, {}, {}, wait)},
      {"record marks and duplicate ids",
       Header(0, Cat({Record(7, 1, 0), Record(0, 1, 8)}), Record(0xFF, 2048, 8), {}, Cat({wait, jump}))},
      {"label inside a command and past the end",
       Header(0, Cat({Record(0, 1, 3), Record(0, 2, 999)}), {}, {}, Cat({wait, jump}))},
      {"label at the end of the code", Header(0, Record(0, 5, 15), {}, {}, Cat({wait, jump}))},
      {"ids out of range", Header(0, Record(0, 0, 0), Record(0, 2049, 0), {}, wait)},
      {"spare table bytes", Header(0, Cat({Record(0, 1, 0), {0xAA, 0xBB}}), Bytes{0xCC}, {}, wait)},
      {"gap before the code", Header(0, {}, {}, Bytes(20, 0x5A), wait)},
      {"unknown group and sub-opcode", Header(0, Record(0, 1, 1), {}, {}, Cat({{0x07, 0x00, 0x15}, wait}))},
      {"command cut off", Header(0, {}, {}, {}, Cat({wait, {0x05, 0x00, 0x00, 0x01}}))},
      {"unknown operand tags are one byte", Header(0, {}, {}, {}, {0x02, 0x01, 103, 5, 0x00, 1, 0, 0, 0})},
      {"strings that do not survive decoding",
       Header(0, {}, {}, {}, {0x01, 0x00, 8, 0, 0, 0, 0x87, 0x90, 0x0A, '"', '{', 0x82, 0xFF, 0x80})},
      {"string length past the end", Header(0, {}, {}, {}, {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 'a'})},
      {"header only", Bytes{1, 2, 3}},
      {"code offset inside the tables", Bytes{0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9}},
      {"label table past the end", Bytes{0, 0, 14, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}},
      {"no bytes", Bytes{}},
  };
  for (const Case& c : cases) {
    ExpectRoundTrip(c.file, c.what);
    // The offset comments must be ignored by the assembler, so the same bytes have to come back
    // with them switched on.
    ExpectRoundTrip(c.file, c.what + std::string(" with offsets"), true);
  }
}

TEST(Disassembler, RandomBytesRoundTrip) {
  // The fixed seed repeats the sequence on each run, so a failing "random n" can be reproduced.
  std::mt19937 rng(20261220);
  for (int n = 0; n < 3000; ++n) {
    size_t size = rng() % 200;
    Bytes code(size);
    for (uint8_t& b : code) {
      // Bias towards small values, so many bytes decode as real commands.
      uint32_t r = rng();
      // Three bytes in four fall in 0 to 7, which covers the defined groups 0 to 6 and one unknown
      // group; the rest take any value. The choice uses the low bits of r and the value the bits
      // above 8, so one does not skew the other.
      b = uint8_t(r % 4 == 0 ? r >> 8 : (r >> 8) % 8);
    }
    // Each third input has no built header and is read as a file just as it is. The others get one
    // label whose id may be 0 or above 2048 and whose offset may lie past the code, which is at
    // most 199 bytes long.
    Bytes file = n % 3 == 0 ? code : Header(uint16_t(rng()), Record(0, rng() % 3000, rng() % 210), {}, {}, code);
    ExpectRoundTrip(file, "random " + std::to_string(n));
  }
}

TEST(Disassembler, OffsetCommentsMatchTheTrace) {
  // The wait fills bytes 0 to 7, the unknown pair 07 09 sits at 8, and end follows at 10, printed
  // as 00000a. Offsets count from the start of the code, not of the file, where 14 header bytes
  // come first.
  const Bytes code = {0x00, 0x05, 0x00, 0x64, 0, 0, 0, 0x01, 0x07, 0x09, 0x00, 0x06};
  std::string text = Disassemble(Header(0, {}, {}, {}, code), {.offsets = true});
  EXPECT_NE(text.find("    wait 100, 1    ; @000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    .bytes 07 09    ; @000008\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    end    ; @00000a\n"), std::string::npos) << text;
}

TEST(Disassembler, OneCommandForTheTrace) {
  // The length tells a tracer how far the command reaches from its offset: the assign takes 2 + 5
  // + 1 + 5 = 13 bytes. Cases with offset 2 skip a leading end command. Bytes that form no command
  // still get a length, down to 1 for a lone last byte.
  struct Case { Bytes code; uint32_t offset; const char* text; uint32_t length; };
  const Case cases[] = {
      {{0x00, 0x05, 0x00, 0x64, 0, 0, 0, 0x01}, 0, "wait 100, 1", 8},
      {{0x00, 0x00, 0x01, 0x05, 0, 0, 0, 0x01, 0x03, 0x06, 0, 0, 0}, 0, "assign s5 += rnd(6)", 13},
      {{0x00, 0x01, 0x01, 0x02, 0, 0, 0, 0x03, 0x00, 0x00, 0, 0, 0, 0x00, 0x00, 0x07, 0, 0, 0}, 0,
       "if s2 > 0 jump 7", 19},
      {{0x00, 0x06, 0x05, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 2, "msg.show 1, \"\"", 11},
      {{0x00, 0x06, 0x09}, 2, ".bytes 09", 1},
      {{0x00, 0x15}, 0, ".bytes 00 15", 2},
      {{0x00, 0x05, 0x00}, 0, ".bytes 00 05 00 ; cut off by the end of the code", 3},
      {{0x04, 0x00, 0x00, 0x03, 0, 0, 0, 0x02, 0x00, 0x09, 0, 0, 0}, 0, "hook.on 3, 2, 9", 13},
  };
  for (const Case& c : cases) {
    uint32_t length = 0;
    EXPECT_EQ(DisassembleCommandAt(c.code, c.offset, &length), c.text);
    EXPECT_EQ(length, c.length) << c.text;
  }
}

// Every assembly source the project keeps: e2e fixtures and the demo game.
std::vector<std::filesystem::path> ProjectSources() {
  std::vector<std::filesystem::path> out;
  for (const char* dir : {"tests/e2e", "demo"}) {
    std::filesystem::path root = std::filesystem::path(TAVOK_SOURCE_DIR) / dir;
    // Opening a directory iterator on a missing folder throws, so an absent one is skipped; the
    // caller checks that something was found.
    if (!std::filesystem::exists(root)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (e.is_regular_file() && e.path().extension() == ".s") out.push_back(e.path());
    }
  }
  return out;
}

TEST(Disassembler, ProjectSourcesRoundTrip) {
  auto sources = ProjectSources();
  ASSERT_FALSE(sources.empty());
  for (const auto& path : sources) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The sources are compared as bytes, not as text, since their own layout and comments are not
    // in the assembled file. The first assembly only supplies the bytes for the round trip.
    AsmResult first = Assemble(text.str(), path.string());
    ASSERT_TRUE(first.ok) << (first.errors.empty() ? path.string() : first.errors[0].ToString());
    ExpectRoundTrip(first.bytes, path.string());
  }
}

}  // namespace
}  // namespace tavok::scriptasm
