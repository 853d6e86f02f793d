/*
 * Turns MIPS instruction words into text and typed lines back into words, both from one tree of
 * tables rooted at asm_tab_op. To disassemble, find_op walks the tree by the word's fields; to
 * assemble, find_mnem searches it by name and gathers the fixed bits on the way. An entry packs
 * its matching rule in opt_decode and its operand list in arg_order, so a change to a table
 * affects both directions. The commands _disass and asm_cmd sit on top, reach target memory
 * through BusLoad and BusStore, and last_addr carries the listing position from one _disass to the
 * next.
 */
#include "monitor/idtdisasm.h"

#include <cstring>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/FlashChips.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/excepthand.h"
#include "monitor/icli.h"
#include "monitor/idtcmds1.h"
#include "monitor/imain.h"
#include "monitor/iregdesc.h"
#include "monitor/istdio.h"

namespace Monitor {

namespace {

// Field codes.
enum Field : uint32_t { kOpField = 0, kFunctionField = 1, kRtField = 2, kCopField = 3 };
// Conditions of the synthetic forms.
enum Synthetic : uint32_t { kNever = 0, kRtZero = 1, kAllZero = 2, kRsZero = 3, kRsRtZero = 4 };
// Operand kinds.
enum Kind : uint32_t {
  kRs = 1,
  kRt = 2,
  kRd = 3,
  kShift = 4,
  kSigned = 5,
  kUnsigned = 6,
  kTarget = 7,
  kBase = 8,
  // The floating-point kinds reuse integer positions in the word: kFt sits where rt does, kFs
  // where rd does and kFd where the shift amount does.
  kFt = 9,
  kFs = 10,
  kFd = 11,
  kCode = 13,
  kCopRegister = 14,
  kSeparator = 15,
};

// Packs a matching rule: sub in bits 0-3, the entry's own field code in 4-7, the mask in 8-15, the
// synthetic condition in 16-23 and the delay-slot mark from 24 up. kFn comes out as 0x3F10, the
// function field under a six-bit mask. OwnField, Mask, SyntheticCondition and HasDelaySlot undo
// these shifts, so both sides must change together.
constexpr uint32_t Decode(uint32_t sub, uint32_t own, uint32_t mask, uint32_t synthetic = kNever,
                          uint32_t delay = 0) {
  return sub | own << 4 | mask << 8 | synthetic << 16 | delay << 24;
}

// Packs operand kinds four bits each, the first in the lowest nibble, so a reader takes the low
// nibble and shifts right by 4. Rd, separator, rs, separator, rt gives 0x2F1F3. At most eight
// kinds fit, which is also the size of the kinds array in asmbler. A kind must be nonzero, since
// reading stops once the remaining bits are 0.
template <typename... Kinds>
constexpr uint32_t Args(Kinds... kinds) {
  uint32_t order = 0;
  uint32_t shift = 0;
  ((order |= uint32_t(kinds) << shift, shift += 4), ...);
  return order;
}

constexpr uint32_t kRdRsRt = Args(kRd, kSeparator, kRs, kSeparator, kRt);
constexpr uint32_t kRdRtShift = Args(kRd, kSeparator, kRt, kSeparator, kShift);
constexpr uint32_t kRdRtRs = Args(kRd, kSeparator, kRt, kSeparator, kRs);
constexpr uint32_t kRsRt = Args(kRs, kSeparator, kRt);
constexpr uint32_t kRtRsSigned = Args(kRt, kSeparator, kRs, kSeparator, kSigned);
constexpr uint32_t kRtRsUnsigned = Args(kRt, kSeparator, kRs, kSeparator, kUnsigned);
constexpr uint32_t kRsRtTarget = Args(kRs, kSeparator, kRt, kSeparator, kTarget);
constexpr uint32_t kRsTarget = Args(kRs, kSeparator, kTarget);
// No separator stands before the base, because kBase prints its own parentheses right after the
// offset.
constexpr uint32_t kRtOffsetBase = Args(kRt, kSeparator, kSigned, kBase);
constexpr uint32_t kFtOffsetBase = Args(kFt, kSeparator, kSigned, kBase);
constexpr uint32_t kRtCop = Args(kRt, kSeparator, kCopRegister);
constexpr uint32_t kRtFs = Args(kRt, kSeparator, kFs);
constexpr uint32_t kFdFsFt = Args(kFd, kSeparator, kFs, kSeparator, kFt);
constexpr uint32_t kFdFs = Args(kFd, kSeparator, kFs);
constexpr uint32_t kFsFt = Args(kFs, kSeparator, kFt);

constexpr uint32_t kOp = Decode(0, kOpField, 0x3F);
constexpr uint32_t kOpBranch = Decode(0, kOpField, 0x3F, kNever, 1);
constexpr uint32_t kFn = Decode(0, kFunctionField, 0x3F);
constexpr uint32_t kRtSel = Decode(0, kRtField, 0x1F, kNever, 1);
// The mask 0x3E drops bit 16 of the word, which the coprocessor field includes for the sake of the
// branches. In a move that bit is the low bit of rt, so without the mask mfc0 would match
// even-numbered registers only.
constexpr uint32_t kCopMove = Decode(0, kCopField, 0x3E);
constexpr uint32_t kCopBranch = Decode(0, kCopField, 0x3F, kNever, 1);
// Tests only the top bit of rs, so the match holds whatever the four bits below it contain; for
// coprocessor 1 those carry the format.
constexpr uint32_t kCopOperation = Decode(kFunctionField, kCopField, 0x20);

// The searches know no table length and stop at kTableEnd, so each table must close with this
// entry.
constexpr asm_tab kEnd{0, nullptr, 0, nullptr, kTableEnd, 0, 0};

extern const asm_tab asm_tab_spec[];
extern const asm_tab asm_tab_bcond[];
extern const asm_tab asm_tab_cop0[];
extern const asm_tab asm_tab_cop1[];
extern const asm_tab asm_tab_cop2[];
extern const asm_tab asm_tab_cop3[];
extern const asm_tab asm_tab_cp0[];
extern const asm_tab asm_tab_cp1[];

// An entry with a synthetic condition must be followed directly by its alternative form with the
// same op_val: find_op stops at the first of the two, and disasm_word steps to e[1] when the
// condition holds. Thus the word 0 reads as nop instead of sll, and addu with rt 0 reads as move.
// An entry inserted between such a pair would be printed in place of the alternative.
constexpr asm_tab asm_tab_spec[] = {
    {0, nullptr, Decode(0, kFunctionField, 0x3F, kAllZero), "sll", kRType, kNotTransfer, kRdRtShift},
    {0, nullptr, kFn, "nop", kRType, kNotTransfer, 0},
    {2, nullptr, kFn, "srl", kRType, kNotTransfer, kRdRtShift},
    {3, nullptr, kFn, "sra", kRType, kNotTransfer, kRdRtShift},
    {4, nullptr, kFn, "sllv", kRType, kNotTransfer, kRdRtRs},
    {6, nullptr, kFn, "srlv", kRType, kNotTransfer, kRdRtRs},
    {7, nullptr, kFn, "srav", kRType, kNotTransfer, kRdRtRs},
    {8, nullptr, Decode(0, kFunctionField, 0x3F, kNever, 1), "jr", kRType, kJumpRegister, Args(kRs)},
    {9, nullptr, Decode(0, kFunctionField, 0x3F, kNever, 1), "jalr", kRType, kJumpRegister,
     Args(kRd, kSeparator, kRs)},
    {12, nullptr, kFn, "syscall", kRType, kNotTransfer, 0},
    {13, nullptr, kFn, "break", kRType, kNotTransfer, Args(kCode)},
    {16, nullptr, kFn, "mfhi", kRType, kNotTransfer, Args(kRd)},
    {17, nullptr, kFn, "mthi", kRType, kNotTransfer, Args(kRs)},
    {18, nullptr, kFn, "mflo", kRType, kNotTransfer, Args(kRd)},
    {19, nullptr, kFn, "mtlo", kRType, kNotTransfer, Args(kRs)},
    {24, nullptr, kFn, "mult", kRType, kNotTransfer, kRsRt},
    {25, nullptr, kFn, "multu", kRType, kNotTransfer, kRsRt},
    {26, nullptr, kFn, "div", kRType, kNotTransfer, kRsRt},
    {27, nullptr, kFn, "divu", kRType, kNotTransfer, kRsRt},
    {32, nullptr, kFn, "add", kRType, kNotTransfer, kRdRsRt},
    {33, nullptr, Decode(0, kFunctionField, 0x3F, kRtZero), "addu", kRType, kNotTransfer, kRdRsRt},
    {33, nullptr, kFn, "move", kRType, kNotTransfer, Args(kRd, kSeparator, kRs)},
    {34, nullptr, kFn, "sub", kRType, kNotTransfer, kRdRsRt},
    {35, nullptr, kFn, "subu", kRType, kNotTransfer, kRdRsRt},
    {36, nullptr, kFn, "and", kRType, kNotTransfer, kRdRsRt},
    {37, nullptr, kFn, "or", kRType, kNotTransfer, kRdRsRt},
    {38, nullptr, kFn, "xor", kRType, kNotTransfer, kRdRsRt},
    {39, nullptr, kFn, "nor", kRType, kNotTransfer, kRdRsRt},
    {42, nullptr, kFn, "slt", kRType, kNotTransfer, kRdRsRt},
    {43, nullptr, kFn, "sltu", kRType, kNotTransfer, kRdRsRt},
    kEnd,
};

constexpr asm_tab asm_tab_bcond[] = {
    {0, nullptr, kRtSel, "bltz", kIType, kBranch, kRsTarget},
    {1, nullptr, kRtSel, "bgez", kIType, kBranch, kRsTarget},
    {16, nullptr, kRtSel, "bltzal", kIType, kBranchAndLink, kRsTarget},
    {17, nullptr, kRtSel, "bgezal", kIType, kBranchAndLink, kRsTarget},
    kEnd,
};

constexpr asm_tab asm_tab_cp0[] = {
    {1, nullptr, kFn, "tlbr", kRType, kNotTransfer, 0},
    {2, nullptr, kFn, "tlbwi", kRType, kNotTransfer, 0},
    {6, nullptr, kFn, "tlbwr", kRType, kNotTransfer, 0},
    {8, nullptr, kFn, "tlbp", kRType, kNotTransfer, 0},
    {16, nullptr, Decode(0, kFunctionField, 0x3F, kNever, 1), "rfe", kRType, kNotTransfer, 0},
    kEnd,
};

// These names end in a point to show that a format letter follows. disasm_word appends the letter
// from the rs field, and asmbler cuts it off before searching, so "add.d" is looked up as "add.".
constexpr asm_tab asm_tab_cp1[] = {
    {0, nullptr, kFn, "add.", kFloatType, kNotTransfer, kFdFsFt},
    {1, nullptr, kFn, "sub.", kFloatType, kNotTransfer, kFdFsFt},
    {2, nullptr, kFn, "mul.", kFloatType, kNotTransfer, kFdFsFt},
    {3, nullptr, kFn, "div.", kFloatType, kNotTransfer, kFdFsFt},
    {5, nullptr, kFn, "abs.", kFloatType, kNotTransfer, kFdFs},
    {6, nullptr, kFn, "mov.", kFloatType, kNotTransfer, kFdFs},
    {7, nullptr, kFn, "neg.", kFloatType, kNotTransfer, kFdFs},
    {32, nullptr, kFn, "cvt.s.", kFloatType, kNotTransfer, kFdFs},
    {33, nullptr, kFn, "cvt.d.", kFloatType, kNotTransfer, kFdFs},
    {36, nullptr, kFn, "cvt.w.", kFloatType, kNotTransfer, kFdFs},
    {48, nullptr, kFn, "c.f.", kFloatType, kNotTransfer, kFsFt},
    {49, nullptr, kFn, "c.un.", kFloatType, kNotTransfer, kFsFt},
    {50, nullptr, kFn, "c.eq.", kFloatType, kNotTransfer, kFsFt},
    {51, nullptr, kFn, "c.ueq.", kFloatType, kNotTransfer, kFsFt},
    {52, nullptr, kFn, "c.olt.", kFloatType, kNotTransfer, kFsFt},
    {53, nullptr, kFn, "c.ult.", kFloatType, kNotTransfer, kFsFt},
    {54, nullptr, kFn, "c.ole.", kFloatType, kNotTransfer, kFsFt},
    {55, nullptr, kFn, "c.ule.", kFloatType, kNotTransfer, kFsFt},
    {56, nullptr, kFn, "c.sf.", kFloatType, kNotTransfer, kFsFt},
    {57, nullptr, kFn, "c.ngle.", kFloatType, kNotTransfer, kFsFt},
    {58, nullptr, kFn, "c.seq.", kFloatType, kNotTransfer, kFsFt},
    {59, nullptr, kFn, "c.ngl.", kFloatType, kNotTransfer, kFsFt},
    {60, nullptr, kFn, "c.lt.", kFloatType, kNotTransfer, kFsFt},
    {61, nullptr, kFn, "c.nge.", kFloatType, kNotTransfer, kFsFt},
    {62, nullptr, kFn, "c.le.", kFloatType, kNotTransfer, kFsFt},
    {63, nullptr, kFn, "c.ngt.", kFloatType, kNotTransfer, kFsFt},
    kEnd,
};

// The values combine rs and bit 16 of the word: mtc0 has rs 4, hence 8, and bc0t has rs 8 with bit
// 16 set, hence 17. The 0x20 entry hands over to a table selected by the function field.
constexpr asm_tab asm_tab_cop0[] = {
    {0, nullptr, kCopMove, "mfc0", kRType, kNotTransfer, kRtCop},
    {4, nullptr, kCopMove, "cfc0", kRType, kNotTransfer, kRtCop},
    {8, nullptr, kCopMove, "mtc0", kRType, kNotTransfer, kRtCop},
    {12, nullptr, kCopMove, "ctc0", kRType, kNotTransfer, kRtCop},
    {16, nullptr, kCopBranch, "bc0f", kIType, kBranch, Args(kTarget)},
    {17, nullptr, kCopBranch, "bc0t", kIType, kBranch, Args(kTarget)},
    {0x20, asm_tab_cp0, kCopOperation, "", kRType, kNotTransfer, 0},
    kEnd,
};

constexpr asm_tab asm_tab_cop1[] = {
    {0, nullptr, kCopMove, "mfc1", kRType, kNotTransfer, kRtFs},
    {4, nullptr, kCopMove, "cfc1", kRType, kNotTransfer, kRtCop},
    {8, nullptr, kCopMove, "mtc1", kRType, kNotTransfer, kRtFs},
    {12, nullptr, kCopMove, "ctc1", kRType, kNotTransfer, kRtCop},
    {16, nullptr, kCopBranch, "bc1f", kIType, kBranch, Args(kTarget)},
    {17, nullptr, kCopBranch, "bc1t", kIType, kBranch, Args(kTarget)},
    {0x20, asm_tab_cp1, kCopOperation, "", kFloatType, kNotTransfer, 0},
    kEnd,
};

constexpr asm_tab asm_tab_cop2[] = {
    {16, nullptr, kCopBranch, "bc2f", kIType, kBranch, Args(kTarget)},
    {17, nullptr, kCopBranch, "bc2t", kIType, kBranch, Args(kTarget)},
    kEnd,
};

constexpr asm_tab asm_tab_cop3[] = {
    {16, nullptr, kCopBranch, "bc3f", kIType, kBranch, Args(kTarget)},
    {17, nullptr, kCopBranch, "bc3t", kIType, kBranch, Args(kTarget)},
    kEnd,
};

}  // namespace

// Matched against the opcode in the top six bits. An entry with a sub-table can leave its mnemonic
// empty, since find_mnem descends into it without comparing names. Order matters for beq/b and
// addiu/li: beq with rs and rt both 0 is shown as b, and addiu with rs 0 as li.
const asm_tab asm_tab_op[] = {
    {0, asm_tab_spec, Decode(kFunctionField, kOpField, 0x3F), "", kRType, kNotTransfer, 0},
    {1, asm_tab_bcond, Decode(kRtField, kOpField, 0x3F), "", kIType, kNotTransfer, 0},
    {2, nullptr, kOpBranch, "j", kJType, kJump, Args(kTarget)},
    {3, nullptr, kOpBranch, "jal", kJType, kJumpAndLink, Args(kTarget)},
    {4, nullptr, Decode(0, kOpField, 0x3F, kRsRtZero, 1), "beq", kIType, kBranch, kRsRtTarget},
    {4, nullptr, kOpBranch, "b", kIType, kJump, Args(kTarget)},
    {5, nullptr, kOpBranch, "bne", kIType, kBranch, kRsRtTarget},
    {6, nullptr, kOpBranch, "blez", kIType, kBranch, kRsTarget},
    {7, nullptr, kOpBranch, "bgtz", kIType, kBranch, kRsTarget},
    {8, nullptr, kOp, "addi", kIType, kNotTransfer, kRtRsSigned},
    {9, nullptr, Decode(0, kOpField, 0x3F, kRsZero), "addiu", kIType, kNotTransfer, kRtRsUnsigned},
    {9, nullptr, kOp, "li", kIType, kNotTransfer, Args(kRt, kSeparator, kSigned)},
    {10, nullptr, kOp, "slti", kIType, kNotTransfer, kRtRsSigned},
    {11, nullptr, kOp, "sltiu", kIType, kNotTransfer, kRtRsUnsigned},
    {12, nullptr, kOp, "andi", kIType, kNotTransfer, kRtRsUnsigned},
    {13, nullptr, kOp, "ori", kIType, kNotTransfer, kRtRsUnsigned},
    {14, nullptr, kOp, "xori", kIType, kNotTransfer, kRtRsUnsigned},
    {15, nullptr, kOp, "lui", kIType, kNotTransfer, Args(kRt, kSeparator, kUnsigned)},
    {16, asm_tab_cop0, Decode(kCopField, kOpField, 0x3F), "", kRType, kNotTransfer, 0},
    {17, asm_tab_cop1, Decode(kCopField, kOpField, 0x3F), "", kRType, kNotTransfer, 0},
    {18, asm_tab_cop2, Decode(kCopField, kOpField, 0x3F), "", kRType, kNotTransfer, 0},
    {19, asm_tab_cop3, Decode(kCopField, kOpField, 0x3F), "", kRType, kNotTransfer, 0},
    {32, nullptr, kOp, "lb", kIType, kLoad, kRtOffsetBase},
    {33, nullptr, kOp, "lh", kIType, kLoad, kRtOffsetBase},
    {34, nullptr, kOp, "lwl", kIType, kLoad, kRtOffsetBase},
    {35, nullptr, kOp, "lw", kIType, kLoad, kRtOffsetBase},
    {36, nullptr, kOp, "lbu", kIType, kLoad, kRtOffsetBase},
    {37, nullptr, kOp, "lhu", kIType, kLoad, kRtOffsetBase},
    {38, nullptr, kOp, "lwr", kIType, kLoad, kRtOffsetBase},
    {40, nullptr, kOp, "sb", kIType, kStore, kRtOffsetBase},
    {41, nullptr, kOp, "sh", kIType, kStore, kRtOffsetBase},
    {42, nullptr, kOp, "swl", kIType, kStore, kRtOffsetBase},
    {43, nullptr, kOp, "sw", kIType, kStore, kRtOffsetBase},
    {46, nullptr, kOp, "swr", kIType, kStore, kRtOffsetBase},
    {49, nullptr, kOp, "lwc1", kIType, kLoad, kFtOffsetBase},
    {50, nullptr, kOp, "lwc2", kIType, kLoad, kRtOffsetBase},
    {51, nullptr, kOp, "lwc3", kIType, kLoad, kRtOffsetBase},
    {57, nullptr, kOp, "swc1", kIType, kStore, kFtOffsetBase},
    {58, nullptr, kOp, "swc2", kIType, kStore, kRtOffsetBase},
    {59, nullptr, kOp, "swc3", kIType, kStore, kRtOffsetBase},
    kEnd,
};

namespace {

constexpr uint32_t kMaxRecorded = 4;
// Registers without a name stand as their number, and CopRegister compares with these strings
// alone: it accepts "3" but not "12", which is spelled "sr" here.
const char* const kCopRegisterNames[32] = {
    "index", "random", "tlblo", "3",  "context", "5",  "6",  "7",  "badvaddr", "9",  "tlbhi",
    "11",    "sr",     "cr",    "epc", "15",     "16", "17", "18", "19",       "20", "21",
    "22",    "23",     "24",    "25",  "26",     "27", "28", "29", "feir",     "fcsr"};

uint32_t OwnField(const asm_tab& e) { return e.opt_decode >> 4 & 0xF; }
uint32_t Mask(const asm_tab& e) { return e.opt_decode >> 8 & 0xFF; }
uint32_t SyntheticCondition(const asm_tab& e) { return e.opt_decode >> 16 & 0xFF; }
bool HasDelaySlot(const asm_tab& e) { return (e.opt_decode >> 24) != 0; }

// The fields of one instruction word.
struct Fields {
  uint32_t word;
  uint32_t rs() const { return word >> 21 & 0x1F; }
  uint32_t rt() const { return word >> 16 & 0x1F; }
  uint32_t rd() const { return word >> 11 & 0x1F; }
  uint32_t shift() const { return word >> 6 & 0x1F; }
  uint32_t immediate() const { return word & 0xFFFF; }
  // The cast to int16_t copies bit 15 upward: 0xFFFC becomes 0xFFFFFFFC, which acts as -4 when
  // added to an unsigned address.
  uint32_t signedImmediate() const { return uint32_t(int32_t(int16_t(word & 0xFFFF))); }
};

// Extracts the field that an entry is matched on. The default case serves kCopField, rs doubled
// plus bit 16: 0x45010003 has rs 8 and bit 16 set, which gives 17, the value of bc1t.
uint32_t FieldValue(uint32_t word, uint32_t code) {
  const Fields f{word};
  switch (code) {
    case kOpField: return word >> 26;
    case kFunctionField: return word & 0x3F;
    case kRtField: return f.rt();
    default: return f.rs() * 2 + (word >> 16 & 1);
  }
}

// The inverse of FieldValue, for assembling: the coprocessor value 17 becomes rs 8 and bit 16,
// 0x01010000. Both must keep the same layout, or an assembled word would not disassemble to its
// own name.
uint32_t FieldBits(uint32_t value, uint32_t code) {
  switch (code) {
    case kOpField: return value << 26;
    case kFunctionField: return value;
    case kRtField: return value << 16;
    default: return (value >> 1) << 21 | (value & 1) << 16;
  }
}

// The entry that decodes the word, or null.
const asm_tab* find_op(uint32_t word) {
  const asm_tab* table = asm_tab_op;
  for (const asm_tab* e = table; e->inst_type != kTableEnd;) {
    // A match on an entry with a sub-table moves into that table for good; there is no way back,
    // so an unlisted function code reaches the sub-table's end and gives null. 0x00851021 has
    // opcode 0, moves to asm_tab_spec and stops at function 33, addu.
    if ((FieldValue(word, OwnField(*e)) & Mask(*e)) != e->op_val) {
      ++e;
      continue;
    }
    if (e->asm_tab_ptr == nullptr) return e;
    e = e->asm_tab_ptr;
  }
  return nullptr;
}

bool SyntheticHolds(const asm_tab& e, const Fields& f) {
  switch (SyntheticCondition(e)) {
    case kRtZero: return f.rt() == 0;
    // Opcode and function need no test here, because find_op has already matched both as 0 for the
    // one entry with this condition.
    case kAllZero: return f.rs() == 0 && f.rt() == 0 && f.rd() == 0 && f.shift() == 0;
    case kRsZero: return f.rs() == 0;
    case kRsRtZero: return f.rs() == 0 && f.rt() == 0;
    default: return false;
  }
}

// Set 0 prefers the alternative name where one exists; other values show register_name.
// GeneralRegister takes either spelling when assembling, whatever the set.
const char* RegisterName(uint32_t index, uint32_t registerSet) {
  const reg_name& r = reg_names[index];
  return registerSet == 0 && r.alt_reg_name != nullptr ? r.alt_reg_name : r.register_name;
}

// asmbler maps the same three letters back to 0, 1 and 4, so a new format has to be added in both
// places.
char FormatLetter(uint32_t format) {
  switch (format) {
    case 0: return 's';
    case 1: return 'd';
    case 4: return 'w';
    default: return '?';
  }
}

// A register the instruction names: 0-31 general, 32-63 floating-point.
struct Recorded {
  // Filled in printing order, repeats included, so the values shown after an instruction line up
  // with its operands. No operand list in the tables names more than three registers, which leaves
  // the limit of four unreached.
  uint32_t regs[kMaxRecorded];
  uint32_t count = 0;
  void Add(uint32_t index) {
    if (count < kMaxRecorded) regs[count++] = index;
  }
};

void PrintOperand(uint32_t kind, uint32_t address, const asm_tab& e, const Fields& f, uint32_t registerSet,
                  Recorded& recorded) {
  auto general = [&](uint32_t index) {
    printf("%s", RegisterName(index, registerSet));
    recorded.Add(index);
  };
  auto floating = [&](uint32_t index) {
    printf("f%d", index);
    recorded.Add(32 + index);
  };
  switch (kind) {
    case kRs: return general(f.rs());
    case kRt: return general(f.rt());
    case kRd: return general(f.rd());
    case kShift: printf("%d", f.shift()); return;
    case kSigned: printf("0x%x", f.signedImmediate()); return;
    case kUnsigned: printf("0x%x", f.immediate()); return;
    case kTarget: {
      // A jump keeps the top four bits of its own address and takes the rest from the 26-bit field
      // times 4. A branch counts words from the instruction after it: at 0x80001000 the field
      // 0xFFFF gives 0x80001000 + 4 - 4, a branch to itself. Backward branches rely on unsigned
      // wraparound.
      const uint32_t target = e.inst_type == kJType ? (address & 0xF0000000) | (f.word & 0x3FFFFFF) << 2
                                                    : address + 4 + 4 * f.signedImmediate();
      printf("0x%x", target);
      return;
    }
    case kBase:
      printf("(%s)", RegisterName(f.rs(), registerSet));
      recorded.Add(f.rs());
      return;
    case kFt: return floating(f.rt());
    case kFs: return floating(f.rd());
    case kFd: return floating(f.shift());
    case kCopRegister: printf("%s", kCopRegisterNames[f.rd()]); return;
    case kSeparator: printf(","); return;
    // The code of a break has no case of its own, so nothing is printed for it.
    default: return;
  }
}

uint32_t FetchWord(uint32_t address) { return BusLoad(address, 4); }

}  // namespace

int32_t disasm(uint32_t address, uint32_t flags, uint32_t registerSet) {
  // Tested before the fetch, so memory is not read at an unaligned address. The answer 0 means
  // that no bytes were covered, and a caller that adds it to its address does not advance.
  if (address % 4 != 0) {
    if ((flags & kOmitAddress) == 0) printf("0x%x:\t", address);
    printf("(disasm); Unaligned Address Specified\n");
    return 0;
  }
  return disasm_word(address, FetchWord(address), flags, registerSet);
}

// Prints one instruction without a final newline and returns the bytes covered: 4, or 8 when the
// delay slot was shown too. The word itself comes from the caller; only the delay slot is fetched
// from memory.
int32_t disasm_word(uint32_t address, uint32_t word, uint32_t flags, uint32_t registerSet) {
  if ((flags & kOmitAddress) == 0) printf("0x%x:\t", address);
  if ((flags & kShowRegisterValues) == 0) printf("0x%08x\t", word);
  const asm_tab* e = find_op(word);
  // A word with no entry is shown raw and still counts as four bytes, so a listing carries on past
  // data.
  if (e == nullptr) {
    printf("0x%08x\t", word);
    return 4;
  }
  const Fields f{word};
  const asm_tab& shown = SyntheticHolds(*e, f) ? e[1] : *e;
  printf("%s", shown.mnem);
  const size_t length = std::strlen(shown.mnem);
  // The low four bits of rs select the format: add.d has rs 17, which leaves 1 and prints d.
  if (length > 0 && shown.mnem[length - 1] == '.') printf("%c", FormatLetter(f.rs() & 0xF));
  printf("\t");
  Recorded recorded;
  for (uint32_t order = shown.arg_order; order != 0; order >>= 4)
    PrintOperand(order & 0xF, address, shown, f, registerSet, recorded);
  if ((flags & kShowRegisterValues) != 0 && recorded.count > 0) {
    // The values come from a saved register area, the exception's or the client's. Floating-point
    // registers are stored there from index 32, which is why they were recorded with 32 added and
    // are printed with it taken off.
    const SaveArea& saved = (flags & kExceptionRegisters) != 0 ? except_regs : client_regs;
    printf("\t<");
    for (uint32_t i = 0; i < recorded.count; ++i) {
      const uint32_t r = recorded.regs[i];
      if (i > 0) printf(", ");
      if (r >= 32) {
        printf("f%d=0x%x", r - 32, saved.Get(r));
      } else {
        printf("%s=0x%x", RegisterName(r, registerSet), saved.Get(r));
      }
    }
    printf(">");
  }
  if ((flags & kShowDelaySlot) != 0 && HasDelaySlot(*e)) {
    printf("\n");
    // Clearing the flag limits this to one extra instruction. An rfe in the slot of a jr is itself
    // marked as having a delay slot and would otherwise pull in the word after it.
    disasm(address + 4, flags & ~uint32_t(kShowDelaySlot), registerSet);
    return 8;
  }
  return 4;
}

namespace {

// Depth-first in table order; each level on the way adds its field.
const asm_tab* find_mnem(const asm_tab* table, const char* name, uint32_t* word) {
  for (const asm_tab* e = table; e->inst_type != kTableEnd; ++e) {
    const uint32_t bits = FieldBits(e->op_val, OwnField(*e));
    if (e->asm_tab_ptr != nullptr) {
      // The sub-table is searched with a copy, so bits from a path that lacks the name never reach
      // the caller's word. For tlbwi the opcode gives 0x40000000, the 0x20 entry adds 0x02000000
      // and the function adds 2, which makes 0x42000002.
      uint32_t inner = *word | bits;
      if (const asm_tab* found = find_mnem(e->asm_tab_ptr, name, &inner)) {
        *word = inner;
        return found;
      }
    } else if (std::strcmp(e->mnem, name) == 0) {
      *word |= bits;
      return e;
    }
  }
  return nullptr;
}

bool GeneralRegister(const char* text, uint32_t* index) {
  for (uint32_t i = 0; i < 32; ++i) {
    const reg_name& r = reg_names[i];
    if (std::strcmp(text, r.register_name) == 0 || (r.alt_reg_name && std::strcmp(text, r.alt_reg_name) == 0)) {
      *index = i;
      return true;
    }
  }
  return false;
}

bool FloatingRegister(const char* text, uint32_t* index) {
  if (text[0] != 'f') return false;
  const char* end = zuz_atoui(text + 1, index, 10);
  // Both tests on end are needed: the first turns away an f with no digits, the second a number
  // with text after it, as in "f2x".
  return end != text + 1 && *end == '\0' && *index < 32;
}

bool CopRegister(const char* text, uint32_t* index) {
  for (uint32_t i = 0; i < 32; ++i) {
    if (std::strcmp(text, kCopRegisterNames[i]) == 0) {
      *index = i;
      return true;
    }
  }
  return false;
}

bool Number(const char* text, uint32_t radix, uint32_t* value) {
  const char* end = zuz_atob(text, value, radix, 0);
  return end != text && *end == '\0';
}

// Puts one operand word into the instruction; false when it is no operand
// of that kind.
bool arg_encode(uint32_t kind, const char* text, const asm_tab& e, uint32_t* word) {
  // Operands are ORed in, so their fields must still be zero on entry. That holds because
  // find_mnem sets only the bits that select the instruction, and each operand kind has its own
  // place in the word.
  uint32_t v = 0;
  switch (kind) {
    case kRs:
    case kBase:
      if (!GeneralRegister(text, &v)) return false;
      *word |= v << 21;
      return true;
    case kRt:
      if (!GeneralRegister(text, &v)) return false;
      *word |= v << 16;
      return true;
    case kRd:
      if (!GeneralRegister(text, &v)) return false;
      *word |= v << 11;
      return true;
    case kShift:
      // A shift above 31 is refused because it would spill into the rd field: 32 << 6 already sets
      // bit 11.
      if (!Number(text, 10, &v) || v > 31) return false;
      *word |= v << 6;
      return true;
    case kSigned:
    case kUnsigned:
      // Signed and unsigned immediates are stored alike, and bits above the low 16 are dropped
      // without a message: 65537 is stored as 1.
      if (!Number(text, 10, &v)) return false;
      *word |= v & 0xFFFF;
      return true;
    case kTarget:
      // Read with radix 16, unlike the immediates. A jump takes an address and stores it divided
      // by 4. A branch takes a count of words from the branch itself, as its address is not known
      // here: 4 is stored as 3, which PrintOperand shows as the branch's address plus 16.
      if (!Number(text, 16, &v)) return false;
      *word |= e.inst_type == kJType ? (v / 4) & 0x3FFFFFF : (v - 1) & 0xFFFF;
      return true;
    case kFt:
    case kFs:
    case kFd: {
      if (!FloatingRegister(text, &v)) return false;
      const uint32_t shift = kind == kFt ? 16 : kind == kFs ? 11 : 6;
      *word |= v << shift;
      return true;
    }
    case kCopRegister:
      if (!CopRegister(text, &v)) return false;
      *word |= v << 11;
      return true;
    default: return true;  // a break code: consumed, not encoded
  }
}

}  // namespace

// Answers 1 on success, -1 for an empty line, an unknown mnemonic or a bad format letter, and -2
// when the operands do not fit in number or kind. asm_cmd chooses its message by these codes. The
// result is written only on success.
int32_t asmbler(const char* line, uint32_t* result) {
  argv_array words;
  const int32_t argc = tokenize(line, &words);
  if (argc == 0) return -1;
  char name[kWordTextSize];
  std::strncpy(name, words.argv_ptrs[0], sizeof name - 1);
  name[sizeof name - 1] = '\0';
  uint32_t format = 0;
  const size_t length = std::strlen(name);
  // A point before the last letter marks a format: "cvt.s.d" becomes "cvt.s." with format 1. Only
  // the letter is cut, since the table names keep their final point.
  if (length >= 2 && name[length - 2] == '.') {
    switch (name[length - 1]) {
      case 's': format = 0; break;
      case 'd': format = 1; break;
      case 'w': format = 4; break;
      default: return -1;
    }
    name[length - 1] = '\0';
  }
  uint32_t word = 0;
  const asm_tab* e = find_mnem(asm_tab_op, name, &word);
  if (e == nullptr) return -1;
  // The format goes into the low bits of rs, beneath the top bit already set by the 0x20 entry.
  // "add.d f0,f2,f4" thus gets rs 17 and ends as 0x46241000.
  if (e->inst_type == kFloatType) word |= format << 21;
  uint32_t kinds[8];
  int32_t kindCount = 0;
  bool takesCode = false;
  for (uint32_t order = e->arg_order; order != 0; order >>= 4) {
    if ((order & 0xF) == kSeparator) continue;
    if ((order & 0xF) == kCode) takesCode = true;
    kinds[kindCount++] = order & 0xF;
  }
  const int32_t operands = argc - 1;
  // Only a break code may be left out. For other instructions required equals kindCount, so the
  // test below demands the exact number.
  const int32_t required = kindCount - (takesCode ? 1 : 0);
  if (operands != required && operands != kindCount) return -2;
  int32_t next = 1;
  for (int32_t k = 0; k < kindCount; ++k) {
    // A code that was left out is skipped without advancing next, which keeps the kinds and the
    // typed words in step.
    if (kinds[k] == kCode && operands == required) continue;
    if (!arg_encode(kinds[k], words.argv_ptrs[next++], *e, &word)) return -2;
  }
  *result = word;
  return 1;
}

int32_t _disass(int32_t argc, char** argv, cmd_table*) {
  if (argc > 2) return 0;
  uint32_t address = last_addr;
  uint32_t count = 20;
  if (argc == 2) {
    uint32_t second = 0;
    const int32_t kind = get_range(argv[1], &address, &second);
    if (kind < 0) return 0;
    // Kind 1 makes the second number a count, with 0 taken as 1. Otherwise it is an end address
    // that is not itself included: 0x80001000 to 0x80001010 gives 4 instructions, and an end at or
    // below the start gives none.
    count = kind == 1 ? (second == 0 ? 1 : second) : (second > address ? (second - address) / 4 : 0);
    // From an unaligned start disasm would answer 0 each time, and the loop below would never
    // finish.
    if (address % 4 != 0) {
      printf("address not word aligned: %s", argv[1]);
      return 0;
    }
  }
  for (uint32_t shown = 0; shown < count;) {
    const int32_t bytes = disasm(address, kShowDelaySlot, default_reg_set);
    printf("\n");
    address += uint32_t(bytes);
    // A branch shown with its delay slot returns 8 and counts as two, so the listing may run one
    // instruction past count to keep the pair together.
    shown += uint32_t(bytes) / 4;
  }
  // A later call without an argument carries on from here.
  last_addr = address;
  return 1;
}

int32_t asm_cmd(int32_t argc, char** argv, cmd_table*) {
  if (argc != 2) return 0;
  uint32_t address = 0;
  const char* end = zuz_atob(argv[1], &address, default_base, default_seg);
  if (end == argv[1] || *end != '\0') return 0;
  for (;;) {
    // Without the delay-slot flag exactly one word is shown, which matches the step of 4 below.
    disasm(address, 0, default_reg_set);
    printf("\n\t\t\t\t");
    char line[kLineBufferSize];
    line[0] = '\0';
    if (gets(line) == nullptr || std::strcmp(line, ".") == 0) return 1;
    // An empty line leaves the word in memory as it is and moves to the next one.
    if (line[0] == '\0') {
      address += 4;
      continue;
    }
    uint32_t word = 0;
    switch (asmbler(line, &word)) {
      case 1:
        BusStore(address, 4, word);
        address += 4;
        break;
      // Neither error advances the address, so the same instruction is shown again for another
      // try.
      case -1: printf(" Invalid Instruction\n"); break;
      default: printf(" Wrong # or type Args.\n"); break;
    }
  }
}

}  // namespace Monitor
