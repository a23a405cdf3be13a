// Assembler: exact bytes of the file layout and of operands, and error
// messages that point at file:line:column.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script/asm/assembler.h"

namespace tavok::scriptasm {
namespace {

// Reports each error as a failure of the calling test but does not stop it. Callers that cut into
// the result therefore check its size first.
std::vector<uint8_t> AssembleOk(const std::string& source) {
  AsmResult r = Assemble(source, "t.s");
  for (const AsmError& e : r.errors) ADD_FAILURE() << e.ToString();
  EXPECT_TRUE(r.ok);
  return r.bytes;
}

TEST(Assembler, FileLayoutAndOperandBytes) {
  // The code offset is 2 + 4 + 4 for the header, 0 for labels, 4 for the entry size and 9 for one
  // entry record, which makes 23. In the wait, 100 becomes a tagged operand of five bytes while
  // the 1 is a single plain byte.
  std::vector<uint8_t> bytes = AssembleOk(
      ".entry main 3\n"
      "main:\n"
      "    wait 100, 1        ; a comment\n"
      "    end\n");
  const std::vector<uint8_t> expected = {
      0x00, 0x00,              // leading bytes
      0x17, 0x00, 0x00, 0x00,  // codeOffset 23
      0x00, 0x00, 0x00, 0x00,  // no labels
      0x09, 0x00, 0x00, 0x00,  // one entry record
      0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // entry 3 at offset 0
      0x00, 0x05, 0x00, 0x64, 0x00, 0x00, 0x00, 0x01,        // wait 100, 1
      0x00, 0x06,                                            // end
  };
  EXPECT_EQ(bytes, expected);
}

// Covers plain numbers, variables, random limits, named engine values and raw op() forms. Names
// after @ ignore case, as @TEXTSPEED shows, and a value without an argument gets 0.
TEST(Assembler, OperandForms) {
  struct Case { const char* operand; std::vector<uint8_t> bytes; };
  const Case cases[] = {
      {"-2", {0x00, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"0xFFFFFFFF", {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"s1101", {0x01, 0x4D, 0x04, 0x00, 0x00}},
      {"g7", {0x02, 0x07, 0x00, 0x00, 0x00}},
      {"rnd(-6)", {0x03, 0xFA, 0xFF, 0xFF, 0xFF}},
      {"@s1101", {0x04, 0, 0, 0, 0}},
      {"@pointerX", {0x09, 0, 0, 0, 0}},
      {"@TEXTSPEED", {100, 0, 0, 0, 0}},
      {"@characterVoiceVolume(3)", {117, 3, 0, 0, 0}},
      {"@dropShadow(9)", {125, 9, 0, 0, 0}},
      {"op(103)", {103}},
      {"op(1, -1)", {0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand);
    std::vector<uint8_t> bytes = AssembleOk(std::string("cfg.slot_page ") + c.operand + "\n");
    ASSERT_GE(bytes.size(), 14u + 2u);
    // Without labels or entries the code starts at 14, after 2 + 4 + 4 + 4 bytes. The command's
    // group and sub-op take two more, so the operand begins at 16.
    std::vector<uint8_t> operand(bytes.begin() + 14 + 2, bytes.end());
    EXPECT_EQ(operand, c.bytes);
  }
}

TEST(Assembler, SugarAndPlainFormsGiveTheSameBytes) {
  // The g in g12 becomes bank 2 and -= becomes operation 2.
  EXPECT_EQ(AssembleOk("assign g12 -= s3\n"), AssembleOk("assign 2, 12, 2, s3\n"));
  // The comparison != is number 1 and call is action 1. In the next line == is 0 and return is
  // action 2, which still writes a label operand of 0.
  EXPECT_EQ(AssembleOk("x:\n if s1 != 4 call x\n"), AssembleOk("x:\n if s1, 1, 4, 1, x\n"));
  EXPECT_EQ(AssembleOk("if 1 == 1 return\n"), AssembleOk("if 1, 0, 1, 2, 0\n"));
}

// A declared label keeps its id and the others take the next free ones. A jump is seven bytes
// long, so b and c both land at offset 7 but still get separate records.
TEST(Assembler, LabelsGetFreeIdsInOrderAndNamesResolve) {
  std::vector<uint8_t> bytes = AssembleOk(
      ".label b 1\n"
      "a:\n"
      "    jump b\n"
      "b:\n"
      "c:\n"
      "    jump c\n");
  // Label table: b (declared, id 1), then a (id 2) and c (id 3) in order of appearance.
  ASSERT_GE(bytes.size(), 10u + 27u);
  // Three records of nine bytes start right after the ten header bytes, so they end at 37.
  const std::vector<uint8_t> table(bytes.begin() + 10, bytes.begin() + 37);
  const std::vector<uint8_t> expected = {
      0, 1, 0, 0, 0, 7, 0, 0, 0,
      0, 2, 0, 0, 0, 0, 0, 0, 0,
      0, 3, 0, 0, 0, 7, 0, 0, 0,
  };
  EXPECT_EQ(table, expected);
  // The last 14 bytes are the two jumps. Their operands hold the ids 1 and 3, not the offsets.
  const std::vector<uint8_t> code(bytes.end() - 14, bytes.end());
  const std::vector<uint8_t> expectedCode = {0, 2, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 0, 0};
  EXPECT_EQ(code, expectedCode);
}

TEST(Assembler, StringsBecomeShiftJis) {
  // The assembler sees a backslash and an n as two ordinary characters. Braces hold raw hex bytes,
  // a doubled quote gives one quote and a doubled brace gives one brace. That makes 2 + 1 + 2 + 2
  // + 1 + 1 = 9 bytes.
  std::vector<uint8_t> bytes = AssembleOk("cfg.title \"あA\\n{00 ff}\"\"{{\"\n");
  const std::vector<uint8_t> expected = {9, 0, 0, 0, 0x82, 0xA0, 'A', '\\', 'n', 0x00, 0xFF, '"', '{'};
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.end()), expected);
}

// Lines and columns count from 1. A missing part is reported where it was expected: in "wait 100"
// the comma is missed at column 9, just behind the last digit.
TEST(Assembler, ErrorsNameFileLineAndColumn) {
  struct Case { const char* source; const char* error; };
  const Case cases[] = {
      {"nop\n  frobnicate 1\n", "t.s:2:3: unknown command 'frobnicate'"},
      {"msg.show 1, \"ab😀c\"\n", "t.s:1:16: character has no Shift-JIS (CP932) form"},
      {"mode 256\n", "t.s:1:6: a byte 0..255 out of range 0..255"},
      {"jump nowhere\n", "t.s:1:6: no label named 'nowhere'"},
      {"parallel 1, x, 1, 0\nx:\n", "t.s:1:13: no entry named 'x' (declare it with .entry NAME ID)"},
      {"wait 100\n", "t.s:1:9: expected ','"},
      {"end 1\n", "t.s:1:5: unexpected '1'"},
      {"cfg.title \"abc\n", "t.s:1:11: string is not closed"},
      {"cfg.slot_page op(5, 1)\n", "t.s:1:19: tag 5 is unknown and has no value (write op(5))"},
      {"cfg.slot_page op(1)\n", "t.s:1:15: tag 1 takes a value: op(1, value)"},
      {"a:\na:\n", "t.s:2:1: 'a' is already defined"},
      {".entry e 1\nnop\n", "t.s:1:1: 'e' is never placed: write 'e:' before a command or give 'at OFFSET'"},
      {"cfg.slot_page @nothing\n", "t.s:1:15: unknown engine value '@nothing'"},
      {"lay.load 1, 2\n", "t.s:1:13: expected a string"},
      {"  .bytes 0g\n", "t.s:1:10: expected a byte as two hex digits"},
      {"s5:\n", "t.s:1:1: 's5' is reserved and cannot name a place"},
      {"if s1 ~ 2 jump x\n", "t.s:1:7: unexpected character '~'"},
      {"x:\nif s1 == 2 leap x\n", "t.s:2:12: expected jump, call or return"},
      {"cfg.slot_page label\n", "t.s:1:15: 'label' is not an operand here (a name stands only for a label or entry)"},
  };
  for (const Case& c : cases) {
    AsmResult r = Assemble(c.source, "t.s");
    EXPECT_FALSE(r.ok) << c.source;
    // A failed assembly gives no bytes at all, so a caller cannot load half a script by mistake.
    EXPECT_TRUE(r.bytes.empty());
    ASSERT_FALSE(r.errors.empty()) << c.source;
    EXPECT_EQ(r.errors[0].ToString(), c.error) << c.source;
  }
}

// A name may share its line with raw bytes or stand alone above them; both must mark the same
// offset.
TEST(Assembler, PlacesMayStandBeforeRawBytes) {
  EXPECT_EQ(AssembleOk("nop\nhere: .bytes 07 08\njump here\n"),
            AssembleOk("nop\nhere:\n.bytes 07 08\njump here\n"));
}

TEST(Assembler, IncludedLinesStandInPlaceAndNameTheirFile) {
  std::filesystem::path dir = std::filesystem::path(TAVOK_BINARY_DIR) / "script_asm_include";
  std::filesystem::create_directories(dir / "lib");
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  };
  write("lib/config.s", "    cfg.title \"shared\"\nshared_end:\n");
  write("lib/bad.s", "nop\n  frobnicate\n");
  // The name is looked up beside the file that contains it, so this one, inside lib, includes
  // itself.
  write("lib/loop.s", ".include \"loop.s\"\n");
  // This file is never written. Its path serves to find the includes and to name the main source
  // in messages.
  const std::string main = (dir / "main.s").string();

  // The label defined in the included file is used by the jump outside it, so both share one set
  // of names.
  AsmResult with = Assemble(".include \"lib/config.s\"\n    jump shared_end\n", main);
  ASSERT_TRUE(with.ok) << (with.errors.empty() ? "" : with.errors[0].ToString());
  EXPECT_EQ(with.bytes, AssembleOk("    cfg.title \"shared\"\nshared_end:\n    jump shared_end\n"));

  AsmResult bad = Assemble("nop\n.include \"lib/bad.s\"\nend 1\n", main);
  ASSERT_EQ(bad.errors.size(), 2u);
  EXPECT_EQ(bad.errors[0].ToString(), (dir / "lib/bad.s").string() + ":2:3: unknown command 'frobnicate'");
  EXPECT_EQ(bad.errors[1].ToString(), main + ":3:5: unexpected '1'");

  AsmResult loop = Assemble(".include \"lib/loop.s\"\n", main);
  ASSERT_FALSE(loop.errors.empty());
  EXPECT_NE(loop.errors[0].message.find("already being included"), std::string::npos) << loop.errors[0].ToString();
  // On Linux this device delivers zero bytes without end, so it has to be refused and not read to
  // its end.
  AsmResult device = Assemble(".include \"/dev/zero\"\n", main);
  ASSERT_FALSE(device.errors.empty());
  EXPECT_EQ(device.errors[0].ToString(), main + ":1:10: cannot read '/dev/zero'");
  // The same include worked above, so only the option can cause this error. It points at the file
  // name in column 10.
  AsmResult forbidden = Assemble(".include \"lib/config.s\"\n", main, {.allowInclude = false});
  ASSERT_FALSE(forbidden.errors.empty());
  EXPECT_EQ(forbidden.errors[0].ToString(), main + ":1:10: .include is not allowed here");
  AsmResult missing = Assemble(".include \"lib/none.s\"\n", main);
  ASSERT_FALSE(missing.errors.empty());
  EXPECT_EQ(missing.errors[0].ToString(), main + ":1:10: cannot read '" + (dir / "lib/none.s").string() + "'");
}

// Kind 4 needs a label and kind 5 takes none, so a surplus label and a missing one are both
// errors.
TEST(Assembler, HookKindDecidesWhetherALabelFollows) {
  std::vector<uint8_t> withLabel = AssembleOk("x:\n hook.on 3, 4, x\n");
  std::vector<uint8_t> without = AssembleOk("hook.on 3, 5\n");
  // Taking 9 bytes off for the record in the label table leaves the two files apart by the five
  // bytes of the operand.
  EXPECT_EQ(withLabel.size() - 9, without.size() + 5);  // one label record, one label operand
  EXPECT_FALSE(Assemble("hook.on 3, 5, 1\n", "t.s").ok);
  EXPECT_FALSE(Assemble("hook.on 3, 4\n", "t.s").ok);
}

}  // namespace
}  // namespace tavok::scriptasm
