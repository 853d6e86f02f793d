/*
 * Encodes heap block contents as prefix-coded tokens in a bit stream, decodes them again, and
 * seals a finished stream with a checksum. WriteDataBlock feeds bytes to the encoder and, if the
 * result is too long, rolls back and writes them raw; ReadCompressBlock turns tokens back into
 * bytes until the destination is full. Both go through WriteBits and ReadBits, which share
 * position_, begin_ and end_ and, over a ring, change blocks when the position reaches end_. The
 * decoding tables are built at compile time from the same code tables the encoder uses, so the two
 * sides cannot drift apart. Writer and reader must agree on a block's length, because the stream
 * holds no end mark.
 */
#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"

#include <algorithm>
#include <array>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

// The first bit in the stream is bit 0 of value, since WriteBits sends the least significant bit
// first. Byte 0x00 with {4, 0x7} therefore goes out as 1, 1, 1, 0.
struct Code {
  uint8_t length;
  uint16_t value;
};

// The codes of the byte values 0x00 to 0xFF.
constexpr Code kCodedByte[256] = {
    {4, 0x7}, {5, 0xB}, {5, 0x3}, {5, 0x19}, {6, 0x13}, {9, 0x9F}, {9, 0x1CD}, {9, 0x17B},
    {8, 0x33}, {9, 0x25}, {9, 0x78}, {10, 0x1FF}, {7, 0x10}, {8, 0x35}, {9, 0xA5}, {9, 0x1B3},
    {7, 0xC}, {9, 0x1E8}, {10, 0x291}, {7, 0x5B}, {8, 0x95}, {10, 0x12C}, {10, 0x2BC}, {10, 0x35D},
    {10, 0x17F}, {9, 0x74}, {11, 0x3FF}, {10, 0x31}, {8, 0xCC}, {9, 0x1EC}, {8, 0x45}, {10, 0x1DF},
    {7, 0x21}, {10, 0x31F}, {10, 0x1BF}, {10, 0x1F}, {7, 0x51}, {10, 0x3A5}, {10, 0x155}, {10, 0x248},
    {10, 0xBC}, {10, 0x3BC}, {10, 0x38}, {9, 0x138}, {8, 0xD}, {9, 0x71}, {10, 0x23B}, {10, 0x3B},
    {8, 0x1C}, {9, 0x1BB}, {9, 0x19F}, {9, 0x14D}, {7, 0x44}, {9, 0x60}, {9, 0x115}, {10, 0xBF},
    {9, 0xE8}, {9, 0x80}, {10, 0x34}, {10, 0x1E0}, {7, 0x20}, {10, 0x231}, {9, 0xE0}, {9, 0x1B0},
    {8, 0xDC}, {10, 0x19D}, {10, 0x255}, {10, 0x2C5}, {7, 0x8}, {10, 0x3DD}, {11, 0x25F}, {9, 0x148},
    {10, 0x2D8}, {10, 0x39C}, {11, 0x65F}, {11, 0xCD}, {8, 0x6C}, {9, 0xDD}, {10, 0x29B}, {11, 0xBB},
    {8, 0x18}, {10, 0x37F}, {10, 0x21F}, {10, 0x385}, {8, 0x6D}, {10, 0x13B}, {11, 0x39B}, {10, 0x25D},
    {9, 0x94}, {10, 0x3D8}, {11, 0x7FF}, {9, 0x130}, {8, 0xF1}, {10, 0xC5}, {10, 0x3BF}, {10, 0x238},
    {7, 0x65}, {8, 0xFC}, {10, 0x35F}, {9, 0x5}, {7, 0x61}, {8, 0x8D}, {10, 0x273}, {9, 0xEC},
    {10, 0x9D}, {8, 0xD0}, {11, 0x173}, {9, 0x178}, {8, 0xD5}, {8, 0x3C}, {9, 0x85}, {8, 0x7C},
    {8, 0x40}, {11, 0x314}, {9, 0xDF}, {8, 0x11}, {8, 0xF3}, {10, 0x391}, {10, 0x191}, {10, 0x398},
    {10, 0x5D}, {9, 0x168}, {11, 0x79D}, {10, 0x185}, {8, 0x58}, {11, 0x79B}, {11, 0x27B}, {10, 0x1DD},
    {6, 0x1}, {10, 0x3E0}, {10, 0x24D}, {10, 0xB0}, {8, 0xB8}, {10, 0x334}, {10, 0x2B0}, {10, 0x1AC},
    {10, 0x2CD}, {10, 0x55}, {10, 0x68}, {11, 0x2FB}, {8, 0x3F}, {10, 0x268}, {10, 0x128}, {11, 0x65C},
    {10, 0x2B5}, {11, 0x49B}, {11, 0x5F}, {10, 0x9C}, {8, 0xC8}, {11, 0x5BC}, {10, 0x328}, {10, 0x48},
    {10, 0x134}, {10, 0x98}, {11, 0x7ED}, {11, 0x6BF}, {8, 0xC0}, {11, 0x67B}, {11, 0x725}, {11, 0x6B3},
    {9, 0x1C5}, {11, 0x55F}, {10, 0xD8}, {10, 0xB3}, {8, 0xB4}, {10, 0x354}, {10, 0x22C}, {10, 0x380},
    {10, 0x29C}, {10, 0x154}, {10, 0x174}, {10, 0x4D}, {8, 0x84}, {10, 0x1A5}, {10, 0x73}, {10, 0x28},
    {10, 0x19B}, {10, 0x1B5}, {10, 0x394}, {10, 0x3AC}, {8, 0x0}, {10, 0x194}, {11, 0x4BB}, {11, 0x1BC},
    {10, 0x214}, {10, 0x5C}, {11, 0x714}, {11, 0x9B}, {8, 0xA8}, {11, 0x4CD}, {10, 0x2AC}, {10, 0xAC},
    {9, 0x54}, {11, 0x3DF}, {10, 0x373}, {11, 0x573}, {8, 0xF4}, {11, 0x305}, {10, 0x180}, {11, 0x774},
    {9, 0xED}, {11, 0x705}, {11, 0x6BB}, {10, 0x29D}, {8, 0x50}, {10, 0x171}, {10, 0x2C}, {10, 0x198},
    {9, 0x14C}, {10, 0x33B}, {10, 0xFB}, {10, 0x114}, {8, 0x75}, {10, 0x298}, {11, 0x25C}, {12, 0xA30},
    {11, 0x374}, {11, 0x2B3}, {11, 0x7DF}, {11, 0xB5}, {9, 0x7F}, {9, 0x11B}, {10, 0x125}, {10, 0x228},
    {9, 0x15C}, {10, 0x32C}, {11, 0x6FB}, {10, 0x15D}, {8, 0xF5}, {11, 0x45F}, {11, 0x51F}, {10, 0x3B5},
    {10, 0x105}, {11, 0x3ED}, {9, 0x15}, {11, 0x630}, {8, 0x4}, {10, 0x91}, {11, 0x2BF}, {11, 0x234},
    {10, 0x1ED}, {11, 0x47B}, {8, 0xB1}, {7, 0x70}, {8, 0xF8}, {11, 0x59C}, {11, 0x634}, {10, 0x30},
    {9, 0x160}, {11, 0x4B5}, {11, 0x39D}, {11, 0x11F}, {9, 0xFF}, {10, 0x371}, {11, 0x2BB}, {6, 0x3D},
};
// The codes of the repeat counts 2 to 17.
constexpr Code kCodedCount[16] = {
    {5, 0xF}, {5, 0x9}, {6, 0x24}, {7, 0x2D}, {9, 0x1B}, {8, 0x1D}, {8, 0xD4}, {9, 0x1FB}, {10, 0x14}, {10, 0x355}, {9, 0x131}, {11, 0x7B}, {11, 0x19C}, {11, 0x15F}, {11, 0x1D8}, {11, 0x5D8},
};
constexpr Code kSameAs4Before{2, 0x2};
constexpr Code kShortRepeatCountFlag{9, 0x4C};
constexpr Code kUncompressedBlock{11, 0x325};
// This code and the large flag below share their first 12 bits and differ only in bit 12, so both
// need all 13 bits to be told apart.
constexpr Code kMediumRepeatCountFlag{13, 0x230};
constexpr Code kLargeRepeatCountFlag{13, 0x1230};
constexpr uint32_t kLongestCode = 13;
// One more than the longest code: the bit-by-bit reader has taken a 14th bit by the time it gives
// up. The table lookup skips the same number, so an unknown token leaves the stream at the same
// place whichever way it was read.
constexpr uint32_t kUnknownAfterBits = 14;


// Every code with what it decodes to, sorted by length and then value, so
// that a restore finds a token with a binary search per code length
// instead of comparing against all the codes for every bit it reads.
struct DecodedCode {
  uint8_t length;
  uint16_t value;
  ReadCompressedTokenType type;
  // The byte value for a data byte, the count itself (2 to 17) for a coded count, and 0 for the
  // flags.
  uint16_t decoded;
};
// 256 byte values, 16 repeat counts and 4 flags. The two-bit same-as-four-back code is left out,
// as both ways of reading a token deal with it separately.
constexpr size_t kCodeCount = 256 + 16 + 4;

constexpr std::array<DecodedCode, kCodeCount> SortedCodes() {
  std::array<DecodedCode, kCodeCount> codes{};
  size_t n = 0;
  for (uint32_t b = 0; b < 256; ++b)
    codes[n++] = {kCodedByte[b].length, kCodedByte[b].value, ReadCompressedTokenDataByte, uint16_t(b)};
  for (uint32_t c = 0; c < 16; ++c)
    codes[n++] = {kCodedCount[c].length, kCodedCount[c].value, ReadCompressedTokenCodedCount, uint16_t(c + 2)};
  codes[n++] = {kShortRepeatCountFlag.length, kShortRepeatCountFlag.value, ReadCompressedTokenShortRepeatCountFlag, 0};
  codes[n++] = {kUncompressedBlock.length, kUncompressedBlock.value, ReadCompressedTokenUncompressedBlock, 0};
  codes[n++] = {kMediumRepeatCountFlag.length, kMediumRepeatCountFlag.value, ReadCompressedTokenMediumRepeatCountFlag,
                0};
  codes[n++] = {kLargeRepeatCountFlag.length, kLargeRepeatCountFlag.value, ReadCompressedTokenLargeRepeatCountFlag, 0};
  // Insertion sort: stable, and a constant expression.
  for (size_t i = 1; i < n; ++i)
    for (size_t j = i; j > 0 && (codes[j].length < codes[j - 1].length ||
                                 (codes[j].length == codes[j - 1].length && codes[j].value < codes[j - 1].value));
         --j) {
      const DecodedCode t = codes[j];
      codes[j] = codes[j - 1];
      codes[j - 1] = t;
    }
  return codes;
}
constexpr std::array<DecodedCode, kCodeCount> kSortedCodes = SortedCodes();

// Equal codes end up next to each other after the sort, so comparing neighbours is enough. Only
// whole codes of the same length are compared here; whether one code begins another is not tested.
constexpr bool EveryCodeIsUnique() {
  for (size_t i = 1; i < kCodeCount; ++i)
    if (kSortedCodes[i].length == kSortedCodes[i - 1].length && kSortedCodes[i].value == kSortedCodes[i - 1].value)
      return false;
  return true;
}
static_assert(EveryCodeIsUnique(), "two tokens share a code");

// Where the codes of each length start in kSortedCodes (one past the
// longest for the end).
constexpr std::array<uint16_t, kLongestCode + 2> CodeLengthStarts() {
  std::array<uint16_t, kLongestCode + 2> starts{};
  for (uint32_t length = 0; length <= kLongestCode + 1; ++length) {
    size_t i = 0;
    while (i < kCodeCount && kSortedCodes[i].length < length) ++i;
    starts[length] = uint16_t(i);
  }
  return starts;
}
constexpr std::array<uint16_t, kLongestCode + 2> kCodeLengthStarts = CodeLengthStarts();

// What the next kLongestCode bits of a stream decode to, indexed by those
// bits (the first read in bit 0): the token of the shortest code they
// start with, as the bit-by-bit reading below finds it (the two-bit code
// first, then the lengths from 4 up), or length 0 where none matches.
struct WindowEntry {
  uint8_t length;
  ReadCompressedTokenType type;
  uint16_t decoded;
};
constexpr uint32_t kWindowBits = kLongestCode;

constexpr std::array<WindowEntry, 1u << kWindowBits> DecodingWindows() {
  std::array<WindowEntry, 1u << kWindowBits> windows{};
  auto fill = [&windows](uint32_t length, uint32_t value, ReadCompressedTokenType type, uint16_t decoded) {
    // A code shorter than the window fills one entry for each combination of the bits that may
    // follow it. The 4-bit code 0x7 fills 512 of the 8192 entries, those whose low four bits are
    // 0111.
    for (uint32_t high = 0; high < (1u << (kWindowBits - length)); ++high) {
      WindowEntry& entry = windows[value | (high << length)];
      // An entry already filled is kept. Because the fills run from short codes to long ones, this
      // gives the shortest match precedence.
      if (entry.length == 0) entry = {uint8_t(length), type, decoded};
    }
  };
  fill(kSameAs4Before.length, kSameAs4Before.value, ReadCompressedTokenSameAs4Before, 0);
  for (const DecodedCode& code : kSortedCodes)
    if (code.length >= 4) fill(code.length, code.value, code.type, code.decoded);
  return windows;
}
constexpr std::array<WindowEntry, 1u << kWindowBits> kDecodingWindows = DecodingWindows();

// A value with bits beyond its length would make fill index the wrong window, or one outside the
// array, and WriteBits would drop those bits on the way out.
constexpr bool EveryCodeFitsItsLength() {
  for (const DecodedCode& code : kSortedCodes)
    if (code.value >> code.length != 0) return false;
  return true;
}
static_assert(EveryCodeFitsItsLength(), "a code has bits beyond its length");

// Finds the code of exactly this length and value, or null. The length may be at most
// kLongestCode, because the entry after it is read too; ReadCompressedToken stops before passing
// more.
const DecodedCode* FindCode(uint32_t length, uint32_t value) {
  const DecodedCode* first = kSortedCodes.data() + kCodeLengthStarts[length];
  const DecodedCode* last = kSortedCodes.data() + kCodeLengthStarts[length + 1];
  const DecodedCode* at =
      std::lower_bound(first, last, value, [](const DecodedCode& code, uint32_t v) { return code.value < v; });
  return at != last && at->value == value ? at : nullptr;
}

}  // namespace

// The range must hold at least one whole word, because the last one is overwritten and not summed.
// Arithmetic wraps modulo 2^32: if the other words add up to 5, the constant minus 5 is stored,
// and the total comes back to the constant.
void ComputeBackupChecksum(Address begin, Address end) {
  uint32_t sum = 0;
  Address last = end - 4;
  for (Address word = begin; word < last; word = word + 4) sum += Board::Load32(word);
  Board::Store32(last, kBackupChecksumConstant - sum);
}

// An empty range sums to 0, which is not the constant, so it fails the check.
bool IsBackupChecksumOK(Address begin, Address end) {
  uint32_t sum = 0;
  for (Address word = begin; word < end; word = word + 4) sum += Board::Load32(word);
  return sum == kBackupChecksumConstant;
}

CompressedBackupBlockBitStream::CompressedBackupBlockBitStream(BackupBlockChain chain, RAMHeap heap)
    : ring_(true), chain_(chain), heap_(heap) {
  SwitchToBackupBlockBegin(chain.Current());
}

// Sets the chain's current block, the bounds and the position together, so they always describe
// the same block. bitPos is not touched: when a read or write crosses into a block it is already
// 0, and other callers set it themselves.
void CompressedBackupBlockBitStream::EnterBlock(RAMReference handle, uint64_t bitsBefore) {
  chain_.SetCurrent(handle);
  BackupBlock block(handle);
  begin_ = block.BackupData();
  end_ = block.BackupDataEnd();
  position_.handle = handle;
  position_.byteOffset = 0;
  position_.bitsBefore = bitsBefore;
}

void CompressedBackupBlockBitStream::SwitchToBackupBlockBegin(RAMReference handle) {
  EnterBlock(handle, 0);
  position_.bitPos = 0;
}

void CompressedBackupBlockBitStream::ReenterBlock(RAMReference handle) {
  // The copy comes first because EnterBlock resets the offset. Positions hold offsets rather than
  // addresses, so they stay valid when the block's data moves.
  BitStreamPosition kept = position_;
  EnterBlock(handle, kept.bitsBefore);
  position_.byteOffset = kept.byteOffset;
  position_.bitPos = kept.bitPos;
}

bool CompressedBackupBlockBitStream::AdvanceForWrite() {
  // Over a plain range this answers false, and the caller records an overrun. Over the ring it
  // answers true without moving while the current block still has room.
  if (!ring_ || position_.byteOffset < end_ - begin_) return ring_;
  return NewBackupBlock();
}

bool CompressedBackupBlockBitStream::AdvanceForRead() {
  if (!ring_ || position_.byteOffset < end_ - begin_) return ring_;
  RAMReference next = BackupBlock(position_.handle).StreamNext();
  // The ring closes on its root, so arriving there again means that every block has been read.
  if (next == chain_.Root()) {
    if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "out of backup-data during restore");
    return false;
  }
  // BitsWritten is evaluated before EnterBlock resets the offset, so it still counts the block
  // being left.
  EnterBlock(next, BitsWritten());
  return true;
}

bool CompressedBackupBlockBitStream::NewBackupBlock() {
  if (!allowedToAllocate_) {
    if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "backupWalkParams->allowedToAllocateBackupBlock");
    return false;
  }
  Locator locator = heap_.AllocateLocator(ClassNumber(kBackupBlockClassNumber), chain_.BackupCluster());
  RAMReference handle;
  if (!locator.GetAddress().IsNil())
    handle = heap_.NewLargestRelocatableBlockWithoutMoving(locator, 0, ClassNumber(kBackupBlockClassNumber));
  if (handle.IsNil()) {
    // The locator was obtained first so that the block could hang on it; with no block it has to
    // be given up again, or it would stay allocated with nothing behind it.
    if (!locator.GetAddress().IsNil()) locator.MakeDeleted();
    if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "out of memory during backup");
    return false;
  }
  // A backup block is never part of a commit: no generation.
  locator.SetFlagsAndClass(locator.FlagsAndClass() & ~Locator::generationMask);
  // Taken while the position still points into the old block; after EnterBlock the offset is 0 and
  // the total would be lost.
  uint64_t bits = BitsWritten();
  chain_.LinkNewBackupBlock(handle);
  EnterBlock(handle, bits);
  return true;
}

// Over a plain range only the position and the overrun flag change. Over the ring, blocks are
// removed from the current one backwards until the saved block is reached.
void CompressedBackupBlockBitStream::RollbackToPosition(BitStreamPosition position) {
  if (ring_) {
    // Bounded by the ring's length: each step destroys one block.
    while (position_.handle != position.handle && !position_.handle.IsNil()) {
      RAMReference left = position_.handle;
      // Read before the block is destroyed, since the link is reached through that block.
      RAMReference previous = BackupBlock(left).StreamPrevious();
      // The root is never destroyed, even if the saved block has not been met by then.
      if (left == chain_.Root()) break;
      chain_.UnchainBackupBlock(left);
      heap_.DestroyRelocatableBlock(left);
      EnterBlock(previous, 0);
    }
    // Restores the chain's current block and the bounds, also when the loop had nothing to remove.
    // It zeroes the offset, so the full position has to be assigned after it.
    EnterBlock(position.handle, position.bitsBefore);
  }
  position_ = position;
  // If the restored position itself lies past the end, the next bit written or read there sets the
  // flag again.
  overrun_ = false;
}

// The alignment must not be 0. From offset 5, bit 3, with alignment 4, five zero bits lead to
// offset 6 and two zero bytes to offset 8.
void CompressedBackupBlockBitStream::FillPadding(uint32_t alignment) {
  while (position_.bitPos != 0) WriteBit(0);
  while (position_.byteOffset % alignment != 0) WriteBits(0, 8);
}

void CompressedBackupBlockBitStream::AdjustActualLength() {
  if (!ring_) return;
  // Adds 18 to the offset and rounds up to a multiple of 8: offset 6 gives 24, offset 7 gives 32.
  // Only whole bytes count, as bitPos is not part of the sum, so the stream should stand at a byte
  // boundary, as FillPadding leaves it.
  uint32_t logical = (position_.byteOffset + 25) & ~7u;
  heap_.SetRelocatableBlockLength(position_.handle, logical);
  // The block may have moved: the bounds are taken anew.
  BackupBlock block(position_.handle);
  begin_ = block.BackupData();
  end_ = block.BackupDataEnd();
}

void CompressedBackupBlockBitStream::WriteBit(uint32_t bit) {
  Address byte = begin_ + position_.byteOffset;
  // A successful advance may change both begin_ and the offset, so the address has to be computed
  // again.
  if (byte >= end_ && AdvanceForWrite()) byte = begin_ + position_.byteOffset;
  if (byte >= end_) {
    overrun_ = true;
  } else {
    uint8_t mask = uint8_t(1u << position_.bitPos);
    // The first bit of a byte starts from 0 instead of the old memory contents, so the bits above
    // the last one written are zero and not leftovers.
    uint8_t old = position_.bitPos == 0 ? 0 : Board::Load8(byte);
    Board::Store8(byte, uint8_t(bit ? old | mask : old & ~mask));
  }
  // The position moves on even when the bit was dropped, so BitsWritten gives the length the
  // stream would have needed.
  if (++position_.bitPos == 8) {
    position_.bitPos = 0;
    ++position_.byteOffset;
  }
}

uint32_t CompressedBackupBlockBitStream::ReadBit() {
  Address byte = begin_ + position_.byteOffset;
  if (byte >= end_ && AdvanceForRead()) byte = begin_ + position_.byteOffset;
  uint32_t bit = 0;
  if (byte >= end_) {
    overrun_ = true;
  } else {
    bit = (Board::Load8(byte) >> position_.bitPos) & 1;
  }
  if (++position_.bitPos == 8) {
    position_.bitPos = 0;
    ++position_.byteOffset;
  }
  return bit;
}

// Each pass fills the rest of one stream byte. Writing the 4-bit value 0x5 at bit 6 puts its low
// two bits under mask 0xC0 as 0x40, then the remaining value 1 under mask 0x03 of the next byte.
void CompressedBackupBlockBitStream::WriteBitsByBytes(uint32_t value, uint32_t count, bool counted) {
  while (count != 0) {
    const Address byte = begin_ + position_.byteOffset;
    if (byte >= end_) {
      // One bit is enough to enter the next ring block; the following pass then finds a byte
      // inside the new bounds and works bytewise again.
      WriteBit(value & 1);
      value >>= 1;
      --count;
      continue;
    }
    const uint32_t at = position_.bitPos;
    const uint32_t n = std::min(8 - at, count);
    const uint32_t mask = ((1u << n) - 1) << at;
    const uint8_t old = at == 0 ? 0 : Board::Load8(byte);
    const uint8_t bits = uint8_t((old & ~mask) | ((value << at) & mask));
    if (counted)
      *Board::HostPointer(byte) = std::byte{bits};
    else
      Board::Store8(byte, bits);
    value >>= n;
    count -= n;
    position_.bitPos = uint8_t(at + n);
    if (position_.bitPos == 8) {
      position_.bitPos = 0;
      ++position_.byteOffset;
    }
  }
}

void CompressedBackupBlockBitStream::WriteBits(uint32_t value, uint32_t count) {
  // Where no store is watched, the bits going into one byte of the block
  // are one store, which leaves the byte as the stores of its bits would.
  // A byte past the block's end goes bit by bit, which moves on to the next
  // block or notes the overrun.
  if (Board::StoresUnwatched()) {
    WriteBitsByBytes(value, count, false);
    return;
  }
  // Watched, the field takes the stores of the loops below: one for each
  // whole byte at bit position 0, one per bit otherwise. When it lies
  // inside the block and no cut or watcher can fall among those stores,
  // they are taken as made and the bytes they would leave written at once.
  const uint32_t at = position_.bitPos;
  // Computed in 64 bits, as a byte offset times 8 may not fit in 32.
  const uint64_t lastBit = uint64_t(position_.byteOffset) * 8 + at + count;
  // TakeStoresAtOnce comes last because it commits to the stores: it may be asked only once the
  // field is known to fit in this block. Its argument is the number of stores the loops below
  // would make: an 11-bit field takes 1 + 3 = 4 at bit 0, but 8 + 3 = 11 at bit 3.
  if (count != 0 && lastBit <= uint64_t(end_ - begin_) * 8 &&
      Board::TakeStoresAtOnce((count / 8) * (at == 0 ? 1 : 8) + count % 8)) {
    WriteBitsByBytes(value, count, true);
    return;
  }
  // Whole bytes first, least significant first, while eight bits remain;
  // a byte at bit position 0 is one store.
  for (; count >= 8; count -= 8, value >>= 8) {
    Address byte = begin_ + position_.byteOffset;
    if (position_.bitPos == 0 && byte < end_) {
      Board::Store8(byte, uint8_t(value));
      ++position_.byteOffset;
    } else {
      // Also taken at a block's end: the first WriteBit moves to the next block, and the next
      // whole byte can again be a single store.
      for (uint32_t k = 0; k < 8; ++k) WriteBit((value >> k) & 1);
    }
  }
  for (uint32_t k = 0; k < count; ++k) WriteBit((value >> k) & 1);
}

// The count may be at most 32, the width of the result. Reading 7 bits from bit 5 takes three from
// the top of one byte as bits 0 to 2 and four from the next as bits 3 to 6.
uint32_t CompressedBackupBlockBitStream::ReadBits(uint32_t count) {
  // The bits within one byte of the block at once; a byte past its end bit
  // by bit, as ReadBit moves on or notes the overrun.
  uint32_t value = 0;
  for (uint32_t k = 0; k < count;) {
    const Address byte = begin_ + position_.byteOffset;
    if (byte >= end_) {
      value |= ReadBit() << k;
      ++k;
      continue;
    }
    const uint32_t at = position_.bitPos;
    const uint32_t n = std::min(8 - at, count - k);
    value |= ((uint32_t(Board::Load8(byte)) >> at) & ((1u << n) - 1)) << k;
    k += n;
    position_.bitPos = uint8_t(at + n);
    if (position_.bitPos == 8) {
      position_.bitPos = 0;
      ++position_.byteOffset;
    }
  }
  return value;
}

void CompressedBackupBlockBitStream::InitWriteCompressBlock(bool compress) {
  compressThisObject_ = compress;
  nrOfRepeatedBytes_ = 0;
  nrOfUniqueBlockBytes_ = 0;
  // The decoder takes 0 for a byte four back that lies before the block, so the history must start
  // as zeros here or the first four bytes would decode differently.
  for (uint8_t& byte : blockByteBuffer_) byte = 0;
  // Noted before the uncompressed-block code goes out, so for a raw block FinishWriteCompressBlock
  // counts that code's bits as well.
  positionOfThisObject_ = position_;
  if (!compress) WriteCode(kUncompressedBlock.length, kUncompressedBlock.value);
}

// The count is the length of the whole run, its first byte included, and must be at least 2, since
// the table is indexed by count - 2. The cost rises in steps: 17 takes 11 bits, 18 takes 9 + 7 =
// 16, 128 takes 13 + 10 = 23 and 1024 takes 13 + 32 = 45.
void CompressedBackupBlockBitStream::WriteCompressedRepeatCount(uint32_t count) {
  if (count < 18) {
    WriteCode(kCodedCount[count - 2].length, kCodedCount[count - 2].value);
  } else if (count < 128) {
    WriteCode(kShortRepeatCountFlag.length, kShortRepeatCountFlag.value);
    WriteBits(count, 7);
  } else if (count < 1024) {
    WriteCode(kMediumRepeatCountFlag.length, kMediumRepeatCountFlag.value);
    WriteBits(count, 10);
  } else {
    WriteCode(kLargeRepeatCountFlag.length, kLargeRepeatCountFlag.value);
    WriteULong(count);
  }
}

// A run is held back as a count until a different byte or the end of the block. The bytes 41 41 41
// 42 (hex) give the 10-bit code of 41, the 5-bit count 3 and the 10-bit code of 42: 25 bits
// instead of 32. The caller must end with FinishWriteCompressBlock, or a run at the end is lost.
void CompressedBackupBlockBitStream::WriteCompressBlockByte(uint8_t byte) {
  // Despite its name, the field counts all bytes of the block so far, repeated ones too. The slot
  // n % 4 still holds the byte from four positions earlier until this one replaces it.
  uint32_t n = nrOfUniqueBlockBytes_;
  uint32_t slot = n % 4;
  if (!compressThisObject_) {
    WriteBits(byte, 8);
  } else if (n == 0) {
    nrOfRepeatedBytes_ = 1;
    // The history is all zeros at this point, so a leading zero byte takes the two-bit code rather
    // than its own 4-bit one.
    if (byte == blockByteBuffer_[0]) {
      WriteCode(kSameAs4Before.length, kSameAs4Before.value);
    } else {
      WriteCode(kCodedByte[byte].length, kCodedByte[byte].value);
    }
  } else if (byte == blockByteBuffer_[(n - 1) % 4]) {
    ++nrOfRepeatedBytes_;
  } else {
    // The held-back count must go out before the new byte's code, because the decoder applies it
    // to the byte it wrote last.
    if (nrOfRepeatedBytes_ >= 2) {
      WriteCompressedRepeatCount(nrOfRepeatedBytes_);
      nrOfRepeatedBytes_ = 1;
    }
    if (byte == blockByteBuffer_[slot]) {
      WriteCode(kSameAs4Before.length, kSameAs4Before.value);
    } else {
      WriteCode(kCodedByte[byte].length, kCodedByte[byte].value);
    }
  }
  blockByteBuffer_[slot] = byte;
  nrOfUniqueBlockBytes_ = n + 1;
}

uint64_t CompressedBackupBlockBitStream::FinishWriteCompressBlock() {
  uint64_t start = positionOfThisObject_.bitsBefore + uint64_t(positionOfThisObject_.byteOffset) * 8 +
                   positionOfThisObject_.bitPos;
  // Measured before the pending count is written. For 100 zero bytes the answer is 2, though 16
  // more bits follow for the count; writing the count first would change which blocks go raw.
  uint64_t size = BitsWritten() - start;
  if (compressThisObject_ && nrOfRepeatedBytes_ >= 2) WriteCompressedRepeatCount(nrOfRepeatedBytes_);
  return size;
}

bool CompressedBackupBlockBitStream::WriteDataBlock(Address source, uint32_t length) {
  InitWriteCompressBlock(true);
  // Starting a compressed block writes nothing, so this is still the point where the block begins.
  BitStreamPosition start = position_;
  for (uint32_t k = 0; k < length; ++k) WriteCompressBlockByte(Board::Load8(source + k));
  uint64_t compressed = FinishWriteCompressBlock();
  // The limit is the raw size plus its 11-bit code: 43 bits for 4 bytes, so 42 stays compressed
  // and 43 goes raw. An empty block measures 0 and writes nothing at all. The result tells the
  // form chosen, not whether everything fitted; Overrun tells that.
  if (compressed < uint64_t(length) * 8 + kUncompressedBlock.length) return true;
  // Not worth it: the block again, raw (any backup block taken since given
  // back).
  RollbackToPosition(start);
  InitWriteCompressBlock(false);
  for (uint32_t k = 0; k < length; ++k) WriteCompressBlockByte(Board::Load8(source + k));
  return false;
}

// The value is left unset for an unknown token, and on the bitwise path also for the
// same-as-four-back code, so it should be used only for a data byte or a coded count.
ReadCompressedTokenType CompressedBackupBlockBitStream::ReadCompressedToken(uint32_t* value) {
  // Inside the block a token is looked up from the next bits at once; the
  // three bytes read hold them at any bit position. Near the block's end it
  // is read bit by bit, which moves on to the next block or notes an overrun.
  const Address at = begin_ + position_.byteOffset;
  // At most 7 bits of position plus 14 bits taken make 21, which fits the 24 bits loaded and keeps
  // the new position within these three bytes.
  if (at + 3 <= end_) {
    const uint32_t bytes = Board::Load8(at) | uint32_t(Board::Load8(at + 1)) << 8 | uint32_t(Board::Load8(at + 2)) << 16;
    const WindowEntry& entry = kDecodingWindows[(bytes >> position_.bitPos) & ((1u << kWindowBits) - 1)];
    // An unknown token takes the bits the bit-by-bit reading gives up after.
    const uint32_t taken = position_.bitPos + (entry.length != 0 ? entry.length : kUnknownAfterBits);
    position_.byteOffset += taken / 8;
    position_.bitPos = uint8_t(taken % 8);
    if (entry.length == 0) return ReadCompressedTokenUnknown;
    *value = entry.decoded;
    return entry.type;
  }
  uint32_t code = ReadBits(2);
  if (code == kSameAs4Before.value) return ReadCompressedTokenSameAs4Before;
  // No code is three bits long, so the third bit is added without a lookup.
  code |= ReadBit() << 2;
  for (uint32_t length = 4; length <= kUnknownAfterBits; ++length) {
    code |= ReadBit() << (length - 1);
    // The 14th bit has been read by now, which brings the total to kUnknownAfterBits; going on
    // would also index past the table of length starts.
    if (length > kLongestCode) break;
    if (const DecodedCode* found = FindCode(length, code)) {
      *value = found->decoded;
      return found->type;
    }
  }
  return ReadCompressedTokenUnknown;
}

// The destination's length is what ends the block, so it must equal the length given to
// WriteDataBlock; a different one leaves the stream out of step for whatever follows.
void CompressedBackupBlockBitStream::ReadCompressBlock(Address dest, Address destEnd) {
  Address blockStart = dest;
  auto fourBack = [&]() -> uint8_t { return dest - blockStart >= 4 ? Board::Load8(dest - 4) : 0; };
  // Past the end of the stream reads give zeros, and eight zero bits are a valid byte code;
  // without the overrun test the rest of the destination would be filled with that byte.
  while (dest < destEnd && !overrun_) {
    uint32_t value = 0;
    ReadCompressedTokenType token = ReadCompressedToken(&value);
    uint32_t count = 0;
    switch (token) {
      case ReadCompressedTokenSameAs4Before:
        Board::Store8(dest, fourBack());
        dest = dest + 1;
        continue;
      case ReadCompressedTokenDataByte:
        Board::Store8(dest, uint8_t(value));
        dest = dest + 1;
        continue;
      case ReadCompressedTokenUncompressedBlock:
        // The writer sends this code only ahead of a whole raw block, so everything up to destEnd
        // is plain 8-bit fields and no token follows.
        for (; dest < destEnd; dest = dest + 1) Board::Store8(dest, uint8_t(ReadBits(8)));
        return;
      case ReadCompressedTokenUnknown:
        if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "unknown compressed Token during restore");
        continue;
      case ReadCompressedTokenCodedCount:
        count = value;
        break;
      case ReadCompressedTokenShortRepeatCountFlag:
        count = ReadBits(7);
        break;
      case ReadCompressedTokenMediumRepeatCountFlag:
        count = ReadBits(10);
        break;
      case ReadCompressedTokenLargeRepeatCountFlag:
        count = ReadULong();
        break;
    }
    // k in all: the first was written already; a count before any byte
    // repeats nothing.
    if (count < 2 || dest == blockStart) continue;
    uint8_t previous = Board::Load8(dest - 1);
    // Starts at 1 because the run's first byte is already in place: a count of 3 stores two more.
    // The test against destEnd bounds the loop for whatever count, up to 32 bits wide, comes from
    // the stream.
    for (uint32_t k = 1; k < count && dest < destEnd; ++k, dest = dest + 1) Board::Store8(dest, previous);
  }
}
