// The board's flash bank: 8 MB at physical 0x1F800000, reached through the
// register accessor layer (DeviceRegisters.h) at its uncached address
// 0xBF800000 and its cached one 0x9F800000.
//
// The bank is one or more chips side by side across a 32-bit or 16-bit
// bus. A bus unit (a word or a halfword) spans every chip; each chip sees
// its own lane of the unit. Commands are written to every chip at once (the
// command byte in each chip's low byte), so the chips move in lockstep and
// one state machine per command set serves the whole bank:
//   - the page-buffer chips' command set (read array, identifier, status,
//     extended status, block erase, word and two-byte program, page-buffer
//     load and write), with the page buffer and two-byte write present or
//     not as the chip type says;
//   - the data-polling chips' command set (unlock cycles, autoselect, word
//     program and sector erase with the small boot sectors at the top or
//     the bottom, data polling on bit 7).
// Programming can only clear bits; erasing sets a whole block to 0xFF.
// An operation keeps the bank busy for a few status reads, or until the
// board's clock has passed the operation's time (a program about 30 us, an
// erase half a second), as real chips are busy for a while; a test can
// make the bank never finish, or drop the next programming operations
// while reporting them done.
//
// Accesses narrower than the bus read their lanes of the unit; narrower
// stores reach no chip and are dropped. A 32-bit access on a 16-bit bus is
// two bus cycles, the higher halfword at the lower address.
//
// The bytes are non-volatile: a power-on resets the state machines
// (ResetFlashChips) and keeps the contents.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/Address.h"

namespace Board {

inline constexpr Address kFlashUncachedBase{0xBF800000};
inline constexpr Address kFlashCachedBase{0x9F800000};
inline constexpr uint32_t kFlashSize = 0x800000;

enum class FlashFamily { kPageBuffer, kDataPolling };

// A chip type as the bank answers for it. The identification codes are bus
// units as read (all chips' lanes together).
struct FlashBankType {
  FlashFamily family;
  uint32_t busBytes;     // 4 or 2
  uint32_t chips;        // side by side across the bus
  uint32_t makerUnit;    // read at unit 0 in identifier mode
  uint32_t deviceUnit;   // read at unit deviceIndex in identifier mode
  uint32_t deviceIndex;  // 1 for the page-buffer family, 2 for data polling
  uint32_t blockSize;    // bytes of the bank erased as one block
  bool pageBuffer;       // the page-buffer load and write commands
  bool twoByteWrite;     // the two-byte program command
  uint32_t blockStatusUnit;   // extended status: the block status register
  uint32_t globalStatusUnit;  // and the global one, in bus units from the block
  bool smallSectorsAtTop;     // data polling: where the boot sectors lie
};

// The types of the bank the boot monitor's programmer supports, by their
// identification rows.
FlashBankType PageBufferBankType(uint32_t makerWord, uint32_t deviceWord);
FlashBankType DataPollingBankType(uint32_t deviceWord);

// Whether an access of that many bytes at the address reaches the bank.
bool DecodesFlash(Address address);
uint32_t LoadFlash(Address address, uint32_t bytes);
void StoreFlash(Address address, uint32_t bytes, uint32_t value);

// The bank fitted on the board (a new type keeps the contents).
void SetFlashBankType(const FlashBankType& type);
const FlashBankType& CurrentFlashBankType();

// The contents, as the array reads them (offset 0 is 0xBF800000).
std::vector<uint8_t> FlashContents();
void SetFlashContents(const std::vector<uint8_t>& bytes);
// Every byte 0xFF.
void EraseFlashContents();

// Told of every change the chips make to the array as it is made: the
// bytes an erase (a whole block or sector) or one programming operation (a
// unit, two units or a page buffer) changed, with the bank's bytes to read
// them from. Whoever keeps the bank non-volatile writes them through here.
// Setting the contents or erasing them from outside tells nothing. Nil
// stops it.
using FlashChangeWatcher = void (*)(uint32_t offset, uint32_t bytes, const uint8_t* bank);
void WatchFlashChanges(FlashChangeWatcher watcher);

// Test faults: the next `count` programming operations (a word, two bytes
// or a page buffer) report success and store nothing; `busy` makes every
// operation from now on stay busy for ever.
void DropNextFlashPrograms(uint32_t count);
void KeepFlashBusy(bool busy);
// The number of block or sector erases the bank has made.
uint32_t FlashErasesMade();

// At power-on: the chips in read-array mode, the test faults off.
void ResetFlashChips();

}  // namespace Board
