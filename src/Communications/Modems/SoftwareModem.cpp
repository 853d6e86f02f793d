/*
 * Opens, closes and configures a modem run by a separately installed engine, which takes its
 * orders as records of big-endian words. Opening gives the engine memory, initialises it, sends
 * its settings and starts the sample stream, and only then marks the modem in use. Closing stops
 * the engine, fails the semaphores that callers wait on, hangs up if asked to and ends the stream.
 * The semaphores, memory block, hook state and country code are globals, so there is one set for
 * the whole system. Several Hayes operations just answer with constants.
 */
#include "Communications/Modems/SoftwareModem.h"

#include <cstring>

#include "Communications/Modems/Modem.h"
#include "Communications/Modems/ModemsCodeWords.h"
#include "Communications/Modems/SoftwareModemCalls.h"
#include "Communications/Modems/SoftwareModemDialing.h"
#include "Communications/Modems/SoftwareModemFax.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/SoftModemDrivers.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "SoftwareModem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference gConnectSemaphore;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gReadSemaphore;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gWriteSemaphore;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gWriteDoneSemaphore;
// Zero until the block is made; after that the same block serves each opening.
TAVEL_SYSTEM_GLOBAL constinit Address gSoftModemBufferPtr;
// 0 is on hook and 1 off hook. HookControl compares against this to skip requests that change
// nothing.
TAVEL_SYSTEM_GLOBAL constinit uint8_t modemHookState = 0;
TAVEL_SYSTEM_GLOBAL constinit SoftModemCommandRecorder gSoftModemCommandRecorder = nullptr;
TAVEL_SYSTEM_GLOBAL constinit char gSoftModemCountryCode[8] = {};

namespace {

constexpr uint32_t kFlagsOffset = _SoftwareModem_softModemFlags_fixedOffset_;
constexpr uint32_t kHangUpOnClose = 1;
constexpr uint32_t kDialToneDetected = 2;
constexpr uint32_t kOnHookPause = 100;
// Read as a signed 16-bit number this is -1, the value Modem_HayesResult gives for a time-out.
constexpr uint32_t kNoHayesResult = 0xFFFF;
// The engine's commands this class sends, and its record's size.
constexpr uint32_t kCommandRecordBytes = 48;
constexpr uint32_t kCommandStop = 0;
constexpr uint32_t kCommandSetStatusHandler = 11;
constexpr uint32_t kCommandSetXmtGain = 17;
constexpr uint32_t kCommandSetHybridDelay = 19;

ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }
uint32_t Field(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
void SetField(RAMReference self, uint32_t offset, uint32_t value) { WriteWordField(self, offset, value); }
// Reads the whole flags word and writes it back, so the other bits keep their values.
void SetFlag(RAMReference self, uint32_t bit, bool on) {
  const uint32_t flags = Field(self, kFlagsOffset);
  SetField(self, kFlagsOffset, on ? flags | bit : flags & ~bit);
}
bool Flag(RAMReference self, uint32_t bit) { return (Field(self, kFlagsOffset) & bit) != 0; }

// Writes the high byte first whatever the host's byte order: index 1 with value 0x218 sets bytes 4
// to 7 to 00 00 02 18.
void PutWord(uint8_t* record, uint32_t index, uint32_t value) {
  for (uint32_t i = 0; i < 4; ++i) record[4 * index + i] = uint8_t(value >> (24 - 8 * i));
}
// A command with up to one word of its own.
bool Command(uint32_t code, uint32_t word = 0) {
  // Zeroed first, so the words after the first two reach the engine as 0.
  uint8_t record[kCommandRecordBytes] = {};
  PutWord(record, 0, code);
  PutWord(record, 1, word);
  return SoftwareModemCommand(record, sizeof record);
}

RAMReference* const kSemaphores[] = {&gConnectSemaphore, &gReadSemaphore, &gWriteSemaphore, &gWriteDoneSemaphore};

// Semaphores that exist are kept, so this can be called again at each opening without replacing
// one that is in use.
void MakeSemaphores() {
  for (RAMReference* semaphore : kSemaphores) {
    if (!semaphore->IsNil()) continue;
    *semaphore = Object_NewTransient(kTimeoutSemaphoreClass, 0);
    Semaphore_SetReleaseCount(*semaphore, 1);
  }
}

bool Japan() { return IsJapanCountryCode(gSoftModemCountryCode); }

}  // namespace

bool SoftwareModemCommand(const uint8_t* record, uint32_t bytes) {
  // The recorder sees the record before the engine does, and also when no engine is installed.
  if (gSoftModemCommandRecorder != nullptr) gSoftModemCommandRecorder(record, bytes);
  const telephony::SoftModemEngine* engine = telephony::InstalledSoftModemEngine();
  // False means either that there is no engine or that the engine returned 0; callers cannot tell
  // the two apart.
  return engine != nullptr && engine->command(record) != 0;
}

bool SoftwareModemSimpleCommand(uint32_t code, uint32_t word) { return Command(code, word); }

const char* SoftwareModemCountryCode() { return gSoftModemCountryCode; }

void SetSoftModemCommandRecorder(SoftModemCommandRecorder recorder) { gSoftModemCommandRecorder = recorder; }

void SetSoftwareModemCountryCode(const char* code) {
  // Null counts as an empty code. At most 7 characters are copied, and strncpy adds no terminator
  // when the source is that long, so the next line sets the last byte.
  std::strncpy(gSoftModemCountryCode, code != nullptr ? code : "", sizeof gSoftModemCountryCode - 1);
  gSoftModemCountryCode[sizeof gSoftModemCountryCode - 1] = 0;
}

void SoftwareModem_OpenModemPort(RAMReference self) {
  // The refusals come before anything is allocated or sent, so these failures leave nothing to
  // undo.
  if (B(Send(self, operation_InUse))) Fail(iPortIsInUse);
  if (SendIfThere(iPower, power_class_operations::kLowPowerMode) & 0xFF) Fail(iNotEnoughPowerForComms);
  const telephony::SoftModemEngine* engine = telephony::InstalledSoftModemEngine();
  if (engine == nullptr) Fail(iCannotOpenPort);
  if (gSoftModemBufferPtr.Value() == 0) gSoftModemBufferPtr = NewLockedBufferWithoutReferences(engine->getMemorySize());
  MakeSemaphores();
  // The engine works in memory supplied by its caller, so the block is handed over before init and
  // before the first command.
  engine->setMemoryPtr(reinterpret_cast<uint8_t*>(HostAddress(gSoftModemBufferPtr)));
  engine->init();
  Send(self, operation_InstallSoftModemPatches);
  // The quiet status handler: the engine's own idle one.
  Command(kCommandSetStatusHandler, 0);
  const int32_t level = int32_t(Field(self, _SoftwareModem_xmtLevelAdjustment_fixedOffset_));
  Command(kCommandSetXmtGain, uint32_t(SoftModemTransmitLevel(level, Japan())));
  Command(kCommandSetHybridDelay, Field(self, _SoftwareModem_hybridDelay_fixedOffset_));
  Command(kCommandStop);
  // In use is not yet set here, so after a refusal the port still counts as closed and can be
  // opened again. The stop command just sent leaves the engine idle.
  if (SoftModemSpawn() != 0) Fail(iCannotOpenPort);
  // CloseModemPort leaves every semaphore failed with iServerAborted. Without this clearing, waits
  // in the new session would meet that old failure.
  for (RAMReference* semaphore : kSemaphores) TimeoutSemaphore_ClearFail(*semaphore);
  // Taken here so that a later wait for the connection blocks until the semaphore is released or
  // failed.
  TimeoutSemaphore_Access(gConnectSemaphore);
  Send(self, operation_SetFaxMode, Arguments(0u));
  // Set only once everything above has worked: CloseModemPort does nothing without it, and a
  // second opening is refused because of it.
  Send(self, operation_SetInUse, Arguments(1u));
  SetFlag(self, kHangUpOnClose, true);
}

// Works on iSoftwareModem rather than on a receiver, and does nothing when that object is absent.
void SoftwareModem_ReinitializeClass() {
  const RAMReference self = iSoftwareModem;
  if (self.IsNil() || !Object_HasObject(self.Value())) return;
  Send(self, operation_SetHasModemHardware, Arguments(1u));
  Send(self, operation_SetEnabled, Arguments(1u));
  Send(self, operation_SetInUse, Arguments(0u));
  const telephony::SoftModemEngine* engine = telephony::InstalledSoftModemEngine();
  // With no engine installed the block is left unmade, and OpenModemPort makes it later.
  if (engine != nullptr && gSoftModemBufferPtr.Value() == 0)
    gSoftModemBufferPtr = NewLockedBufferWithoutReferences(engine->getMemorySize());
  MakeSemaphores();
  SoftModemMakeConnectTimer();
  // Cleared before SetHookswitch, so that a HookControl(false) it leads to returns at once,
  // without touching the line before DAAInit or pausing. DAAOnHook below then sets the line
  // itself.
  modemHookState = 0;
  Send(self, operation_SetHookswitch, Arguments(0u));
  SetField(self, _SoftwareModem_lastOnHookTime_fixedOffset_, 0);
  SetFlag(self, kHangUpOnClose, true);
  DAAInit();
  DAAOnHook();
  SoftModemDriversInit();
  // An existing iModem is replaced only when it is nil, has no object or is not enabled.
  if (iModem.IsNil() || !Object_HasObject(iModem.Value()) || !B(Send(iModem, operation_Enabled))) iModem = self;
}

void SoftwareModem_CloseModemPort(RAMReference self) {
  // A second close, or one after a failed opening, ends here.
  if (!B(Send(self, operation_InUse))) return;
  Command(kCommandStop);
  PhoneLineSignalMonitor(false);
  // Failing the semaphores, rather than only releasing them, lets a woken waiter tell an abort
  // from finished work. Nil ones are skipped.
  for (RAMReference* semaphore : kSemaphores)
    if (!semaphore->IsNil()) TimeoutSemaphore_ReleaseAndFail(*semaphore, iServerAborted);
  Send(self, operation_SetInUse, Arguments(0u));
  // With the flag clear, the line stays off hook after the close, though the stream is still ended
  // below.
  if (Flag(self, kHangUpOnClose)) SoftwareModem_HookControl(self, false);
  SoftModemKill();
}

void SoftwareModem_HookControl(RAMReference self, bool offHook) {
  // A repeated request returns here, so it neither overwrites the kept hang-up time nor costs
  // another pause.
  if ((modemHookState != 0) == offHook) return;
  modemHookState = offHook ? 1 : 0;
  if (offHook) {
    DAAOffHook();
    return;
  }
  DAAOnHook();
  SetField(self, _SoftwareModem_lastOnHookTime_fixedOffset_, Now());
  // The caller is held for 100 ms, so the line stays on hook at least that long before this caller
  // can lift it again.
  SyncDelayMilliseconds(kOnHookPause);
}

void SoftwareModem_SetSerialDataFormat(RAMReference self, uint32_t format) {
  const uint32_t framing = SoftModemAsyncFraming(format);
  SetField(self, _SoftwareModem_asyncFraming_fixedOffset_, framing);
  // The features are overwritten only for link layer 2, asynchronous. With LAPM (4) they keep
  // their value, and the new framing waits in its own field.
  if (Field(self, _SoftwareModem_dataLinkLayerType_fixedOffset_) == kLinkLayerAsynchronous)
    SetField(self, _SoftwareModem_dataLinkLayerFeatures_fixedOffset_, framing);
}

void SoftwareModem_SetXmtLevelAdjustment(RAMReference self, uint32_t level) {
  SetField(self, _SoftwareModem_xmtLevelAdjustment_fixedOffset_, level);
  // While the port is closed the level is only stored, and OpenModemPort reads it from the field.
  if (B(Send(self, operation_InUse))) Command(kCommandSetXmtGain, level);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Adapts a function that takes only the modem to the routine signature; the arguments are ignored
// and the result is 0.
template <void (*F)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  F(Ref(s));
  return 0;
}
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }

// Entries that use Nothing or Yes do no work: the caller gets 0 or 1 whatever the modem's state.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwareModem_HookControl(Ref(s), B(a.words[0]));
       return 0;
     },
     "SoftwareModem_HookControl"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return kNoHayesResult; }, "SoftwareModem_HayesResult"},
    {&Nothing, "SoftwareModem_SerialDataFormat"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwareModem_SetSerialDataFormat(Ref(s), W(a.words[0]));
       return 0;
     },
     "SoftwareModem_SetSerialDataFormat"},
    {&Nothing, "SoftwareModem_SetFlowControl"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       PhoneLineSignalMonitor(B(a.words[0]));
       return 0;
     },
     "SoftwareModem_SetPhoneLineMonitor"},
    {&Yes, "SoftwareModem_SetSaneState"},
    {&Nothing, "SoftwareModem_EnterCommandMode"},
    {&Plain<SoftwareModem_OpenModemPort>, "SoftwareModem_OpenModemPort"},
    {&Plain<SoftwareModem_CloseModemPort>, "SoftwareModem_CloseModemPort"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       SoftwareModem_ReinitializeClass();
       return 0;
     },
     "SoftwareModem_ReinitializeClass"},
    {&Nothing, "SoftwareModem_HasCarrier"},
    {&Nothing, "SoftwareModem_InitHardware"},
    {&Nothing, "SoftwareModem_InstallSoftModemPatches"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwareModem_SetXmtLevelAdjustment(Ref(s), W(a.words[0]));
       return 0;
     },
     "SoftwareModem_SetXmtLevelAdjustment"},
};

}  // namespace

// Installs three separate blocks of code words: this table's from 32280, then those for the calls
// and the fax. A table that grows must stay within its block, here 20 words up to 32299.
void InstallSoftwareModemRoutines() {
  InstallNamedRoutines(kRoutines, modem_code_words::kSoftwareModemFirst);
  InstallSoftwareModemCallRoutines();
  InstallSoftwareModemFaxRoutines();
}
