/*
 * Keeps two host-side card records and links each to its address-space window and its system slot
 * object. Setup finds the memory, fills in the slot objects and then installs the detect and base
 * callbacks, which read those same records. The menu commands change a record and its memory
 * together, going through the whole-file load and save helpers at the end of the path. Memory has
 * to be set up before a command can move card bytes; until then the commands change only the flag
 * and file name.
 */
#include "Environments/Windows/CardSlotSimulated.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/SimulatorStrings.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/HostNumbers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardSlot1;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardSlot2;

namespace {

// One simulated card: its memory lasts the run, its inserted flag and file
// outlast power cycles (they are the host's).
struct SimulatedCard {
  Address memory;
  bool inserted = false;
  std::string file;
};

// Built on first use and never resized, so references handed out by CardOf stay valid for the
// whole run.
std::array<SimulatedCard, 2>& Cards() {
  static std::array<SimulatedCard, 2> cards;
  return cards;
}

// Any number but 1 falls to the second card, so a caller that must refuse other numbers tests
// SlotOfCard first: slot 3 would reach card 2 here, yet SimulatedCardDetect(3) answers false.
SimulatedCard& CardOf(uint32_t slot) { return Cards()[slot == 1 ? 0 : 1]; }

RAMReference& SlotObjectOf(uint32_t slot) { return slot == 1 ? iCardSlot1 : iCardSlot2; }

const Board::Window& WindowOf(uint32_t slot) { return slot == 1 ? Board::kCardSlot1 : Board::kCardSlot2; }

// Wipes only the first 176 bytes; the card's remaining bytes stay in memory. Does nothing before
// the memory is allocated.
void ClearCardHeader(const SimulatedCard& card) {
  if (card.memory.IsNil()) return;
  std::memset(Board::HostPointer(card.memory), 0, kCardHeaderSize);
}

// CardInsertion to the slot's object, which the card-slot code records
// until the slot driver reads cards.
void AnnounceInsertion(uint32_t slot) {
  // With the power off no insertion is recorded here; the card's inserted flag still tells
  // detection about it.
  if (SimulatorPowerOn()) RecordCardInsertion(slot == 1 ? 1 : 2);
}

bool SlotOfCard(uint32_t slot) { return slot == 1 || slot == 2; }

const CardSlotHardware kSimulatedSlots{&SimulatedCardDetect, &SimulatedCardBase};

RAMReference NewSlotObject(uint32_t slot) {
  RAMReference object = Object_NewTransient(kCardSlotSimulatedClass, 0);
  WriteWordField(object, CardSlotFields::slotNumberOffset, slot);
  return object;
}

}  // namespace

bool SimulatedCardDetect(uint32_t slot) { return SlotOfCard(slot) && CardOf(slot).inserted; }

Address SimulatedCardBase(uint32_t slot) {
  if (!SlotOfCard(slot)) {
    if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "this code should never be reached");
    return kNilAddress;
  }
  return CardOf(slot).memory;
}

// A memory address that is already set is kept with its contents, so calling this again does not
// wipe a card.
bool AllocateSimulatedCardMemory(Address& memory, const Board::Window& window) {
  if (!memory.IsNil()) return true;
  // The block of an aligned card: the card and 255 bytes to spare, its
  // start rounded up to 256 (the window's start is aligned already).
  constexpr uint32_t kBlockSize = kSimulatedCardSize + 255;
  // A base ending in 0x01 rounds up by 255 bytes to the next multiple of 256, which uses up all
  // the spare bytes and still leaves the card inside the checked range. An aligned base stays as
  // it is.
  const Address start((window.base.Value() + 255) & ~uint32_t(255));
  if (!Board::AddressSpace::IsCommittedRange(window.base, kBlockSize)) return false;
  std::memset(Board::HostPointer(start), 0, kSimulatedCardSize);
  memory = start;
  return true;
}

void SetUpSimulatedCards() {
  for (uint32_t slot = 1; slot <= 2; ++slot) {
    SimulatedCard& card = CardOf(slot);
    if (!AllocateSimulatedCardMemory(card.memory, WindowOf(slot))) {
      // Returning here leaves the slot callbacks uninstalled, since they are set only after both
      // cards have memory.
      ShowFatalExitBox(kNoCardMemoryString);
      return;
    }
    RAMReference& object = SlotObjectOf(slot);
    // A reference may be set while its object no longer exists, so both are tested before the
    // object is reused.
    if (object.IsNil() || !Object_HasObject(object.Value())) object = NewSlotObject(slot);
    // Written for reused objects too, so that both address words match the card's current memory.
    WriteWordField(object, CardSlotFields::commonAddressOffset, card.memory.Value());
    WriteWordField(object, CardSlotFields::attributeAddressOffset, card.memory.Value());
  }
  UseCardSlotHardware(&kSimulatedSlots);
}

// The file name is copied, so later card commands do not change a result already handed out.
SimulatedSlotInfo GetSimulatedSlotInfo(uint32_t slot) {
  const SimulatedCard& card = CardOf(slot);
  return {card.memory, SlotObjectOf(slot), card.inserted, card.file};
}

bool SimulatedCardInserted(uint32_t slot) { return CardOf(slot).inserted; }

void InsertCardFromFile(uint32_t slot, const char* path) {
  SimulatedCard& card = CardOf(slot);
  // Clearing first means that a file that cannot be read leaves a blank header, not the header of
  // the card that was there before.
  ClearCardHeader(card);
  // A null path inserts the blanked card and leaves the remembered file name unchanged.
  if (path != nullptr) {
    if (!card.memory.IsNil()) LoadCardFile(path, card.memory, kSimulatedCardSize);
    card.file = path;
  }
  card.inserted = true;
  AnnounceInsertion(slot);
}

void CreateCardFile(uint32_t slot, const char* path) {
  SimulatedCard& card = CardOf(slot);
  card.file = path != nullptr ? path : "";
  card.inserted = true;
  ClearCardHeader(card);
  AnnounceInsertion(slot);
  // Writes the full card size, blank header included, so the file exists before any later save. An
  // empty name makes the save return at once.
  if (!card.memory.IsNil()) SaveCardFile(card.file, card.memory, kSimulatedCardSize);
}

void EjectSimulatedCard(uint32_t slot) {
  if constexpr (kSimulatorBuild)
    if (SimulatorPowerOn()) ReportFailedCheck(__FILE__, __LINE__, "!gPowerIsOn");
  SimulatedCard& card = CardOf(slot);
  // The save must come before the header is cleared, or the file would receive a blank header. The
  // file name is kept after the eject.
  if (!card.memory.IsNil() && !card.file.empty()) SaveCardFile(card.file, card.memory, kSimulatedCardSize);
  ClearCardHeader(card);
  card.inserted = false;
}

void SaveInsertedCards() {
  for (SimulatedCard& card : Cards())
    if (card.inserted && !card.memory.IsNil() && !card.file.empty())
      SaveCardFile(card.file, card.memory, kSimulatedCardSize);
}

bool LoadCardFile(const std::string& path, Address memory, uint32_t size) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  // Reading goes through a buffer, so a read error leaves the card memory untouched. An empty file
  // counts as success and writes no bytes.
  std::vector<uint8_t> bytes(size);
  const size_t read = std::fread(bytes.data(), 1, size, file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return false;
  Board::WriteBytes(memory, bytes.data(), uint32_t(read));
  return true;
}

bool SaveCardFile(const std::string& path, Address memory, uint32_t size) {
  if (path.empty()) return false;
  std::string bytes(size, '\0');
  Board::ReadBytes(memory, bytes.data(), size);
  return static_cast<bool>(Host::WriteWholeFile(Host::TypedPath(path), bytes));
}

// Card addresses stay set, so a later setup reuses the memory without zeroing it. Removing the
// callbacks detaches the card-slot code from these records.
void ForgetSimulatedCards() {
  for (SimulatedCard& card : Cards()) {
    card.inserted = false;
    card.file.clear();
  }
  UseCardSlotHardware(nullptr);
}

namespace {

using namespace native_routine_table;

// Both routines ignore their arguments and answer constants, whatever card is inserted.
const Routine kRoutines[] = {
    {HostRoutineCode(kCardSlotSimulatedResetCardRoutine),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {HostRoutineCode(kCardSlotSimulatedSlotBatteryStateRoutine),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return kGoodCardBattery; }},
};

// The names the system image binds the slot operations by: all but two do
// nothing.
const RoutineName kRoutineNames[] = {
    {"CardSlotSimulated_WaitSignalEnabled", DispatcherCode::kDoNothing},
    {"CardSlotSimulated_SetWaitSignalEnabled", DispatcherCode::kDoNothing},
    {"CardSlotSimulated_ResetCard", HostRoutineCode(kCardSlotSimulatedResetCardRoutine)},
    {"CardSlotSimulated_SlotBatteryState", HostRoutineCode(kCardSlotSimulatedSlotBatteryStateRoutine)},
    {"CardSlotSimulated_CommonSpeed", DispatcherCode::kDoNothing},
    {"CardSlotSimulated_SetCommonSpeed", DispatcherCode::kDoNothing},
    {"CardSlotSimulated_AttributeIOSpeed", DispatcherCode::kDoNothing},
    {"CardSlotSimulated_SetAttributeIOSpeed", DispatcherCode::kDoNothing},
    {"CardSlotSimulated_CardLoByteMode", DispatcherCode::kDoNothing},
    {"CardSlotSimulated_SetCardLoByteMode", DispatcherCode::kDoNothing},
    {"CardSlotSimulated_CardHiByteMode", DispatcherCode::kDoNothing},
    {"CardSlotSimulated_SetCardHiByteMode", DispatcherCode::kDoNothing},
    {"CardSlotSimulated_PowerOnSetupSlot", DispatcherCode::kDoNothing},
};

}  // namespace

// The first table ties routine codes to host functions; the second ties names to codes, including
// those two.
void EnterCardSlotSimulatedRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
