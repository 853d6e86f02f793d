// libFuzzer target: any bytes run as the byte codes of one script, for at
// most a bounded number of instructions, must run or end, never crash. The
// pool holds sound method references (an operation on the receiver's class,
// its inherited form, a class operation and an intrinsic), one whose
// signature has eleven arguments and one that names no integer; the
// variables hold the receiver, 0 and words that name no object, which the
// byte codes may load, change and send to. After each run the operand
// stack pointer lies within the stack.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ScriptInterpreter.h"
#include "Underpinnings/ObjectFramework/ScriptWorld.h"

namespace {

constexpr uint32_t kStepLimit = 4096;
constexpr uint32_t kSumOperation = 0x600, kStaticOperation = 0x601, kIntrinsic = 0x400;
constexpr uint32_t kBaseClass = 50, kSubclass = 51, kStaticClass = 60;

ArgumentWord Sum(ArgumentWord, const ArgumentWords& a, uint32_t) { return 100 + a.words[0]; }
ArgumentWord Inherited(ArgumentWord, const ArgumentWords& a, uint32_t) { return 200 + a.words[0]; }
ArgumentWord Static(ArgumentWord classNumber, const ArgumentWords& a, uint32_t) { return classNumber + a.words[0]; }
ArgumentWord Intrinsic(ArgumentWord first, const ArgumentWords& a, uint32_t) { return first * 10 + a.words[0]; }

CodeWord Entered(uint32_t index, NativeRoutine routine) {
  CodeWord code = SystemCode(4200 + index);
  NativeCodeTable::RegisterSystemRoutine(code, routine);
  return code;
}

struct FuzzWorld : ScriptWorld {
  FuzzWorld() {
    SetLoggingMode(0);
    ClassWorldFixture& classes = world.classes;
    auto native = [](uint32_t operation, CodeWord code) { return MethodEntry::Make(kNativeMethodKind, operation, code); };
    classes.DefineClass(ClassNumber(kBaseClass),
                        {.precedence = {1}, .operations = {native(kSumOperation, Entered(0, &Inherited))}});
    classes.DefineClass(ClassNumber(kSubclass), {.precedence = {kBaseClass, 1},
                                                 .operations = {native(kSumOperation, Entered(1, &Sum))}});
    classes.DefineClass(ClassNumber(kStaticClass),
                        {.precedence = {1}, .classOperations = {native(kStaticOperation, Entered(2, &Static))}});
    IntrinsicList().SetEntry(kIntrinsic, {Entered(3, &Intrinsic), 0});
    receiver = NewObject(ClassNumber(kSubclass), 8);
    PoolContents contents;
    contents.objects = {Signature({7, 5, 5}), Signature({5, 5, 5}), Signature(std::vector<uint8_t>(12, 5)),
                        Signature({7, 1}), Signature({7, 0}), receiver};
    contents.integers = {0xFFFFFFFF, 0x00FFFFF4, 0x7FFFFFF4, 0x80000004};
    contents.operations = {0x0777};
    contents.intrinsics = {0x0333};
    contents.classes = {0x0055};
    contents.classOperations = {0x0444};
    contents.refs = {
        {kOperationNumberConstants, kSumOperation, 0, 0},
        {kClassOperationNumberConstants, kStaticOperation, kStaticClass, 1},
        {kIntrinsicNumberConstants, kIntrinsic, 0, 1},
        {kOperationNumberConstants, kSumOperation, 0, 2},
        {kOperationNumberConstants, kSumOperation, 0, 3},
        {kOperationNumberConstants, kSumOperation, 0, 4},
        // A signature index that names the receiver, not a list.
        {kOperationNumberConstants, kSumOperation, 0, 5},
    };
    pool = Pool(contents);
  }

  void Run(const uint8_t* data, size_t size) {
    std::vector<uint8_t> code(data, data + size);
    std::array<uint32_t, maxScriptStackDepth> stack{};
    std::array<uint32_t, kScriptVariableCount> variables = {
        receiver.Value(), 0, 1, 0x00FFFFF4, 0x7FFFFFF4, 0x00FFFFF0, 0x7FFFFFF8, 5, 0xFFFFFFFF, 0x80000004,
        receiver.Value() + 8, receiver.Value() - 8, 0xFFFFFFF4, 4, 0x01000004, 0x7FFFFFFC};
    ScriptInterpreterState saved = script;
    script = ScriptInterpreterState();
    script.scriptStart = script.nextScriptByteCode = code.data();
    script.length = uint32_t(code.size());
    script.constantPool = pool;
    script.stack = script.stackPointer = stack.data();
    script.variables = variables.data();
    script.scriptObject = receiver;
    InterpretAtMost(kStepLimit);
    if (script.stackPointer < script.stack || script.stackPointer > script.stack + maxScriptStackDepth) std::abort();
    script = saved;
  }

  RAMReference receiver, pool;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One world for every input: a run changes nothing the next one reads
  // but the method caches, which only ever hold what a search finds.
  static FuzzWorld* world = new FuzzWorld;
  world->Run(data, size);
  return 0;
}
