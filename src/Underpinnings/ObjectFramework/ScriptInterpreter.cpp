#include "Underpinnings/ObjectFramework/ScriptInterpreter.h"

#include <array>
#include <limits>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ConstantPool.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

TAVEL_SYSTEM_GLOBAL constinit ScriptInterpreterState script;

namespace {

// The simulator build's reports, each naming the running script.
void ReportWithScriptName(const char* format) {
  if constexpr (kSimulatorBuild) DebugWarning(format, DebugObjectName(script.scriptObject).text);
}

void EndRun() { script.sawReturn = 1; }

void ReportVariableBeyondLast() {
  if constexpr (kSimulatorBuild)
    DebugWarning("%s tried to access a variable number greater than %lu.", DebugObjectName(script.scriptObject).text,
                 static_cast<unsigned long>(kScriptVariableCount - 1));
}

void EndRunOutsideBounds() {
  ReportWithScriptName("%s tried to jump outside script bounds.");
  EndRun();
}

uint32_t Position() { return uint32_t(script.nextScriptByteCode - script.scriptStart); }

// Whether the instruction at nextScriptByteCode has its `count` operand
// bytes inside the byte codes; when not, the run ends.
bool HaveOperands(uint32_t count) {
  if (uint64_t(Position()) + 1 + count <= script.length) [[likely]]
    return true;
  EndRunOutsideBounds();
  return false;
}

uint32_t Operand8(uint32_t index) { return script.nextScriptByteCode[1 + index]; }
uint32_t Operand16() { return (Operand8(0) << 8) | Operand8(1); }

// Moves on past the opcode and its operand bytes.
void Advance(uint32_t operandBytes) { script.nextScriptByteCode += 1 + operandBytes; }

// Continues at a position (an offset from scriptStart) when it lies within
// the script; otherwise the run ends there.
void JumpTo(int64_t target) {
  if (!WithinScriptBounds(target)) {
    EndRunOutsideBounds();
    return;
  }
  script.nextScriptByteCode = script.scriptStart + target;
}

void JumpByNextTwoBytes() { JumpTo(int64_t(Position()) + int16_t(Operand16())); }

// A conditional branch: taken, it jumps by its offset; not taken, it skips
// its two operand bytes.
void BranchIf(bool taken) {
  if (taken)
    JumpByNextTwoBytes();
  else
    Advance(2);
}

int32_t Signed(uint32_t value) { return int32_t(value); }

// The instruction routines. Each is entered with nextScriptByteCode at its
// opcode and leaves it at the next instruction (or sets sawReturn).
using Instruction = void (*)();

void unimplemented() {
  if constexpr (kSimulatorBuild) DebugWarning("unimplemented script byte code %d", int(*script.nextScriptByteCode));
  EndRun();
}

void nop() { Advance(0); }

template <uint32_t kValue>
void push_constant() {
  PushOnScriptStack(kValue);
  Advance(0);
}

void bipush() {
  if (!HaveOperands(1)) return;
  PushOnScriptStack(Operand8(0));
  Advance(1);
}

void sipush() {
  if (!HaveOperands(2)) return;
  PushOnScriptStack(Operand16());
  Advance(2);
}

void ldc1() {
  if (!HaveOperands(1)) return;
  PushOnScriptStack(ConstantPool_LoadConstant(script.constantPool, Operand8(0)));
  Advance(1);
}

void load_u4() {
  if (!HaveOperands(1)) return;
  PushOnScriptStack(VariableForScript(Operand8(0)));
  Advance(1);
}

template <uint32_t kVariable>
void load_u4_n() {
  PushOnScriptStack(VariableForScript(kVariable));
  Advance(0);
}

void store_u4() {
  if (!HaveOperands(1)) return;
  SetVariableForScript(Operand8(0), PopFromScriptStack());
  Advance(1);
}

template <uint32_t kVariable>
void store_u4_n() {
  SetVariableForScript(kVariable, PopFromScriptStack());
  Advance(0);
}

void pop() {
  PopFromScriptStack();
  Advance(0);
}

void pop2() {
  PopFromScriptStack();
  PopFromScriptStack();
  Advance(0);
}

void dup1_() {
  uint32_t a = PopFromScriptStack();
  PushOnScriptStack(a);
  PushOnScriptStack(a);
  Advance(0);
}

// The rearranging instructions: `words` on top of the stack (deepest
// first) become `pattern`, whose entries index them. Fewer words than they
// rearrange: nothing happens. No room for what they add: the run ends.
template <uint32_t kWords, uint32_t kAdded, std::array<uint8_t, kWords + kAdded> kPattern>
void rearrange() {
  if (StackContainsFewerThan(kWords)) {
    Advance(0);
    return;
  }
  if (NoSpaceOnStackFor(kAdded)) {
    ReportWithScriptName("%s tried to claim space on a full stack.");
    EndRun();
    return;
  }
  uint32_t* base = script.stackPointer - kWords;
  std::array<uint32_t, kWords> words;
  for (uint32_t i = 0; i < kWords; ++i) words[i] = base[i];
  for (uint32_t i = 0; i < kWords + kAdded; ++i) base[i] = words[kPattern[i]];
  script.stackPointer = base + kWords + kAdded;
  Advance(0);
}

// a b -> b a b; a b c -> c a b c; a b -> a b a b; a b c -> b c a b c;
// a b c d -> c d a b c d; a b -> b a.
constexpr auto dup1_x1 = &rearrange<2, 1, std::array<uint8_t, 3>{1, 0, 1}>;
constexpr auto dup1_x2 = &rearrange<3, 1, std::array<uint8_t, 4>{2, 0, 1, 2}>;
constexpr auto dup2_ = &rearrange<2, 2, std::array<uint8_t, 4>{0, 1, 0, 1}>;
constexpr auto dup2_x1 = &rearrange<3, 2, std::array<uint8_t, 5>{1, 2, 0, 1, 2}>;
constexpr auto dup2_x2 = &rearrange<4, 2, std::array<uint8_t, 6>{2, 3, 0, 1, 2, 3}>;
constexpr auto swap = &rearrange<2, 0, std::array<uint8_t, 2>{1, 0}>;

// pop b, pop a, push a op b.
template <uint32_t (*kOperation)(uint32_t a, uint32_t b)>
void binary() {
  uint32_t b = PopFromScriptStack();
  uint32_t a = PopFromScriptStack();
  PushOnScriptStack(kOperation(a, b));
  Advance(0);
}

uint32_t Add(uint32_t a, uint32_t b) { return a + b; }
uint32_t Subtract(uint32_t a, uint32_t b) { return a - b; }
uint32_t Multiply(uint32_t a, uint32_t b) { return a * b; }
uint32_t ShiftLeft(uint32_t a, uint32_t b) { return a << (b & 31); }
uint32_t ShiftRight(uint32_t a, uint32_t b) { return uint32_t(Signed(a) >> (b & 31)); }
uint32_t ShiftRightUnsigned(uint32_t a, uint32_t b) { return a >> (b & 31); }
uint32_t And(uint32_t a, uint32_t b) { return a & b; }
uint32_t Or(uint32_t a, uint32_t b) { return a | b; }
uint32_t Xor(uint32_t a, uint32_t b) { return a ^ b; }

// A divisor of 0 counts as 1. The one quotient that does not fit (the most
// negative number divided by -1) wraps to itself, its remainder is 0.
uint32_t Divisor(uint32_t b) {
  if (b != 0) return b;
  ReportWithScriptName("%s is trying to divide by zero.");
  return 1;
}
bool Overflows(uint32_t a, uint32_t b) {
  return Signed(a) == std::numeric_limits<int32_t>::min() && Signed(b) == -1;
}
uint32_t Divide(uint32_t a, uint32_t b) {
  b = Divisor(b);
  return Overflows(a, b) ? a : uint32_t(Signed(a) / Signed(b));
}
uint32_t Remainder(uint32_t a, uint32_t b) {
  b = Divisor(b);
  return Overflows(a, b) ? 0 : uint32_t(Signed(a) % Signed(b));
}

void ineg() {
  PushOnScriptStack(0u - PopFromScriptStack());
  Advance(0);
}

void iinc() {
  if (!HaveOperands(2)) return;
  uint32_t variable = Operand8(0);
  SetVariableForScript(variable, VariableForScript(variable) + Operand8(1));
  Advance(2);
}

// pop a; branch when the test holds.
template <bool (*kTest)(int32_t a)>
void branch_unary() {
  if (!HaveOperands(2)) return;
  BranchIf(kTest(Signed(PopFromScriptStack())));
}

// pop b, pop a; branch when the test holds.
template <bool (*kTest)(int32_t a, int32_t b)>
void branch_binary() {
  if (!HaveOperands(2)) return;
  int32_t b = Signed(PopFromScriptStack());
  int32_t a = Signed(PopFromScriptStack());
  BranchIf(kTest(a, b));
}

bool IsZero(int32_t a) { return a == 0; }
bool IsNonZero(int32_t a) { return a != 0; }
bool IsNegative(int32_t a) { return a < 0; }
bool IsNotNegative(int32_t a) { return a >= 0; }
bool IsPositive(int32_t a) { return a > 0; }
bool IsNotPositive(int32_t a) { return a <= 0; }
bool Equal(int32_t a, int32_t b) { return a == b; }
bool NotEqual(int32_t a, int32_t b) { return a != b; }
bool Less(int32_t a, int32_t b) { return a < b; }
bool NotLess(int32_t a, int32_t b) { return a >= b; }
bool Greater(int32_t a, int32_t b) { return a > b; }
bool NotGreater(int32_t a, int32_t b) { return a <= b; }

void goto_() {
  if (!HaveOperands(2)) return;
  JumpByNextTwoBytes();
}

// The return position names the instruction after the JSR; the target
// counts its u16 unsigned from the JSR.
void jsr() {
  if (!HaveOperands(2)) return;
  PushOnScriptStack(ReturnPositionOf(Position() + 3));
  if (script.sawReturn) return;
  JumpTo(int64_t(Position()) + Operand16());
}

void ret() {
  if (!HaveOperands(1)) return;
  JumpTo(OffsetOfReturnPosition(VariableForScript(Operand8(0))));
}

void return_u4() {
  SetVariableForScript(0, PopFromScriptStack());
  EndRun();
}

void return_() { EndRun(); }

// ---- Calls ----------------------------------------------------------------------------------

// The run ends on a method reference that a sound constant pool cannot hold.
void EndRunOnDamagedReference() {
  ReportWithScriptName("%s uses a damaged method reference.");
  EndRun();
}

// A receiver word that names no object answers as the dispatcher answers
// one whose locator holds no class (0), with the report of that case.
ArgumentWord NoObjectToDispatchTo(uint32_t word) {
  if constexpr (kSimulatorBuild)
    DebugWarning("tried to get class number for dispatch of bad locator 0x%08X", word - kLocatorReferenceOffset);
  return 0;
}

struct MethodRef {
  uint32_t classNumber = 0;
  uint32_t operation = 0;
  RAMReference signature;
};

// The method reference at constant `index`: an integer whose upper half
// indexes the class-number constant (0: none) and whose lower half indexes
// a second integer, which holds the operation's constant index and the
// signature's. False when a part is not what the pool must hold there.
bool DissectMethodRef(uint32_t index, MethodRef& ref) {
  PoolConstant reference = LoadPoolConstant(script.constantPool, index);
  if (reference.list != kIntegerConstants) return false;
  uint32_t c = reference.value;
  ref.classNumber = (c >> 16) != 0 ? ConstantPool_LoadConstant(script.constantPool, c >> 16) : 0;
  PoolConstant target = LoadPoolConstant(script.constantPool, c & 0xFFFF);
  if (target.list != kIntegerConstants) return false;
  ref.operation = ConstantPool_LoadConstant(script.constantPool, target.value >> 16);
  return LoadScriptSignature(target.value & 0xFFFF, ref.signature);
}

// The result as its type leaves it on the stack; false for void.
bool ConvertedResult(uint32_t type, ArgumentWord result, uint32_t& value) {
  switch (type) {
    case typeVoid:
      return false;
    case typeUnsignedByte:
    case typeSignedByte:
      value = uint32_t(result) & 0xFF;
      return true;
    case typeUnsignedShort:
    case typeSignedShort:
      value = uint32_t(result) & 0xFFFF;
      return true;
    case typeUnsigned:
    case typeSigned:
    case typeReference:
      value = uint32_t(result);
      return true;
    default:
      if constexpr (kSimulatorBuild) DebugWarning("unknown dispatcher type");
      return false;
  }
}

// The dispatcher reads the locator of any usable reference it is given as
// a receiver; a word the script computed is checked here first, so that the
// system's own sends pay nothing for it.
ArgumentWord Dispatch(uint8_t opcode, const MethodRef& ref, const ArgumentWord* arguments, uint32_t count,
                      const uint8_t* types) {
  if (opcode != INVOKESTATIC && opcode != INVOKEINTERFACE && !ScriptWordMayBeSent(uint32_t(arguments[0])))
    return NoObjectToDispatchTo(uint32_t(arguments[0]));
  switch (opcode) {
    case INVOKEVIRTUAL:
      return CallObjectMethodReturnInteger(OperationNumber(ref.operation), arguments, count, types);
    case INVOKENONVIRTUAL:
      return CallInheritedObjectMethodReturnInteger(OperationNumber(ref.operation), arguments, count, types,
                                                    Object_ClassNumberOfObject(RAMReference(uint32_t(arguments[0]))));
    case INVOKESTATIC:
      return CallClassMethodReturnInteger(ClassOperationNumber(ref.operation), arguments, count, types);
    default:
      return CallIntrinsicMethodReturnInteger(IntrinsicNumber(ref.operation), arguments, count, types);
  }
}

// The four call instructions: the method reference, the arguments popped
// last to first (a class operation gets the class number as argument 0),
// the call through the dispatcher's argument-array entries, the result
// pushed as its type leaves it.
void invokedispatcher() {
  uint8_t opcode = *script.nextScriptByteCode;
  uint32_t operandBytes = opcode == INVOKEINTERFACE ? 4 : 2;
  if (!HaveOperands(operandBytes)) return;
  MethodRef ref;
  if (!DissectMethodRef(Operand16(), ref)) {
    EndRunOnDamagedReference();
    return;
  }
  uint32_t elements = uint32_t(ObjectMethod(ref.signature.Value(), kCountOperation));
  uint32_t argumentCount = elements - 1;
  if (elements == 0 || argumentCount > kMaxScriptArgumentCount) {
    TAVEL_CHECK_TEXT(false, "argumentCount<=kMaxScriptArgumentCount");
    EndRun();
    return;
  }
  TAVEL_CHECK_TEXT(((opcode == INVOKEVIRTUAL || opcode == INVOKENONVIRTUAL) && argumentCount > 0) ||
                       (opcode == INVOKESTATIC && argumentCount > 1) || opcode == INVOKEINTERFACE,
                   "((script.nextScriptByteCode[0]==INVOKEVIRTUAL)&&(argumentCount>0))|| "
                   "((script.nextScriptByteCode[0]==INVOKENONVIRTUAL)&&(argumentCount>0))|| "
                   "((script.nextScriptByteCode[0]==INVOKESTATIC)&&(argumentCount>1))|| "
                   "((script.nextScriptByteCode[0]==INVOKEINTERFACE))");
  // One word beyond the last argument: the argument-array entries hand on
  // the words after the first up to the count.
  ArgumentWord arguments[kMaxScriptArgumentCount + 1] = {};
  uint8_t types[kMaxScriptArgumentCount] = {};
  uint32_t first = 0;
  if (opcode == INVOKESTATIC && argumentCount > 0) {
    arguments[0] = ref.classNumber;
    types[0] = typeUnsigned;
    first = 1;
  }
  for (uint32_t i = argumentCount; i-- > first;) {
    arguments[i] = PopFromScriptStack();
    types[i] = uint8_t(SignatureElement(ref.signature, i + 1));
  }
  uint32_t resultType = SignatureElement(ref.signature, argumentCount + 1);
  // Whatever the called operation does to the interpreter state, the run
  // goes on where this instruction ends.
  const uint8_t* next = script.nextScriptByteCode + 1 + operandBytes;
  // The Pointer and Integer forms are one routine here; the result type
  // chooses between them only in name.
  ArgumentWord result = Dispatch(opcode, ref, arguments, argumentCount, types);
  uint32_t value;
  if (ConvertedResult(resultType, result, value)) PushOnScriptStack(value);
  script.nextScriptByteCode = next;
}

constexpr std::array<Instruction, kScriptOpcodeTableSize> MakeInstructionTable() {
  std::array<Instruction, kScriptOpcodeTableSize> table{};
  table.fill(&unimplemented);
  table[NOP] = &nop;
  table[ACONST_NULL] = &push_constant<0>;
  table[ICONST_M1] = &push_constant<0xFFFFFFFF>;
  table[ICONST_0] = &push_constant<0>;
  table[ICONST_1] = &push_constant<1>;
  table[ICONST_2] = &push_constant<2>;
  table[ICONST_3] = &push_constant<3>;
  table[ICONST_4] = &push_constant<4>;
  table[ICONST_5] = &push_constant<5>;
  table[BIPUSH] = &bipush;
  table[SIPUSH] = &sipush;
  table[LDC1] = &ldc1;
  table[ILOAD] = table[ALOAD] = &load_u4;
  table[ILOAD_0] = table[ALOAD_0] = &load_u4_n<0>;
  table[ILOAD_1] = table[ALOAD_1] = &load_u4_n<1>;
  table[ILOAD_2] = table[ALOAD_2] = &load_u4_n<2>;
  table[ILOAD_3] = table[ALOAD_3] = &load_u4_n<3>;
  table[ISTORE] = table[ASTORE] = &store_u4;
  table[ISTORE_0] = table[ASTORE_0] = &store_u4_n<0>;
  table[ISTORE_1] = table[ASTORE_1] = &store_u4_n<1>;
  table[ISTORE_2] = table[ASTORE_2] = &store_u4_n<2>;
  table[ISTORE_3] = table[ASTORE_3] = &store_u4_n<3>;
  table[POP] = &pop;
  table[POP2] = &pop2;
  table[DUP] = &dup1_;
  table[DUP_X1] = dup1_x1;
  table[DUP_X2] = dup1_x2;
  table[DUP2] = dup2_;
  table[DUP2_X1] = dup2_x1;
  table[DUP2_X2] = dup2_x2;
  table[SWAP] = swap;
  table[IADD] = &binary<&Add>;
  table[ISUB] = &binary<&Subtract>;
  table[IMUL] = &binary<&Multiply>;
  table[IDIV] = &binary<&Divide>;
  table[IREM] = &binary<&Remainder>;
  table[INEG] = &ineg;
  table[ISHL] = &binary<&ShiftLeft>;
  table[ISHR] = &binary<&ShiftRight>;
  table[IUSHR] = &binary<&ShiftRightUnsigned>;
  table[IAND] = &binary<&And>;
  table[IOR] = &binary<&Or>;
  table[IXOR] = &binary<&Xor>;
  table[IINC] = &iinc;
  table[IFEQ] = table[IFNULL] = &branch_unary<&IsZero>;
  table[IFNE] = table[IFNONNULL] = &branch_unary<&IsNonZero>;
  table[IFLT] = &branch_unary<&IsNegative>;
  table[IFGE] = &branch_unary<&IsNotNegative>;
  table[IFGT] = &branch_unary<&IsPositive>;
  table[IFLE] = &branch_unary<&IsNotPositive>;
  table[IF_ICMPEQ] = table[IF_ACMPEQ] = &branch_binary<&Equal>;
  table[IF_ICMPNE] = table[IF_ACMPNE] = &branch_binary<&NotEqual>;
  table[IF_ICMPLT] = &branch_binary<&Less>;
  table[IF_ICMPGE] = &branch_binary<&NotLess>;
  table[IF_ICMPGT] = &branch_binary<&Greater>;
  table[IF_ICMPLE] = &branch_binary<&NotGreater>;
  table[GOTO] = &goto_;
  table[JSR] = &jsr;
  table[RET] = &ret;
  table[IRETURN] = table[FRETURN] = table[ARETURN] = &return_u4;
  table[RETURN] = &return_;
  table[INVOKEVIRTUAL] = table[INVOKENONVIRTUAL] = table[INVOKESTATIC] = table[INVOKEINTERFACE] =
      &invokedispatcher;
  return table;
}

constexpr std::array<Instruction, kScriptOpcodeTableSize> kInstructions = MakeInstructionTable();

// The main loop. Counted, it also stops once `steps` instructions have run;
// the system's runs are not counted and pay nothing for it.
template <bool kCounted>
void RunInstructions(uint32_t steps) {
  while (!script.sawReturn) {
    if constexpr (kCounted) {
      if (steps-- == 0) return;
    }
    // Running off the end of the byte codes ends the run.
    if (Position() >= script.length) [[unlikely]] {
      EndRunOutsideBounds();
      break;
    }
    uint8_t opcode = *script.nextScriptByteCode;
    if (opcode < kScriptOpcodeTableSize) [[likely]]
      kInstructions[opcode]();
    else
      unimplemented();
  }
}

}  // namespace

void InterpretByteCodes() { RunInstructions<false>(0); }

bool InterpretAtMost(uint32_t steps) {
  RunInstructions<true>(steps);
  return script.sawReturn != 0;
}

bool NoSpaceOnStackFor(uint32_t count) {
  return uint32_t(script.stackPointer - script.stack) + count > maxScriptStackDepth;
}

bool StackContainsFewerThan(uint32_t count) { return uint32_t(script.stackPointer - script.stack) < count; }

void PushOnScriptStack(uint32_t value) {
  if (NoSpaceOnStackFor(1)) [[unlikely]] {
    ReportWithScriptName("%s tried to claim space on a full stack.");
    EndRun();
    return;
  }
  *script.stackPointer++ = value;
}

uint32_t PopFromScriptStack() {
  if (script.stackPointer == script.stack) [[unlikely]] {
    ReportWithScriptName("%s tried to pop from an empty stack.");
    return 0;
  }
  return *--script.stackPointer;
}

uint32_t VariableForScript(uint32_t index) {
  if (index >= kScriptVariableCount) [[unlikely]] {
    ReportVariableBeyondLast();
    return 0;
  }
  if constexpr (kSimulatorBuild) {
    if ((script.writtenVariables & (1u << index)) == 0)
      DebugWarning("%s tried to access an uninitialized variable, number %lu.",
                   DebugObjectName(script.scriptObject).text, static_cast<unsigned long>(index));
  }
  return script.variables[index];
}

void SetVariableForScript(uint32_t index, uint32_t value) {
  if (index >= kScriptVariableCount) [[unlikely]] {
    ReportVariableBeyondLast();
    return;
  }
  script.variables[index] = value;
  script.writtenVariables = uint16_t(script.writtenVariables | (1u << index));
}

uint32_t SignatureElement(RAMReference signature, uint32_t index) {
  return uint32_t(ObjectMethod(signature.Value(), kValueAtOperation, Arguments(index)));
}

bool WithinScriptBounds(int64_t offset) { return offset >= 0 && offset <= int64_t(script.length); }

uint32_t ReturnPositionOf(uint32_t offset) { return offset + 1; }
int64_t OffsetOfReturnPosition(uint32_t position) { return int64_t(position) - 1; }

bool ScriptWordIsObject(uint32_t word) {
  if (!IsUsableReference(word) || !Board::AddressSpace::IsCommittedRange(Address(word - kLocatorReferenceOffset), Locator::size))
    return false;
  return IsPlausibleReference(word) || !FindROMVolumeRosterByAddress(Address(word - kLocatorReferenceOffset)).IsNil();
}

bool ScriptWordMayBeSent(uint32_t word) { return !IsUsableReference(word) || ScriptWordIsObject(word); }

bool LoadScriptSignature(uint32_t index, RAMReference& signature) {
  PoolConstant constant = LoadPoolConstant(script.constantPool, index);
  signature = RAMReference(constant.value);
  return constant.list == kObjectConstants && ScriptWordIsObject(constant.value) &&
         Object_Implements(signature, kFixedListClass);
}
