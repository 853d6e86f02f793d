// The soft modem's one memory block and the current context. The client
// gives the block (any buffer of kBlockSize bytes); every field in it is
// read and written here, in the device's byte order, through its offset.
// Each entry point called from outside makes the stored block current for
// its duration and puts the previous one back, so entries nest (a line
// handler run from an interrupt in the middle of a command).
#pragma once

#include <cstdint>

#include "softmodem/src/Main/Context/SoftModemBlockLayout.h"

// The stored block (SoftModemSetMemoryPtr, SoftModemGetMemoryPtr).
void SetStoredSoftModemBlock(uint8_t* block);
uint8_t* StoredSoftModemBlock();
// The block every soft-modem function works on.
uint8_t* CurrentSoftModemBlock();

// Makes the stored block current until it goes out of scope.
class SoftModemEntry {
 public:
  SoftModemEntry();
  ~SoftModemEntry();
  SoftModemEntry(const SoftModemEntry&) = delete;
  SoftModemEntry& operator=(const SoftModemEntry&) = delete;

 private:
  uint8_t* saved_;
};

// Big-endian fields of the current block.
namespace softmodem_block {
uint32_t Word(uint32_t offset);
void SetWord(uint32_t offset, uint32_t value);
inline int32_t SignedWord(uint32_t offset) { return int32_t(Word(offset)); }
uint16_t Half(uint32_t offset);
void SetHalf(uint32_t offset, uint16_t value);
uint8_t Byte(uint32_t offset);
void SetByte(uint32_t offset, uint8_t value);
uint8_t* Bytes(uint32_t offset);
// Arrays of 16-bit samples: the kernels work on host-order copies.
void LoadShorts(uint32_t offset, uint32_t n, int16_t* out);
void StoreShorts(uint32_t offset, uint32_t n, const int16_t* in);
}  // namespace softmodem_block

// Big-endian words of records handed across the soft modem's interface.
namespace softmodem_record {
uint32_t Word(const uint8_t* record, uint32_t index);
void SetWord(uint8_t* record, uint32_t index, uint32_t value);
}  // namespace softmodem_record
