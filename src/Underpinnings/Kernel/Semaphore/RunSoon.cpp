#include "Underpinnings/Kernel/Semaphore/RunSoon.h"

#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

RunQueue runSoonQueue;
RunQueue userRunQueue;
uint16_t runSoonFalseLevel = 0;

namespace {

void Drain(RunQueue& queue) {
  for (;;) {
    RunQueueEntry next;
    {
      MaskedSection masked;
      if (!queue.TakeNext(next)) return;
    }
    NativeCodeTable::Call(next.proc.code, next.parameters, ArgumentWords{}, next.proc.globalPointer);
  }
}

}  // namespace

void ChangeOperationVector(CodeWord code) {
  if (gDispatchVectorBlock[kDispatchObjectMethodSlot] == code) return;
  MaskedSection masked;
  gDispatchVectorBlock[kDispatchObjectMethodSlot] = code;
}

void Semaphore_RunSoon(bool userLevel, TransitionVector proc, ArgumentWord parameters) {
  MaskedSection masked;
  if (userLevel) {
    userRunQueue.Add(proc, parameters);
    return;
  }
  runSoonQueue.Add(proc, parameters);
  ChangeOperationVector(DispatcherCode::kCheckRunSoon);
}

void Semaphore_CheckPendingRun(bool userLevel) {
  if (runSoonDisabled != 0 || mustPowerDown != 0) return;
  if (userLevel) {
    Drain(userRunQueue);
    return;
  }
  ChangeOperationVector(DispatcherCode::kDispatchObjectMethod);
  ++runSoonFalseLevel;
  Drain(runSoonQueue);
  --runSoonFalseLevel;
}

bool Semaphore_RunningSoon() { return runSoonFalseLevel != 0; }

namespace {

// (userLevel, the address of the proc's transition vector, parameters)
ArgumentWord RunSoonRoutine(ArgumentWord userLevel, const ArgumentWords& arguments, uint32_t) {
  TransitionVector proc = *reinterpret_cast<const TransitionVector*>(arguments.words[0]);
  Semaphore_RunSoon(userLevel != 0, proc, arguments.words[1]);
  return 0;
}

ArgumentWord CheckPendingRunRoutine(ArgumentWord userLevel, const ArgumentWords&, uint32_t) {
  Semaphore_CheckPendingRun(userLevel != 0);
  return 0;
}

ArgumentWord RunningSoonRoutine(ArgumentWord, const ArgumentWords&, uint32_t) { return Semaphore_RunningSoon(); }

}  // namespace

void InstallRunSoonRoutines() {
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kSemaphore_RunSoon, &RunSoonRoutine);
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kSemaphore_CheckPendingRun, &CheckPendingRunRoutine);
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kSemaphore_RunningSoon, &RunningSoonRoutine);
}
