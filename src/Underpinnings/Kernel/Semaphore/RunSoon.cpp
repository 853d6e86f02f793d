#include "Underpinnings/Kernel/Semaphore/RunSoon.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

RunQueue runSoonQueue;
RunQueue userRunQueue;
uint16_t runSoonFalseLevel = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference userRunList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference inputSemaphore;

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

namespace {

// A user-level run list entry as the list stores it, big-endian: the
// transition vector's code word and global pointer, the parameter word
// (host width) and the count of extra runs (always 0 in the list).
constexpr uint32_t kProcCodeAt = 0, kProcGlobalsAt = 4, kParametersAt = 8, kCountAt = 16;

void PutBigEndian(uint8_t* at, uint64_t value, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}
uint64_t GetBigEndian(const uint8_t* at, uint32_t bytes) {
  uint64_t value = 0;
  for (uint32_t i = 0; i < bytes; ++i) value = (value << 8) | at[i];
  return value;
}

using UserRunEntry = uint8_t[kUserRunListStride];

void Encode(UserRunEntry& entry, TransitionVector proc, ArgumentWord parameters) {
  PutBigEndian(entry + kProcCodeAt, proc.code, 4);
  PutBigEndian(entry + kProcGlobalsAt, proc.globalPointer, 4);
  PutBigEndian(entry + kParametersAt, parameters, 8);
  PutBigEndian(entry + kCountAt, 0, 4);
}

RunQueueEntry Decode(const UserRunEntry& entry) {
  return RunQueueEntry{TransitionVector{CodeWord(GetBigEndian(entry + kProcCodeAt, 4)),
                                        uint32_t(GetBigEndian(entry + kProcGlobalsAt, 4))},
                       ArgumentWord(GetBigEndian(entry + kParametersAt, 8)), 0};
}

void Run(const RunQueueEntry& entry) {
  NativeCodeTable::Call(entry.proc.code, entry.parameters, ArgumentWords{}, entry.proc.globalPointer);
}

// The user-level run list off its global while it is changed, so that a
// request made meanwhile goes to the fixed queue; back on every way out.
class DetachedRunList {
 public:
  DetachedRunList() {
    MaskedSection masked;
    list_ = userRunList;
    userRunList = nilObject;
  }
  ~DetachedRunList() noexcept(false) {
    MaskedSection masked;
    userRunList = list_;
  }
  DetachedRunList(const DetachedRunList&) = delete;
  DetachedRunList& operator=(const DetachedRunList&) = delete;
  RAMReference List() const { return list_; }

 private:
  RAMReference list_;
};

RAMReference NewUserRunList(uint32_t entries) {
  NewDataListParameters parameters{entries, kUserRunListStride};
  return Object_NewTransient(kDataListClass, ArgumentWord(reinterpret_cast<uintptr_t>(&parameters)));
}

// Runs the user-level run list: a copy of it, taken while it is detached,
// and cleared, so that work the entries request lands in the list afresh.
void RunUserRunList() {
  RAMReference copy;
  {
    DetachedRunList detached;
    const RAMReference list = detached.List();
    if (list.IsNil()) return;
    const uint32_t count = list_support::CountOf(list);
    if (count == 0) return;
    copy = NewUserRunList(count);
    UserRunEntry entry;
    for (uint32_t i = 1; i <= count; ++i) {
      list_support::Send(list, kElementAtOperation, Arguments(i, entry));
      list_support::Send(copy, kReplaceElementAtOperation, Arguments(i, entry));
    }
    list_support::Send(list, kClearOperation);
  }
  struct CopyDestroyed {
    RAMReference copy;
    ~CopyDestroyed() noexcept(false) { DestroyClusterObject(copy); }
  } destroyed{copy};
  const uint32_t count = list_support::CountOf(copy);
  for (uint32_t i = 1; i <= count; ++i) {
    UserRunEntry entry;
    list_support::Send(copy, kElementAtOperation, Arguments(i, entry));
    Run(Decode(entry));
  }
}

}  // namespace

void Semaphore_CreateUserRunList() {
  if (userRunList.IsNil()) userRunList = NewUserRunList(0);
}

void Semaphore_RunSoon(bool userLevel, TransitionVector proc, ArgumentWord parameters) {
  if (!userLevel) {
    MaskedSection masked;
    runSoonQueue.Add(proc, parameters);
    ChangeOperationVector(DispatcherCode::kCheckRunSoon);
    return;
  }
  bool queued = false;
  {
    MaskedSection masked;
    if (ExceptionServer::AtInterruptLevel() || userRunList.IsNil()) {
      userRunQueue.Add(proc, parameters);
      queued = true;
    }
  }
  if (!queued) {
    DetachedRunList detached;
    UserRunEntry entry;
    Encode(entry, proc, parameters);
    list_support::Send(detached.List(), kAddElementLastOperation, Arguments(entry));
  }
  // The user actor waits on the input semaphore for its work.
  if (!inputSemaphore.IsNil()) Semaphore_ReleaseSoon(inputSemaphore);
}

void Semaphore_CheckPendingRun(bool userLevel) {
  if (runSoonDisabled != 0 || mustPowerDown != 0) return;
  if (userLevel) {
    RunUserRunList();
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
