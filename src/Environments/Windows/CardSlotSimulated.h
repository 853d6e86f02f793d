// CardSlotSimulated (class 1117, subclass of CardSlot): the simulator's two
// PC-card slots, and the simulated cards in them. A card is the start of
// its slot's window in the address space (SimulatedCardSize bytes, zeroed
// once per run), kept in a card file on the host disk; the slot operations
// answer as a card with nothing to time, power or reset. Once the cards are
// set up, the card-slot code's CardDetectHardwareLevel and CardBaseInSlot
// answer from this state (Hardware/Basics/CardSlotStandIn's hook).
//
// Slot 1 names card 1; every other slot number given to the card commands
// names card 2 (the slot routines answer no card for them).
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/ObjectFramework/References.h"

// 1 MB and 40 bytes; the first 176 are the storage-card header, which
// clearing makes the card blank.
inline constexpr uint32_t kSimulatedCardSize = 1048616;
inline constexpr uint32_t kCardHeaderSize = 176;
// What ResetCard and SlotBatteryState answer: the card is ready, its
// battery good (both battery-state bits set).
inline constexpr uint32_t kGoodCardBattery = 3;

extern RAMReference iCardSlot1;
extern RAMReference iCardSlot2;

// The slot routines of the card-slot code, from the simulated state:
// whether a card is in slot 1 or 2 (false for any other number), and the
// start of its memory (0 until allocated; any other number reports
// "this code should never be reached" and answers 0).
bool SimulatedCardDetect(uint32_t slot);
Address SimulatedCardBase(uint32_t slot);

// Commits nothing new: the card is the window's start, which must hold the
// card and the 255 bytes to spare of an aligned block; false when it
// cannot (the memory stays unallocated). Zeroes the card once.
bool AllocateSimulatedCardMemory(Address& memory, const Board::Window& window);
// Called by finish booting: the memory of both cards (a fatal error box
// "Not enough memory for PC Card simulation" ends the program when it
// cannot be had), the slot objects (transient CardSlotSimulated objects
// when the boot has none) with both memory words set to the card's start,
// and the slot routines' answers.
void SetUpSimulatedCards();

struct SimulatedSlotInfo {
  Address memory;
  RAMReference slotObject;
  bool inserted = false;
  std::string file;
};
SimulatedSlotInfo GetSimulatedSlotInfo(uint32_t slot);
bool SimulatedCardInserted(uint32_t slot);

// The card commands of the host's menus.
void InsertCardFromFile(uint32_t slot, const char* path);
void CreateCardFile(uint32_t slot, const char* path);
// Only while the device is off ("!gPowerIsOn" is reported otherwise).
void EjectSimulatedCard(uint32_t slot);
// Writes every inserted card to its file (power-off and quit).
void SaveInsertedCards();
// The name the power-off sequence calls it by.
inline void SaveSimulatedCards() { SaveInsertedCards(); }

// Whole-file read of at most size bytes (a shorter file fills the front
// only) and write of exactly size bytes. A write goes to a temporary name
// beside the file and replaces it only when complete, so a failed save
// keeps the old card. False when the file cannot be opened or written.
bool LoadCardFile(const std::string& path, Address memory, uint32_t size);
bool SaveCardFile(const std::string& path, Address memory, uint32_t size);

// Every card removed and forgotten, the memory kept (tests; a new run).
void ForgetSimulatedCards();

void EnterCardSlotSimulatedRoutines();
