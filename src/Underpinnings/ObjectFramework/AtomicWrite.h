// Atomic writes: one logical change of several words that a power loss or a
// reset leaves either all old or all new.
//
// The writer records the whole change in the volume's atomic-write state (a
// 40-byte journal record in the volume's shutdown-state attribute), marks it
// pending by storing the kind in the selector, performs the stores and
// stores 0 in the selector. A boot that finds the selector set performs the
// recorded stores again (FinishPendingAtomicWrite) at the addresses where
// the volume lies now. Nothing is allocated and nothing dispatched inside.
//
// The record (AtomicWriteState), big-endian:
//   +0 selector (one byte: PendingAtomicWriteSelector), +1 three bytes padding,
//   +4 the container of the pending kind, 36 bytes:
//   1 DoubleWordWriteContainer   4 destination; 8 word1; 12 word2
//   2 SeveralWordWriteContainer  4 destination; 8 numBytes (0..28, a multiple
//                                of 4); 12 data, seven words
//   3 TwoWordWriteContainer      4 destination1; 8 data1; 12 destination2; 16 data2
//   4 FourWordWriteContainer     4/8, 12/16, 20/24, 28/32 destination and data
//                                1 to 4; 36..39 data1IsHalfword..data4IsHalfword
//   5 HashTableEntryAndWordWriteContainer  4 entryDestination; 8 entry
//                                (entryBitsAndKey, nameIndex); 16 wordDestination; 20 word
//   6 MultipleWordSwapContainer  4 address1; 8 address2; 12 temp; 16 phase (one
//                                byte); 20 numLongs; 24 index; 28 nextIndex;
//                                32 done (address of a byte flag, or 0)
//   7, 8, 9 LocatorSwapContainer 4 locator1Destination; 8 locator2Destination;
//                                12 locator1Data (8); 20 locator2Data (8);
//                                28 header1; 32 header2; 36 tableEntry
// Addresses are those the volume had when the record was written; values are
// recorded as they were meant to be stored.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"

enum PendingAtomicWriteSelector : uint8_t {
  kNoPendingAtomicWrites = 0,
  kAtomicWriteDoubleword = 1,
  kAtomicWriteSeveralWords = 2,
  kAtomicWriteTwoWords = 3,
  kAtomicWriteFourWords = 4,
  kAtomicWriteHashTableEntryAndWord = 5,
  kAtomicSwapMultipleWords = 6,
  kAtomicSwapLocators = 7,
  kAtomicSwapAndEnterLocators = 8,
  kAtomicSetAndEnterLocators = 9,
};

enum SwapPhase : uint8_t { phase1 = 0, phase2 = 1, phase3 = 2, phase4 = 3 };

// Two words as they are to be stored: a doubleword, a locator, a hash-table
// entry.
struct DoubleWord {
  uint32_t word1 = 0;
  uint32_t word2 = 0;
  friend bool operator==(const DoubleWord&, const DoubleWord&) = default;
};

class AtomicWriteState : public RecordView {
 public:
  static constexpr uint32_t size = 40;
  static constexpr RecordField<uint8_t> selectorOffset{0};
  static constexpr RecordField<uint32_t> containerOffset{4};
  // What the kinds lay out after the selector and the container.
  static constexpr RecordField<uint32_t, 8> kindWordsOffset{8};

  using RecordView::RecordView;

  uint8_t Selector() const { return Byte(selectorOffset); }
  void SetSelector(uint8_t selector) const { SetByte(selectorOffset, selector); }
  // The kinds lay their own words out after the selector and the container.
  using RecordView::AddressAt;
  using RecordView::Byte;
  using RecordView::SetByte;
  using RecordView::SetWord;
  using RecordView::Word;
  DoubleWord DoubleWordAt(uint32_t offset) const { return {Word(offset), Word(offset + 4)}; }
  void SetDoubleWord(uint32_t offset, DoubleWord value) const {
    SetWord(offset, value.word1);
    SetWord(offset + 4, value.word2);
  }
};

static_assert(RecordFieldsFit(AtomicWriteState::size, AtomicWriteState::selectorOffset,
                              AtomicWriteState::containerOffset, AtomicWriteState::kindWordsOffset) &&
              AtomicWriteState::kindWordsOffset.End() == AtomicWriteState::size && AtomicWriteState::size == 40);

// The base of the kinds. Each member takes the state record of the volume
// written to; the RAM heap keeps that record's address (its atomicWriteState
// field, given at attach), and the forms that take a heap look it up there
// once the RAM heap record exists.
class AtomicWrites {
 protected:
  static void Begin(AtomicWriteState state, PendingAtomicWriteSelector kind) { state.SetSelector(kind); }
  static void End(AtomicWriteState state) { state.SetSelector(kNoPendingAtomicWrites); }
};

class AtomicDoublewordWrite : public AtomicWrites {
 public:
  static void AtomicWrite(AtomicWriteState state, Address destination, DoubleWord data);
  static void DoAtomicWrite(AtomicWriteState state);
  static uint32_t FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy);
};

class AtomicSeveralWordWrite : public AtomicWrites {
 public:
  static constexpr uint32_t kMaximumBytes = 28;
  // Copies numBytes (a multiple of 4, at most 28) from the source.
  static void AtomicWrite(AtomicWriteState state, Address destination, Address source, uint32_t numBytes);
  // The same with the words to store given on the host.
  static void AtomicWrite(AtomicWriteState state, Address destination, const uint32_t* words, uint32_t numBytes);
  static void DoAtomicWrite(AtomicWriteState state);
  static uint32_t FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy);
};

class AtomicTwoWordWrite : public AtomicWrites {
 public:
  static void AtomicWrite(AtomicWriteState state, Address destination1, uint32_t data1, Address destination2,
                          uint32_t data2);
  static void DoAtomicWrite(AtomicWriteState state);
  static uint32_t FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy);
};

struct FourWordPair {
  Address destination;
  uint32_t data = 0;
  bool isHalfword = false;
};

class AtomicFourWordWrite : public AtomicWrites {
 public:
  static void AtomicWrite(AtomicWriteState state, const FourWordPair& first, const FourWordPair& second,
                          const FourWordPair& third, const FourWordPair& fourth);
  static void DoAtomicWrite(AtomicWriteState state);
  static uint32_t FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy);
};

class AtomicHashTableEntryAndWordWrite : public AtomicWrites {
 public:
  static void AtomicWrite(AtomicWriteState state, Address entryDestination, DoubleWord entry,
                          Address wordDestination, uint32_t word);
  static void DoAtomicWrite(AtomicWriteState state);
  static uint32_t FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy);
};

class AtomicMultipleWordSwap : public AtomicWrites {
 public:
  static constexpr uint32_t kMaximumBytes = 10240;
  // Exchanges numBytes (a multiple of 4, at most 10,240) of two ranges that
  // do not overlap; then sets the byte at done to 1, when done is not nil.
  static void AtomicWrite(AtomicWriteState state, Address address1, Address address2, uint32_t numBytes,
                          Address done);
  static void DoAtomicWrite(AtomicWriteState state);
  static uint32_t FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy);
};

class AtomicLocatorCommon : public AtomicWrites {
 public:
  // Fills the locator container.
  static void AtomicWriteSetup(AtomicWriteState state, Address locator1, Address locator2, DoubleWord data1,
                               DoubleWord data2, Address header1, Address header2, Address tableEntry);
  // Relocates and checks the container's addresses for a replay; false when
  // one fails.
  struct Places {
    Address locator1, locator2, header1, header2, tableEntry;
  };
  static bool CheckAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy, bool headers,
                               bool tableEntry, bool secondLocator, Places& places);
  // One side: the header's back reference, when there is a header, then the
  // locator's two words.
  static void FinishOneLocator(Address header, Address locator, uint32_t recordedLocator, DoubleWord data);
};

class AtomicLocatorSwap : public AtomicLocatorCommon {
 public:
  static void AtomicWrite(AtomicWriteState state, Address locator1, Address locator2, DoubleWord data1,
                          DoubleWord data2, Address header1, Address header2);
  static void DoAtomicWrite(AtomicWriteState state);
  static uint32_t FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy);
};

class AtomicSwapLocatorsAndEnterInTable : public AtomicLocatorCommon {
 public:
  // Takes the headers itself (each locator's current block when it is a RAM
  // object, crossed over) and sets the archive bit in the archive's data.
  static void AtomicWrite(AtomicWriteState state, Address latest, Address archive, DoubleWord latestData,
                          DoubleWord archiveData, Address tableEntry);
  static void DoAtomicWrite(AtomicWriteState state);
  static uint32_t FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy);
};

class AtomicSetLocatorAndEnterInTable : public AtomicLocatorCommon {
 public:
  static void AtomicWrite(AtomicWriteState state, Address latest, Address archive, DoubleWord latestData,
                          Address tableEntry);
  static void DoAtomicWrite(AtomicWriteState state);
  static uint32_t FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy);
};

// At the boot: performs a pending write again from the record. Answers 1
// when it finished or nothing was pending, 0 when it could not (an unknown
// selector, or an address outside the volume as it is now or misaligned);
// the selector is then left as it was.
uint32_t FinishPendingAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy);
