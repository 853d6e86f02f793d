/*
 * Checks a byte code machine by running short scripts and comparing stack, variables, stopping
 * offset, debug log and native calls with expected values. The fixture builds classes with native
 * routines and one constant pool; tests append call instructions to hand-written codes. Some tests
 * drive the machine directly through RunMachine, which fills the shared `script` state itself,
 * while others go through Interpret with a real method object, so that argument set-up, buffers
 * and restoring of `script` are covered too. Native routines leave traces in file-wide variables,
 * which the fixture clears before a test or resets after it.
 */
#include "Underpinnings/ObjectFramework/ScriptInterpreter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ScriptWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ConstantPool.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ScriptClass.h"
#include "Underpinnings/ObjectFramework/ScriptedMethod.h"

namespace {

using Code = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

// The operations, class operation and intrinsic the scripts call.
constexpr uint32_t kSumOperation = 0x600;      // base class: 200 + a, subclass: 100 + a
constexpr uint32_t kStaticOperation = 0x601;   // class number x 1000 + a
constexpr uint32_t kWideOperation = 0x602;     // 0xABCD1234
constexpr uint32_t kFailOperation = 0x603;     // raises the test's exception
constexpr uint32_t kMoveOperation = 0x604;     // spoils and moves the running script
constexpr uint32_t kNestedOperation = 0x605;   // a scripted method of the subclass
constexpr uint32_t kIntrinsic = 0x400;         // a x 10 + b
constexpr uint32_t kBaseClass = 50, kSubclass = 51, kStaticClass = 60;

// The exception FailRoutine raises. The fixture makes a new one for each test, and the buffer test
// compares it with what Try caught.
RAMReference gFailure;
// The method object MoveRoutine overwrites. It must be set before the script runs, because the
// routine has no other way to find the script that called it.
RAMReference gMovedScript;
// The main heap's free space when a call was made.
bool gNoteFreeSpace = false;
// Written by Sum only while gNoteFreeSpace is true, so it holds a usable figure only after a
// script has called Sum in that state.
uint32_t gFreeSpaceDuringCall = 0;
// Argument 0 of the native calls that were made, in order. Sum, StaticRoutine, WideRoutine and
// IntrinsicRoutine add to it; MoveRoutine and FailRoutine do not. An empty list is how tests show
// that a refused call did not reach a native routine.
std::vector<ArgumentWord> gReceivers;

// The answer tells both which method ran and which argument arrived: with base 100 and argument 5
// it is 105, with base 200 it is 205. Free space is noted here, inside the call, because a buffer
// taken for the script is still held at that moment.
ArgumentWord Sum(ArgumentWord receiver, const ArgumentWords& a, uint32_t base) {
  gReceivers.push_back(receiver);
  if (gNoteFreeSpace) gFreeSpaceDuringCall = MainRAMHeap().FreeSpace();
  return base + a.words[0];
}
// The base is a template parameter so that each class gets a routine of its own with the plain
// NativeRoutine signature. The sum then shows which class's method a send reached.
template <uint32_t kBase>
ArgumentWord SumRoutine(ArgumentWord receiver, const ArgumentWords& a, uint32_t) {
  return Sum(receiver, a, kBase);
}
// A class operation has no receiver, so argument 0 is the class number. Class 60 with argument 7
// gives 60 x 1000 + 7 = 60007.
ArgumentWord StaticRoutine(ArgumentWord classNumber, const ArgumentWords& a, uint32_t) {
  gReceivers.push_back(classNumber);
  return classNumber * 1000 + a.words[0];
}
// The word differs in its low byte (0x34), its low half (0x1234) and as a whole, so one routine
// can show how a call's result is cut down to the type its signature names.
ArgumentWord WideRoutine(ArgumentWord receiver, const ArgumentWords&, uint32_t) {
  gReceivers.push_back(receiver);
  return 0xABCD1234;
}
// The first argument of an intrinsic arrives in the place the receiver has in a method. The factor
// 10 makes the order visible: 3 and 4 give 34, and swapped they would give 43.
ArgumentWord IntrinsicRoutine(ArgumentWord first, const ArgumentWords& a, uint32_t) {
  gReceivers.push_back(first);
  return first * 10 + a.words[0];
}
ArgumentWord FailRoutine(ArgumentWord, const ArgumentWords&, uint32_t) { Fail(gFailure); }
// Writes RETURN over the whole script and makes its block move: a machine
// that ran the script object in place would stop at once.
ArgumentWord MoveRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  // Taken before the resize, because the loop writes through it and the last check compares the
  // new place with it. Once the object has moved, this address no longer belongs to it.
  Address data = ScriptWorld::DataOf(gMovedScript);
  uint32_t extra = Object_ExtraSize(gMovedScript);
  // Only the bytes behind the fixed fields are overwritten, so the method's own fields, such as
  // its pool reference, stay intact.
  for (uint32_t i = 0; i < extra; ++i) Board::Store8(data + ScriptedMethodFields::size + i, RETURN);
  Object_SetExtraSize(gMovedScript, extra + 64);
  EXPECT_NE(ScriptWorld::DataOf(gMovedScript), data);
  return 0;
}

// Ties a native routine to the system code 4200 + kIndex and answers that code for use in a method
// entry. Two different routines must not share an index, since both would be registered under the
// same code. The fixture uses 0 to 6 and the dispatcher test 7.
template <NativeRoutine kRoutine, uint32_t kIndex>
CodeWord Code_() {
  constexpr CodeWord code = SystemCode(4200 + kIndex);
  NativeCodeTable::RegisterSystemRoutine(code, kRoutine);
  return code;
}

MethodEntry Native(uint32_t operation, CodeWord code) { return MethodEntry::Make(kNativeMethodKind, operation, code); }

// Signatures of the pool, in this order.
enum SignatureIndex : uint32_t {
  kSigSum,        // receiver, a -> unsigned
  kSigStatic,     // class number, a -> unsigned
  kSigIntrinsic,  // a, b -> unsigned
  kSigVoid,       // receiver -> void
  kSigByte,       // receiver -> unsigned byte
  kSigShort,      // receiver -> signed short
  kSigEleven,     // eleven arguments
  kSigEmpty,      // no elements at all
  kSigReference,  // receiver -> reference
  kSignatureCount,
};
// Method references of the pool, in this order.
enum RefIndex : uint32_t {
  kVirtualSum,
  kNonVirtualSum,
  kStaticCall,
  kIntrinsicCall,
  // This and the next three call the same operation and differ only in their signature, so any
  // difference in what is pushed comes from the result type.
  kWideVoid,
  kWideByte,
  kWideShort,
  kWideReference,
  kTooManyArguments,
  kEmptySignature,
  kFailCall,
  kMoveCall,
  kNestedCall,
  kRefCount,
};

// Gives each test a new set of classes, a receiver of the subclass and a pool that covers the
// kinds of call. Tests that need another pool make it with Pool and pass it to Method, or swap it
// into `pool` for RunMachine.
class ScriptInterpreterTest : public ::testing::Test, public ScriptWorld {
 protected:
  ScriptInterpreterTest() {
    // The list is file-wide and would otherwise still hold the calls of the test that ran before.
    gReceivers.clear();
    ClassWorldFixture& classes = world.classes;
    // The base class and the subclass both implement kSumOperation, with 200 and 100 as base, so
    // an ordinary send to the receiver and an inherited one give different answers.
    classes.DefineClass(ClassNumber(kBaseClass),
                        {.precedence = {1}, .operations = {Native(kSumOperation, Code_<&SumRoutine<200>, 0>())}});
    classes.DefineClass(ClassNumber(kSubclass),
                        {.precedence = {kBaseClass, 1},
                         .operations = {Native(kSumOperation, Code_<&SumRoutine<100>, 1>()),
                                        Native(kWideOperation, Code_<&WideRoutine, 2>()),
                                        Native(kFailOperation, Code_<&FailRoutine, 3>()),
                                        Native(kMoveOperation, Code_<&MoveRoutine, 4>())}});
    classes.DefineClass(ClassNumber(kStaticClass),
                        {.precedence = {1}, .classOperations = {Native(kStaticOperation, Code_<&StaticRoutine, 5>())}});
    // An intrinsic belongs to no class; its code goes into a global list under the intrinsic's
    // number.
    IntrinsicList().SetEntry(kIntrinsic, {Code_<&IntrinsicRoutine, 6>(), 0});
    gFailure = NewObject(ClassNumber(1), 8);
    receiver = NewObject(ClassNumber(kSubclass), 8);

    // Each list gets one or two plain constants besides those that the method references bring, so
    // the index of a constant depends on the length of every list before it. Adding one here
    // shifts the later indexes and the sums in LoadConstantWalksTheSixListsInOrder.
    PoolContents contents;
    // The order must match SignatureIndex. The last element is the result and those before it are
    // the arguments: {7, 5, 5} takes a reference and an unsigned word and answers an unsigned
    // word, and a last 0 means no result. Twelve elements therefore make eleven arguments.
    signatures = {Signature({7, 5, 5}), Signature({5, 5, 5}), Signature({5, 5, 5}),
                  Signature({7, 0}),    Signature({7, 1}),    Signature({7, 4}),
                  Signature(std::vector<uint8_t>(12, 5)), Signature({}), Signature({7, 7})};
    contents.objects = signatures;
    contents.integers = {0xFFFFFFFF, 0x12345678};
    contents.operations = {0x0777};
    contents.intrinsics = {0x0333};
    contents.classes = {0x0055};
    contents.classOperations = {0x0444};
    // The rows must keep the order of RefIndex. The last column is the SignatureIndex itself,
    // counted from 0, unlike the pool indexes scripts use, which start at 1. The first two rows
    // are equal: the opcode, not the reference, decides between the receiver's own method and the
    // inherited one.
    contents.refs = {
        {kOperationNumberConstants, kSumOperation, 0, kSigSum},
        {kOperationNumberConstants, kSumOperation, 0, kSigSum},
        {kClassOperationNumberConstants, kStaticOperation, kStaticClass, kSigStatic},
        {kIntrinsicNumberConstants, kIntrinsic, 0, kSigIntrinsic},
        {kOperationNumberConstants, kWideOperation, 0, kSigVoid},
        {kOperationNumberConstants, kWideOperation, 0, kSigByte},
        {kOperationNumberConstants, kWideOperation, 0, kSigShort},
        {kOperationNumberConstants, kWideOperation, 0, kSigReference},
        {kOperationNumberConstants, kSumOperation, 0, kSigEleven},
        {kOperationNumberConstants, kSumOperation, 0, kSigEmpty},
        {kOperationNumberConstants, kFailOperation, 0, kSigVoid},
        {kOperationNumberConstants, kMoveOperation, 0, kSigVoid},
        {kOperationNumberConstants, kNestedOperation, 0, kSigSum},
    };
    pool = Pool(contents);
    // Kept as a copy because a later Pool call puts the indexes of its own references into
    // refIndexes, while Call must go on using those of the fixture's pool.
    refs = refIndexes;
    // Tests look for messages in the log, so it must start without anything written during this
    // set-up.
    ClearDebugLog();
  }
  // These variables outlive the fixture. Without the reset, later tests would go on noting free
  // space and the references would still name objects of a world that is gone.
  ~ScriptInterpreterTest() override {
    gNoteFreeSpace = false;
    gFailure = gMovedScript = nilObject;
  }

  // The constant-pool index of a signature, of the first plain integer.
  static constexpr uint32_t SignatureConstant(SignatureIndex index) { return index + 1; }
  // Plain integers follow the signatures: with 9 signatures this is index 10 and holds 0xFFFFFFFF,
  // and index 11 holds 0x12345678.
  static constexpr uint32_t kMinusOneConstant = kSignatureCount + 1;

  // The u16 operand of a call through a method reference.
  std::vector<uint8_t> Call(Opcode opcode, RefIndex ref) const {
    uint32_t index = refs[ref];
    Code code = {opcode, uint8_t(index >> 8), uint8_t(index)};
    if (opcode == INVOKEINTERFACE) code.insert(code.end(), {0xFF, 0xFF});
    return code;
  }

  struct MachineRun {
    Words stack;
    std::array<uint32_t, kScriptVariableCount> variables;
    uint32_t stoppedAt;  // the offset of the instruction that ended the run
  };

  // Runs the byte codes on the machine directly, over the given stack and
  // variables (all counted as written), with the test pool.
  MachineRun RunMachine(const Code& code, const Words& stack,
                        const std::array<uint32_t, kScriptVariableCount>& variables) {
    std::array<uint32_t, maxScriptStackDepth> stackWords{};
    std::array<uint32_t, kScriptVariableCount> variableWords = variables;
    // The run replaces the whole global state and puts it back afterwards, so a test can call this
    // several times and still find `script` as it was.
    ScriptInterpreterState saved = script;
    script = ScriptInterpreterState();
    // The machine runs straight from the caller's vector, without the copy that Interpret makes
    // for a method object.
    script.scriptStart = script.nextScriptByteCode = code.data();
    script.length = uint32_t(code.size());
    script.constantPool = pool;
    script.stack = script.stackPointer = stackWords.data();
    for (uint32_t word : stack) *script.stackPointer++ = word;
    script.variables = variableWords.data();
    // One bit for each of the 16 variables. With all of them set, no read counts as uninitialized,
    // and the log holds only the messages the test is about.
    script.writtenVariables = 0xFFFF;
    // Supplies the name that messages carry. Named formats with the same reference, so the texts
    // agree.
    script.scriptObject = scriptName;
    InterpretByteCodes();
    // Everything is copied out before `script` is restored, because the stack length and the
    // stopping offset can be worked out only from the pointers of this run. The stack grows
    // upwards, so the words come out with the bottom one first.
    MachineRun run{Words(script.stack, script.stackPointer), variableWords,
                   uint32_t(script.nextScriptByteCode - script.scriptStart)};
    script = saved;
    return run;
  }

  // Each variable holds a value of its own, 0x100 plus its number, so a load or store that hits
  // the wrong one is seen at once: ILOAD 9 must push 0x109. Variable 0 is a real object because
  // ALOAD_0 supplies the receiver for sends.
  std::array<uint32_t, kScriptVariableCount> StartingVariables() const {
    std::array<uint32_t, kScriptVariableCount> variables;
    for (uint32_t i = 0; i < kScriptVariableCount; ++i) variables[i] = 0x100 + i;
    variables[0] = receiver.Value();
    return variables;
  }

  // One instruction (or a few around it): the stack before and after, the
  // variables it changes, and where the run stops (-1: at the RETURN that
  // the harness appends).
  struct Row {
    const char* name;
    // Used only for the coverage check in EveryInstructionOfTheTable. What runs is `code`, so the
    // two have to be kept in step by hand.
    uint8_t opcode;
    Code code;
    Words before, after;
    // Pairs of variable number and new value. Variables not listed are expected to keep their
    // starting value, so a stray write fails the row.
    std::vector<std::pair<uint32_t, uint32_t>> variablesAfter = {};
    int stopsAt = -1;
  };

  void RunRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      Code code = row.code;
      // The appended RETURN gives a row a regular end, at the offset equal to the row's own code
      // size. It also adds a byte to the script's length, which matters to rows that jump to the
      // end or beyond it.
      code.push_back(RETURN);
      std::array<uint32_t, kScriptVariableCount> expected = StartingVariables();
      for (auto [index, value] : row.variablesAfter) expected[index] = value;
      MachineRun run = RunMachine(code, row.before, StartingVariables());
      EXPECT_EQ(run.stack, row.after);
      EXPECT_EQ(run.variables, expected);
      EXPECT_EQ(run.stoppedAt, row.stopsAt < 0 ? uint32_t(row.code.size()) : uint32_t(row.stopsAt));
    }
  }

  // Fits the messages of scripts started by RunMachine only. A run through Interpret reports under
  // its method object, so those tests format the name themselves.
  std::string Named(const char* format) const {
    char text[160];
    std::snprintf(text, sizeof text, format, DebugObjectName(scriptName).text);
    return text;
  }

  RAMReference receiver;
  RAMReference pool;
  std::vector<RAMReference> signatures;
  // Only a name for messages: RunMachine makes no method object for it.
  RAMReference scriptName = RAMReference(0x01234564);
  std::vector<uint32_t> refs;
};

// Turns a signed value into the word the stack holds, so that M(-5) is 0xFFFFFFFB. Conversion to
// unsigned is defined to wrap, and it spares the tables a cast in each row.
constexpr uint32_t M(int32_t value) { return uint32_t(value); }

TEST_F(ScriptInterpreterTest, EveryInstructionOfTheTable) {
  uint32_t self = receiver.Value();
  // Puts instructions that push the arguments in front of a call. A lambda is enough because only
  // this table joins them inside a row.
  auto call = [&](Opcode opcode, RefIndex ref, Code before) {
    Code code = std::move(before);
    Code tail = Call(opcode, ref);
    code.insert(code.end(), tail.begin(), tail.end());
    return code;
  };
  // Division truncates towards zero, so -7 by 2 gives -3 with remainder -1. Branch offsets count
  // from the branch opcode: IFEQ at 0 with offset 5 lands on 5, and a branch not taken runs
  // ICONST_1 at 3 and stops at the RETURN at 4. IRETURN and its kin move the popped word into
  // variable 0, while RETURN leaves variable 0 and the stack alone.
  const std::vector<Row> rows = {
      {"NOP", NOP, {NOP}, {1}, {1}},
      {"ACONST_NULL", ACONST_NULL, {ACONST_NULL}, {}, {0}},
      {"ICONST_M1", ICONST_M1, {ICONST_M1}, {}, {0xFFFFFFFF}},
      {"ICONST_0", ICONST_0, {ICONST_0}, {}, {0}},
      {"ICONST_1", ICONST_1, {ICONST_1}, {}, {1}},
      {"ICONST_2", ICONST_2, {ICONST_2}, {}, {2}},
      {"ICONST_3", ICONST_3, {ICONST_3}, {}, {3}},
      {"ICONST_4", ICONST_4, {ICONST_4}, {}, {4}},
      {"ICONST_5", ICONST_5, {ICONST_5}, {}, {5}},
      {"BIPUSH", BIPUSH, {BIPUSH, 0x7F}, {}, {0x7F}},
      {"SIPUSH", SIPUSH, {SIPUSH, 0x12, 0x34}, {}, {0x1234}},
      {"LDC1", LDC1, {LDC1, kMinusOneConstant + 1}, {}, {0x12345678}},
      {"ILOAD", ILOAD, {ILOAD, 9}, {}, {0x109}},
      {"ALOAD", ALOAD, {ALOAD, 15}, {}, {0x10F}},
      {"ILOAD_0", ILOAD_0, {ILOAD_0}, {}, {self}},
      {"ILOAD_1", ILOAD_1, {ILOAD_1}, {}, {0x101}},
      {"ILOAD_2", ILOAD_2, {ILOAD_2}, {}, {0x102}},
      {"ILOAD_3", ILOAD_3, {ILOAD_3}, {}, {0x103}},
      {"ALOAD_0", ALOAD_0, {ALOAD_0}, {}, {self}},
      {"ALOAD_1", ALOAD_1, {ALOAD_1}, {}, {0x101}},
      {"ALOAD_2", ALOAD_2, {ALOAD_2}, {}, {0x102}},
      {"ALOAD_3", ALOAD_3, {ALOAD_3}, {}, {0x103}},
      {"ISTORE", ISTORE, {ISTORE, 12}, {7}, {}, {{12, 7}}},
      {"ASTORE", ASTORE, {ASTORE, 13}, {8}, {}, {{13, 8}}},
      {"ISTORE_0", ISTORE_0, {ISTORE_0}, {1}, {}, {{0, 1}}},
      {"ISTORE_1", ISTORE_1, {ISTORE_1}, {2}, {}, {{1, 2}}},
      {"ISTORE_2", ISTORE_2, {ISTORE_2}, {3}, {}, {{2, 3}}},
      {"ISTORE_3", ISTORE_3, {ISTORE_3}, {4}, {}, {{3, 4}}},
      {"ASTORE_0", ASTORE_0, {ASTORE_0}, {5}, {}, {{0, 5}}},
      {"ASTORE_1", ASTORE_1, {ASTORE_1}, {6}, {}, {{1, 6}}},
      {"ASTORE_2", ASTORE_2, {ASTORE_2}, {7}, {}, {{2, 7}}},
      {"ASTORE_3", ASTORE_3, {ASTORE_3}, {8}, {}, {{3, 8}}},
      {"POP", POP, {POP}, {1, 2}, {1}},
      {"POP2", POP2, {POP2}, {1, 2, 3}, {1}},
      {"DUP", DUP, {DUP}, {1, 2}, {1, 2, 2}},
      {"DUP_X1", DUP_X1, {DUP_X1}, {9, 1, 2}, {9, 2, 1, 2}},
      {"DUP_X2", DUP_X2, {DUP_X2}, {9, 1, 2, 3}, {9, 3, 1, 2, 3}},
      {"DUP2", DUP2, {DUP2}, {9, 1, 2}, {9, 1, 2, 1, 2}},
      {"DUP2_X1", DUP2_X1, {DUP2_X1}, {9, 1, 2, 3}, {9, 2, 3, 1, 2, 3}},
      {"DUP2_X2", DUP2_X2, {DUP2_X2}, {9, 1, 2, 3, 4}, {9, 3, 4, 1, 2, 3, 4}},
      {"SWAP", SWAP, {SWAP}, {9, 1, 2}, {9, 2, 1}},
      {"IADD", IADD, {IADD}, {7, 5}, {12}},
      {"ISUB", ISUB, {ISUB}, {7, 5}, {2}},
      {"IMUL", IMUL, {IMUL}, {7, M(-5)}, {M(-35)}},
      {"IDIV", IDIV, {IDIV}, {M(-7), 2}, {M(-3)}},
      {"IREM", IREM, {IREM}, {M(-7), 2}, {M(-1)}},
      {"INEG", INEG, {INEG}, {5}, {M(-5)}},
      {"ISHL", ISHL, {ISHL}, {3, 4}, {48}},
      {"ISHR", ISHR, {ISHR}, {M(-64), 3}, {M(-8)}},
      {"IUSHR", IUSHR, {IUSHR}, {M(-64), 28}, {0xF}},
      {"IAND", IAND, {IAND}, {0xC, 0xA}, {0x8}},
      {"IOR", IOR, {IOR}, {0xC, 0xA}, {0xE}},
      {"IXOR", IXOR, {IXOR}, {0xC, 0xA}, {0x6}},
      {"IINC", IINC, {IINC, 4, 3}, {}, {}, {{4, 0x107}}},
      // Branches: taken, they reach ICONST_2 at 5; not taken, ICONST_1 at 3.
      {"IFEQ taken", IFEQ, {IFEQ, 0, 5, ICONST_1, RETURN, ICONST_2}, {0}, {2}},
      {"IFEQ not taken", IFEQ, {IFEQ, 0, 5, ICONST_1, RETURN, ICONST_2}, {3}, {1}, {}, 4},
      {"IFNE taken", IFNE, {IFNE, 0, 5, ICONST_1, RETURN, ICONST_2}, {M(-1)}, {2}},
      {"IFNE not taken", IFNE, {IFNE, 0, 5, ICONST_1, RETURN, ICONST_2}, {0}, {1}, {}, 4},
      {"IFLT", IFLT, {IFLT, 0, 5, ICONST_1, RETURN, ICONST_2}, {0x80000000}, {2}},
      {"IFGE", IFGE, {IFGE, 0, 5, ICONST_1, RETURN, ICONST_2}, {0}, {2}},
      {"IFGT", IFGT, {IFGT, 0, 5, ICONST_1, RETURN, ICONST_2}, {0x80000000}, {1}, {}, 4},
      {"IFLE", IFLE, {IFLE, 0, 5, ICONST_1, RETURN, ICONST_2}, {0x80000000}, {2}},
      {"IF_ICMPEQ", IF_ICMPEQ, {IF_ICMPEQ, 0, 5, ICONST_1, RETURN, ICONST_2}, {4, 4}, {2}},
      {"IF_ICMPNE", IF_ICMPNE, {IF_ICMPNE, 0, 5, ICONST_1, RETURN, ICONST_2}, {4, 4}, {1}, {}, 4},
      {"IF_ICMPLT", IF_ICMPLT, {IF_ICMPLT, 0, 5, ICONST_1, RETURN, ICONST_2}, {M(-1), 1}, {2}},
      {"IF_ICMPGE", IF_ICMPGE, {IF_ICMPGE, 0, 5, ICONST_1, RETURN, ICONST_2}, {M(-1), 1}, {1}, {}, 4},
      {"IF_ICMPGT", IF_ICMPGT, {IF_ICMPGT, 0, 5, ICONST_1, RETURN, ICONST_2}, {1, M(-1)}, {2}},
      {"IF_ICMPLE", IF_ICMPLE, {IF_ICMPLE, 0, 5, ICONST_1, RETURN, ICONST_2}, {1, 1}, {2}},
      {"IF_ACMPEQ", IF_ACMPEQ, {IF_ACMPEQ, 0, 5, ICONST_1, RETURN, ICONST_2}, {self, self}, {2}},
      {"IF_ACMPNE", IF_ACMPNE, {IF_ACMPNE, 0, 5, ICONST_1, RETURN, ICONST_2}, {self, 0}, {2}},
      {"GOTO backwards", GOTO, {GOTO, 0, 4, RETURN, GOTO, 0xFF, 0xFF}, {}, {}, {}, 3},
      // A return position is the offset after the JSR plus 1.
      {"JSR", JSR, {JSR, 0, 4, RETURN, NOP}, {}, {4}},
      {"RET", RET, {BIPUSH, 8, ISTORE_2, RET, 2, RETURN, RETURN, ICONST_4}, {}, {4}, {{2, 8}}},
      {"IRETURN", IRETURN, {IRETURN, ICONST_1}, {1, 7}, {1}, {{0, 7}}, 0},
      {"FRETURN", FRETURN, {FRETURN, ICONST_1}, {8}, {}, {{0, 8}}, 0},
      {"ARETURN", ARETURN, {ARETURN, ICONST_1}, {9}, {}, {{0, 9}}, 0},
      {"RETURN", RETURN, {RETURN, ICONST_1}, {5}, {5}, {}, 0},
      {"INVOKEVIRTUAL", INVOKEVIRTUAL, call(INVOKEVIRTUAL, kVirtualSum, {ALOAD_0, BIPUSH, 5}), {}, {105}},
      {"INVOKENONVIRTUAL", INVOKENONVIRTUAL, call(INVOKENONVIRTUAL, kNonVirtualSum, {ALOAD_0, BIPUSH, 5}), {},
       {205}},
      {"INVOKESTATIC", INVOKESTATIC, call(INVOKESTATIC, kStaticCall, {BIPUSH, 5}), {}, {60005}},
      {"INVOKEINTERFACE", INVOKEINTERFACE, call(INVOKEINTERFACE, kIntrinsicCall, {BIPUSH, 3, BIPUSH, 4}), {}, {34}},
      {"IFNULL", IFNULL, {IFNULL, 0, 5, ICONST_1, RETURN, ICONST_2}, {0}, {2}},
      {"IFNONNULL", IFNONNULL, {IFNONNULL, 0, 5, ICONST_1, RETURN, ICONST_2}, {self}, {2}},
  };
  RunRows(rows);

  // Every opcode the machine implements has its row.
  std::set<uint32_t> covered;
  for (const Row& row : rows) covered.insert(row.opcode);
  // The opcodes are given as numbers, so a wrong value behind one of the opcode names shows up
  // here as well. A new instruction needs both a row above and its number here; the comparison
  // fails if either is left out.
  std::set<uint32_t> implemented;
  for (uint32_t op = 0; op <= 8; ++op) implemented.insert(op);
  for (uint32_t op : {16, 17, 18, 21, 25, 54, 58, 100, 104, 108, 112, 116, 120, 122, 124, 126, 128, 130, 132, 172,
                      174, 176, 177, 198, 199})
    implemented.insert(op);
  for (auto [first, last] : {std::pair{26, 29}, {42, 45}, {59, 62}, {75, 78}, {87, 96}, {153, 169}, {182, 185}})
    for (uint32_t op = uint32_t(first); op <= uint32_t(last); ++op) implemented.insert(op);
  EXPECT_EQ(covered, implemented);
}

TEST_F(ScriptInterpreterTest, OpcodesOutsideTheTableEndTheRun) {
  // The plain numbers sit next to or between the implemented ranges: 9 follows 0 to 8, and 15
  // comes just before 16.
  std::vector<uint32_t> ending = {LDC2, LDC22, GOTO_W, JSR_W, BREAKPOINT, RET_W, 9, 15, 22, 46, 79, 97, 133, 152,
                                  170, 178, 186, 197, 255};
  for (uint32_t opcode : ending) {
    SCOPED_TRACE(opcode);
    ClearDebugLog();
    MachineRun run = RunMachine({ICONST_1, uint8_t(opcode), ICONST_2, RETURN}, {}, StartingVariables());
    EXPECT_EQ(run.stack, Words{1});
    // Offset 1 is the unknown opcode itself: the run stops on it, not behind it, and the ICONST_2
    // that follows leaves no word on the stack.
    EXPECT_EQ(run.stoppedAt, 1u);
    char text[64];
    std::snprintf(text, sizeof text, "unimplemented script byte code %d", int(opcode));
    // Comparing with kSimulatorBuild checks both kinds of build: the simulator must write the
    // message and any other build must not. The later tests of log texts work the same way.
    EXPECT_EQ(DebugLogContains(text), kSimulatorBuild);
  }
}

// IINC takes 0xFF as 255, so 0x105 becomes 0x204. The product 0x10000 x 0x10001 is 0x100010000, of
// which the low 32 bits are 0x10000. Shift counts use only 5 bits: 33 shifts by 1 and 63 by 31.
// The most negative number divided by -1 needs its own rule because the true quotient does not fit
// in 32 bits and the same division in C++ is undefined.
TEST_F(ScriptInterpreterTest, ValueEdges) {
  RunRows({
      {"BIPUSH is unsigned", BIPUSH, {BIPUSH, 0xFF}, {}, {255}},
      {"SIPUSH is unsigned", SIPUSH, {SIPUSH, 0xFF, 0xFF}, {}, {65535}},
      {"LDC1 of -1", LDC1, {LDC1, kMinusOneConstant}, {}, {0xFFFFFFFF}},
      {"IINC adds b2 unsigned", IINC, {IINC, 5, 0xFF}, {}, {}, {{5, 0x105 + 255}}},
      {"IDIV by 0 pushes the dividend", IDIV, {IDIV}, {M(-9), 0}, {M(-9)}},
      {"IREM by 0 pushes 0", IREM, {IREM}, {M(-9), 0}, {0}},
      {"IDIV of the most negative by -1", IDIV, {IDIV}, {0x80000000, M(-1)}, {0x80000000}},
      {"IREM of the most negative by -1", IREM, {IREM}, {0x80000000, M(-1)}, {0}},
      {"IMUL wraps", IMUL, {IMUL}, {0x10000, 0x10001}, {0x10000}},
      {"IADD wraps", IADD, {IADD}, {0xFFFFFFFF, 2}, {1}},
      {"ISUB wraps", ISUB, {ISUB}, {0, 1}, {0xFFFFFFFF}},
      {"INEG of the most negative", INEG, {INEG}, {0x80000000}, {0x80000000}},
      {"ISHL by b AND 31", ISHL, {ISHL}, {1, 33}, {2}},
      {"ISHR by b AND 31", ISHR, {ISHR}, {0x80000000, 63}, {0xFFFFFFFF}},
      {"IUSHR by b AND 31", IUSHR, {IUSHR}, {0x80000000, 63}, {1}},
  });
}

TEST_F(ScriptInterpreterTest, StackAndVariableEdges) {
  // 32 pushes fill the stack at offsets 0 to 31, and ICONST_2 at 32 is one too many. The POP
  // behind it would shorten the stack if the run went on, so the full stack in the result shows
  // that it did not.
  Code pushes(maxScriptStackDepth, ICONST_1);
  pushes.insert(pushes.end(), {ICONST_2, POP});
  Words full(maxScriptStackDepth, 1);
  Words almostFull(maxScriptStackDepth - 1, 7);
  // The stopping offsets show two ways of running out of room. A single push fails after its
  // one-byte opcode has been passed, so ICONST_2 at 32 stops at 33 and DUP at 0 stops at 1. DUP2
  // and DUP_X1 stop at their own offset 0 with the stack unchanged. With too few words, the
  // shuffling instructions do nothing and the run goes on, whereas a plain pop yields 0.
  RunRows({
      {"the 33rd push ends the run", ICONST_2, pushes, {}, full, {}, int(maxScriptStackDepth) + 1},
      {"a pop from an empty stack yields 0", POP, {POP, IADD, ICONST_3}, {}, {0, 3}},
      {"ILOAD 16 pushes 0", ILOAD, {ILOAD, 16}, {}, {0}},
      {"ISTORE 16 discards", ISTORE, {ISTORE, 16}, {5}, {}},
      {"DUP_X2 of 2 words does nothing", DUP_X2, {DUP_X2, ICONST_1}, {8, 9}, {8, 9, 1}},
      {"DUP2_X2 of 3 words does nothing", DUP2_X2, {DUP2_X2}, {7, 8, 9}, {7, 8, 9}},
      {"SWAP of 1 word does nothing", SWAP, {SWAP}, {7}, {7}},
      {"DUP2 with 31 words ends the run", DUP2, {DUP2, POP}, almostFull, almostFull, {}, 0},
      {"DUP_X1 with 32 words ends the run", DUP_X1, {DUP_X1, POP}, full, full, {}, 0},
      {"DUP of a full stack ends the run", DUP, {DUP, POP}, full, full, {}, 1},
  });
}

TEST_F(ScriptInterpreterTest, BranchesJumpOnlyInsideTheScript) {
  // A refused jump leaves the run at the jumping instruction. JSR has by then pushed its return
  // position, hence the 4 on the stack. The end itself is an allowed target, where the run stops
  // for want of an instruction: RET through 7 goes to 7 - 1 = 6, the length with the RETURN. In
  // the row for a branch not taken, the offset bytes are RETURN opcodes, which would end the run
  // if they were executed.
  RunRows({
      {"GOTO to one byte before the script", GOTO, {NOP, GOTO, 0xFF, 0xFE}, {}, {}, {}, 1},
      // 8 bytes with the RETURN: a target of 8 is the end, 9 beyond it.
      {"GOTO beyond the end", GOTO, {GOTO, 0, 9, ICONST_1, ICONST_1, ICONST_1, ICONST_1}, {}, {}, {}, 0},
      {"GOTO to the very end runs off it", GOTO, {GOTO, 0, 8, ICONST_1, ICONST_1, ICONST_1, ICONST_1}, {}, {}, {}, 8},
      {"GOTO to the start", GOTO, {ILOAD_0, IFNE, 0, 5, ICONST_5, RETURN, ICONST_0, ISTORE_0, GOTO, 0xFF, 0xF8},
       {}, {5}, {{0, 0}}, 5},
      {"a branch not taken skips its offset", IFEQ, {IFEQ, RETURN, RETURN, ICONST_4}, {1}, {4}},
      {"JSR beyond the end", JSR, {JSR, 0xFF, 0xF0}, {}, {4}, {}, 0},
      {"RET beyond the end", RET, {RET, 1}, {}, {}, {}, 0},
      {"RET to the end runs off it", RET, {BIPUSH, 7, ISTORE_1, RET, 1}, {}, {}, {{1, 7}}, 6},
  });
  // JSR, ASTORE n in the subroutine, RET n: on after the 3-byte JSR.
  Code code = {JSR, 0, 6, ICONST_1, IRETURN, NOP, ASTORE, 9, BIPUSH, 40, RET, 9};
  MachineRun run = RunMachine(code, {}, StartingVariables());
  EXPECT_EQ(run.stack, Words{40});
  EXPECT_EQ(run.variables[0], 1u);
  EXPECT_EQ(run.variables[9], 4u);  // offset 3, plus 1
  EXPECT_EQ(run.stoppedAt, 4u);
}

TEST_F(ScriptInterpreterTest, RunningPastTheEndOfTheByteCodesEndsTheRun) {
  // RunRows cannot be used here, since the RETURN it appends would serve as the missing operand or
  // end the run. An instruction whose operands are cut short stops at its own opcode: SIPUSH at 1
  // with one byte of two stops at 1. INVOKEINTERFACE needs all 4 operand bytes, although only the
  // first two name the method.
  struct Case {
    Code code;
    uint32_t stoppedAt;
  } cases[] = {
      {{ICONST_1}, 1}, {{BIPUSH}, 0}, {{ICONST_1, SIPUSH, 1}, 1}, {{IINC, 1}, 0}, {{GOTO, 0}, 0},
      {{INVOKEINTERFACE, 0, 1, 0}, 0}, {{LDC1}, 0},
  };
  for (const Case& c : cases) {
    ClearDebugLog();
    MachineRun run = RunMachine(c.code, {}, StartingVariables());
    EXPECT_EQ(run.stoppedAt, c.stoppedAt);
    EXPECT_EQ(DebugLogContains(Named("%s tried to jump outside script bounds.")), kSimulatorBuild);
  }
  EXPECT_TRUE(gReceivers.empty());
}

TEST_F(ScriptInterpreterTest, TheSimulatorReportsEachSituationInItsOwnWords) {
  // The last two texts carry no script name, so they are not passed through Named. Index 200 is
  // out of range because the fixture's pool ends at 55.
  struct Case {
    Code code;
    Words stack;
    std::string text;
  } cases[] = {
      {Code(maxScriptStackDepth + 1, ICONST_0), {}, Named("%s tried to claim space on a full stack.")},
      {{POP, RETURN}, {}, Named("%s tried to pop from an empty stack.")},
      {{GOTO, 0x80, 0}, {}, Named("%s tried to jump outside script bounds.")},
      {{ILOAD, 16, RETURN}, {}, Named("%s tried to access a variable number greater than 15.")},
      {{IDIV, RETURN}, {1, 0}, Named("%s is trying to divide by zero.")},
      {{IREM, RETURN}, {1, 0}, Named("%s is trying to divide by zero.")},
      {{LDC1, 200, RETURN}, {}, "constant pool index out of range"},
      {{22, RETURN}, {}, "unimplemented script byte code 22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearDebugLog();
    RunMachine(c.code, c.stack, StartingVariables());
    EXPECT_EQ(DebugLogContains(c.text), kSimulatorBuild);
  }
}

TEST_F(ScriptInterpreterTest, CallResultsTakeTheirTypes) {
  struct Case {
    const char* name;
    RefIndex ref;
    Words after;
  } cases[] = {
      {"void pushes nothing", kWideVoid, {}},
      {"an unsigned byte keeps the low 8 bits", kWideByte, {0x34}},
      {"a signed short keeps the low 16 bits unextended", kWideShort, {0x1234}},
      {"a reference keeps the word", kWideReference, {0xABCD1234}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Code code = {ALOAD_0};
    Code call = Call(INVOKEVIRTUAL, c.ref);
    code.insert(code.end(), call.begin(), call.end());
    code.push_back(RETURN);
    MachineRun run = RunMachine(code, {}, StartingVariables());
    // The receiver has been taken off the stack, so what remains is the result alone, or nothing
    // for void.
    EXPECT_EQ(run.stack, c.after);
    EXPECT_EQ(run.stoppedAt, 4u);
  }
}

TEST_F(ScriptInterpreterTest, CallsPassTheirArgumentsAndStartWhereTheyShould) {
  // A class operation gets the class number as argument 0.
  Code code = {BIPUSH, 7};
  // The class number does not come from the stack: the script pushes only the 7, and the 60 is
  // part of the method reference.
  Code call = Call(INVOKESTATIC, kStaticCall);
  code.insert(code.end(), call.begin(), call.end());
  code.push_back(RETURN);
  // Braces matter here: Words{60007} is one word with that value, while parentheses would make a
  // list of 60007 zeros.
  EXPECT_EQ(RunMachine(code, {}, StartingVariables()).stack, Words{60007});
  EXPECT_EQ(gReceivers, std::vector<ArgumentWord>{kStaticClass});
  // The inherited send reaches the superclass's method, the plain one the
  // receiver's own; both get the receiver.
  gReceivers.clear();
  for (auto [opcode, ref, answer] : {std::tuple{INVOKEVIRTUAL, kVirtualSum, 101u}, {INVOKENONVIRTUAL, kNonVirtualSum, 201u}}) {
    Code send = {ALOAD_0, ICONST_1};
    Code tail = Call(opcode, ref);
    send.insert(send.end(), tail.begin(), tail.end());
    send.push_back(RETURN);
    EXPECT_EQ(RunMachine(send, {}, StartingVariables()).stack, Words{answer});
  }
  EXPECT_EQ(gReceivers, (std::vector<ArgumentWord>{receiver.Value(), receiver.Value()}));
  // An intrinsic call skips its 4 operand bytes (the two after the index
  // would end the run as an opcode).
  Code intrinsic = {BIPUSH, 2, BIPUSH, 9};
  Code tail = Call(INVOKEINTERFACE, kIntrinsicCall);
  intrinsic.insert(intrinsic.end(), tail.begin(), tail.end());
  intrinsic.insert(intrinsic.end(), {ICONST_1, RETURN});
  MachineRun run = RunMachine(intrinsic, {}, StartingVariables());
  // 2 x 10 + 9 is 29, and the 1 shows that the run went on behind the call. The call takes offsets
  // 4 to 8, so RETURN lies at 10.
  EXPECT_EQ(run.stack, (Words{29, 1}));
  EXPECT_EQ(run.stoppedAt, 10u);
}

TEST_F(ScriptInterpreterTest, CallsTheMachineCannotMakeEndTheRunWithoutCalling) {
  struct Case {
    const char* name;
    Code code;
  } cases[] = {
      {"more than 10 arguments", Call(INVOKEVIRTUAL, kTooManyArguments)},
      {"a signature without elements", Call(INVOKEVIRTUAL, kEmptySignature)},
      {"a method reference that is an object", {INVOKEVIRTUAL, 0, SignatureConstant(kSigSum)}},
      {"a method reference beyond the pool", {INVOKEVIRTUAL, 0x10, 0x00}},
      // The first plain integer (-1) as a method reference: its target
      // index 0xFFFF lies beyond the pool.
      {"a method reference whose target is no integer", {INVOKEVIRTUAL, 0, kMinusOneConstant}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Four one-byte pushes put the call at offset 4. Four words left at the end mean that the
    // machine refused the call before it popped any argument and that ICONST_5 was not reached.
    Code code = {ALOAD_0, ICONST_1, ICONST_1, ICONST_1};
    code.insert(code.end(), c.code.begin(), c.code.end());
    code.push_back(ICONST_5);
    MachineRun run = RunMachine(code, {}, StartingVariables());
    EXPECT_EQ(run.stoppedAt, 4u);
    EXPECT_EQ(run.stack.size(), 4u);
  }
  EXPECT_TRUE(gReceivers.empty());
}

TEST_F(ScriptInterpreterTest, TheEntrySetsUpVariablesAndAnswersTheResult) {
  // The signature with one element has only a result and so no receiver: nothing is put into
  // variable 0, which then reads as 0. The other three begin with the receiver.
  RAMReference oneElement = Signature({5});
  RAMReference withResult = Signature({7, 7});
  RAMReference withoutResult = Signature({7, 5, 0});
  RAMReference twoArguments = Signature({7, 5, 5, 5});
  PoolContents contents;
  contents.objects = {oneElement, withResult, withoutResult, twoArguments};
  RAMReference entryPool = Pool(contents);
  struct Case {
    const char* name;
    uint32_t signature;
    Code code;
    uint32_t answer;
  } cases[] = {
      {"one element: variable 0 is not the receiver", 1, {ILOAD_0, IRETURN}, 0},
      {"RETURN answers variable 0, the receiver", 2, {RETURN}, receiver.Value()},
      {"IRETURN answers the popped value", 2, {BIPUSH, 42, IRETURN}, 42},
      {"a void result answers 0", 3, {BIPUSH, 42, IRETURN}, 0},
      {"arguments follow the receiver", 4, {ILOAD_1, ILOAD_2, ISUB, IRETURN}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDebugLog();
    RAMReference method = Method(entryPool, c.signature, c.code);
    EXPECT_EQ(Interpret(method, receiver.Value(), Arguments(10, 3)), c.answer);
    // Only the script without arguments reads a variable nobody wrote.
    char text[96];
    std::snprintf(text, sizeof text, "%s tried to access an uninitialized variable, number 0.",
                  DebugObjectName(method).text);
    EXPECT_EQ(DebugLogContains(text), kSimulatorBuild && c.signature == 1);
  }
  // Interpret must leave the state as it found it, here without a running script.
  EXPECT_EQ(script.stack, nullptr);
}

TEST_F(ScriptInterpreterTest, LongScriptsRunFromALockedBufferThatIsAlwaysFreed) {
  // The script object's own blocks are made first; the heap's free space
  // then tells whether a buffer was taken and given back.
  gNoteFreeSpace = true;
  for (uint32_t length : {256u, 257u}) {
    SCOPED_TRACE(length);
    // NOPs, then a call that notes the native blocks in use, then the answer.
    Code code(length - 9, NOP);
    Code call = Call(INVOKEVIRTUAL, kVirtualSum);
    code.insert(code.end(), {ALOAD_0, ICONST_2});
    code.insert(code.end(), call.begin(), call.end());
    code.insert(code.end(), {POP, BIPUSH, 9, IRETURN});
    ASSERT_EQ(code.size(), length);
    RAMReference method = Method(pool, SignatureConstant(kSigSum), code);
    // Measured after Method has made the script object, since the space that object takes would
    // otherwise be counted as a buffer.
    uint32_t freeBefore = MainRAMHeap().FreeSpace();
    EXPECT_EQ(Interpret(method, receiver.Value(), Arguments(1)), 9u);
    // For a long script at least its own length must be gone during the call; the heap may take
    // more for a block, so this is an inequality. A short script must leave the heap untouched, so
    // there the two figures are equal.
    if (length > kScriptFrameBufferSize)
      EXPECT_LE(gFreeSpaceDuringCall + length, freeBefore);
    else
      EXPECT_EQ(gFreeSpaceDuringCall, freeBefore);
    EXPECT_EQ(MainRAMHeap().FreeSpace(), freeBefore);
  }
  // A run that fails frees its buffer too, and the failure reaches the
  // script's caller.
  Code failing(300, NOP);
  Code call = Call(INVOKEVIRTUAL, kFailCall);
  failing.push_back(ALOAD_0);
  failing.insert(failing.end(), call.begin(), call.end());
  failing.push_back(RETURN);
  RAMReference method = Method(pool, SignatureConstant(kSigSum), failing);
  uint32_t freeBefore = MainRAMHeap().FreeSpace();
  // Try answers the exception it caught, so equality shows that the very object raised in the
  // native routine came through Interpret. The checks below show that the global state was put
  // back on this path as well.
  EXPECT_EQ(Try([&] { Interpret(method, receiver.Value(), Arguments(1)); }), gFailure);
  EXPECT_EQ(MainRAMHeap().FreeSpace(), freeBefore);
  EXPECT_EQ(script.stack, nullptr);
  EXPECT_EQ(script.scriptStart, nullptr);
}

TEST_F(ScriptInterpreterTest, AScriptThatSpoilsAndMovesItsOwnObjectFinishes) {
  // Without padding the script is 7 bytes long, and with 300 NOPs it needs the heap buffer, so
  // both ways of holding a copy are tried.
  for (uint32_t padding : {0u, 300u}) {
    SCOPED_TRACE(padding);
    Code code(padding, NOP);
    Code call = Call(INVOKEVIRTUAL, kMoveCall);
    code.push_back(ALOAD_0);
    code.insert(code.end(), call.begin(), call.end());
    code.insert(code.end(), {BIPUSH, 77, IRETURN});
    gMovedScript = Method(pool, SignatureConstant(kSigSum), code, true);
    // If the machine read the object after the call, it would meet RETURN and answer variable 0,
    // the receiver, instead of 77.
    EXPECT_EQ(Interpret(gMovedScript, receiver.Value(), Arguments(1)), 77u);
  }
}

TEST_F(ScriptInterpreterTest, AScriptCalledFromAScriptLeavesTheOuterRunAsItWas) {
  // The subclass's nested operation is a script: a x 10.
  RAMReference inner = Method(pool, SignatureConstant(kSigSum), {ILOAD_1, BIPUSH, 10, IMUL, IRETURN});
  // A class of its own is needed because the fixture's subclass has no method for
  // kNestedOperation. The scripted entry holds the number 1, which picks `inner` from the class's
  // scripts, instead of a native code.
  world.classes.DefineClass(ClassNumber(52), {.precedence = {kSubclass, kBaseClass, 1},
                                              .operations = {MethodEntry::Make(kScriptedMethodKind, kNestedOperation, 1)},
                                              .scripts = {inner}});
  RAMReference nestedReceiver = NewObject(ClassNumber(52), 8);
  Code call = Call(INVOKEVIRTUAL, kNestedCall);
  // 5 in a variable and 3 on the stack across the call, then 3 + 70 + 5.
  Code outer = {BIPUSH, 5, ISTORE_1, ICONST_3, ALOAD_0, BIPUSH, 7};
  outer.insert(outer.end(), call.begin(), call.end());
  outer.insert(outer.end(), {IADD, ILOAD_1, IADD, IRETURN});
  RAMReference method = Method(pool, SignatureConstant(kSigSum), outer);
  EXPECT_EQ(Interpret(method, nestedReceiver.Value(), Arguments(0)), 78u);
  EXPECT_EQ(script.stack, nullptr);
}

TEST_F(ScriptInterpreterTest, ScriptedActionThroughTheDispatcherAndACallSite) {
  constexpr uint32_t kActionOperation = 0x1009;
  // Action: (receiver's Sum of 6) x 7, kept in variable 2 across a loop
  // that adds it twice.
  Code code = {ALOAD_0, BIPUSH, 6};
  Code call = Call(INVOKEVIRTUAL, kVirtualSum);
  code.insert(code.end(), call.begin(), call.end());
  code.insert(code.end(), {BIPUSH, 7, IMUL, IRETURN});
  RAMReference action = Method(pool, SignatureConstant(kSigSum), code);
  // Class 53 does not implement kSumOperation itself, so the send inside the script reaches the
  // method of kSubclass: 100 + 6 = 106, and 106 x 7 = 742.
  world.classes.DefineClass(ClassNumber(53), {.precedence = {kSubclass, kBaseClass, 1},
                                              .operations = {MethodEntry::Make(kScriptedMethodKind, kActionOperation, 1)},
                                              .scripts = {action}});
  world.classes.DefineClass(ClassNumber(54), {.precedence = {1},  // so that Action is not direct-dispatched
                                              .operations = {Native(kActionOperation, Code_<&WideRoutine, 7>())}});
  RAMReference object = NewObject(ClassNumber(53), 8);
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(kActionOperation), Arguments(0)), 742u);
  // Both passes go through the same call site in the source, so the second one also checks
  // whatever the first left there.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(TAVEL_OBJECT_METHOD(object.Value(), OperationNumber(kActionOperation), Arguments(0)), 742u);
  }
}

TEST_F(ScriptInterpreterTest, LoadConstantWalksTheSixListsInOrder) {
  // 9 signatures; 2 plain integers and 2 per method reference; the
  // operation numbers (1 plain, 11 of the references), then 2 intrinsic,
  // 2 class and 2 class-operation numbers.
  constexpr uint32_t kIntegers = kSignatureCount, kOperations = kIntegers + 2 + 2 * kRefCount;
  constexpr uint32_t kIntrinsics = kOperations + 12, kClasses = kIntrinsics + 2, kClassOperations = kClasses + 2;
  struct Case {
    uint32_t index;
    uint32_t value;
  } cases[] = {
      {0, 0},
      {1, signatures[0].Value()},
      {kSignatureCount, signatures[kSignatureCount - 1].Value()},
      {kIntegers + 1, 0xFFFFFFFF},
      {kIntegers + 2, 0x12345678},
      {kOperations + 1, 0x777},
      {kOperations + 2, kSumOperation},
      {kIntrinsics + 1, 0x333},
      {kIntrinsics + 2, kIntrinsic},
      {kClasses + 1, 0x55},
      {kClasses + 2, kStaticClass},
      {kClassOperations + 1, 0x444},
      {kClassOperations + 2, kStaticOperation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ObjectMethod(pool.Value(), kLoadConstantOperation, Arguments(c.index)), c.value);
  }
  // Checked after the whole table, so it also shows that index 0 answers 0 without a message.
  // Index 56, the first beyond the pool, answers 0 too but is reported.
  EXPECT_FALSE(DebugLogContains("constant pool index out of range"));
  EXPECT_EQ(ObjectMethod(pool.Value(), kLoadConstantOperation, Arguments(kClassOperations + 3)), 0u);
  EXPECT_EQ(DebugLogContains("constant pool index out of range"), kSimulatorBuild);
}

TEST_F(ScriptInterpreterTest, AScriptClassAnswersItsFirstImplementationSuperclass) {
  RAMReference classObject = world.classes.DefineClass(
      ClassNumber(55), {.precedence = {kSubclass, kBaseClass, 1}, .classOfClass = kScriptClassClass});
  // The answer is 51, the first class of the precedence list, and not 50 or 1, which follow it.
  EXPECT_EQ(ObjectMethod(classObject.Value(), kSingleSuperclassNumberOperation), kSubclass);
  EXPECT_FALSE(DebugLogContains("offset != 0"));
}

}  // namespace

// Words that name no object, as package data may hold them: around the top
// of the first 16 MiB and of the space below bit 31, and words that are no
// usable reference at all. Each is a constant of a pool, a signature there
// or the receiver of a send.
std::vector<uint32_t> WordsThatAreNoObject(uint32_t committedNonLocator) {
  std::vector<uint32_t> words;
  // Eight words around each address, in steps of 4: from 0x00FFFFE4 to 0x01000000 and from
  // 0x7FFFFFE4 to 0x80000000. Adding the negative steps as unsigned words wraps to the intended
  // value.
  for (uint32_t around : {0x00FFFFF4u, 0x7FFFFFF4u})
    for (int32_t step = -16; step <= 12; step += 4) words.push_back(around + uint32_t(step));
  words.insert(words.end(), {5u, 0xFFFFFFFFu, 0x80000004u, 0xFFFFFFF4u, 4u, committedNonLocator});
  return words;
}

// A usable reference into an object's data: committed memory that is no
// locator of any cluster.
uint32_t WordInsideData(RAMReference object) {
  uint32_t data = ScriptWorld::DataOf(object).Value();
  return (data + 8) | 4;
}

TEST_F(ScriptInterpreterTest, AScriptWhoseSignatureOrPoolIsNoObjectEndsBeforeItsFirstInstruction) {
  RAMReference big = NewObject(ClassNumber(1), 64);
  std::vector<uint32_t> words = WordsThatAreNoObject(WordInsideData(big));
  // A script that would call the native Sum at once and answer 9.
  Code code = {ALOAD_0, ICONST_2};
  Code call = Call(INVOKEVIRTUAL, kVirtualSum);
  code.insert(code.end(), call.begin(), call.end());
  code.insert(code.end(), {POP, BIPUSH, 9, IRETURN});
  // Proves first that the code works with an intact pool. Without this, the zeros expected below
  // might come from a mistake in the script itself.
  ASSERT_EQ(Interpret(Method(pool, SignatureConstant(kSigSum), code), receiver.Value(), Arguments(1)), 9u);
  // The run just made logged its receiver, and the check at the end needs a list that only the
  // damaged cases could fill.
  gReceivers.clear();
  struct Case {
    std::string name;
    RAMReference method;
  };
  std::vector<Case> cases;
  // Signature constants that are no list: an integer, an operation number,
  // index 0 and indexes beyond the pool.
  for (uint32_t index : {kMinusOneConstant, kMinusOneConstant + 1, uint32_t(refs[kVirtualSum]), 0u, 0x1000u, 0xFFFFu})
    cases.push_back({"signature index " + std::to_string(index), Method(pool, index, code)});
  // An object constant that is some other object.
  PoolContents other;
  other.objects = {receiver};
  cases.push_back({"a signature of another class", Method(Pool(other), 1, code)});
  for (uint32_t word : words) {
    char name[64];
    // An object constant holding the word, as the list stores it.
    RAMReference damaged = Pool({});
    RAMReference objects = ReadReferenceField(damaged, 0);
    // Adding a proper signature first gives the list a length of one and a slot to overwrite. The
    // word is then stored straight into memory, because it names no object that could be passed as
    // an element.
    ObjectMethod(objects.Value(), kAddLastOperation, Arguments(signatures[kSigSum].Value()));
    Board::Store32(DataOf(objects) + 4, word);
    // (A word with bit 31 set reads as a ROM-relative reference made usable.)
    if (IsUsableReference(word)) {
      ASSERT_EQ(LoadPoolConstant(damaged, 1).value, word);
    }
    std::snprintf(name, sizeof name, "signature constant 0x%08X", word);
    cases.push_back({name, Method(damaged, 1, code)});
    // The pool field, and a list field of the pool.
    std::snprintf(name, sizeof name, "constant pool 0x%08X", word);
    RAMReference method = Method(pool, SignatureConstant(kSigSum), code);
    Board::Store32(DataOf(method) + ScriptedMethodFields::constantPoolOffset, word);
    if (word != 5u && word != 0xFFFFFFFFu) cases.push_back({name, method});
    if (IsUsableReference(word)) {
      std::snprintf(name, sizeof name, "integer list 0x%08X", word);
      PoolContents withSignatures;
      withSignatures.objects = signatures;
      RAMReference spoiled = Pool(withSignatures);
      Board::Store32(DataOf(spoiled) + 4, word);
      cases.push_back({name, Method(spoiled, SignatureConstant(kSigSum), code)});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDebugLog();
    // The answer is 0 rather than 9, and gReceivers stays empty to the end, so neither the answer
    // nor the native call of the script was reached.
    EXPECT_EQ(Interpret(c.method, receiver.Value(), Arguments(1)), 0u);
    char text[96];
    std::snprintf(text, sizeof text, "%s has a damaged signature or constant pool.", DebugObjectName(c.method).text);
    EXPECT_EQ(DebugLogContains(text), kSimulatorBuild);
    EXPECT_EQ(script.stack, nullptr);
  }
  EXPECT_TRUE(gReceivers.empty());
}

TEST_F(ScriptInterpreterTest, ASendToAWordThatIsNoObjectAnswers0WithoutCalling) {
  RAMReference big = NewObject(ClassNumber(1), 64);
  std::vector<uint32_t> words = WordsThatAreNoObject(WordInsideData(big));
  PoolContents contents;
  contents.objects = {signatures[kSigSum]};
  contents.integers = words;
  contents.refs = {{kOperationNumberConstants, kSumOperation, 0, 0}};
  RAMReference wordPool = Pool(contents);
  // refIndexes now belongs to wordPool, the pool made last. Call cannot be used here, because it
  // takes its index from `refs`, which fits the fixture's pool.
  uint32_t sum = refIndexes[0];
  std::array<uint32_t, kScriptVariableCount> variables = StartingVariables();
  for (Opcode opcode : {INVOKEVIRTUAL, INVOKENONVIRTUAL}) {
    for (size_t i = 0; i < words.size(); ++i) {
      SCOPED_TRACE(testing::Message() << int(opcode) << " to " << std::hex << words[i]);
      ClearDebugLog();
      // The word as the receiver, the argument, the send, then a mark.
      Code code = {LDC1, uint8_t(2 + i), ICONST_1, opcode, uint8_t(sum >> 8), uint8_t(sum), ICONST_5, RETURN};
      RAMReference saved = pool;
      // RunMachine takes its pool from this field, so the field is swapped for the length of the
      // run.
      pool = wordPool;
      MachineRun run = RunMachine(code, {}, variables);
      pool = saved;
      // Unlike a call with a damaged reference or signature, a send to a bad receiver does not end
      // the run: it takes its arguments, pushes 0 and goes on, so the mark 5 follows and the run
      // stops at the RETURN at 7.
      EXPECT_EQ(run.stack, (Words{0, 5}));
      EXPECT_EQ(run.stoppedAt, 7u);
      if (IsUsableReference(words[i])) {
        char text[96];
        // The message names the locator, which lies 4 below the reference. Words that are no
        // usable reference are not checked for a message.
        std::snprintf(text, sizeof text, "tried to get class number for dispatch of bad locator 0x%08X", words[i] - 4);
        EXPECT_EQ(DebugLogContains(text), kSimulatorBuild);
      }
    }
  }
  EXPECT_TRUE(gReceivers.empty());
  // The receiver itself still gets the send.
  Code code = {ALOAD_0, ICONST_1, INVOKEVIRTUAL, uint8_t(sum >> 8), uint8_t(sum), RETURN};
  RAMReference saved = pool;
  pool = wordPool;
  EXPECT_EQ(RunMachine(code, {}, variables).stack, Words{101});
  pool = saved;
  EXPECT_EQ(gReceivers, std::vector<ArgumentWord>{receiver.Value()});
}

TEST_F(ScriptInterpreterTest, RetThroughAVariableHolding0OrNeverWrittenEndsTheRun) {
  // Each script counts its passes in a variable and stops at the second
  // one: a RET that restarted the script would reach the RETURN at the end.
  // Pass counter: variable 2 (0x102 at the start), done at 0x104.
  Code counted = {IINC, 2, 1, ILOAD_2, SIPUSH, 0x01, 0x04, IF_ICMPEQ, 0, 7};
  struct Case {
    const char* name;
    Code tail;
    std::vector<std::pair<uint32_t, uint32_t>> variablesAfter;
  } cases[] = {
      {"a variable holding 0", {ICONST_0, ISTORE_1, RET, 1}, {{1, 0}, {2, 0x103}}},
      {"a variable holding -1", {ICONST_M1, ISTORE_1, RET, 1}, {{1, 0xFFFFFFFF}, {2, 0x103}}},
      {"a variable beyond 15", {RET, 16}, {{2, 0x103}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Code code = counted;
    code.insert(code.end(), c.tail.begin(), c.tail.end());
    // The RET is the last instruction of the tail and 2 bytes long, so size - 2 is its own offset.
    // Return positions are offsets plus 1, so 0 is no valid position and a cleared variable cannot
    // lead back to the start.
    RunRows({{c.name, RET, code, {}, {}, c.variablesAfter, int(code.size()) - 2}});
  }
  // Through the entry, whose variables beyond the arguments were never
  // written: one pass answers 1, a restart would answer 2.
  PoolContents contents;
  contents.objects = {Signature({5})};
  RAMReference entryPool = Pool(contents);
  Code code = {IINC, 0, 1, ILOAD_0, ICONST_2, IF_ICMPEQ, 0, 6, RET, 9, ILOAD_0, IRETURN};
  ClearDebugLog();
  // Variable 0 was not written by the entry and starts at 0. IINC makes it 1, RET through variable
  // 9 ends the run, and the answer is what variable 0 then holds.
  EXPECT_EQ(Interpret(Method(entryPool, 1, code), receiver.Value()), 1u);
  // This run reports under its method object, not under scriptName, so the first 10 characters are
  // cut off to compare the rest of the message. The cut is a fixed count and depends on how long
  // the name from DebugObjectName is.
  EXPECT_EQ(DebugLogContains(Named("%s tried to jump outside script bounds.").substr(10)), kSimulatorBuild);
}

TEST_F(ScriptInterpreterTest, ACountedRunStopsAnEndlessLoopAfterItsSteps) {
  // IINC 1 1, GOTO back: two instructions a pass, for ever.
  Code code = {IINC, 1, 1, GOTO, 0xFF, 0xFD};
  std::array<uint32_t, kScriptVariableCount> variables{};
  std::array<uint32_t, maxScriptStackDepth> stack{};
  ScriptInterpreterState saved = script;
  script = ScriptInterpreterState();
  // The state is filled by hand because RunMachine calls InterpretByteCodes, which takes no limit
  // on the number of steps.
  script.scriptStart = script.nextScriptByteCode = code.data();
  script.length = uint32_t(code.size());
  script.constantPool = pool;
  script.stack = script.stackPointer = stack.data();
  script.variables = variables.data();
  EXPECT_FALSE(InterpretAtMost(1001));
  // IINC runs at steps 1, 3, 5 and so on up to 1001, which makes 501 additions. An even limit
  // would not show whether the last step was counted.
  EXPECT_EQ(variables[1], 501u);
  // A run that ends within its steps says so.
  Code ends = {ICONST_1, RETURN};
  // Only the byte codes are exchanged; stack and variables carry on from the first run. Two
  // instructions with a limit of 2 show that a RETURN on the last allowed step still counts as a
  // finished run.
  script.scriptStart = script.nextScriptByteCode = ends.data();
  script.length = uint32_t(ends.size());
  EXPECT_TRUE(InterpretAtMost(2));
  // The state points into arrays local to this test, so it has to be put back before they go out
  // of scope.
  script = saved;
}
