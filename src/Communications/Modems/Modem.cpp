/*
 * Implements the base modem's operations: Hayes commands and numeric results travel over the port
 * object that operation_Target gives, while states such as off-hook, in use and low power are bits
 * in one flags word. Modem_RepeatUntilOK pairs a command with a wait for result 0, retries it,
 * then empties the port so leftovers are not taken for the next answer. Steps such as HayesResult,
 * HookControl and Disconnect are sent through the object, so a subclass can replace them; direct
 * C++ calls bypass such a replacement. Carrier loss, power-down and low battery all lead a
 * connected modem to Disconnect. The table at the end adapts these functions to argument words.
 */
#include "Communications/Modems/Modem.h"

#include <cstdio>
#include <cstring>

#include "Boot/PlatformSpecification.h"
#include "Communications/Modems/ModemsCodeWords.h"
#include "Communications/SerialServers/SerialServer.h"
#include "Communications/SerialServers/SerialServerDevice.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

#define TAVEL_GENERATED_HEADER "Modem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The ID last stored by Modem_GetModemID, one for the whole system rather than one per modem; 0
// means none is known yet.
TAVEL_SYSTEM_GLOBAL constinit int16_t gModemHayesID = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTelephoneLineInUse;

namespace {

constexpr uint32_t kVolumeOffset = _Modem_volume_fixedOffset_;
constexpr uint32_t kFlagsOffset = _Modem_modemFlags_fixedOffset_;
// Waits longer than this yield to the other actors and drive the busy
// cursor; shorter ones poll.
constexpr uint32_t kYieldingResultWait = 3000;
constexpr uint32_t kYieldingQuietWait = 1000;
constexpr uint32_t kAttempts = 3;
constexpr uint32_t kAttemptTimeout = 1000;
constexpr uint8_t kCarriageReturn = 0x0D;

// Only the low byte of an argument word decides the Boolean: 0x0100 is false, 0x0001 is true.
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }

bool Flag(RAMReference self, uint32_t bit) { return (ReadWordField(self, kFlagsOffset) & bit) != 0; }
// Rewrites the whole flags word from its present value, so the bits outside the given mask
// survive.
void SetFlag(RAMReference self, uint32_t bit, bool on) {
  const uint32_t flags = ReadWordField(self, kFlagsOffset);
  WriteWordField(self, kFlagsOffset, on ? flags | bit : flags & ~bit);
}

// The port is asked for at each use and not kept, so a changed target takes effect with the next
// read or write.
RAMReference Target(RAMReference self) { return RAMReference(uint32_t(ObjectMethod(self.Value(), operation_Target))); }
uint32_t Pending(RAMReference self) {
  return uint32_t(ObjectMethod(Target(self).Value(), operation_CountReadPending)) & 0xFFFF;
}
// Callers check Pending first; the byte starts as 0, which is also what comes back if Read stores
// nothing.
uint8_t ReadByte(RAMReference self) {
  uint8_t byte = 0;
  ObjectMethod(Target(self).Value(), operation_Read, Arguments(HostWord(&byte), 1u));
  return byte;
}
bool Connected(RAMReference self) { return B(ObjectMethod(self.Value(), operation_Connected)); }
void Send(RAMReference self, OperationNumber operation) { ObjectMethod(self.Value(), operation); }

// Before the deadline, across the 32-bit millisecond wrap.
bool Before(uint32_t deadline) { return int32_t(Now() - deadline) < 0; }

// Without yield this returns at once and the caller's loop polls without letting other actors in;
// with it, other code runs before the caller looks at the port again.
void WaitALittle(bool yield) {
  if (!yield) return;
  RunNext();
  Intrinsic(kDriveBusyCursorIntrinsic);
}

}  // namespace

// Maps the volume to the digit of the ATL command, rounding down: 0 gives 60/100 = 0, 50 gives
// 210/100 = 2, and 80 to 100 give 3.
uint32_t ModemSpeakerLevel(uint32_t volume) { return (volume + 20) * 3 / 100; }

// Sends the text as it stands, without its terminating zero and without adding a carriage return,
// so the command must bring its own.
void Modem_WriteModemCommand(RAMReference self, const char* command) {
  ObjectMethod(Target(self).Value(), operation_Write,
               Arguments(HostWord(command), uint32_t(std::strlen(command))));
}

// Reads a run of digits ended by a carriage return or comma. For CR LF "12" CR, the first two
// bytes only reset the state, then 1 and 12 build up and the last CR returns 12. The deadline
// covers the whole wait and is not extended by arriving bytes; a timeout of 0 reads nothing and
// gives -1.
int16_t Modem_HayesResult(RAMReference self, uint32_t timeout) {
  const uint32_t deadline = Now() + timeout;
  int32_t value = 0;
  bool digits = false;
  while (Before(deadline)) {
    if (Pending(self) == 0) {
      WaitALittle(timeout > kYieldingResultWait);
      continue;
    }
    const uint8_t byte = ReadByte(self);
    if (byte >= '0' && byte <= '9') {
      value = value * 10 + (byte - '0');
      digits = true;
      // Checked after each digit, so value is at most 32767 before the next multiplication and the
      // 32-bit sum cannot overflow.
      if (value > 32767) {
        if constexpr (kSimulatorBuild) DebugWarning("HayesResult numeric overflow");
        return -1;
      }
    } else if ((byte == kCarriageReturn || byte == ',') && digits) {
      // The terminator is consumed, but whatever follows it, such as a line feed, stays in the
      // port for the next reader.
      return int16_t(value);
    } else {
      // Any other byte discards the digits so far, so an echoed "X4 " before a carriage return is
      // not read as result 4.
      value = 0;
      digits = false;
    }
  }
  return -1;
}

// The result is read by the modem's own HayesResult: a subclass that reads
// results in words is waited on in words.
bool Modem_WaitForOK(RAMReference self, uint32_t timeout) {
  return int16_t(ObjectMethod(self.Value(), operation_HayesResult, Arguments(timeout))) == 0;
}

// Makes up to three attempts of 1000 ms each, so silence costs about 3 seconds. A result other
// than 0 ends its attempt early and the command is sent again at once.
bool Modem_RepeatUntilOK(RAMReference self, const char* command) {
  bool ok = false;
  for (uint32_t attempt = 0; attempt < kAttempts && !ok; ++attempt) {
    if (attempt > 0 && kSimulatorBuild) DebugWarning("RepeatUntilOK: retry number %d writing %s", int(attempt), command);
    Modem_WriteModemCommand(self, command);
    ok = Modem_WaitForOK(self, kAttemptTimeout);
  }
  if (!ok && kSimulatorBuild) DebugWarning("RepeatUntilOK: Couldn't make the hayes modem swallow %s", command);
  Modem_DiscardPendingData(self);
  return ok;
}

void Modem_DiscardPendingData(RAMReference self) {
  uint8_t bytes[256];
  // Takes at most a bufferful per pass and asks again, so 600 waiting bytes go as 256, 256 and 88
  // if no more arrive.
  for (uint32_t n; (n = Pending(self)) != 0;)
    ObjectMethod(Target(self).Value(), operation_Read,
                 Arguments(HostWord(bytes), uint32_t(std::min<uint32_t>(n, sizeof bytes))));
}

void Modem_WaitForQuiet(RAMReference self, uint32_t quietTime) {
  uint32_t end = Now() + quietTime;
  while (Before(end)) {
    if (Pending(self) == 0) {
      WaitALittle(quietTime > kYieldingQuietWait);
      continue;
    }
    ReadByte(self);
    // Each byte restarts the full window: with a quietTime of 250, a byte at 200 ms moves the end
    // to 450 ms.
    end = Now() + quietTime;
  }
}

// Bytes before the wanted one are consumed and lost, and so is the match itself. This wait polls
// without yielding, however long the timeout.
bool Modem_WaitForChar(RAMReference self, uint8_t byte, uint32_t timeout) {
  const uint32_t deadline = Now() + timeout;
  while (Before(deadline))
    if (Pending(self) != 0 && ReadByte(self) == byte) return true;
  return false;
}

void Modem_SetVolume(RAMReference self, uint32_t volume) {
  // The old level must be worked out before the field is overwritten, or the comparison below
  // would find no change.
  const uint32_t before = ModemSpeakerLevel(ReadWordField(self, kVolumeOffset));
  const uint32_t level = ModemSpeakerLevel(volume);
  WriteWordField(self, kVolumeOffset, volume);
  // The volume is stored in any case, but a command goes out only when the level changes: 50 to 60
  // stays at 2, 40 to 50 goes from 1 to 2. A connected modem is left alone, since it would take
  // the command text as data for the other end.
  if (level == before || !B(ObjectMethod(self.Value(), operation_Enabled)) || Connected(self)) return;
  char command[16];
  std::snprintf(command, sizeof command, "ATL%lu\r", static_cast<unsigned long>(level));
  Modem_RepeatUntilOK(self, command);
}

void Modem_SetHookswitch(RAMReference self, bool offHook) {
  // An unchanged state sends no HookControl, so the power handlers can call this without checking
  // first.
  if (Flag(self, kModemOffHook) == offHook) return;
  SetFlag(self, kModemOffHook, offHook);
  ObjectMethod(self.Value(), operation_HookControl, Arguments(offHook ? 1u : 0u));
}

// Only tests the in-use bit; it does not claim the line by setting it.
bool Modem_CanConnect(RAMReference self, bool announce) {
  if (!Flag(self, kModemInUse)) return true;
  if (announce) SendIfThere(iTelephoneLineInUse, kAnnounceOperation);
  return false;
}

void Modem_CarrierChanged(RAMReference self, bool carrier) {
  if constexpr (kSimulatorBuild) DebugWarning(carrier ? "*** Carrier UP" : "*** Carrier DROP");
  // A drop matters only while connected, and a carrier coming up changes nothing here.
  if (!carrier && Connected(self)) Send(self, operation_Disconnect);
}

void Modem_Abort(RAMReference self) {
  Send(self, operation_Disconnect);
  InheritedObjectMethod(kModemClass, self.Value(), operation_Abort, kNoArguments);
}

void Modem_Disconnect(RAMReference self) {
  Send(self, power_mixin_operations::kAccessDoze);
  // The first failure skips the remaining steps in this block but is held back, so the cleanup
  // below still runs. Command mode comes before SetSaneState because a modem in data mode would
  // pass the commands on as data.
  const RAMReference failure = Try([&] {
    ObjectMethod(self.Value(), operation_MonitorDCD, Arguments(0u, 0u));
    Send(self, operation_EnterCommandMode);
    Send(self, operation_SetSaneState);
  });
  // Whatever ended the steps above, the doze hold goes back and the port
  // closes: a failure that skipped them would keep the device from dozing
  // for good.
  Send(self, power_mixin_operations::kReleaseDoze);
  ObjectMethod(self.Value(), operation_SetPhoneLineMonitor, Arguments(0u));
  ObjectMethod(self.Value(), operation_SetState, Arguments(0u));
  Send(self, operation_CloseModemPort);
  InheritedObjectMethod(kModemClass, self.Value(), operation_Disconnect, kNoArguments);
  // An aborted server counts as a normal end of the connection; any other failure reaches the
  // caller, but only after the cleanup.
  if (!failure.IsNil() && failure != iServerAborted) Fail(failure);
}

void Modem_PoweringDown(RAMReference self) {
  InheritedObjectMethod(kModemClass, self.Value(), operation_PoweringDown, kNoArguments);
  if (Connected(self)) {
    if constexpr (kSimulatorBuild) DebugWarning("(power down): Aborting modem due to power-down.");
    Send(self, operation_Abort);
  }
  // Runs after the abort, and also when there was no connection, so a line taken off hook without
  // one is released too.
  Modem_SetHookswitch(self, false);
}

void Modem_MainBatteryIsLow(RAMReference self) {
  // Set before the abort, so code that runs during the disconnect already sees low power.
  SetFlag(self, kModemLowPower, true);
  if (Connected(self)) {
    if constexpr (kSimulatorBuild)
      DebugWarning("(power low): Aborting modem at user's request due to low battery power.");
    Send(self, operation_Abort);
  }
  Modem_SetHookswitch(self, false);
}

int16_t Modem_GetModemID(RAMReference self, uint32_t bitRate) {
  // A nonzero rate sets up the port and asks the modem afresh even when an ID is known; 0 leaves
  // the port's settings alone and accepts the stored ID.
  if (bitRate != 0) {
    ObjectMethod(Target(self).Value(), operation_SetBitRate, Arguments(bitRate));
    ObjectMethod(Target(self).Value(), operation_SetSerialDataFormat, Arguments(kSerialDefaultFormat));
  } else if (gModemHayesID != 0) {
    return gModemHayesID;
  }
  // E0 turns the echo off and V0 asks for numeric results, the form Modem_HayesResult reads. If
  // the modem never answers OK, the earlier ID is returned, or 0 if there was none.
  if (!Modem_RepeatUntilOK(self, "ATE0V0X4 \r")) return gModemHayesID;
  Modem_WriteModemCommand(self, "ATI0 \r");
  const int16_t code = Modem_HayesResult(self, 1000);
  // The ID is the first number of the reply; the result code that follows it must be swallowed
  // here, or the next command would read it as its own answer.
  Modem_WaitForQuiet(self, 250);
  gModemHayesID = code;
  return code;
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// One template instance per flag bit serves as a getter, answering 1 or 0 whatever the bit's
// position in the word.
template <uint32_t Bit>
ArgumentWord GetBit(ArgumentWord s, A, uint32_t) {
  return Flag(Ref(s), Bit) ? 1 : 0;
}
template <uint32_t Bit>
ArgumentWord SetBit(ArgumentWord s, A a, uint32_t) {
  SetFlag(Ref(s), Bit, B(a.words[0]));
  return 0;
}
template <void (*F)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  F(Ref(s));
  return 0;
}
const char* Text(ArgumentWord word) { return reinterpret_cast<const char*>(word); }
// The serial format and flow control are the port's.
ArgumentWord ToTarget(ArgumentWord s, A a, OperationNumber operation) {
  return ObjectMethod(Target(Ref(s)).Value(), operation, a);
}

// Entries hold just a function and a name, with no number of their own, and only the first code
// word is passed along at installation; keep their order when editing.
const NamedRoutine kRoutines[] = {
    {&Plain<Modem_DiscardPendingData>, "Modem_DiscardPendingData"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Modem_WaitForOK(Ref(s), W(a.words[0])) ? 1 : 0; },
     "Modem_WaitForOK"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Modem_RepeatUntilOK(Ref(s), Text(a.words[0])) ? 1 : 0; },
     "Modem_RepeatUntilOK"},
    {&GetBit<kModemOffHook>, "Modem_Hookswitch"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Modem_SetHookswitch(Ref(s), B(a.words[0]));
       return 0;
     },
     "Modem_SetHookswitch"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), kVolumeOffset); }, "Modem_Volume"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Modem_SetVolume(Ref(s), W(a.words[0]));
       return 0;
     },
     "Modem_SetVolume"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The sign is extended to 32 bits before the value becomes unsigned, so -1 travels as
       // 0xFFFFFFFF and not as 0xFFFF.
       return ArgumentWord(uint32_t(int32_t(Modem_HayesResult(Ref(s), W(a.words[0])))));
     },
     "Modem_HayesResult"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Modem_WaitForQuiet(Ref(s), W(a.words[0]));
       return 0;
     },
     "Modem_WaitForQuiet"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const char* text = Text(a.words[0]);
       // The search is sent to the modem itself, not to its target, with the length passed
       // separately and without the terminating zero.
       return ObjectMethod(s, operation_SearchWithTimeout,
                           Arguments(HostWord(text), uint32_t(std::strlen(text)), W(a.words[1])));
     },
     "Modem_WaitForLiteral"},
    // The doze and sleep holds go down as the serial ports' do, never
    // below 0.
    {&Plain<SerialServerDevice_ReleaseDoze>, "Modem_ReleaseDoze"},
    {&Plain<Modem_Disconnect>, "Modem_Disconnect"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Modem_WaitForChar(Ref(s), uint8_t(a.words[0]), W(a.words[1])) ? 1 : 0;
     },
     "Modem_WaitForChar"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ToTarget(s, a, operation_SerialDataFormat); },
     "Modem_SerialDataFormat"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ToTarget(s, a, operation_SetSerialDataFormat); },
     "Modem_SetSerialDataFormat"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ToTarget(s, a, operation_FlowControl); },
     "Modem_FlowControl"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ToTarget(s, a, operation_SetFlowControl); },
     "Modem_SetFlowControl"},
    {&GetBit<kModemPowered>, "Modem_ModemPower"},
    {&SetBit<kModemPowered>, "Modem_SetModemPower"},
    {&Plain<Modem_Abort>, "Modem_Abort"},
    {&GetBit<kModemListenToConnect>, "Modem_ListenToConnect"},
    {&SetBit<kModemListenToConnect>, "Modem_SetListenToConnect"},
    {&GetBit<kModemBlindDial>, "Modem_BlindDial"},
    {&SetBit<kModemBlindDial>, "Modem_SetBlindDial"},
    {&GetBit<kModemHasHardware>, "Modem_HasModemHardware"},
    {&SetBit<kModemHasHardware>, "Modem_SetHasModemHardware"},
    {&GetBit<kModemInUse>, "Modem_InUse"},
    {&SetBit<kModemInUse>, "Modem_SetInUse"},
    {&Plain<SerialServerDevice_ReleaseSleep>, "Modem_ReleaseSleep"},
    {&GetBit<kModemLowPower>, "Modem_LowPower"},
    {&SetBit<kModemLowPower>, "Modem_SetLowPower"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Modem_CarrierChanged(Ref(s), B(a.words[0]));
       return 0;
     },
     "Modem_CarrierChanged"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Modem_CanConnect(Ref(s), B(a.words[0])) ? 1 : 0; },
     "Modem_CanConnect"},
    {&GetBit<kModemFaxCapable>, "Modem_FaxCapable"},
    {&SetBit<kModemFaxCapable>, "Modem_SetFaxCapable"},
    {&GetBit<kModemFaxMode>, "Modem_FaxMode"},
    {&SetBit<kModemFaxMode>, "Modem_SetFaxMode"},
    {&Plain<Modem_PoweringDown>, "Modem_PoweringDown"},
    {&Plain<Modem_MainBatteryIsLow>, "Modem_MainBatteryIsLow"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Modem_WriteModemCommand(Ref(s), Text(a.words[0]));
       return 0;
     },
     "Modem_WriteModemCommand"},
    // The inherited Init, without parameters.
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return InheritedObjectMethod(kModemClass, s, operation_Init, Arguments(0u));
     },
     "Modem_Init"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ArgumentWord(uint32_t(int32_t(Modem_GetModemID(Ref(s), W(a.words[0])))));
     },
     "Modem_GetModemID"},
};

}  // namespace

void InstallModemRoutines() { InstallNamedRoutines(kRoutines, modem_code_words::kModemFirst); }
