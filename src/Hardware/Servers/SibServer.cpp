/*
 * Connects the SIB command engine to the kernel and exposes its commands as SibServer routines.
 * ReinitializeClass brings the engine up: interrupt entries are registered, two semaphores are
 * made, hooks that use them are handed over, and the hardware is reset. After that, a dispatched
 * call passes through the routine table to an engine function with the synchronous completion. The
 * semaphores, the fade timer and the server live in globals registered with locator compaction.
 */
#include "Hardware/Servers/SibServer.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSibServer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gSibSyncCommandSentry;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gSibSyncCommandDoneSemaphore;
TAVEL_SYSTEM_GLOBAL constinit RAMReference fadeBugTimer;

namespace {

using namespace SibServer;
using namespace hardware_server_code_words;
using namespace native_routine_table;

constexpr CodeWord kSubFrame0Code = kSibEngineFirst;
constexpr CodeWord kChipInterruptCode = kSibEngineFirst + 1;
// Index 30 lies past the named table, whose 27 rows take 16410 to 16436. The table has room for
// three more rows before it would reach this word, 16440.
constexpr CodeWord kFadeHandlerCode = kSibServerFirst + 30;
constexpr uint32_t kFadeInterval = 20000;

// A missing system object, or one that is not of the System class, counts as booting, since the
// Booting operation cannot be asked of it.
bool SystemBooting() {
  if (!Object_HasObject(iSystem.Value()) || !Object_Implements(iSystem, kSystemClass)) return true;
  return (ObjectMethod(iSystem.Value(), kBootingOperation) & 0xFF) != 0;
}

// These four plain functions exist so that the engine can reach the semaphores through function
// pointers. They read the globals at each call and therefore use the current semaphore after a new
// bring-up.
void AccessSentry() { Semaphore_Access(gSibSyncCommandSentry); }
void ReleaseSentry() { Semaphore_Release(gSibSyncCommandSentry); }
void WaitForDone() { Semaphore_Access(gSibSyncCommandDoneSemaphore); }
void ReleaseDoneSoon() { Semaphore_ReleaseSoon(gSibSyncCommandDoneSemaphore); }

// The slot itself is registered, not a local copy, because compaction has to update the reference
// where it is kept.
RAMReference NewRootedSemaphore(RAMReference& slot) {
  slot = Object_NewTransient(kSemaphoreClass, 0);
  RegisterLocatorCompactionException(&slot);
  return slot;
}

}  // namespace

// True when waiting on a semaphore is impossible: during boot, with no current actor, with an
// actor whose host context is not saved, or before the done semaphore exists. The engine receives
// this as its booting test.
bool SibServerCannotBlock() {
  return SystemBooting() || currentActor.IsNil() || !Actor_HostContextSaved() ||
         !Object_HasObject(gSibSyncCommandDoneSemaphore.Value());
}

// Once iSibServer is filled this answers 1, which meets the base limit of 1, so Server_Init
// refuses a second server.
uint32_t SibServer_Instances(RAMReference) { return Object_HasObject(iSibServer.Value()) ? 1 : 0; }

bool SibServer_InitHardware(RAMReference) {
  ResetSib();
  HardResetCorra();
  return true;
}

namespace {
// Host state: set by the program before the first boot, kept across restarts.
SupplyWasOffQuery gSupplyWasOff = nullptr;
}  // namespace

void SetSupplyWasOffQuery(SupplyWasOffQuery query) { gSupplyWasOff = query; }

void SibServer_ForceReset() {
  // With no query set, the supply is taken as not having been off. The query runs before the
  // switch to supervisor mode.
  const bool supplyWasOff = gSupplyWasOff != nullptr && gSupplyWasOff();
  const ProcessorModeBits mode = SetSupervisorMode();
  ForceReset(supplyWasOff);
  RestoreMode(mode);
}

void BringUpSibEngine() {
  // The hooks are emptied first, so that the engine does not use semaphores from an earlier
  // bring-up while its state is reset and new ones are made.
  SetSyncServices({});
  ResetEngineState();
  // The handlers are given by code word, so InstallSibServerRoutines must have entered 13000 and
  // 13001 before an interrupt arrives.
  ExceptionServer::RegisterHandler(kSubFrame0Entry, kSubFrame0Code, 0);
  ExceptionServer::RegisterHandler(kChipInterruptEntry, kChipInterruptCode, 0);
  const SibGlobalsView g = Globals();
  g.SetSyncCommandSentry(NewRootedSemaphore(gSibSyncCommandSentry).Value());
  g.SetSyncCommandDoneSemaphore(NewRootedSemaphore(gSibSyncCommandDoneSemaphore).Value());
  // Taking the new semaphore once leaves it unavailable, so the first WaitForDone really waits for
  // ReleaseDoneSoon instead of passing straight through.
  Semaphore_Access(gSibSyncCommandDoneSemaphore);
  // The hooks go in only after both semaphores exist, and before the reset below.
  SetSyncServices({.booting = &SibServerCannotBlock,
                   .accessSentry = &AccessSentry,
                   .releaseSentry = &ReleaseSentry,
                   .waitForDone = &WaitForDone,
                   .releaseDoneSoon = &ReleaseDoneSoon});
  SibServer_ForceReset();
}

// Each run does one fade step and then queues the next through the timer, by code word. The chain
// ends when fadeBugTimer no longer names an object.
void PhilipsTouchIntFadeHandler() {
  PhilipsTouchIntFadeStep();
  if (Object_HasObject(fadeBugTimer.Value()))
    Timer_RunSoonIn(fadeBugTimer, kFadeInterval, false, TransitionVector{kFadeHandlerCode, 0}, 0);
}

namespace {

// A refused command is its caller's fault (it queued past a level's 32
// entries): the simulator build reports it as a failed check.
void ReportRefusedCommand(const char* text) {
  if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, text);
}

}  // namespace

// The semaphores and the fade timer are made anew on each call, while the server object is kept if
// it still exists, so references to it stay valid.
void SibServer_ReinitializeClass() {
  BringUpSibEngine();
  SetCheckReporter(&ReportRefusedCommand);
  fadeBugTimer = Object_NewTransient(kTimerClass, 0);
  RegisterLocatorCompactionException(&fadeBugTimer);
  if (!Object_HasObject(iSibServer.Value())) {
    iSibServer = Object_NewTransient(kSibServerClass, 0);
    RegisterLocatorCompactionException(&iSibServer);
  }
}

namespace {

// Turns a captureless lambda into a plain function with the signature the table needs. It always
// answers 0, so an operation whose result matters has to be written out as its own row, as
// ExecuteSyncCommand and TakeAdcReading are.
template <auto operation>
ArgumentWord Sync(ArgumentWord, A a, uint32_t) {
  operation(a);
  return 0;
}

// Row order fixes the code words: Instances is 16410 and ForceReset, at index 26, is 16436. Rows
// with an empty operation keep their place so that the numbers after them hold.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SibServer_Instances(Ref(s)); }, "SibServer_Instances"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SibServer_InitHardware(Ref(s)) ? 1 : 0; },
     "SibServer_InitHardware"},
    {&Sync<[](A a) { SibServerEnableAdc(kSyncCompletion, 0, (a.words[0] & 0xFF) != 0); }>, "SibServer_EnableAdc"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const SibCommand* command = reinterpret_cast<const SibCommand*>(a.words[0]);
       // The null test comes first, so a null command answers 0 without reaching the engine;
       // otherwise 1 means that ExecuteCommand accepted it.
       return command != nullptr && ExecuteCommand(*command) ? 1 : 0;
     },
     "SibServer_ExecuteSyncCommand"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return SibServerTakeAdcReading(kSyncCompletion, W(a.words[0]), W(a.words[1])) ? 1 : 0;
     },
     "SibServer_TakeAdcReading"},
    {&Sync<[](A a) { SibServerStartSoundOut(kSyncCompletion, W(a.words[0]), W(a.words[1]), W(a.words[2])); }>,
     "SibServer_StartSoundOut"},
    {&Sync<[](A) { SibServerStopSoundOut(kSyncCompletion); }>, "SibServer_StopSoundOut"},
    {&Sync<[](A a) { SibServerStartSoundIn(kSyncCompletion, W(a.words[0]), W(a.words[1]), W(a.words[2])); }>,
     "SibServer_StartSoundIn"},
    {&Sync<[](A) { SibServerStopSoundIn(kSyncCompletion); }>, "SibServer_StopSoundIn"},
    {&Sync<[](A a) { SibServerSoundSetTransmitAttenuation(kSyncCompletion, uint16_t(a.words[0])); }>,
     "SibServer_SoundSetTransmitAttenuation"},
    {&Sync<[](A a) { SibServerSoundSetReceiveGain(kSyncCompletion, uint16_t(a.words[0])); }>,
     "SibServer_SoundSetReceiveGain"},
    {&Sync<[](A a) {
       SibServerStartTelecom(kSyncCompletion, W(a.words[0]), W(a.words[1]), W(a.words[2]), W(a.words[3]));
     }>,
     "SibServer_StartTelecom"},
    {&Sync<[](A) { SibServerStopTelecom(kSyncCompletion); }>, "SibServer_StopTelecom"},
    // The receive gain, the echo canceller and the high-pass filter have no
    // control on this chip.
    {&Sync<[](A) {}>, "SibServer_TelecomSetReceiveGain"},
    {&Sync<[](A a) { SibServerTelecomSetReceiveAttenuation(kSyncCompletion, (a.words[0] & 0xFF) != 0); }>,
     "SibServer_TelecomSetReceiveAttenuation"},
    {&Sync<[](A a) { SibServerTelecomOffHook(kSyncCompletion, (a.words[0] & 0xFF) != 0); }>,
     "SibServer_TelecomOffHook"},
    {&Sync<[](A a) { SibServerTelecomCidRcv(kSyncCompletion, (a.words[0] & 0xFF) != 0); }>,
     "SibServer_TelecomCidRcv"},
    {&Sync<[](A) {}>, "SibServer_TelecomEchoCanceller"},
    {&Sync<[](A) {}>, "SibServer_TelecomHighPass"},
    {&Sync<[](A a) {
       SibServerStartSoundAndTelecom(kSyncCompletion, W(a.words[0]), W(a.words[1]), W(a.words[2]), W(a.words[3]),
                                     W(a.words[4]), W(a.words[5]));
     }>,
     "SibServer_StartSoundAndTelecom"},
    {&Sync<[](A) { SibServerStopSoundAndTelecom(kSyncCompletion); }>, "SibServer_StopSoundAndTelecom"},
    {&Sync<[](A a) {
       SibServerSetCorraIODirection(kSyncCompletion, uint16_t(a.words[0]), (a.words[1] & 0xFF) != 0);
     }>,
     "SibServer_SetCorraIODirection"},
    {&Sync<[](A a) { SibServerWriteCorraIO(kSyncCompletion, uint16_t(a.words[0]), uint16_t(a.words[1])); }>,
     "SibServer_WriteCorraIO"},
    {&Sync<[](A a) { SibServerReadCorraIO(kSyncCompletion, W(a.words[0])); }>, "SibServer_ReadCorraIO"},
    {&Sync<[](A a) {
       SibServerEnableCorraIOInterrupt(kSyncCompletion, uint8_t(a.words[0]), uint8_t(a.words[1]), W(a.words[2]),
                                       W(a.words[3]));
     }>,
     "SibServer_EnableCorraIOInterrupt"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       SibServer_ReinitializeClass();
       return 0;
     },
     "SibServer_ReinitializeClass"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       SibServer_ForceReset();
       return 0;
     },
     "SibServer_ForceReset"},
};

// The order must match kSubFrame0Code and kChipInterruptCode, the words that BringUpSibEngine
// registers: index 0 is 13000 and index 1 is 13001. The null names leave both reachable by code
// word only.
const NamedRoutine kEngineRoutines[] = {
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       SibSf0InterruptHandler();
       return 0;
     },
     nullptr},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       SibExtInterruptHandler();
       return 0;
     },
     nullptr},
};

}  // namespace

void InstallSibServerRoutines() {
  InstallNamedRoutines(kRoutines, kSibServerFirst);
  // Entered on its own because its word lies outside the table; without it the timer would have no
  // routine to run for the next fade step.
  NativeCodeTable::RegisterSystemRoutine(kFadeHandlerCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
    PhilipsTouchIntFadeHandler();
    return 0;
  });
  InstallNamedRoutines(kEngineRoutines, kSibEngineFirst);
}
