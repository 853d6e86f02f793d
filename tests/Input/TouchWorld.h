// A scheduler world with the touch classes as the system defines them, the
// input queue, the kernel's timers on the virtual clock (for the
// touch-screen sampling), the graphics stand-in of the touch indicator and
// the tools' stand-in of touch dispatch, at the bring-up stage kFull with a
// valid off-screen buffer. A touch-screen server of a test class counts the
// NextTouchPoint calls it is sent.
#pragma once

#include <cstdint>
#include <vector>

#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "ClassWorldFixture/TestInterrupt.h"
#include "Input/Fingerprint.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/InputServer.h"
#include "Input/SortedInputList.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchInput.h"
#include "Input/TouchServer.h"
#include "Input/TouchscreenInput.h"
#include "Input/TouchscreenSampling.h"
#include "Input/TouchscreenServer.h"
#include "Hardware/Servers/SibServer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/TouchConverter.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "ToolRecordFixture/RecordingTool.h"

namespace touch_world {

inline constexpr ClassNumber kCountingServerClass{1384};
inline constexpr ClassNumber kViewClass{1385};
inline constexpr CodeWord kCountingNextTouchPointCode = SystemCode(4280);
inline uint32_t gNextTouchPointCalls = 0;

inline ArgumentWord CountingNextTouchPoint(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  ++gNextTouchPointCalls;
  return InheritedObjectMethod(kCountingServerClass, self, kNextTouchPointOperation, a);
}

inline constexpr uint16_t kPressed = 200;

class TouchWorld : public semaphore_world::SemaphoreWorld {
 public:
  TouchWorld() {
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    for (ClassNumber k : {kSortedInputListClass, kInputServerClass, kViewClass}) world.SetFixedWords(k, 0);
    world.SetFixedWords(kInputClass, kInputFixedWords);
    world.SetFixedWords(kTouchInputClass, kTouchInputFixedWords);
    world.SetFixedWords(kTouchscreenInputClass, kTouchscreenInputFixedWords);
    world.SetFixedWords(kTouchServerClass, kTouchServerFixedWords);
    world.SetFixedWords(kTouchscreenServerClass, kTouchServerFixedWords);
    world.SetFixedWords(kCountingServerClass, kTouchServerFixedWords);
    world.SetFixedWords(kInputQueueClass, kInputQueueFixedWords);
    world.classes.DefineClass(kCountingServerClass,
                              {.precedence = {1204, 1203, 201, 1},
                               .operations = {NativeEntry(0x1340, kCountingNextTouchPointCode)}});
    world.classes.DefineClass(kViewClass, {.precedence = {1}});
    NativeCodeTable::RegisterSystemRoutine(kCountingNextTouchPointCode, &CountingNextTouchPoint);
    gNextTouchPointCalls = 0;
    Timer_ReinitializeClass();
    Timer_ResetClass();
    iSystem = Object_NewTransient(kViewClass, 0);
    iInputQueue = NewInputQueue();
    indicator_graphics::EnterIndicatorGraphics();
    EnterRecordingToolRoutines();
    SetOffscreenValid(true);
    BringupStage::SetSystemStage(SystemBringupStage::kFull);
    PowerStandIn::Reset();
    server = Object_NewTransient(kCountingServerClass, 0);
    BringUpSibEngine();
    ResetTouchQueue();
  }
  // The hooks are host state, which the board's restart keeps.
  ~TouchWorld() {
    SetTouchToolHooks({});
    SetTouchIndicatorGraphics({});
    SetTouchScreenGeometryHook(nullptr);
  }

  static uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
    return uint32_t(ObjectMethod(receiver.Value(), operation, a));
  }
  static bool Ask(RAMReference receiver, OperationNumber operation) { return (Send(receiver, operation) & 0xFF) != 0; }
  static Dot PointOf(RAMReference input, OperationNumber operation) {
    Dot dot;
    Send(input, operation, Arguments(&dot));
    return dot;
  }

  // One interrupt point, then sample periods until sampling waits for the pen.
  static void Sample() {
    TakeInterrupts();
    for (uint32_t i = 0; i < 100000 && TheTouchQueue().TouchMode() != kWaitingForPenDown; ++i) {
      if (!Board::ClockAlarmArmed()) break;
      Board::AdvanceClockToAlarm();
      TakeInterrupts();
    }
  }
  // The pen down with the readings; sampling runs while `untilPenUp`, else
  // only the readings at once (the stroke stays going).
  static void PenDown(const std::vector<Board::TouchReading>& readings, bool untilPenUp = true) {
    Board::ScriptTouchReadings(readings);
    Board::RaisePenDown();
    if (untilPenUp)
      Sample();
    else
      TakeInterrupts();
  }
  // One more sample period.
  static void NextSample() {
    Board::AdvanceClockToAlarm();
    TakeInterrupts();
  }
  static std::vector<Board::TouchReading> Readings(std::vector<std::pair<uint16_t, uint16_t>> points) {
    std::vector<Board::TouchReading> readings;
    for (auto [x, y] : points) readings.push_back(Board::TouchReadingAt(x, y, kPressed));
    return readings;
  }
  // The queued inputs, front first.
  static std::vector<RAMReference> Queued() {
    RAMReference inputs = InputQueue_Inputs(iInputQueue);
    std::vector<RAMReference> queued;
    for (uint32_t i = 1; i <= FixedList_Count(inputs); ++i) queued.push_back(ObjectList_At(inputs, i));
    return queued;
  }
  static RAMReference NewTouch(Dot point, bool optionKey = false, uint32_t start = 0) {
    TouchInputParameters parameters{.startTime = start, .point = point, .optionKey = uint8_t(optionKey ? 1 : 0)};
    return Object_NewTransient(kTouchInputClass, ArgumentWord(&parameters));
  }

  RAMReference server;
};

}  // namespace touch_world
