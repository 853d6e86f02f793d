#include "Hardware/OrvikBus/OrvikBusProtocol.h"

#include "Hardware/OrvikBus/OrvikBusActor.h"
#include "Hardware/OrvikBus/OrvikBusCodeWords.h"
#include "Hardware/OrvikBus/OrvikBusExceptions.h"
#include "Hardware/OrvikBus/OrvikBusOstra.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

// The driver record's address (the system's orvikBusGlobals).
TAVEL_SYSTEM_GLOBAL constinit Board::Address orvikBusGlobals;

namespace orvik_bus {

namespace {

namespace cw = orvik_bus_code_words;

constexpr uint32_t kDefaultTimeout = 1000;
constexpr uint32_t kUnknownByteTime = 50000;
constexpr uint8_t kPollCommand = 28;
constexpr uint8_t kReadRequestCommand = 1;

void Call(uint32_t code, uint32_t parameter) {
  if (code != 0) NativeCodeTable::Call(CodeWord(code), parameter, kNoArguments, 0);
}

void ClearCommand(CommandView c) {
  for (uint32_t offset = 0; offset < CommandView::size; offset += 4) Board::Store32(c.GetAddress() + offset, 0);
}

// A command of no response to `periph`, with the polling status byte.
void BuildPoll(CommandView c, uint8_t periph) {
  const GlobalsView g = Globals();
  ClearCommand(c);
  c.SetCommand(kPollCommand);
  c.SetPeriphNumber(periph);
  c.SetTimeout(kDefaultTimeout);
  c.SetStatusPointer(g.PollStatusAddress());
  SetOBusCommandTypeAndSpeed(c);
}

uint8_t NextAfter(uint8_t periph) {
  const uint8_t next = uint8_t(periph + 1);
  return next >= Globals().NumPeripherals() ? 0 : next;
}

}  // namespace

GlobalsView Globals() { return GlobalsView(orvikBusGlobals); }

GlobalsView NewGlobals() {
  if (orvikBusGlobals.IsNil()) orvikBusGlobals = NewLockedBuffer(GlobalsView::size);
  for (uint32_t offset = 0; offset < GlobalsView::size; offset += 4) Board::Store32(orvikBusGlobals + offset, 0);
  return Globals();
}

void ForgetGlobals() { orvikBusGlobals = Board::Address(); }

void InitQueue(QueueView q, uint8_t max) {
  q.SetHead(0);
  q.SetTail(0);
  q.SetCount(0);
  q.SetMax(max);
}

int32_t NextFreeQueueEntry(QueueView q) { return q.Count() < q.Max() ? q.Tail() : -1; }
int32_t NextQueueEntry(QueueView q) { return q.Count() > 0 ? q.Head() : -1; }

void AddToQueue(QueueView q) {
  if (q.Count() >= q.Max()) return Globals().SetBits(kBusError);
  q.SetCount(uint8_t(q.Count() + 1));
  const uint8_t tail = uint8_t(q.Tail() + 1);
  q.SetTail(tail >= q.Max() ? 0 : tail);
}

void RemovefromQueue(QueueView q) {
  if (q.Count() == 0) return Globals().SetBits(kBusError);
  q.SetCount(uint8_t(q.Count() - 1));
  const uint8_t head = uint8_t(q.Head() + 1);
  q.SetHead(head >= q.Max() ? 0 : head);
}

void AddOrvikBusCommandToQueue(CommandView command) {
  const GlobalsView g = Globals();
  const int32_t free = NextFreeQueueEntry(g.CommandQueue());
  if (free < 0) FailWith(BusFailure::kBusDispatch);
  g.QueuedCommand(uint32_t(free)).CopyFrom(command);
  AddToQueue(g.CommandQueue());
}

bool GetNextOrvikBusCommand(CommandView out) {
  const GlobalsView g = Globals();
  const int32_t head = NextQueueEntry(g.CommandQueue());
  if (head < 0) return false;
  out.CopyFrom(g.QueuedCommand(uint32_t(head)));
  RemovefromQueue(g.CommandQueue());
  return true;
}

void AddOBRequestToQueue(uint8_t periph, Address request, uint32_t length) {
  const GlobalsView g = Globals();
  const RequestQueueView rq = g.PInfo(periph).RequestQueue();
  const int32_t free = NextFreeQueueEntry(rq.Queue());
  if (free < 0) return g.SetBits(kBusError);
  rq.SetRequestLength(uint32_t(free), uint8_t(length));
  Board::CopyWords(request, rq.Request(uint32_t(free)), 4);
  AddToQueue(rq.Queue());
  g.SetBits(kRequestsPending);
}

uint32_t GetNextOBRequestFromQueue(Address out, uint8_t periph) {
  const RequestQueueView rq = Globals().PInfo(periph).RequestQueue();
  const int32_t head = NextQueueEntry(rq.Queue());
  if (head < 0) return 0;
  Board::CopyWords(rq.Request(uint32_t(head)), out, 4);
  const uint32_t length = rq.RequestLength(uint32_t(head));
  RemovefromQueue(rq.Queue());
  return length;
}

uint8_t FindOrvikBusPeriphNumber(RAMReference client) {
  for (uint8_t p = 0; p < kPeripheralCount; ++p)
    if (!client.IsNil() && Globals().PInfo(p).Client() == client.Value()) return p;
  FailWith(BusFailure::kBusDispatch);
}

void QueueOrvikBusCommand(RAMReference client, uint8_t periph, uint8_t command, Address buffer, Address countPointer,
                          Address statusPointer, uint32_t completion, uint32_t parameter) {
  const GlobalsView g = Globals();
  if (g.Has(kBusError)) FailWith(BusFailure::kCommunications);
  if (periph == kOwnPeripheral) periph = FindOrvikBusPeriphNumber(client);
  // The record is built in a block of its own, then copied into the ring.
  const Address scratch = NewLockedBufferWithoutReferences(CommandView::size);
  const CommandView c(scratch);
  ClearCommand(c);
  c.SetCommand(command);
  c.SetPeriphNumber(periph);
  c.SetBuffer(buffer);
  const uint32_t count = countPointer.IsNil() ? 0 : Board::Load32(countPointer);
  c.SetTotalCount(count);
  c.SetTimeout(kDefaultTimeout);
  c.SetStatusPointer(statusPointer);
  c.SetFinalCountPointer(countPointer);
  c.SetCompletionFunc(completion);
  c.SetCompletionFuncParams(parameter);
  SetOBusCommandTypeAndSpeed(c);
  if (c.CmdType() == kGetData && count >= 2048) {
    const PInfoView p = g.PInfo(periph < kPeripheralCount ? periph : 0);
    const uint32_t byteTime =
        periph < kPeripheralCount && p.ValidInfo() ? p.Get(PInfoView::kMaxGetByteTime) : kUnknownByteTime;
    c.SetTimeout(kDefaultTimeout + ((((count >> 11) * (byteTime >> 7)) * 1000) >> 12));
  }
  if (!statusPointer.IsNil()) Board::Store8(statusPointer, kStatusPending);
  const RAMReference failure = Try([&] { AddOrvikBusCommandToQueue(c); });
  DestroyLockedBuffer(scratch);
  if (!failure.IsNil()) Fail(failure);
  StartupBusDispatch();
}

void QueueAndWaitOrvikBusCommand(RAMReference client, uint8_t periph, uint8_t command, Address buffer,
                                 uint32_t& count) {
  // The status byte (offset 0) and the count (offset 4) where the
  // interrupt handlers can reach them.
  const Address local = NewLockedBufferWithoutReferences(8);
  Board::Store32(local, 0);
  Board::Store32(local + 4, count);
  const RAMReference failure = Try([&] {
    QueueOrvikBusCommand(client, periph, command, buffer, local + 4, local, 0, 0);
    while (Board::Load8(local) == kStatusPending) ClassMethod(kSchedulerClass, kRunNextClassOperation);
  });
  const uint8_t status = Board::Load8(local);
  count = Board::Load32(local + 4);
  DestroyLockedBuffer(local);
  if (!failure.IsNil()) Fail(failure);
  if (status == kStatusFailed) FailWith(BusFailure::kCommunications);
}

void StartupBusDispatch() {
  const GlobalsView g = Globals();
  g.SetBits(kDispatchStarting);
  DisableOBReqLineInterrupts();
  g.ClearBits(kDispatchStarting);
  if (g.DispatchMode() == kIdle) CallBusDispatchProc();
}

void BusDispatch() {
  const GlobalsView g = Globals();
  for (;;) {
    if (g.Has(kBusError)) return CompleteAllOBCommandsWithError();
    const CommandView current = g.Current();
    if (!GetPollingCommand(current) && !GetNextOrvikBusCommand(current)) {
      DisableOrvikBusInterruptsAndModule();
      if (!g.Has(kBusError | kPollingOff)) EnableOBReqLineInterrupts();
      return;
    }
    if (!IssueOrvikBusCommand()) return;
  }
}

bool GetPollingCommand(CommandView out) {
  const GlobalsView g = Globals();
  const CommandView poll = g.PollCommand();
  const uint8_t state = g.PollState();
  if (state == 0) {
    if (g.Has(kBusError | kPollingOff) || TestOBReqLine() == 0) return false;
    DisableAndClearOBReqLineInterrupts();
    g.SetPollState(1);
    g.SetPollStatus(0);
    BuildPoll(poll, g.PollStartPeriph());
    g.SetPollNextPeriph(NextAfter(g.PollStartPeriph()));
    out.CopyFrom(poll);
    return true;
  }
  if (state != 1 && state != 2) {
    out.CopyFrom(poll);
    return true;
  }
  if (g.PollStatus() != kStatusDone) {
    GetRequestCompletion(0);
    return false;
  }
  g.SetPollStatus(0);
  if (state == 1) {
    if (TestOBReqLine() != 0) {
      // The polled peripheral is the one asking: read its request.
      const uint8_t periph = poll.PeriphNumber();
      poll.SetCommand(kReadRequestCommand);
      poll.SetBuffer(g.LatestRequest());
      poll.SetTotalCount(g.PInfo(periph).Get(PInfoView::kMaxRequestLength));
      poll.SetFinalCountPointer(g.PollCountAddress());
      poll.SetTimeout(kDefaultTimeout);
      poll.SetCompletionFunc(cw::kGetRequestCompletion);
      poll.SetCompletionFuncParams(0);
      poll.SetStatusPointer(g.PollStatusAddress());
      SetOBusCommandTypeAndSpeed(poll);
      g.SetPollState(2);
      out.CopyFrom(poll);
      return true;
    }
    if (g.PollNextPeriph() == g.PollStartPeriph()) {
      // A whole round and nobody claims the request: someone new.
      g.SetBits(kAttachPending | kPollingOff);
      g.SetPollState(0);
      ReleaseBusSemaphoreSoon();
      return false;
    }
    BuildPoll(poll, g.PollNextPeriph());
    g.SetPollNextPeriph(NextAfter(g.PollNextPeriph()));
    out.CopyFrom(poll);
    return true;
  }
  // State 2: the request was read.
  DisableAndClearOBReqLineInterrupts();
  g.SetPollState(0);
  const uint8_t periph = poll.PeriphNumber();
  if (g.PollCount() != 0) {
    AddOBRequestToQueue(periph, g.LatestRequest(), g.PollCount());
    BuildPoll(poll, kBroadcastAddress);
    g.SetPollStartPeriph(NextAfter(periph));
    g.ClearBits(kPollingOff);
    ReleaseBusSemaphoreSoon();
    out.CopyFrom(poll);
    return true;
  }
  g.SetBits(kDetachPending | kPollingOff);
  g.ClearBits(kBusError);
  ReleaseBusSemaphoreSoon();
  out.CopyFrom(poll);
  return true;
}

void GetRequestCompletion(uint32_t) {
  const GlobalsView g = Globals();
  if (g.PollStatus() != kStatusFailed) return;
  g.SetPollStartPeriph(0);
  g.SetBits(kDetachPending | kPollingOff);
  g.SetPollState(0);
}

void CompleteCommand(CommandView c, uint8_t status) {
  const Address statusPointer = c.StatusPointer();
  if (!statusPointer.IsNil()) Board::Store8(statusPointer, status);
  Call(c.CompletionFunc(), c.CompletionFuncParams());
  c.SetStatusPointer(Address());
}

void CompleteAllOBCommandsWithError() {
  const GlobalsView g = Globals();
  const CommandView current = g.Current();
  if (!current.StatusPointer().IsNil()) CompleteCommand(current, kStatusFailed);
  const QueueView q = g.CommandQueue();
  while (q.Count() > 0) {
    const CommandView c = g.QueuedCommand(q.Head());
    RemovefromQueue(q);
    CompleteCommand(c, kStatusFailed);
  }
}

void HandlerOrvikBusOBReqLine(uint32_t) {
  DisableAndClearOBReqLineInterrupts();
  if (poweringDown != 0) return;
  const GlobalsView g = Globals();
  if (g.NumPeripherals() != 0) {
    if (g.DispatchMode() == kIdle && !g.Has(kDispatchStarting)) CallBusDispatchProc();
    return;
  }
  if (TestOBReqLine() != 0) return EnableOBReqLineInterrupts();
  StartBusTimer(1000, cw::kDebounceOBReqLineToStartUpOrvikBus, 0);
}

uint32_t DebounceOBReqLineToStartUpOrvikBus(uint32_t) {
  DisableAndClearOBReqLineInterrupts();
  if (TestOBReqLine() != 0) {
    EnableOBReqLineInterrupts();
  } else {
    Semaphore_RunSoon(false, TransitionVector{cw::kStartUpOrvikBus, 0}, 0);
  }
  return 0;
}

void StartUpOrvikBus(uint32_t) { StartOrvikBusActor(); }

void WaitTimeOnOrvikBusSemaphore(uint32_t milliseconds) {
  const RAMReference semaphore(Globals().Semaphore());
  if (semaphore.IsNil()) return;
  if (Semaphore_ReleaseCount(semaphore) != 0) Semaphore_AccessAll(semaphore);
  StartBusTimer(milliseconds, cw::kReleaseOrvikBusSemaphoreTimerCompletion, 0);
  Semaphore_Access(semaphore);
}

uint32_t ReleaseOrvikBusSemaphoreTimerCompletion(uint32_t) {
  ReleaseBusSemaphoreSoon();
  return 0;
}

void StartBusTimer(uint32_t milliseconds, uint32_t code, uint32_t parameter) {
  const RAMReference timer(Globals().TimerID());
  if (timer.IsNil()) return;
  Timer_AddTimerNow(timer, Now() + milliseconds, TransitionVector{CodeWord(code), 0}, parameter, kInterruptTimer);
}

void StopBusTimer() {
  const RAMReference timer(Globals().TimerID());
  if (!timer.IsNil()) StopTimerNow(timer);
}

void ReleaseBusSemaphoreSoon() {
  const RAMReference semaphore(Globals().Semaphore());
  if (!semaphore.IsNil()) Semaphore_ReleaseSoon(semaphore);
}

void CallBusDispatchProc() { Call(Globals().BusDispatchProc(), 0); }

void InstallOrvikBusProtocolRoutines() {
  const auto add = [](CodeWord code, NativeRoutine routine) { NativeCodeTable::RegisterSystemRoutine(code, routine); };
  add(cw::kHandlerOrvikBusOBReqLine, [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
    HandlerOrvikBusOBReqLine(uint32_t(p));
    return 0;
  });
  add(cw::kHandlerOrvikBusTxRxError, [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
    HandlerOrvikBusTxRxError(uint32_t(p));
    return 0;
  });
  add(cw::kHandlerOrvikBusCommandDone, [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
    HandlerOrvikBusCommandDone(uint32_t(p));
    return 0;
  });
  add(cw::kOrvikBusGetCommandTimeout, [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return OrvikBusGetCommandTimeout(uint32_t(p));
  });
  add(cw::kDebounceOBReqLineToStartUpOrvikBus, [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return DebounceOBReqLineToStartUpOrvikBus(uint32_t(p));
  });
  add(cw::kStartUpOrvikBus, [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
    StartUpOrvikBus(uint32_t(p));
    return 0;
  });
  add(cw::kReleaseOrvikBusSemaphoreTimerCompletion,
      [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
        return ReleaseOrvikBusSemaphoreTimerCompletion(uint32_t(p));
      });
  add(cw::kGetRequestCompletion, [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
    GetRequestCompletion(uint32_t(p));
    return 0;
  });
  add(cw::kBusDispatch, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    BusDispatch();
    return 0;
  });
}

}  // namespace orvik_bus
