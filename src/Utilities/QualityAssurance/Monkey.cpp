#include "Utilities/QualityAssurance/Monkey.h"

#include "Hardware/Power/ShutdownReason.h"
#include "Input/InputQueue.h"
#include "Input/RecordedInput.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/TestToolCodes.h"
#include "Utilities/Random.h"


TAVEL_SYSTEM_GLOBAL constinit TransitionVector shutdownRoutinePtr;

namespace {

using namespace monkey_services;

// What GoToSoon is handed: the user actor goes to the scene and releases
// the semaphore (one monkey waits for it at a time).
TAVEL_SYSTEM_GLOBAL constinit RAMReference gGoToSoonScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gGoToSoonSemaphore;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Field(RAMReference self, uint32_t offset) { return Board::Load32(Locator::Of(self).BlockPointer() + offset); }
void SetField(RAMReference self, uint32_t offset, uint32_t value) {
  Board::Store32(Locator::Of(self).BlockPointer() + offset, value);
}
// A fresh random number as an unsigned 16-bit value.
uint32_t R() { return uint16_t(ShortRandom()); }
void Destroy(RAMReference object) {
  if (Exists(object)) Intrinsic(kDestroyIntrinsic, object.Value());
}
void SetPowerDownMode(RAMReference self) {
  SetField(self, MonkeyFields::powerDownModeOffset, Field(self, MonkeyFields::powerDownModeOffset) | kPowerDownModeBit);
}

Dot RandomPoint() {
  const int32_t h = int32_t((R() % kMonkeyScreenWidth) * kMonkeyDotsPerPixel);
  const int32_t v = int32_t((R() % kMonkeyScreenHeight) * kMonkeyDotsPerPixel);
  return Dot{h, v};
}

// One tap or drag, played before the monkey goes on.
void PlayTouch(RAMReference semaphore) {
  const Dot start = RandomPoint();
  const bool drag = R() % 25 == 1;
  const Dot stop = drag ? RandomPoint() : start;
  const uint8_t optionKey = R() % 15 == 1 ? 1 : 0;
  RecordedInputParameters parameters{.nextInputSemaphore = semaphore,
                                     .startTime = Now(),
                                     .startPoint = start,
                                     .startOptionKey = optionKey,
                                     .duration = drag ? kMonkeyDragDuration : kMonkeyTapDuration,
                                     .stopPoint = stop,
                                     .stopOptionKey = optionKey};
  const RAMReference input = Object_NewTransient(kRecordedInputClass, ArgumentWord(&parameters));
  ObjectMethod(iInputQueue.Value(), kQueueInputOperation, Arguments(input.Value()));
  Semaphore_Access(semaphore);
}

void ReturnHome(RAMReference home, RAMReference semaphore) {
  if (CurrentScene() == home) return;
  gGoToSoonScene = home;
  gGoToSoonSemaphore = semaphore;
  Semaphore_RunSoon(true, TransitionVector{test_tool_codes::kGoToSoon, 0}, 0);
  Semaphore_Access(semaphore);
}

void MaybeSleep(RAMReference self) {
  const uint32_t r = R();
  if (r % 20 != 1) return;
  SetPowerDownMode(self);
  SetShutdownReason(FourCharacterCode("SLEE"));
  if (Exists(iPower)) ObjectMethod(iPower.Value(), kTryToSleepOperation, Arguments(r & 1));
  DelayMilliseconds(kMonkeySleepPause);
}

bool MaybeArmEmergencyShutdown(RAMReference timer) {
  const uint32_t r = R();
  if (r % 20 != 1) return false;
  Timer_RunIn(timer, 1000 + 10 * (r % 1000), TransitionVector{test_tool_codes::kMonkeyEmergencyShutdown, 0}, 0);
  return true;
}

// The sound in hand is recorded, played now and then and dropped again.
void PlayWithSounds(RAMReference& sound) {
  if (!Exists(iMicrophone) || ObjectMethod(iMicrophone.Value(), kRecordingOperation) != 0) return;
  if (sound.IsNil()) {
    if (!TakeAction(15) || !Exists(iPrototypeSound)) return;
    const uint32_t r = R();
    sound = RAMReference(uint32_t(Intrinsic(kCopyNearIntrinsic, iPrototypeSound.Value(), Arguments(systemCluster.Value()))));
    const RAMReference compression = (r & 1) != 0 ? iADPCM4bitCompression : iADPCM2bitCompression;
    ObjectMethod(iMicrophone.Value(), kStartRecordingOperation, Arguments(sound.Value(), r % 5000, compression.Value()));
    return;
  }
  if (TakeAction(5)) ObjectMethod(sound.Value(), system_services::kPlaySoundOperation);
  if (TakeAction(10)) {
    Destroy(sound);
    sound = nilObject;
  }
}

bool Finished(RAMReference self, uint32_t cycle) {
  if (initiateTestTool == kStopTestTools) return true;
  const uint32_t iterations = Field(self, MonkeyFields::iterationsOffset);
  return iterations != 0 && cycle > iterations;
}

void GoToSoon() {
  const RAMReference scene = gGoToSoonScene, semaphore = gGoToSoonSemaphore;
  IntrinsicIfEntered(system_services::kRedrawNowIntrinsic);
  if (Exists(scene)) ObjectMethod(scene.Value(), system_services::kGoToOperation);
  IntrinsicIfEntered(system_services::kRedrawNowIntrinsic);
  if (Exists(semaphore)) Semaphore_Release(semaphore);
}

void MonkeyEmergencyShutdown() {
  initiateTestTool = kStartSerialWatcher;
  if (shutdownRoutinePtr.code == 0) return;
  const ProcessorModeBits previous = SetSupervisorMode();
  NativeCodeTable::Call(shutdownRoutinePtr.code, 0, kNoArguments, shutdownRoutinePtr.globalPointer);
  RestoreMode(previous);
}

}  // namespace

bool TakeAction(uint32_t n) { return R() % n == 1; }

RAMReference CreateMonkey(uint32_t iterations, uint32_t monkeyFlags) {
  NewMonkeyParameters parameters{iterations, monkeyFlags};
  return Object_NewTransient(kMonkeyClass, ArgumentWord(&parameters));
}

void Monkey_Init(RAMReference self, const NewMonkeyParameters* parameters) {
  SetField(self, MonkeyFields::powerDownModeOffset, 0);
  SetField(self, MonkeyFields::iterationsOffset, parameters != nullptr ? parameters->iterations : 0);
  SetField(self, MonkeyFields::monkeyFlagsOffset, parameters != nullptr ? parameters->monkeyFlags : 0);
  NewActorParameters actor{kMonkeyStackSize, kMonkeyPriority, 0};
  InheritedObjectMethod(kMonkeyClass, self.Value(), kActorInitOperation, Arguments(&actor));
}

void Monkey_Main(RAMReference self) {
  const uint32_t flags = Field(self, MonkeyFields::monkeyFlagsOffset);
  const RAMReference timer = Object_NewTransient(kTimerClass, 0);
  const RAMReference semaphore = Object_NewTransient(kSemaphoreClass, 0);
  Semaphore_Access(semaphore);  // the next access waits
  const RAMReference home = (flags & kMonkeyStayHome) != 0 ? CurrentScene() : nilObject;
  gRandSeed = Now();
  if constexpr (kSimulatorBuild) DebugWarning("Starting monkey with random seed: %X", gRandSeed);
  bool emergencyArmed = false;
  RAMReference sound;
  for (uint32_t cycle = 1; !Finished(self, cycle); ++cycle) {
    PlayTouch(semaphore);
    if ((flags & kMonkeyStayHome) != 0) ReturnHome(home, semaphore);
    if ((flags & kMonkeyRandomSleeps) != 0) MaybeSleep(self);
    if ((flags & kMonkeyEmergencyShutdownOnce) != 0 && !emergencyArmed) emergencyArmed = MaybeArmEmergencyShutdown(timer);
    if ((flags & kMonkeySounds) != 0) PlayWithSounds(sound);
    DelayMilliseconds(kMonkeyCyclePause);
  }
  initiateTestTool = 0;
  Destroy(timer);
  Destroy(semaphore);
}

void Monkey_PoweringDown(RAMReference self) {
  if ((Field(self, MonkeyFields::powerDownModeOffset) & kPowerDownModeBit) == 0 || !Exists(iPower)) return;
  const uint32_t wakeUp = Now() + 10000 + 5 * (R() % 1000);
  ObjectMethod(iPower.Value(), kSetWakeUpTimeOperation, Arguments(wakeUp, 0));
}

void InstallMonkeyRoutines() {
  using namespace test_tool_codes;
  using native_routine_table::A;
  using native_routine_table::Ref;
  using native_routine_table::W;
  static const native_routine_table::Routine routines[] = {
      {kCreateMonkey, [](ArgumentWord iterations, A a, uint32_t) -> ArgumentWord {
         return CreateMonkey(W(iterations), W(a.words[0])).Value();
       }},
      {kMonkeyMain,
       [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
         Monkey_Main(Ref(self));
         return 0;
       }},
      {kMonkeyPoweringDown,
       [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
         Monkey_PoweringDown(Ref(self));
         return 0;
       }},
      {kMonkeyInit,
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         Monkey_Init(Ref(self), reinterpret_cast<const NewMonkeyParameters*>(a.words[0]));
         return 0;
       }},
      {kMonkeyResetClass, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
      {kGoToSoon,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         GoToSoon();
         return 0;
       }},
      {kMonkeyEmergencyShutdown,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         MonkeyEmergencyShutdown();
         return 0;
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  // The names the system image binds these routines by.
  static const native_routine_table::RoutineName names[] = {
      {"Monkey_CreateMonkey", kCreateMonkey}, {"Monkey_Main", kMonkeyMain},
      {"Monkey_PoweringDown", kMonkeyPoweringDown}, {"Monkey_Init", kMonkeyInit},
      {"Monkey_ResetClass", kMonkeyResetClass},
  };
  native_routine_table::RegisterRoutineNames(names);
}
