// The script machine: the stack machine that runs the byte codes of scripted
// methods. The entry (ScriptedMethod.h) copies a script's byte codes into a
// buffer, sets up `script` with the operand stack and the variables of its
// own frame, and runs InterpretByteCodes.
//
// Values are 32-bit words: integers, references, numbers and flags alike.
// An instruction is an opcode byte and 0, 1, 2 or 4 operand bytes
// (multi-byte operands big-endian); branch offsets are signed 16-bit and
// count from the branch's opcode. Opcodes below 200 select their routine
// from one table of 200 entries; every other number, and every number the
// table leaves out, ends the run.
//
// The machine raises nothing itself: it ends the run quietly on a full
// stack, a branch, subroutine jump or return that leads outside the script,
// an instruction that runs past the end of the byte codes, a call it cannot
// make (more than 10 arguments, a damaged method reference) and an unknown
// opcode; an empty stack and a variable beyond 15 read 0. The simulator
// build reports each case in the debug log, naming the script. An exception
// raised by a called operation leaves the run at once.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// The value types of signatures: one per argument, then the result.
enum VMType : uint8_t {
  typeVoid = 0,
  typeUnsignedByte = 1,
  typeSignedByte = 2,
  typeUnsignedShort = 3,
  typeSignedShort = 4,
  typeUnsigned = 5,
  typeSigned = 6,
  typeReference = 7,
};

// The opcodes the machine knows by name: those it implements, and those
// named because they end the run.
enum Opcode : uint8_t {
  NOP = 0,
  ACONST_NULL = 1,
  ICONST_M1 = 2,
  ICONST_0 = 3,
  ICONST_1 = 4,
  ICONST_2 = 5,
  ICONST_3 = 6,
  ICONST_4 = 7,
  ICONST_5 = 8,
  BIPUSH = 16,
  SIPUSH = 17,
  LDC1 = 18,
  LDC2 = 19,
  LDC22 = 20,
  ILOAD = 21,
  ALOAD = 25,
  ILOAD_0 = 26,
  ILOAD_1 = 27,
  ILOAD_2 = 28,
  ILOAD_3 = 29,
  ALOAD_0 = 42,
  ALOAD_1 = 43,
  ALOAD_2 = 44,
  ALOAD_3 = 45,
  ISTORE = 54,
  ASTORE = 58,
  ISTORE_0 = 59,
  ISTORE_1 = 60,
  ISTORE_2 = 61,
  ISTORE_3 = 62,
  ASTORE_0 = 75,
  ASTORE_1 = 76,
  ASTORE_2 = 77,
  ASTORE_3 = 78,
  POP = 87,
  POP2 = 88,
  DUP = 89,
  DUP_X1 = 90,
  DUP_X2 = 91,
  DUP2 = 92,
  DUP2_X1 = 93,
  DUP2_X2 = 94,
  SWAP = 95,
  IADD = 96,
  ISUB = 100,
  IMUL = 104,
  IDIV = 108,
  IREM = 112,
  INEG = 116,
  ISHL = 120,
  ISHR = 122,
  IUSHR = 124,
  IAND = 126,
  IOR = 128,
  IXOR = 130,
  IINC = 132,
  IFEQ = 153,
  IFNE = 154,
  IFLT = 155,
  IFGE = 156,
  IFGT = 157,
  IFLE = 158,
  IF_ICMPEQ = 159,
  IF_ICMPNE = 160,
  IF_ICMPLT = 161,
  IF_ICMPGE = 162,
  IF_ICMPGT = 163,
  IF_ICMPLE = 164,
  IF_ACMPEQ = 165,
  IF_ACMPNE = 166,
  GOTO = 167,
  JSR = 168,
  RET = 169,
  IRETURN = 172,
  FRETURN = 174,
  ARETURN = 176,
  RETURN = 177,
  INVOKEVIRTUAL = 182,
  INVOKENONVIRTUAL = 183,
  INVOKESTATIC = 184,
  INVOKEINTERFACE = 185,
  IFNULL = 198,
  IFNONNULL = 199,
  GOTO_W = 200,
  JSR_W = 201,
  BREAKPOINT = 202,
  RET_W = 209,
};

inline constexpr uint32_t kScriptOpcodeTableSize = 200;
inline constexpr uint32_t maxScriptStackDepth = 32;
inline constexpr uint32_t kScriptVariableCount = 16;
inline constexpr uint32_t kMaxScriptArgumentCount = 10;

// The running script. `stack` and `variables` point into the entry's frame
// and `scriptStart` at its copy of the byte codes. A return position that
// JSR pushes is a byte offset from `scriptStart` plus 1 (ReturnPositionOf),
// so that RET through a variable holding 0, or never written, leads
// outside the script and ends the run.
struct ScriptInterpreterState {
  const uint8_t* nextScriptByteCode = nullptr;
  uint32_t length = 0;
  const uint8_t* scriptStart = nullptr;
  uint8_t returnValueType = typeVoid;
  RAMReference constantPool;
  uint32_t* stack = nullptr;
  uint32_t* stackPointer = nullptr;
  uint32_t* variables = nullptr;
  uint8_t sawReturn = 0;
  // Simulator build: the script object its reports name, and the variables
  // written so far (bit i for variable i).
  RAMReference scriptObject;
  uint16_t writtenVariables = 0;
};
extern ScriptInterpreterState script;

// Runs the instructions of `script` from nextScriptByteCode until sawReturn
// is set.
void InterpretByteCodes();
// The same for at most `steps` instructions (for a tool that runs byte codes
// of any kind, endless loops among them); true when the run ended.
bool InterpretAtMost(uint32_t steps);

// The stack and the variables, as the instructions use them.
void PushOnScriptStack(uint32_t value);
uint32_t PopFromScriptStack();
bool NoSpaceOnStackFor(uint32_t count);
bool StackContainsFewerThan(uint32_t count);
uint32_t VariableForScript(uint32_t index);
void SetVariableForScript(uint32_t index, uint32_t value);
// Element `index` (from 1) of a signature: a value type.
uint32_t SignatureElement(RAMReference signature, uint32_t index);
// Whether a position (a byte offset from scriptStart) may be jumped to: 0
// to `length`.
bool WithinScriptBounds(int64_t offset);
// The return position of an offset, and the offset of a return position.
uint32_t ReturnPositionOf(uint32_t offset);
int64_t OffsetOfReturnPosition(uint32_t position);

// Byte codes and constant pools are package data, and the dispatcher reads
// the locator of any usable reference it is handed. Whether a word names an
// object: a usable reference whose locator lies on a locator page that a
// cluster of a RAM heap owns, or in a ROM volume.
bool ScriptWordIsObject(uint32_t word);
// Whether a word may go to the dispatcher as a receiver: an object, or a
// word that is no usable reference at all (nil and the like), which the
// dispatcher answers with DoNothing without reading memory.
bool ScriptWordMayBeSent(uint32_t word);
// The signature at constant `index` of the running script's pool: true when
// it is an object constant that is a FixedList.
bool LoadScriptSignature(uint32_t index, RAMReference& signature);
