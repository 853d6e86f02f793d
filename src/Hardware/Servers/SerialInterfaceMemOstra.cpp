/*
 * Reads a serial number from a single-wire chip by timing pulses on one register bit, and stores
 * it in a server object from which other objects get copies. The bit routines sit on Wait, the
 * byte routines on the bit routines, and ReadSerialNumberChip runs the whole exchange between
 * saving and restoring the timer and clock registers. ReinitializeClass has to run before
 * HardwareID has bytes to give.
 */
#include "Hardware/Servers/SerialInterfaceMemOstra.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSerialInterfaceMemoryServer;

namespace {

// The system controller's registers of the read, by byte offset.
constexpr uint32_t kInterrupt5 = 272;
constexpr uint32_t kTimerControl = 336;
constexpr uint32_t kPerTimer = 340;
constexpr uint32_t kIoControl = 384;
constexpr uint32_t kMasterClock = 448;

constexpr uint32_t kTimerCounting = 0x10;
constexpr uint32_t kTimerExpired = 0x20000000;
constexpr uint32_t kWireLow = 0x100000;
constexpr uint32_t kWireLevel = 0x10;
constexpr uint32_t kTimerClock = 0x8000;
constexpr uint8_t kReadRomCommand = 0x33;
// The wait for one timer step: its count, with room, in polls.
constexpr uint32_t kPollsPerStep = 0x10000;

uint32_t Read(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void Write(uint32_t offset, uint32_t value) { Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value); }

// The flag is cleared after the timer stops and before it starts again, so an expiry left from the
// previous step cannot end this one early. The poll limit lets the boot go on if the flag never
// comes, at the cost of a step of uncertain length.
void Wait(uint32_t ticks) {
  Write(kTimerControl, Read(kTimerControl) & ~kTimerCounting);
  Write(kPerTimer, ticks);
  Write(kInterrupt5, kTimerExpired);
  Write(kTimerControl, Read(kTimerControl) | kTimerCounting);
  for (uint32_t n = 0; n < kPollsPerStep && (Read(kInterrupt5) & kTimerExpired) == 0; ++n) {
  }
}

void PullLow() { Write(kIoControl, Read(kIoControl) | kWireLow); }
void Release() { Write(kIoControl, Read(kIoControl) & ~kWireLow); }
bool WireHigh() { return (Read(kIoControl) & kWireLevel) != 0; }

// The length of the low pulse carries the bit: 9 ticks low and 103 high for a one, 103 low and 22
// high for a zero.
void WriteBit(bool one) {
  PullLow();
  Wait(one ? 9 : 103);
  Release();
  Wait(one ? 103 : 22);
}

// A short low pulse opens the slot, then the chip either holds the wire low for a zero or lets it
// rise for a one. The level is sampled about 15 ticks after the slot began; the last wait lets the
// slot finish before the next one.
bool ReadBit() {
  PullLow();
  Wait(2);
  Release();
  Wait(13);
  const bool one = WireHigh();
  Wait(137);
  return one;
}

}  // namespace

bool ResetDallas2401() {
  PullLow();
  Wait(609);
  Release();
  bool present = false;
  // Samples fall about 34, 68 and 102 ticks after the release, stopping at the first low level.
  for (uint32_t tries = 0; tries < 3 && !present; ++tries) {
    Wait(34);
    present = !WireHigh();
  }
  if (!present) return false;
  Wait(551);
  return WireHigh();
}

// Bits go out least significant first, so 0x33 is sent as 1, 1, 0, 0, 1, 1, 0, 0.
void WriteCommandDallas2401(uint32_t bitCount, const uint8_t* bytes) {
  for (uint32_t i = 0; i < bitCount; ++i) WriteBit(((bytes[i / 8] >> (i % 8)) & 1) != 0);
}

void ReadDataDallas2401(uint32_t bitCount, uint8_t* bytes) {
  for (uint32_t i = 0; i < bitCount; ++i) {
    // Each byte is cleared on its first bit, so the caller's buffer needs no preparation; bit 10
    // lands in byte 1 as bit 2.
    if (i % 8 == 0) bytes[i / 8] = 0;
    if (ReadBit()) bytes[i / 8] = uint8_t(bytes[i / 8] | (1u << (i % 8)));
  }
}

SerialNumberRead ReadSerialNumberChip() {
  SerialNumberRead read;
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskInterrupts();
  const uint32_t perTimer = Read(kPerTimer) & 0xFFFF;
  const uint32_t masterClock = Read(kMasterClock);
  const uint32_t timerControl = Read(kTimerControl);
  // The clock bit has to be on before the first Wait, which counts on the timer.
  Write(kMasterClock, masterClock | kTimerClock);
  read.present = ResetDallas2401();
  const uint8_t command = kReadRomCommand;
  WriteCommandDallas2401(8, &command);
  uint8_t family = 0;
  // The family byte comes first on the wire and must be read, though unused, to reach the number.
  ReadDataDallas2401(8, &family);
  ReadDataDallas2401(8 * kSerialNumberBytes, read.bytes.data());
  // The expiry left by the last step is cleared before the old settings return, and timerControl
  // goes last so that the timer resumes only with its period and clock back in place.
  Write(kInterrupt5, kTimerExpired);
  Write(kPerTimer, perTimer);
  Write(kMasterClock, masterClock);
  Write(kTimerControl, timerControl);
  RestoreMode(mode);
  return read;
}

void SerialInterfaceMemServer_ReinitializeClass() {
  const SerialNumberRead read = ReadSerialNumberChip();
  if (!Object_HasObject(iSerialInterfaceMemoryServer.Value())) {
    iSerialInterfaceMemoryServer = Object_NewTransient(kSerialInterfaceMemServerClass, 0);
    RegisterLocatorCompactionException(&iSerialInterfaceMemoryServer);
  }
  // A system whose class cannot make its object (a damaged image) boots on
  // without the server: HardwareID then copies no bytes.
  if (!Object_HasObject(iSerialInterfaceMemoryServer.Value())) return;
  Object_SetExtraSize(iSerialInterfaceMemoryServer, kSerialNumberBytes);
  const Address extra = Object_BeginModifyExtra(iSerialInterfaceMemoryServer);
  for (uint32_t i = 0; i < kSerialNumberBytes; ++i) Board::Store8(extra + i, read.bytes[i]);
  Object_EndModifyExtra(iSerialInterfaceMemoryServer);
}

bool SerialInterfaceMemServer_HardwareID(RAMReference target) {
  if (!Object_HasObject(target.Value())) return false;
  const RAMReference server = iSerialInterfaceMemoryServer;
  const uint32_t size = Object_HasObject(server.Value()) ? Object_ExtraSize(server) : 0;
  // Without a server the size is 0: the target loses its extra data and the answer is still true.
  Object_SetExtraSize(target, size);
  uint8_t bytes[kSerialNumberBytes] = {};
  const uint32_t n = size < kSerialNumberBytes ? size : kSerialNumberBytes;
  if (n != 0) {
    // The bytes pass through a local buffer, so the server's peeked address is no longer needed
    // once the target is opened for modification.
    const Address from = Object_PeekExtra(server);
    for (uint32_t i = 0; i < n; ++i) bytes[i] = Board::Load8(from + i);
  }
  const Address to = Object_BeginModifyExtra(target);
  for (uint32_t i = 0; i < size; ++i) Board::Store8(to + i, i < n ? bytes[i] : 0);
  Object_EndModifyExtra(target);
  return true;
}

namespace {

using namespace native_routine_table;
using namespace hardware_server_code_words;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       SerialInterfaceMemServer_ReinitializeClass();
       return 0;
     },
     "SerialInterfaceMemServer_ReinitializeClass"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return SerialInterfaceMemServer_HardwareID(Ref(a.words[0])) ? 1 : 0;
     },
     "SerialInterfaceMemServer_HardwareID"},
};

}  // namespace

void InstallSerialInterfaceMemServerRoutines() { InstallNamedRoutines(kRoutines, kSerialInterfaceMemServerFirst); }
