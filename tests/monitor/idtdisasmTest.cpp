// The disassembler and assembler: words encoded by hand from the
// instruction set's field layout, and lines assembled and shown back.
#include "monitor/idtdisasm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/ConsoleLines.h"
#include "monitor/idtcmds1.h"

namespace {

using namespace monitortest;

constexpr uint32_t kAt = 0x80001000;

class IdtdisasmTest : public ::testing::Test, public ConsoleFixture {
 protected:
  IdtdisasmTest() { Monitor::init_cmd_tab(); }
  // What the word shows at kAt, after the address and the raw word.
  std::string Shown(uint32_t word, uint32_t registerSet = 0) {
    Monitor::disasm_word(kAt, word, Monitor::kOmitAddress, registerSet);
    const std::string text = a.TakeSent();
    return text.substr(0, 11) == Sprintf("0x%08x", word) + " " ? Unexpand(text) : "raw word missing: " + text;
  }
  static std::string Sprintf(const char* format, uint32_t value) {
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
  }
  // The disassembly's fields after the raw word, tab-separated again (the
  // console expands tabs).
  static std::string Unexpand(const std::string& text) {
    std::string fields;
    bool space = false;
    for (size_t i = 11; i < text.size(); ++i) {
      if (text[i] == ' ') {
        space = true;
        continue;
      }
      if (space && !fields.empty()) fields += '\t';
      space = false;
      fields += text[i];
    }
    return fields;
  }
};

TEST_F(IdtdisasmTest, HandEncodedWordsShowAsTheirInstructions) {
  struct Case {
    uint32_t word;
    const char* shown;
  };
  const Case cases[] = {
      {0x00000000, "nop"},
      {0x00851021, "addu\tv0,a0,a1"},
      {0x00801021, "move\tv0,a0"},
      {0x00094100, "sll\tt0,t1,4"},
      {0x03E00008, "jr\tra"},
      {0x0000000D, "break"},
      {0x10850003, "beq\ta0,a1,0x80001010"},
      {0x10000003, "b\t0x80001010"},
      {0x0490FFFF, "bltzal\ta0,0x80001000"},
      {0x0800048D, "j\t0x80001234"},
      {0x8FA80010, "lw\tt0,0x10(sp)"},
      {0xAFBFFFFC, "sw\tra,0xfffffffc(sp)"},
      {0x27BDFFE0, "addiu\tsp,sp,0xffe0"},
      {0x24020005, "li\tv0,0x5"},
      {0x3C018000, "lui\tat,0x8000"},
      {0x40086000, "mfc0\tt0,sr"},
      {0x409A7000, "mtc0\tk0,epc"},
      {0x42000010, "rfe"},
      {0x46241000, "add.d\tf0,f2,f4"},
      {0x46801020, "cvt.s.w\tf0,f2"},
      {0x45010002, "bc1t\t0x8000100c"},
      {0xC7A40008, "lwc1\tf4,0x8(sp)"},
      {0xFC000000, "0xfc000000"},  // no such opcode: the raw word again
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.word), c.shown) << std::hex << c.word;
  EXPECT_EQ(Shown(0x00851021, 1), "addu\tr2,r4,r5");
}

TEST_F(IdtdisasmTest, AssembledLinesShowBackTheSame) {
  struct Case {
    const char* line;
    uint32_t word;
    const char* shown;
  };
  const Case cases[] = {
      {"nop", 0x00000000, "nop"},
      {"addu v0,a0,a1", 0x00851021, "addu\tv0,a0,a1"},
      {"addu r2 r4 zero", 0x00801021, "move\tv0,a0"},
      {"move v0,a0", 0x00801021, "move\tv0,a0"},
      {"sll t0,t1,4", 0x00094100, "sll\tt0,t1,4"},
      {"break", 0x0000000D, "break"},
      {"break 5", 0x0000000D, "break"},
      {"beq a0,a1,4", 0x10850003, "beq\ta0,a1,0x80001010"},
      {"b 0", 0x1000FFFF, "b\t0x80001000"},
      {"j 80001234", 0x0800048D, "j\t0x80001234"},
      {"lw t0,16(sp)", 0x8FA80010, "lw\tt0,0x10(sp)"},
      {"sw ra,-4(sp)", 0xAFBFFFFC, "sw\tra,0xfffffffc(sp)"},
      {"li v0,0x5", 0x24020005, "li\tv0,0x5"},
      {"mtc0 k0,epc", 0x409A7000, "mtc0\tk0,epc"},
      {"rfe", 0x42000010, "rfe"},
      {"add.d f0,f2,f4", 0x46241000, "add.d\tf0,f2,f4"},
      {"cvt.s.w f0,f2", 0x46801020, "cvt.s.w\tf0,f2"},
      {"c.eq.s f2 f4", 0x46041032, "c.eq.s\tf2,f4"},
      {"bc1t 3", 0x45010002, "bc1t\t0x8000100c"},
  };
  for (const Case& c : cases) {
    uint32_t word = 0xDEADBEEF;
    ASSERT_EQ(Monitor::asmbler(c.line, &word), 1) << c.line;
    EXPECT_EQ(word, c.word) << c.line;
    EXPECT_EQ(Shown(word), c.shown) << c.line;
  }
}

TEST_F(IdtdisasmTest, BadLinesAreRefused) {
  struct Case {
    const char* line;
    int32_t result;
  };
  const Case cases[] = {
      {"", -1},          {"bogus a0", -1},        {"add.q f0,f2,f4", -1}, {"addu v0,a0", -2},
      {"addu v0,a0,x9", -2}, {"sll t0,t1,40", -2}, {"lw t0,1q(sp)", -2},   {"jr", -2},
      {"mfc0 t0,nosuch", -2}, {"add.d f0,f2,f32", -2},
  };
  for (const Case& c : cases) {
    uint32_t word = 0x12345678;
    EXPECT_EQ(Monitor::asmbler(c.line, &word), c.result) << c.line;
    EXPECT_EQ(word, 0x12345678u) << c.line;
  }
}

TEST_F(IdtdisasmTest, FlagsShowRegisterValuesAndTheDelaySlot) {
  const uint32_t at = Board::kMainRAM.base.Value() + 0x2000;
  Board::Store32(Address(at), 0x03E00008);      // jr ra
  Board::Store32(Address(at + 4), 0x00851021);  // addu v0,a0,a1
  Monitor::client_regs[31] = 0x80001234;
  Monitor::client_regs[4] = 7;
  Monitor::client_regs[5] = 9;
  EXPECT_EQ(Monitor::disasm(at, Monitor::kShowRegisterValues | Monitor::kShowDelaySlot, 0), 8);
  char expected[200];
  std::snprintf(expected, sizeof expected, "0x%x:\tjr\tra\t<ra=0x80001234>\n0x%x:\taddu\tv0,a0,a1\t<v0=0x0, a0=0x7, a1=0x9>",
                at, at + 4);
  EXPECT_EQ(a.TakeSent(), Console(expected));
  EXPECT_EQ(Monitor::disasm(at + 2, 0, 0), 0);
  std::snprintf(expected, sizeof expected, "0x%x:\t(disasm); Unaligned Address Specified\n", at + 2);
  EXPECT_EQ(a.TakeSent(), Console(expected));
  Monitor::client_regs[31] = Monitor::client_regs[4] = Monitor::client_regs[5] = 0;
}

TEST_F(IdtdisasmTest, AsmWritesEachLineAndOffersABadOneAgain) {
  const uint32_t at = Board::kMainRAM.base.Value() + 0x3000;
  Board::Store32(Address(at), 0);
  Board::Store32(Address(at + 4), 0);
  Board::Store32(Address(at + 8), 0);
  a.Type("addu v0,a0,a1\rfrob\raddu v0\r\rli v0,3\r.\r");
  char line[60];
  std::snprintf(line, sizeof line, "asm %x", at);
  Monitor::default_seg = 0;
  Monitor::execute_cmd_str(line, Monitor::work_cmd_table);
  const std::string shown = a.TakeSent();
  EXPECT_NE(shown.find(" Invalid Instruction\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" Wrong # or type Args.\r\n"), std::string::npos) << shown;
  EXPECT_EQ(Board::Load32(Address(at)), 0x00851021u);
  EXPECT_EQ(Board::Load32(Address(at + 4)), 0u) << "the empty line passed it";
  EXPECT_EQ(Board::Load32(Address(at + 8)), 0x24020003u);

  std::snprintf(line, sizeof line, "dis %x/2", at);
  Monitor::execute_cmd_str(line, Monitor::work_cmd_table);
  char expected[200];
  std::snprintf(expected, sizeof expected, "0x%x:\t0x00851021\taddu\tv0,a0,a1\n0x%x:\t0x00000000\tnop\t\n", at, at + 4);
  EXPECT_EQ(a.TakeSent(), Console(expected));
  EXPECT_EQ(Monitor::last_addr, at + 8);
}

}  // namespace
