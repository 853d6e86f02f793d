// The disassembler and assembler of the monitor's instruction set (the
// processor's base set with the system-control coprocessor, the
// floating-point coprocessor and the branches, loads and stores of
// coprocessors 2 and 3), driven by one set of opcode tables.
#pragma once

#include <cstdint>

namespace Monitor {

// One table entry. A match on the entry's own field either continues in
// the sub-table or is the instruction.
struct asm_tab {
  uint32_t op_val;
  const asm_tab* asm_tab_ptr;
  // Bits 0-3 the field the sub-table decodes, 4-7 the field this table
  // decodes, 8-15 the mask applied to the field before comparing, 16-23 the
  // condition under which the next entry's synthetic form is shown, 24-31 1
  // when the instruction has a delay slot.
  uint32_t opt_decode;
  const char* mnem;
  uint16_t inst_type;
  uint16_t br_jmp_type;
  uint32_t arg_order;  // operand kinds, one per 4-bit digit from the lowest
};

enum InstType : uint16_t { kJType = 1, kIType = 2, kRType = 3, kFloatType = 4, kTableEnd = 32 };
enum BranchJumpType : uint16_t {
  kNotTransfer = 0,
  kJump = 1,
  kJumpAndLink = 3,
  kBranch = 5,
  kBranchAndLink = 7,
  kLoad = 8,
  kStore = 16,
  kJumpRegister = 33,
};

enum DisasmFlags : uint32_t {
  kShowRegisterValues = 1,
  kShowDelaySlot = 2,
  kOmitAddress = 4,
  kExceptionRegisters = 8,
};

extern const asm_tab asm_tab_op[];

// Prints the instruction at the address; the bytes shown (4, or 8 with its
// delay slot). `registerSet` 0 names registers by the compiler's names, 1
// by number.
int32_t disasm(uint32_t address, uint32_t flags, uint32_t registerSet);
// The same for a word already read (the address places branch targets).
int32_t disasm_word(uint32_t address, uint32_t word, uint32_t flags, uint32_t registerSet);
// Assembles one line: 1 with the word, -1 for an unknown mnemonic or an
// empty line, -2 for a wrong number or kind of operands.
int32_t asmbler(const char* line, uint32_t* word);

// The commands "dis" and "asm".
struct cmd_table;
int32_t _disass(int32_t argc, char** argv, cmd_table* table);
int32_t asm_cmd(int32_t argc, char** argv, cmd_table* table);

}  // namespace Monitor
