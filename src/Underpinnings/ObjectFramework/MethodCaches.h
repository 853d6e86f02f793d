// The dispatcher's caches, and the class-test cache that is flushed with
// them. The two method caches are nonrelocatable blocks of the main RAM
// heap, made anew and empty by every boot (native blocks never survive a
// restart); they only ever hold what a search would find again, so
// flushing is always safe.
//
// Object-method cache (16,384 bytes): 256 blocks of 64 bytes, 5-way
// set-associative with a second-chance replacement. A block:
//   +0 hits (u16): bit i, slot i was hit since the replacement scan last passed it
//   +2 next (u16): where the next replacement scan starts, 0 to 4
//   +4 id[5]  +24 codeAddress[5]  +44 cachedRegister[5]
// The key of an (operation, class) pair is operation x largestClassNumber +
// class, where class is a class number (never a ROM class ID: the
// dispatcher makes those numbers first, or does not cache); 0 marks an empty
// slot. The block of a key is key AND 0xFF.
//
// Class-method cache (768 bytes): 64 entries of 12 bytes,
//   +0 classOperationNumber (u16)  +2 classNumber (u16)  +4 codeAddress  +8 cachedRegister
// direct-mapped on ((class operation x 8) XOR class) AND 0x3F; a hit needs
// both 16-bit fields to match.
//
// Class-test cache: 64 key words and their result bytes (ClassTests.h),
// system globals.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/TranslatedRecord.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr uint32_t kCacheWays = 5;
inline constexpr uint32_t kObjectMethodCacheBlocks = 256;
inline constexpr uint32_t kClassMethodCacheEntries = 64;
inline constexpr uint32_t kImplementsCacheEntries = 64;

class CacheBlock : public RecordView {
 public:
  static constexpr RecordField<uint16_t> hitsOffset{0};
  static constexpr RecordField<uint16_t> nextOffset{2};
  static constexpr RecordField<uint32_t, kCacheWays> idOffset{4};
  static constexpr RecordField<uint32_t, kCacheWays> codeAddressOffset{24};
  static constexpr RecordField<uint32_t, kCacheWays> cachedRegisterOffset{44};
  static constexpr uint32_t size = 64;

  using RecordView::RecordView;

  uint16_t Hits() const { return Board::Load16(address_, int32_t(hitsOffset)); }
  void SetHits(uint16_t hits) const { Board::Store16(address_, int32_t(hitsOffset), hits); }
  uint16_t Next() const { return Halfword(nextOffset); }
  void SetNext(uint16_t next) const { SetHalfword(nextOffset, next); }
  uint32_t Id(uint32_t slot) const { return Word(idOffset + 4 * slot); }
  bool HoldsKey(uint32_t slot, uint32_t key) const { return Board::Holds32(address_, int32_t(idOffset + 4 * slot), key); }
  // Sets slot's hit bit. The five bits lie in the low byte of the
  // big-endian halfword: one byte is or-ed in place, with no swap.
  // A bit already set is not stored again.
  bool HitMarked(uint32_t slot) const { return (Board::Load8(address_, int32_t(hitsOffset + 1)) & (1u << slot)) != 0; }
  void MarkHit(uint32_t slot) const {
    if (!HitMarked(slot)) SetByte(hitsOffset + 1, uint8_t(Byte(hitsOffset + 1) | (1u << slot)));
  }
  // A hit in the slot: marks it and answers its code and cached register.
  // The mark is stored out of line, so that the common case (the bit is set
  // already) is one test of the byte in memory and nothing to keep for it.
  [[gnu::always_inline]] TransitionVector Hit(uint32_t slot) const {
    if (!HitMarked(slot)) [[unlikely]]
      return MarkHitAndAnswer(GetAddress(), slot);
    return {CodeAddress(slot), CachedRegister(slot)};
  }
  // Takes the block's address by value, so that a caller keeps no copy of
  // the view in memory for it.
  [[gnu::noinline, gnu::cold]] static TransitionVector MarkHitAndAnswer(Address block, uint32_t slot);
  void SetId(uint32_t slot, uint32_t key) const { SetWord(idOffset + 4 * slot, key); }
  CodeWord CodeAddress(uint32_t slot) const { return Board::Load32(address_, int32_t(codeAddressOffset + 4 * slot)); }
  void SetCodeAddress(uint32_t slot, CodeWord code) const { SetWord(codeAddressOffset + 4 * slot, code); }
  uint32_t CachedRegister(uint32_t slot) const { return Board::Load32(address_, int32_t(cachedRegisterOffset + 4 * slot)); }
  void SetCachedRegister(uint32_t slot, uint32_t word) const { SetWord(cachedRegisterOffset + 4 * slot, word); }
};

static_assert(RecordFieldsFit(CacheBlock::size, CacheBlock::hitsOffset, CacheBlock::nextOffset, CacheBlock::idOffset,
                              CacheBlock::codeAddressOffset, CacheBlock::cachedRegisterOffset) &&
              CacheBlock::cachedRegisterOffset.End() == CacheBlock::size && CacheBlock::size == 64);

class ClassMethodCacheEntry : public RecordView {
 public:
  static constexpr RecordField<uint16_t> classOperationNumberOffset{0};
  static constexpr RecordField<uint16_t> classNumberOffset{2};
  static constexpr RecordField<uint32_t> codeAddressOffset{4};
  static constexpr RecordField<uint32_t> cachedRegisterOffset{8};
  static constexpr uint32_t size = 12;

  using RecordView::RecordView;

  uint16_t ClassOperationNumber() const { return Halfword(classOperationNumberOffset); }
  uint16_t ClassNumberField() const { return Halfword(classNumberOffset); }
  CodeWord CodeAddress() const { return Word(codeAddressOffset); }
  uint32_t CachedRegister() const { return Word(cachedRegisterOffset); }
  void Set(uint16_t classOperation, uint16_t classNumber, CodeWord code, uint32_t cachedRegister) const {
    SetHalfword(classOperationNumberOffset, classOperation);
    SetHalfword(classNumberOffset, classNumber);
    SetWord(codeAddressOffset, code);
    SetWord(cachedRegisterOffset, cachedRegister);
  }
};

static_assert(RecordFieldsFit(ClassMethodCacheEntry::size, ClassMethodCacheEntry::classOperationNumberOffset,
                              ClassMethodCacheEntry::classNumberOffset, ClassMethodCacheEntry::codeAddressOffset,
                              ClassMethodCacheEntry::cachedRegisterOffset) &&
              ClassMethodCacheEntry::cachedRegisterOffset.End() == ClassMethodCacheEntry::size &&
              ClassMethodCacheEntry::size == 12);

inline constexpr uint32_t kObjectMethodCacheSize = kObjectMethodCacheBlocks * CacheBlock::size;
inline constexpr uint32_t kClassMethodCacheSize = kClassMethodCacheEntries * ClassMethodCacheEntry::size;
static_assert(kObjectMethodCacheSize == 16384 && kClassMethodCacheSize == 768);

// The caches' data addresses, nil until the bring-up makes them.
extern Address objectMethodCachePtr;
extern Address classMethodCachePtr;
// SetObjectMethodCachePtr is the one writer of objectMethodCachePtr and,
// where the space is one reservation, of its host address (nil's
// included), which the inline hit path reads the cache through.
void SetObjectMethodCachePtr(Address cache);
#if TAVEL_SPACE_IN_ONE_RESERVATION
extern uintptr_t objectMethodCacheHost;
#endif
extern uint32_t implementsCache[kImplementsCacheEntries];
extern uint8_t implementsCacheResult[kImplementsCacheEntries];

inline CacheBlock ObjectCacheBlock(uint32_t index) { return CacheBlock(objectMethodCachePtr + CacheBlock::size * index); }
inline CacheBlock ObjectCacheBlockOf(uint32_t key) { return ObjectCacheBlock(key & 0xFF); }

#if TAVEL_SPACE_IN_ONE_RESERVATION
// A block of the object-method cache read through the cache's host address:
// the reads of CacheBlock, each at a one-byte offset from a register. The
// mark of a first hit goes through the block's address.
class TranslatedCacheBlock {
 public:
  explicit TranslatedCacheBlock(Board::TranslatedRecord record) : record_(record) {}

  bool HoldsKey(uint32_t slot, uint32_t key) const {
    return record_.Holds32(int32_t(CacheBlock::idOffset + 4 * slot), key);
  }
  bool HitMarked(uint32_t slot) const {
    return (record_.Load8(int32_t(CacheBlock::hitsOffset + 1)) & (1u << slot)) != 0;
  }
  // The same answer, the byte read into a register and tested there: for a
  // path that only reads the block, a plain load costs the processor less
  // than a test of memory against a constant, which the compiler would
  // otherwise fold the two into.
  bool HitMarkedReadFirst(uint32_t slot) const {
    uint32_t hits = record_.Load8(int32_t(CacheBlock::hitsOffset + 1));
    asm("" : "+r"(hits));
    return (hits & (1u << slot)) != 0;
  }
  [[gnu::always_inline]] TransitionVector Hit(uint32_t slot) const {
    if (!HitMarked(slot)) [[unlikely]]
      return CacheBlock::MarkHitAndAnswer(record_.GetAddress(), slot);
    return {CodeAddress(slot), CachedRegister(slot)};
  }
  CodeWord CodeAddress(uint32_t slot) const {
    return record_.Load32(int32_t(CacheBlock::codeAddressOffset + 4 * slot));
  }
  uint32_t CachedRegister(uint32_t slot) const {
    return record_.Load32(int32_t(CacheBlock::cachedRegisterOffset + 4 * slot));
  }

 private:
  Board::TranslatedRecord record_;
};
// The block of key AND 0xFF, as ObjectCacheBlockOf. The low byte is taken
// apart from the scaling: one zero-extending move and one shift, where the
// compiler's own form (copy, shift, then mask with a 4-byte constant) is one
// instruction and seven bytes longer on every hit path.
inline TranslatedCacheBlock TranslatedCacheBlockOf(uint32_t key) {
  uint32_t index = uint8_t(key);
  asm("" : "+r"(index));
  return TranslatedCacheBlock(Board::TranslatedRecord(objectMethodCacheHost).At(CacheBlock::size * index));
}
#endif
inline uint32_t ClassMethodCacheIndex(uint32_t classOperation, uint32_t classNumber) {
  return ((classOperation * 8) ^ classNumber) & 0x3F;
}
inline ClassMethodCacheEntry ClassMethodCacheEntryAt(uint32_t index) {
  return ClassMethodCacheEntry(classMethodCachePtr + ClassMethodCacheEntry::size * index);
}

// Second-chance insertion: from `next`, slots whose hit bit is set lose it
// and are passed over; the first slot found clear takes the method.
void InsertIntoCacheBlock(CacheBlock block, uint32_t key, CodeWord code, uint32_t cachedRegister);

// Makes both caches (nonrelocatable blocks of the main RAM heap) and flushes
// them; fails with iCannotAllocateMemory when the heap has no room.
void CreateMethodCaches();
// Zeroes the 16,384 bytes of the object-method cache and the class-test keys.
void FlushObjectMethodCache();
// Zeroes the 768 bytes of the class-method cache.
void FlushClassMethodCache();
