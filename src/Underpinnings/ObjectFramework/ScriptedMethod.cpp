#include "Underpinnings/ObjectFramework/ScriptedMethod.h"

#include <array>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassList.h"  // kCountOperation
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ConstantPool.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ScriptClass.h"
#include "Underpinnings/ObjectFramework/ScriptInterpreter.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Utilities/ByteCopying.h"

namespace {

// One run's frame: the stack, the variables and the byte-code buffer, with
// the outer run's state kept to be put back however the run ends.
class ScriptRun {
 public:
  ScriptRun() : saved_(script) {}
  // Freeing the buffer stores into the heap, which a power loss that
  // unwinds this frame may refuse.
  ~ScriptRun() noexcept(false) {
    DestroyLockedBuffer(lockedBuffer_);
    script = saved_;
  }
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

  // A fresh state over this frame's stack and variables.
  void Begin(RAMReference method, RAMReference constantPool) {
    script = ScriptInterpreterState();
    script.constantPool = constantPool;
    script.stack = script.stackPointer = stack_.data();
    script.variables = variables_.data();
    script.scriptObject = method;
  }

  // The byte codes copied where they cannot move while the script runs.
  void CopyByteCodes(RAMReference method, uint32_t length) {
    const uint8_t* start = frameBuffer_.data();
    Address from = Object_PeekExtra(method);
    if (length <= kScriptFrameBufferSize) {
      Board::ReadBytes(from, frameBuffer_.data(), length);
    } else {
      lockedBuffer_ = NewLockedBuffer(length);
      // The buffer's block was taken from the heap, which may have moved
      // the script's own.
      CopyBytesWithoutDispatching(Object_PeekExtra(method), lockedBuffer_, length);
      // The machine reads host bytes, never simulated memory in place: it
      // runs from a copy read out of the locked buffer.
      longCopy_.resize(length);
      Board::ReadBytes(lockedBuffer_, longCopy_.data(), length);
      start = longCopy_.data();
    }
    script.length = length;
    script.scriptStart = script.nextScriptByteCode = start;
    script.sawReturn = 0;
  }

 private:
  ScriptInterpreterState saved_;
  std::array<uint32_t, maxScriptStackDepth> stack_{};
  std::array<uint32_t, kScriptVariableCount> variables_{};
  std::array<uint8_t, kScriptFrameBufferSize> frameBuffer_;
  Address lockedBuffer_;
  std::vector<uint8_t> longCopy_;
};

// The pool and its six lists come from package data: each must be a word
// the dispatcher can be handed, and the pool a ConstantPool, before the
// first constant is read through them.
bool PoolIsSound(RAMReference pool) {
  if (!ScriptWordIsObject(pool.Value()) || !Object_Implements(pool, kConstantPoolClass)) return false;
  for (uint32_t field = 0; field < kConstantPoolListCount; ++field)
    if (!ScriptWordMayBeSent(ReadReferenceField(pool, 4 * field).Value())) return false;
  return true;
}

// A script without a sound pool or signature ends before its first
// instruction, answering 0, as the machine ends a run it cannot go on with.
void ReportDamagedEntry(RAMReference method) {
  if constexpr (kSimulatorBuild) DebugWarning("%s has a damaged signature or constant pool.", DebugObjectName(method).text);
}

using namespace native_routine_table;

const Routine kRoutines[] = {
    {DispatcherCode::kScriptedMethod_InterpretScript, &ScriptedMethod_InterpretScript},
    {SystemRoutineCode::kConstantPool_LoadConstant,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord { return ConstantPool_LoadConstant(Ref(self), W(a.words[0])); }},
    {SystemRoutineCode::kScriptClass_SingleSuperclassNumber,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return ScriptClass_SingleSuperclassNumber(Ref(self)).Value(); }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"ScriptClass_SingleSuperclassNumber", SystemRoutineCode::kScriptClass_SingleSuperclassNumber},
    {"ConstantPool_LoadConstant", SystemRoutineCode::kConstantPool_LoadConstant},
    {"ScriptedMethod_InterpretScript", DispatcherCode::kScriptedMethod_InterpretScript},
};

}  // namespace

ArgumentWord ScriptedMethod_InterpretScript(ArgumentWord receiver, const ArgumentWords& arguments,
                                            uint32_t scriptedMethod) {
  RAMReference method(scriptedMethod);
  TAVEL_CHECK_TEXT(Object_Implements(method, kScriptedMethodClass), "Implements(scriptedMethod, ScriptedMethod_)");
  ScriptRun run;
  RAMReference pool = ReadReferenceField(method, ScriptedMethodFields::constantPoolOffset);
  run.Begin(method, pool);
  RAMReference signature;
  if (!PoolIsSound(pool) ||
      !LoadScriptSignature(ReadHalfwordField(method, ScriptedMethodFields::typeSignatureIndexOffset), signature)) {
    ReportDamagedEntry(method);
    return 0;
  }
  uint32_t elements = uint32_t(ObjectMethod(signature.Value(), kCountOperation));
  uint32_t argumentCount = elements == 0 ? 0 : elements - 1;
  if (argumentCount >= 1) {
    SetVariableForScript(0, uint32_t(receiver));
    // Only the words a call can carry; variables beyond 15 are not stored.
    for (uint32_t i = 2; i <= argumentCount && i - 2 < kMaxCallArguments; ++i)
      SetVariableForScript(i - 1, uint32_t(arguments.words[i - 2]));
  }
  run.CopyByteCodes(method, Object_ExtraSize(method));
  InterpretByteCodes();
  script.returnValueType = elements == 0 ? uint8_t(typeVoid) : uint8_t(SignatureElement(signature, argumentCount + 1));
  return script.returnValueType != typeVoid ? script.variables[0] : 0;
}

void InstallScriptRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
