/*
 * Lets host events run system work on the host's stack. Ticks and input pass DoorShut, take the
 * host mutex, raise the nesting count, run the scheduler and undo both in reverse; EnterSimulator
 * does the same for other callers but waits its turn. Pen and key events first record or queue
 * their input under the mutex and then call HandleInputs, which lets actors see it. A warm reset
 * inside scheduler or idle work is caught here and holds the tick, so later events stay out until
 * the flag is cleared.
 */
#include "Environments/Windows/HostTick.h"

#include <utility>

#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Hardware/Basics/DisplayServer.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Input/KeyInput.h"
#include "Platform/Host/HostCodePage.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Host/HostMutex.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Input/InputQueue.h"
#include "Runtime/System/SystemServices.h"

namespace {

// Host state: the door outlives the device's restarts.
constexpr uint32_t kShortestTick = 10;

bool gPowerIsOn = false;
// Starts held, so nothing enters until SetTickHeld(false) is called, even with the power on.
bool gTickHeld = true;
int32_t gNestingCount = 0;
uintptr_t gHostEntryFrame = 0;
Host::RecursiveMutex gHostMutex;
// How often this thread holds the host mutex now: what a fault's jump out
// of the system gives back.
thread_local uint32_t tHostMutexDepth = 0;
uint32_t gLastTickEnd = 0;
uint32_t gLastRunNextEnd = 0;
uint32_t gLastInputEnd = 0;
PenState gPen;
bool gMouseCaptured = false;
PenInputFactory gPenInputFactory = nullptr;
Host::EventLoop* gPumpedLoop = nullptr;
HostMessageDispatcher gPumpDispatcher;
uint32_t gPumpedQuits = 0;

uintptr_t ThisFrame() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

bool LoggingActorTimings() { return LogSwitch(kLogActorTimingsSwitch) != 0; }

// The host runs the scheduler from its own context; an actor other than
// the host that is current must be running.
bool CurrentActorRuns() {
  // No current actor, or one whose object no longer exists, counts as running.
  return currentActor.IsNil() || !Object_HasObject(currentActor.Value()) || Actor(currentActor).Status() == kRunning;
}

// Runs system work on this stack; a warm reset asked for inside ends the
// running world here, as the board's reset does, and the restart it posted
// runs later from the host's loop. False when the world ended.
template <class Work>
bool UnlessTheWorldEnds(Work work) {
  // Catches the warm reset alone; other C++ exceptions pass through to the caller.
  try {
    work();
    return true;
  } catch (const Board::WarmReset&) {
    gTickHeld = true;  // nothing enters the abandoned world before the restart
    return false;
  }
}

// The scheduler's class operation RunNext: the ready actors run on this
// stack until every one waits and no alarm falls due soon.
bool RunTheScheduler() { return UnlessTheWorldEnds(&Scheduler_RunUntilQuiet); }

bool UserActorIsCurrent() {
  // With no current actor the user actor stands in, so idle work can run then as well.
  const RAMReference actor = currentActor.IsNil() ? iUserActor : currentActor;
  return !actor.IsNil() && Object_HasObject(actor.Value()) && Actor(actor).ForUser();
}

// The idle work under its frame; a failure goes to recovery and the work
// runs again.
void RunIdleWork() {
  for (;;) {
    const uint32_t start = Now();
    const RAMReference failure = Try([] { IntrinsicIfEntered(kIdleNowIntrinsic); });
    if (failure.IsNil()) {
      if (LoggingActorTimings())
        DebugWarning("%ld (%ldmS) FeedTheAnimals completed IdleNow", long(start), long(Now() - start));
      return;
    }
    // A result of 0 from RecoverFrom means the failure was handled and the work is tried again,
    // with a new start time for the log. Any other result gives up for this tick.
    if (RecoverFrom(failure) == 0) continue;
    DebugWarning("unrecoverable exception %d (should never get here)", int(failure.Value()));
    return;
  }
}

// The nesting count is tested as well as the mutex because the mutex is recursive: the owning
// thread would pass TryEnterHostMutex again and enter the system twice on one stack.
bool DoorShut() { return gTickHeld || !gPowerIsOn || gNestingCount != 0 || RestartDepth() != 0; }

// Queuing an input needs the system there (power-on complete) and nobody
// else's thread inside; the window thread's own entry (pen tracking) is no
// obstacle. On success the caller holds the mutex.
bool EnterToQueue() { return !gTickHeld && gPowerIsOn && TryEnterHostMutex(); }

}  // namespace

bool SimulatorPowerOn() { return gPowerIsOn; }
void SetSimulatorPowerOn(bool on) { gPowerIsOn = on; }
bool TickHeld() { return gTickHeld; }
void SetTickHeld(bool held) { gTickHeld = held; }
int32_t NestingCount() { return gNestingCount; }
void ResetHostEntryState() { gNestingCount = 0; }
void ResetHostTickState() {
  gLastTickEnd = gLastRunNextEnd = gLastInputEnd = 0;
  gPen = {};
  gMouseCaptured = false;
}
uintptr_t HostEntryFrame() { return gHostEntryFrame; }

bool TryEnterHostMutex() {
  // The depth changes only after the lock is obtained, so it equals the number of unlocks this
  // thread still owes; AbandonHostEntries counts on that.
  if (!gHostMutex.TryLock()) return false;
  ++tHostMutexDepth;
  return true;
}
void WaitHostMutex() {
  gHostMutex.Lock();
  ++tHostMutexDepth;
}
void ReleaseHostMutex() {
  --tHostMutexDepth;
  gHostMutex.Unlock();
}

// Skipped scopes never ran their own leave calls, so the shared state is reset here and the mutex
// is unlocked as often as this thread had locked it. Three open entries take three releases.
void AbandonHostEntries() {
  gNestingCount = 0;
  gHostEntryFrame = 0;
  while (tHostMutexDepth != 0) ReleaseHostMutex();
}

bool RefreshSimulatedScreen() {
  // A device that is off, or being switched on again, shows the switched-off face.
  if (!gPowerIsOn || gTickHeld) {
    FillWindowBlack();
    return true;
  }
  // Power and the held flag are settled above, so DoorShut refuses here because of nesting or a
  // restart in progress.
  if (DoorShut() || screenCanvas.IsNil() || !Object_HasObject(screenCanvas.Value())) return false;
  ++gNestingCount;
  // Saves the outer entry frame so it can be put back after the redraw.
  const uintptr_t previous = std::exchange(gHostEntryFrame, ThisFrame());
  UnlessTheWorldEnds([] {
    const RAMReference failure = Try(
        [] { ObjectMethod(screenCanvas.Value(), kRefreshWindowOperation, Arguments(ArgumentWord(1))); });
    // A failed redraw is logged and the function still answers true; false is kept for a screen
    // that could not be reached.
    if (!failure.IsNil()) DebugWarning("RefreshSimulatedScreen failed with exception %d", int(failure.Value()));
  });
  --gNestingCount;
  gHostEntryFrame = previous;
  return true;
}

void FeedTheAnimals() {
  if (DoorShut() || !TryEnterHostMutex()) return;
  ++gNestingCount;
  gHostEntryFrame = ThisFrame();
  const uint32_t now = Now();
  // Spacing is measured from the end of the last full tick: after an end at 100, a call at 105 is
  // skipped and one at 110 runs. A skipped call leaves gLastTickEnd alone, so frequent calls
  // cannot postpone the next run. The unsigned difference stays right when the clock wraps.
  if (now - gLastTickEnd < kShortestTick) {
    if (LoggingActorTimings())
      DebugWarning("%ld (%ldmS) FeedTheAnimals skipped", long(now), long(now - gLastTickEnd));
  } else if (!CurrentActorRuns()) {
    TAVEL_CHECK(CurrentActorRuns());
  } else {
    if (LoggingActorTimings()) DebugWarning("%ld (%ldmS) FeedTheAnimals begins", long(now), long(now - gLastRunNextEnd));
    const uint32_t start = Now();
    const bool running = RunTheScheduler();
    if (LoggingActorTimings()) {
      gLastRunNextEnd = Now();
      DebugWarning("%ld (%ldmS) FeedTheAnimals completed RunNext", long(start), long(gLastRunNextEnd - start));
    }
    // When a warm reset ended the world, running is false and the idle work must not touch what is
    // left of it.
    if (running && UserActorIsCurrent()) UnlessTheWorldEnds(&RunIdleWork);
    gLastTickEnd = Now();
  }
  --gNestingCount;
  ReleaseHostMutex();
}

// Unlike the tick, this has no minimum spacing and does no idle work, so queued input is served at
// once and the tick's own timing is unaffected.
void HandleInputs() {
  if (DoorShut() || !TryEnterHostMutex()) return;
  ++gNestingCount;
  gHostEntryFrame = ThisFrame();
  if (!CurrentActorRuns()) {
    TAVEL_CHECK(CurrentActorRuns());
  } else if (LoggingActorTimings()) {
    const uint32_t start = Now();
    DebugWarning("%ld (%ldmS) HandleInputs begins", long(start), long(start - gLastInputEnd));
    RunTheScheduler();
    gLastInputEnd = Now();
    DebugWarning("%ld (%ldmS) HandleInputs ends", long(gLastInputEnd), long(gLastInputEnd - start));
  } else {
    RunTheScheduler();
  }
  --gNestingCount;
  ReleaseHostMutex();
}

// The caller keeps the returned frame and hands it to LeaveSimulator, which lets entries nest. The
// raised nesting count then keeps ticks and input out until the matching leave.
uintptr_t EnterSimulator(uintptr_t entryFrame, bool pump) {
  if (pump) {
    for (;;) {
      while (gNestingCount != 0) Windows_PumpMessage();
      // Tries rather than waits, since blocking here would stop the window thread from serving
      // messages. If another thread got in first, the loop goes back to watching the nesting
      // count.
      if (TryEnterHostMutex()) break;
    }
  } else {
    WaitHostMutex();
  }
  ++gNestingCount;
  const uintptr_t previous = gHostEntryFrame;
  gHostEntryFrame = entryFrame;
  return previous;
}

void LeaveSimulator(uintptr_t previousFrame, bool) {
  --gNestingCount;
  ReleaseHostMutex();
  gHostEntryFrame = previousFrame;
}

SimulatorEntry::SimulatorEntry(bool pump) : pump_(pump), previous_(EnterSimulator(ThisFrame(), pump)) {}
SimulatorEntry::~SimulatorEntry() { LeaveSimulator(previous_, pump_); }

const PenState& LivePen() { return gPen; }

// Keeps x within 0 to kScreenWidth - 1, so -5 gives 0 and kScreenWidth gives the last column. The
// pen routines clamp x alone; y is just narrowed to 16 bits.
int16_t ClampScreenX(int32_t x) {
  if (x < 0) return 0;
  if (x >= int32_t(kScreenWidth)) return int16_t(kScreenWidth - 1);
  return int16_t(x);
}

void SetPenInputFactory(PenInputFactory factory) { gPenInputFactory = factory; }

void PenDown(int32_t x, int32_t y, uint32_t keyFlags) {
  if (!gPowerIsOn) return;
  // The live pen is updated before the attempt to queue, so LivePen() shows the press even when
  // the system cannot be entered.
  gPen = {true, uint16_t(keyFlags), ClampScreenX(x), int16_t(y)};
  if (gPenInputFactory && EnterToQueue()) {
    const RAMReference input = gPenInputFactory(gPen.x, gPen.y, (keyFlags & Host::kControlKeyFlag) != 0,
                                                (keyFlags & Host::kShiftKeyFlag) != 0);
    if (!input.IsNil() && Object_HasObject(iInputQueue.Value()))
      ObjectMethod(iInputQueue.Value(), kQueueInputOperation, Arguments(input.Value()));
    // Queued and released before HandleInputs, which makes its own entry and does nothing if the
    // system is already active on this stack.
    ReleaseHostMutex();
  }
  HandleInputs();
}

void PenMove(int32_t x, int32_t y, uint32_t keyFlags) {
  if (!gPowerIsOn) return;
  // A move without a pen press leaves the position alone but still gives the scheduler a run.
  if (gPen.down) gPen = {true, uint16_t(keyFlags), ClampScreenX(x), int16_t(y)};
  HandleInputs();
}

void PenUp(int32_t x, int32_t y, uint32_t keyFlags) {
  if (!gPowerIsOn) return;
  if (gPen.down) gPen = {false, uint16_t(keyFlags), ClampScreenX(x), int16_t(y)};
  HandleInputs();
}

void WindowButtonDown(int32_t x, int32_t y, uint32_t keyFlags) {
  // Capture starts even for a press in row 0, which never puts the pen down. Moves after such a
  // press reach PenMove, find the pen up and change no pen state.
  gMouseCaptured = true;
  if (y >= 1) PenDown(x, y, keyFlags);
}

void WindowMouseMove(int32_t x, int32_t y, uint32_t keyFlags) {
  if (gMouseCaptured && (keyFlags & Host::kLeftButtonFlag)) PenMove(x, y, keyFlags);
}

void WindowButtonUp(int32_t x, int32_t y, uint32_t keyFlags) {
  if (!gMouseCaptured) return;
  // Released before PenUp, whose HandleInputs may run actors, so that they already see the mouse
  // as free.
  gMouseCaptured = false;
  PenUp(x, y, keyFlags);
}

bool MouseCaptured() { return gMouseCaptured; }

void QueueHostKey(uint32_t key, bool runNow) {
  if (!gPowerIsOn) return;
  // Key 128 becomes 0x20AC, the euro sign of code page 1252, while 300 passes unchanged.
  const uint16_t code = key > 255 || key == 13 ? uint16_t(key) : Host::UnicodeOfCodePage1252(uint8_t(key));
  if (EnterToQueue()) {
    QueueKey(code, Now());
    ReleaseHostMutex();
  }
  if (runNow) HandleInputs();
}

void SetPumpedLoop(Host::EventLoop* loop, HostMessageDispatcher dispatcher) {
  gPumpedLoop = loop;
  gPumpDispatcher = std::move(dispatcher);
}

bool Windows_PumpMessage() {
  Host::Message message;
  // With no loop or no waiting message the answer is still true; false is reserved for quit.
  if (!gPumpedLoop || !gPumpedLoop->Peek(message)) return true;
  if (message.kind == Host::MessageKind::kQuit) {
    ++gPumpedQuits;
    return false;
  }
  // Once a quit has been taken, pumping another message is reported in simulator builds, and the
  // message is still dispatched.
  if (gPumpedQuits != 0 && kSimulatorBuild)
    ReportComplaint(__FILE__, __LINE__, "%s", "Error: Windows_PumpMessage called when not permitted.\n");
  if (gPumpDispatcher) gPumpDispatcher(message);
  return true;
}

uint32_t PumpedQuitCount() { return gPumpedQuits; }
// Ends the complaints as well, since Windows_PumpMessage tests the same count.
void ClearPumpedQuits() { gPumpedQuits = 0; }
