/*
 * Implements the common behaviour of serial servers: the port's state flags, its input buffer and
 * the order of steps in opening and closing. State lives in the object's word fields, with the
 * yes-or-no part packed into one flags word. Opening and closing send most of their steps as
 * operations through the dispatcher, so a more specific server can replace the hardware part and
 * keep the sequence. The table at the end adapts the plain functions to the native routine
 * signature.
 */
#include "Communications/SerialServers/SerialServer.h"

#include "Communications/SerialServers/SerialServersCodeWords.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace f = serial_server_fields;
namespace op = serial_server_operations;

// True if at least one bit of the mask is set.
bool Flag(RAMReference self, uint32_t bit) { return (SerialField(self, f::kFlags) & bit) != 0; }
void SetFlag(RAMReference self, uint32_t bit, bool on) {
  const uint32_t flags = SerialField(self, f::kFlags);
  // The mask may name several bits, which are set or cleared together while the others keep their
  // value.
  SetSerialField(self, f::kFlags, on ? flags | bit : flags & ~bit);
}

void Send(RAMReference self, OperationNumber operation) { ObjectMethod(self.Value(), operation); }
void Send(RAMReference self, OperationNumber operation, uint32_t value) {
  ObjectMethod(self.Value(), operation, Arguments(value));
}

void DestroyBuffer(RAMReference self) {
  const Address buffer(SerialField(self, f::kInputBuffer));
  // The field is zeroed before the buffer goes, so it never names a destroyed one and a second
  // call finds nothing to do.
  SetSerialField(self, f::kInputBuffer, 0);
  if (buffer.Value() != 0) DestroyLockedBuffer(buffer);
}

}  // namespace

uint32_t SerialField(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
void SetSerialField(RAMReference self, uint32_t offset, uint32_t value) { WriteWordField(self, offset, value); }

// Rounds up to a power of two, at least 2: 1000 gives 1024, 4096 stays 4096. The upper limit stops
// the shift from overflowing to 0 and looping for ever; anything above 0x80000000 gets 0x80000000.
uint32_t SerialBufferSize(uint32_t asked) {
  uint32_t size = 2;
  while (size < asked && size < 0x80000000u) size <<= 1;
  return size;
}

bool SerialServer_CanSleep(RAMReference, bool) { return false; }
void SerialServer_Abort(RAMReference self) { SetFlag(self, kSerialAborted, true); }
bool SerialServer_CanReboot(RAMReference self) { return !SerialServer_InUse(self); }
void SerialServer_ClearAbort(RAMReference self) { SetFlag(self, kSerialAborted, false); }
bool SerialServer_InUse(RAMReference self) { return Flag(self, kSerialInUse); }
void SerialServer_SetInUse(RAMReference self, bool on) { SetFlag(self, kSerialInUse, on); }
// A port that is not in use counts as aborted too, so code polling this stops after a close as
// well as after Abort.
bool SerialServer_Aborted(RAMReference self) { return !SerialServer_InUse(self) || Flag(self, kSerialAborted); }
bool SerialServer_LowPower(RAMReference self) { return Flag(self, kSerialLowPower); }
void SerialServer_SetLowPower(RAMReference self, bool on) { SetFlag(self, kSerialLowPower, on); }
bool SerialServer_Dtr(RAMReference self) { return Flag(self, kSerialDtr); }
void SerialServer_SetDtr(RAMReference self, bool on) { SetFlag(self, kSerialDtr, on); }

// The aborted flag is left as it was; opening clears it. A buffer size of 0 makes the next open
// ask for the default.
void SerialServer_PoweringUp(RAMReference self) {
  SetFlag(self, kSerialInUse | kSerialLowPower | kSerialDtr, false);
  SetSerialField(self, f::kInputBufferSize, 0);
}
void SerialServer_PoweringDown(RAMReference self) {
  // Sent as an operation rather than called, so a server with a close of its own has that one run.
  if (SerialServer_InUse(self)) Send(self, op::kCloseSerialPort);
}
void SerialServer_MainBatteryIsLow(RAMReference self) { SetFlag(self, kSerialLowPower, true); }
void SerialServer_MainBatteryIsGood(RAMReference self) { SetFlag(self, kSerialLowPower, false); }

void SerialServer_OpenSerialPort(RAMReference self) {
  // Only the low byte of a yes-or-no answer counts, hence the mask.
  if (uint32_t(ObjectMethod(self.Value(), op::kInUse)) & 0xFF) Fail(iPortIsInUse);
  if (SendIfThere(iPower, power_class_operations::kLowPowerMode) & 0xFF) Fail(iNotEnoughPowerForComms);
  uint32_t asked = uint32_t(ObjectMethod(self.Value(), op::kInputBufferSize));
  if (asked == 0) asked = uint32_t(ObjectMethod(self.Value(), op::kDefaultInputBufferSize));
  // The ring arithmetic masks with size - 1: a size that is no power of two
  // would lose bytes and misreport the count, so it is rounded up here.
  const uint32_t size = SerialBufferSize(asked);
  const Address buffer = NewLockedBufferWithoutReferences(size);
  Send(self, op::kSetInputBufferSize, size);
  if (const RAMReference failure = Try([&] {
        // Recorded first, so that DestroyBuffer can find the buffer if a later step fails.
        SetSerialField(self, f::kInputBuffer, buffer.Value());
        // 0 stands for a format not yet chosen; one set before opening is kept.
        if (SerialField(self, f::kSerialDataFormat) == 0) SetSerialField(self, f::kSerialDataFormat, kSerialDefaultFormat);
        Send(self, op::kInitHardware);
        Send(self, op::kSetDtr, 1);
        // The infrared port takes no doze or sleep access. Closing tests the same condition, so
        // what is taken here and what is released there match.
        if (SerialField(self, f::kPortIndex) != kInfraredPortIndex) {
          Send(self, power_mixin_operations::kAccessDoze);
          Send(self, power_mixin_operations::kAccessSleep);
        }
        // Comes after the hardware steps, so if one of those fails the port does not count as
        // open. An abort left from earlier use is then cleared, or the fresh port would answer as
        // aborted.
        Send(self, op::kSetInUse, 1);
        Send(self, op::kClearAbort);
      });
      !failure.IsNil()) {
    // The buffer is given back before the same failure is passed on to the caller.
    DestroyBuffer(self);
    Fail(failure);
  }
}

void SerialServer_CloseSerialPort(RAMReference self) {
  if (!(uint32_t(ObjectMethod(self.Value(), op::kInUse)) & 0xFF)) return;
  // Cleared before anything is released, so Aborted answers true from here on and a repeated close
  // returns at the check above.
  Send(self, op::kSetInUse, 0);
  Send(self, op::kSetDtr, 0);
  // Forgets the size, so the next open takes the default unless another is set first.
  Send(self, op::kSetInputBufferSize, 0);
  // A failure in releasing is held back until the buffer has been destroyed, then raised again, so
  // the buffer is not lost with it.
  const RAMReference failure = Try([&] {
    Send(self, op::kReleaseHardware);
    if (SerialField(self, f::kPortIndex) != kInfraredPortIndex) {
      Send(self, power_mixin_operations::kReleaseDoze);
      Send(self, power_mixin_operations::kReleaseSleep);
    }
  });
  DestroyBuffer(self);
  if (!failure.IsNil()) Fail(failure);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Reads a boolean argument by its low byte alone: 0x100 counts as false.
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }

// The function is a template argument, so each use yields an ordinary function whose address fits
// the table. Plain answers 0, Answer turns a bool into 1 or 0, and Switch passes the first
// argument word on as a bool.
template <void (*F)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  F(Ref(s));
  return 0;
}
template <bool (*F)(RAMReference)>
ArgumentWord Answer(ArgumentWord s, A, uint32_t) {
  return F(Ref(s)) ? 1 : 0;
}
template <void (*F)(RAMReference, bool)>
ArgumentWord Switch(ArgumentWord s, A a, uint32_t) {
  F(Ref(s), B(a.words[0]));
  return 0;
}

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SerialServer_CanSleep(Ref(s), B(a.words[0])) ? 1 : 0; },
     "SerialServer_CanSleep"},
    {&Plain<SerialServer_Abort>, "SerialServer_Abort"},
    {&Answer<SerialServer_CanReboot>, "SerialServer_CanReboot"},
    {&Plain<SerialServer_ClearAbort>, "SerialServer_ClearAbort"},
    {&Answer<SerialServer_InUse>, "SerialServer_InUse"},
    {&Switch<SerialServer_SetInUse>, "SerialServer_SetInUse"},
    {&Answer<SerialServer_Aborted>, "SerialServer_Aborted"},
    {&Answer<SerialServer_LowPower>, "SerialServer_LowPower"},
    {&Switch<SerialServer_SetLowPower>, "SerialServer_SetLowPower"},
    {&Plain<SerialServer_PoweringUp>, "SerialServer_PoweringUp"},
    {&Plain<SerialServer_PoweringDown>, "SerialServer_PoweringDown"},
    {&Plain<SerialServer_MainBatteryIsLow>, "SerialServer_MainBatteryIsLow"},
    {&Plain<SerialServer_MainBatteryIsGood>, "SerialServer_MainBatteryIsGood"},
    {&Answer<SerialServer_Dtr>, "SerialServer_Dtr"},
    {&Switch<SerialServer_SetDtr>, "SerialServer_SetDtr"},
    {&Plain<SerialServer_OpenSerialPort>, "SerialServer_OpenSerialPort"},
    {&Plain<SerialServer_CloseSerialPort>, "SerialServer_CloseSerialPort"},
    // The format and the flow control are plain words at this level.
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SerialField(Ref(s), f::kSerialDataFormat); },
     "SerialServer_SerialDataFormat"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The word is stored as it comes, unchecked; storing 0 makes the next open put in the
       // default format.
       SetSerialField(Ref(s), f::kSerialDataFormat, W(a.words[0]));
       return 0;
     },
     "SerialServer_SetSerialDataFormat"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SerialField(Ref(s), f::kFlowControl); },
     "SerialServer_FlowControl"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetSerialField(Ref(s), f::kFlowControl, W(a.words[0]));
       return 0;
     },
     "SerialServer_SetFlowControl"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "SerialServer_SendBreak"},
};

}  // namespace

void InstallSerialServerRoutines() { InstallNamedRoutines(kRoutines, serial_server_code_words::kSerialServerFirst); }
