#include "Underpinnings/Kernel/Semaphore/RunSoon.h"

#include <exception>

#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/Kernel/Semaphore/SemaphoreCodeWords.h"

// System globals, so that work queued before a restart or a power loss is
// not run by the next boot.
TAVEL_SYSTEM_GLOBAL constinit RunQueue runSoonQueue;
TAVEL_SYSTEM_GLOBAL constinit RunQueue userRunQueue;
TAVEL_SYSTEM_GLOBAL constinit uint16_t runSoonFalseLevel = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference userRunList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference inputSemaphore;

namespace {

// The queue's next entry, taken with interrupts masked; false when empty.
bool TakeFrom(RunQueue& queue, RunQueueEntry& next) {
  MaskedSection masked(Board::HostSection::kRunQueue);
  return queue.TakeNext(next);
}

void Run(const RunQueueEntry& entry) {
  NativeCodeTable::Call(entry.proc.code, entry.parameters, ArgumentWords{}, entry.proc.globalPointer);
}

void Drain(RunQueue& queue) {
  RunQueueEntry next;
  while (TakeFrom(queue, next)) Run(next);
}

// The nesting level raised while the system-level queue runs, and put back
// on every way out (a reset or a power loss unwinding through it too).
class RunSoonLevelRaised {
 public:
  RunSoonLevelRaised() : saved_(runSoonFalseLevel) { runSoonFalseLevel = uint16_t(saved_ + 1); }
  ~RunSoonLevelRaised() { runSoonFalseLevel = saved_; }
  RunSoonLevelRaised(const RunSoonLevelRaised&) = delete;
  RunSoonLevelRaised& operator=(const RunSoonLevelRaised&) = delete;

 private:
  uint16_t saved_;
};

// Drains the system-level queue. An entry's failure that a frame of the
// interrupted code catches is held until the entries after it have run,
// with the frames kept as they were meanwhile; then it goes on to that
// frame, as it would have at once. Out of line: its handler's frame would
// otherwise be paid by every check that finds the queue empty.
[[gnu::noinline]] void DrainSystemLevel() {
  std::exception_ptr held;
  Address resumedAt;
  {
    RunSoonLevelRaised raised;
    for (;;) {
      RunQueueEntry next;
      if (!TakeFrom(runSoonQueue, next)) break;
      const Address checkpoint = currentCheckpoint;
      try {
        Run(next);
      } catch (const ExceptionsDetail::Resumption&) {
        if (!held) {
          held = std::current_exception();
          resumedAt = currentCheckpoint;
        }
        currentCheckpoint = checkpoint;
      }
    }
  }
  if (!held) return;
  currentCheckpoint = resumedAt;
  std::rethrow_exception(held);
}

}  // namespace

void ChangeOperationVector(CodeWord code) {
  if (gDispatchVectorBlock[kDispatchObjectMethodSlot] == code) return;
  MaskedSection masked;
  SetObjectDispatchSlot(code);
}

namespace {

// A user-level run list entry as the list stores it, big-endian: the
// transition vector's code word and global pointer, the parameter word and
// the count of extra runs (always 0 in the list). Every field is a 32-bit
// word of the system's: no host pointer is stored in its memory.
constexpr uint32_t kProcCodeAt = 0, kProcGlobalsAt = 4, kParametersAt = 8, kCountAt = 12;

void PutBigEndian(uint8_t* at, uint32_t value) {
  for (uint32_t i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * (3 - i)));
}
uint32_t GetBigEndian(const uint8_t* at) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; ++i) value = (value << 8) | at[i];
  return value;
}

using UserRunEntry = uint8_t[kUserRunListStride];

void Encode(UserRunEntry& entry, TransitionVector proc, uint32_t parameters) {
  PutBigEndian(entry + kProcCodeAt, proc.code);
  PutBigEndian(entry + kProcGlobalsAt, proc.globalPointer);
  PutBigEndian(entry + kParametersAt, parameters);
  PutBigEndian(entry + kCountAt, 0);
}

RunQueueEntry Decode(const UserRunEntry& entry) {
  return RunQueueEntry{
      TransitionVector{CodeWord(GetBigEndian(entry + kProcCodeAt)), GetBigEndian(entry + kProcGlobalsAt)},
      GetBigEndian(entry + kParametersAt), 0};
}

// The user-level run list off its global while it is changed, so that a
// request made meanwhile goes to the fixed queue; back on every way out.
class DetachedRunList {
 public:
  DetachedRunList() {
    MaskedSection masked(Board::HostSection::kRunQueue);
    list_ = userRunList;
    userRunList = nilObject;
  }
  ~DetachedRunList() noexcept(false) {
    MaskedSection masked(Board::HostSection::kRunQueue);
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
  // The copy goes however the run ends; but destroying it frees heap
  // blocks, and after a power loss (an entry's run ended by it) no store
  // lands, so the free would leave the heap's free-block tree half changed
  // and walk it wrong: then nothing more is done.
  struct CopyDestroyed {
    RAMReference copy;
    ~CopyDestroyed() noexcept(false) {
      if (Board::PowerIsOn()) DestroyClusterObject(copy);
    }
  } destroyed{copy};
  const uint32_t count = list_support::CountOf(copy);
  for (uint32_t i = 1; i <= count; ++i) {
    UserRunEntry entry;
    list_support::Send(copy, kElementAtOperation, Arguments(i, entry));
    Run(Decode(entry));
  }
}

// The user actor's work: the list, then the queue. Out of line, as the
// system level's draining is.
[[gnu::noinline]] void RunUserLevel() {
  RunUserRunList();
  Drain(userRunQueue);
}

}  // namespace

void Semaphore_CreateUserRunList() {
  if (userRunList.IsNil()) userRunList = NewUserRunList(0);
}

void Semaphore_RunSoon(bool userLevel, TransitionVector proc, uint32_t parameters) {
  if (!userLevel) {
    MaskedSection masked(Board::HostSection::kRunQueue);
    runSoonQueue.Add(proc, parameters);
    ChangeOperationVector(DispatcherCode::kCheckRunSoon);
    return;
  }
  bool queued = false;
  {
    MaskedSection masked(Board::HostSection::kRunQueue);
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
  if (userLevel) return RunUserLevel();
  // Back to what slot 9 holds at rest: a debugger's watched dispatch stays.
  ChangeOperationVector(ObjectDispatchAtRest());
  // As the pending stack's check: an empty queue stays empty through the
  // section that would find it so.
  if (runSoonQueue.Empty() && PassedEmptySectionShortly()) return;
  DrainSystemLevel();
}

bool Semaphore_RunningSoon() { return runSoonFalseLevel != 0; }

namespace {

// (userLevel, the address of the proc's transition vector, parameters)
ArgumentWord RunSoonRoutine(ArgumentWord userLevel, const ArgumentWords& arguments, uint32_t) {
  // A call without the proc (a damaged intrinsic table that sends another
  // intrinsic here) fails as a bad object format rather than reading
  // through null.
  if (arguments.words[0] == 0) FailBadObjectFormat();
  TransitionVector proc = *reinterpret_cast<const TransitionVector*>(arguments.words[0]);
  // The work runs after its caller has returned: what it is given must be a
  // value of the system's, never a host pointer to the caller's record.
  const ArgumentWord parameters = arguments.words[1];
  if (parameters > 0xFFFFFFFFu) Fail(iCannotUseParameters);
  Semaphore_RunSoon(userLevel != 0, proc, uint32_t(parameters));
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
