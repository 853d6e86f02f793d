/*
 * Fills a client object's fields from the record its peripheral sends, then answers the getters
 * and limits the transfers from those fields. Attached sets the block limits that ReadPeripheral
 * and WritePeripheral test, so it has to run before them; both send their commands through the
 * global iOrvikBus. The text naming the current peripheral belongs to no client and lives in one
 * global slot. The table at the end exposes the functions to the object framework, with thin
 * adapters that unpack argument words.
 */
#include "Hardware/OrvikBus/OrvikBusClient.h"

#include <algorithm>

#include "Hardware/OrvikBus/OrvikBus.h"
#include "Hardware/OrvikBus/OrvikBusCharacters.h"
#include "Hardware/OrvikBus/OrvikBusCodeWords.h"
#include "Hardware/OrvikBus/OrvikBusExceptions.h"
#include "Hardware/OrvikBus/OrvikBusProtocol.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

namespace f = orvik_bus_client_fields;

// The nil test comes first, so Object_HasObject is asked only about a non-nil reference; a
// reference without an object counts as absent too.
bool Present(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

RAMReference Text(const std::string& bytes) {
  return NewTextOfCharacters(orvik_bus::FromOrvik8Bit(bytes));
}

// The field receives the new text before the old one is destroyed, so it does not name a destroyed
// object in between. Storing the same text again destroys nothing.
void ReplaceText(RAMReference self, uint32_t field, RAMReference text) {
  const RAMReference old = ReadReferenceField(self, field);
  WriteReferenceField(self, field, text);
  if (Present(old) && old.Value() != text.Value()) Object_Destroy(old);
}

uint32_t Limit(RAMReference self, uint32_t field) { return ReadWordField(self, field); }

// One command of the bus for the client; the count the bus reports.
uint32_t Transfer(RAMReference self, uint8_t command, Address buffer, uint32_t count) {
  orvik_bus::SendOrvikBusCmd(iOrvikBus, self, command, buffer, count);
  // This is the count passed in, so the loop in WritePeripheral advances by a full block after
  // each call that returns.
  return count;
}

}  // namespace

namespace {
TAVEL_SYSTEM_GLOBAL constinit RAMReference gOwnPeripheralText;
constinit RAMReference* gPeripheralTextSlot = nullptr;
// Returns the slot itself rather than a copy, so callers can read and assign through it; a null
// gPeripheralTextSlot selects the bus's own slot.
RAMReference& PeripheralText() { return gPeripheralTextSlot != nullptr ? *gPeripheralTextSlot : gOwnPeripheralText; }
}  // namespace

// Switches slots only: a text in the former slot is neither moved nor destroyed. Passing null goes
// back to the bus's own slot.
void SetCurrentOrvikBusPeripheralSlot(RAMReference* slot) { gPeripheralTextSlot = slot; }
RAMReference CurrentOrvikBusPeripheral() { return PeripheralText(); }

void SetCurrentOrvikBusPeripheralText(const std::u16string& text) {
  const RAMReference old = PeripheralText();
  // The slot gets the new text before the old one is destroyed, so a reader does not find a
  // destroyed text there.
  PeripheralText() = NewTextOfCharacters(text);
  if (Present(old)) Object_Destroy(old);
}

void SetCurrentOrvikBusPeripheral(const std::string& name, const std::string& type) {
  // Joined while still 8-bit, so the space is converted with the rest. "Modem" and "Serial" give
  // "Modem Serial"; an empty name still leaves the leading space.
  SetCurrentOrvikBusPeripheralText(orvik_bus::FromOrvik8Bit(name + " " + type));
}

void AddOrvikBusClientClass(ClassNumber classNumber) {
  // Without a client list the call does nothing and reports nothing.
  if (!Present(iOrvikBusClients)) return;
  const uint32_t found =
      uint32_t(ObjectMethod(iOrvikBusClients.Value(), kFindClassNumberOperation, Arguments(classNumber.Value())));
  if (found != 0) return;
  ObjectMethod(iOrvikBusClients.Value(), kAddClassNumberLastOperation, Arguments(classNumber.Value()));
}

void OrvikBusClient_Attached(RAMReference self) {
  const Address info = NewLockedBufferWithoutReferences(orvik_bus::kInfoBufferSize);
  const Address periph = NewLockedBufferWithoutReferences(4);
  // Try holds back a failure so that both work buffers are released on either path; the failure is
  // raised again at the end.
  const RAMReference failure = Try([&] {
    orvik_bus::PeripheralInfo(iOrvikBus, self, info, periph);
    orvik_bus::UpdateOrvikBusPeripheralInfo(iOrvikBus, self, info);
    // pInfoLength counts neither the two bytes before it nor the two of the checksum, hence the 4:
    // a length of 100 gives 104 bytes. The sum is 32-bit, so even 0xFFFF does not wrap, and the
    // minimum keeps the loop below inside the buffer.
    const uint32_t length = std::min<uint32_t>(orvik_bus::kInfoBufferSize, uint32_t(Board::Load16(info + 2)) + 4);
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i) bytes[i] = Board::Load8(info + i);
    const std::optional<orvik_bus::PeripheralInformation> record = orvik_bus::ParsePeripheralInformation(bytes);
    // A bad record leaves here, before any of the field writes below, so the former texts, copy
    // and limits stay as they were.
    if (!record) orvik_bus::FailWith(orvik_bus::BusFailure::kPeripheral);
    ReplaceText(self, f::kPeripheralName, Text(record->name));
    ReplaceText(self, f::kPeripheralType, Text(record->type));
    ReplaceText(self, f::kPeripheralManufacturer, Text(record->manufacturer));
    WriteWordField(self, f::kPeripheralID, record->peripheralID);
    // The client keeps its own buffer of exactly the record's length, because the work buffer is
    // released when this function ends.
    const Address copy = NewLockedBufferWithoutReferences(length);
    for (uint32_t i = 0; i < length; ++i) Board::Store8(copy + i, bytes[i]);
    const Address old = ReadPointerField(self, f::kPeripheralInfo);
    // The new copy is in the field before the old one is released; a client attached a second time
    // thus drops its earlier copy.
    WritePointerField(self, f::kPeripheralInfo, copy);
    if (!old.IsNil()) DestroyLockedBuffer(old);
    WriteByteField(self, f::kPeriphNumber, Board::Load8(periph));
    WriteByteField(self, f::kClientVersion, 0);
    // Only the real-time bit is cleared; the other bits of the byte are kept.
    WriteByteField(self, f::kClientFlags, ReadByteField(self, f::kClientFlags) & ~f::kRealtimeBit);
    // The unlimited value is even, so on its own it cannot make WritePeripheral cut an even count
    // into odd blocks.
    WriteWordField(self, f::kMaxSendBlockLength, orvik_bus::kUnlimitedBlock);
    WriteWordField(self, f::kMaxGetBlockLength, orvik_bus::kUnlimitedBlock);
    // The signed currents are stored as their bit patterns: -1 becomes 0xFFFFFFFF, and a reader
    // has to convert back.
    WriteWordField(self, f::kMaxCurrent, uint32_t(record->maxCurrent));
    WriteWordField(self, f::kTypicalCurrent, uint32_t(record->typicalCurrent));
    WriteWordField(self, f::kQuiescentCurrent, uint32_t(record->quiescentCurrent));
  });
  DestroyLockedBuffer(periph);
  DestroyLockedBuffer(info);
  if (!failure.IsNil()) Fail(failure);
}

void OrvikBusClient_Detached(RAMReference self) {
  const Address copy = ReadPointerField(self, f::kPeripheralInfo);
  // The pointer is cleared before its buffer is released, and the object goes last because its
  // fields are still needed until then.
  WritePointerField(self, f::kPeripheralInfo, Address());
  if (!copy.IsNil()) DestroyLockedBuffer(copy);
  Object_Destroy(self);
}

bool OrvikBusClient_RealtimeMode(RAMReference self) { return (ReadByteField(self, f::kClientFlags) & f::kRealtimeBit) != 0; }

void OrvikBusClient_SetRealtimeMode(RAMReference self, bool on) {
  // If this call raises an exception, the flag below is not reached and keeps its former value.
  orvik_bus::SetOrvikBusRealtimeMode(iOrvikBus, self, on);
  const uint32_t flags = ReadByteField(self, f::kClientFlags);
  // Other flag bits survive: 0x01 becomes 0x81 when turned on and 0x01 again when turned off.
  WriteByteField(self, f::kClientFlags, on ? flags | f::kRealtimeBit : flags & ~f::kRealtimeBit);
}

uint32_t OrvikBusClient_ReadPeripheral(RAMReference self, uint8_t command, Address buffer, uint32_t count) {
  // A read over the limit is refused whole, not split as a write is. A count of 0 passes both
  // tests and still sends the command, whereas a write of 0 sends nothing.
  if (count % 2 != 0 || count > Limit(self, f::kMaxGetBlockLength)) return 0;
  return Transfer(self, command, buffer, count);
}

uint32_t OrvikBusClient_WritePeripheral(RAMReference self, uint8_t command, Address buffer, uint32_t count) {
  const uint32_t limit = Limit(self, f::kMaxSendBlockLength);
  // Besides refusing the write, the test for 0 keeps the loop below from repeating forever with
  // empty blocks.
  if (count % 2 != 0 || limit == 0) return 0;
  uint32_t sent = 0;
  while (sent < count) {
    // With a limit of 8, a count of 20 goes out as 8, 8 and 4 bytes from offsets 0, 8 and 16, each
    // block under the same command byte.
    const uint32_t block = std::min(limit, count - sent);
    sent += Transfer(self, command, buffer + sent, block);
  }
  return sent;
}

void OrvikBusClient_SetMaximumBlockLength(RAMReference self, uint32_t maxSend, uint32_t maxGet) {
  // A send limit of 0 stops writes altogether; a get limit of 0 lets only reads of 0 bytes
  // through.
  WriteWordField(self, f::kMaxSendBlockLength, maxSend);
  WriteWordField(self, f::kMaxGetBlockLength, maxGet);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// For word-sized fields only, whose content is returned as it stands, whether reference, pointer
// or number; the byte fields need ReadByteField.
ArgumentWord Field(ArgumentWord s, uint32_t offset) { return ReadWordField(Ref(s), offset); }

// An entry carries its name but no code word; the install call supplies just the first word of the
// block.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       OrvikBusClient_Attached(Ref(s));
       return 0;
     },
     "OrvikBusClient_Attached"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       OrvikBusClient_Detached(Ref(s));
       return 0;
     },
     "OrvikBusClient_Detached"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, f::kPeripheralName); },
     "OrvikBusClient_PeripheralName"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "OrvikBusClient_PeripheralRequest"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, f::kPeripheralType); },
     "OrvikBusClient_PeripheralType"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, f::kPeripheralManufacturer); },
     "OrvikBusClient_PeripheralManufacturer"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, f::kMaxCurrent); }, "OrvikBusClient_MaxCurrent"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, f::kTypicalCurrent); },
     "OrvikBusClient_TypicalCurrent"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, f::kQuiescentCurrent); },
     "OrvikBusClient_QuiescentCurrent"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OrvikBusClient_RealtimeMode(Ref(s)) ? 1 : 0; },
     "OrvikBusClient_RealtimeMode"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word is the flag, so 0x100 counts as off.
       OrvikBusClient_SetRealtimeMode(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "OrvikBusClient_SetRealtimeMode"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, f::kPeripheralInfo); },
     "OrvikBusClient_OrvikBusPeripheralInfo"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadByteField(Ref(s), f::kPeriphNumber); },
     "OrvikBusClient_PeriphNumber"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadByteField(Ref(s), f::kClientVersion); },
     "OrvikBusClient_ClientVersion"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, f::kPeripheralID); },
     "OrvikBusClient_PeripheralID"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The command is cut to 8 bits, so 0x105 would arrive as 5.
       return OrvikBusClient_ReadPeripheral(Ref(s), uint8_t(a.words[0]), Address(W(a.words[1])), W(a.words[2]));
     },
     "OrvikBusClient_ReadPeripheral"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OrvikBusClient_WritePeripheral(Ref(s), uint8_t(a.words[0]), Address(W(a.words[1])), W(a.words[2]));
     },
     "OrvikBusClient_WritePeripheral"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       OrvikBusClient_SetMaximumBlockLength(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     },
     "OrvikBusClient_SetMaximumBlockLength"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "OrvikBusClient_CanHandlePeripheral"},
    // A client moves its peripheral's data with ReadPeripheral; as a stream
    // it has nothing to read.
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "OrvikBusClient_Read"},
};

}  // namespace

void InstallOrvikBusClientRoutines() {
  // The block reserved for this class runs from 41970 to 41999, so the table can grow to 30
  // entries before it reaches the keyboard's words.
  hardware_server_code_words::InstallNamedRoutines(kRoutines, orvik_bus_code_words::kOrvikBusClientFirst);
}
