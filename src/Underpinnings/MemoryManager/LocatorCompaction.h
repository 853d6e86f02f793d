// Locator compaction: packing every cluster's locators to the front of its
// pages and laying the pages of all clusters out as one run from the first
// movable page on, in cluster order, with the pages behind given back to the
// emergency buffer. A reference names its locator, so the references to the
// locators that will move are rewritten first (states 1 to 3C); then the
// locators and pages move exactly as that rewriting predicted (4A to 5).
//
// The run is restartable. Each volume keeps its progress in a record of its
// heap information (LocatorCompactionInfo, 36 bytes at word 10), big-endian:
//   +0  volumeImportTableOffset       +4  abbreviatedClassTableKeysOffset
//   +8  abbreviatedClassTableObjectsOffset
//   +12 abbreviatedClassTableObjectsOldGenerationOffset
//   +16 state (one byte: LocatorCompactionState), three bytes padding
//   +20 state 4A: movingFrom, movingTo (locator addresses, 0: no move)
//       state 4C: movablePagesHead (s32, -1 empty), index1, index2,
//                 then bytes swapping, pagesSwapped, entriesSwapped,
//                 finishedCollectingPages
//   +36 collectedTail (s32): the collection's list tail after the last
//       cluster it finished, in the first spare word of the attribute
//   +40 importEntriesOffset: the import table's entries list, as an offset
// Handles are kept as offsets from the locator array, so that a card
// volume mapped elsewhere after a restart still finds them.
//
// Every state is written before its work, every step can be repeated, and
// each elementary change (one locator moved, one page or entry swapped,
// one chain cut) goes through an atomic write, so a reset anywhere leaves a
// record naming the step to repeat: states 1 to 3C are resumed once volume
// proxies exist (the late recovery), 4A to 5 when the heap is attached,
// before anything reads its page chains (the early recovery).
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

class PrimordialHeapProxy;

// The numbers are not the order of the run: 4B (9) comes between 4A and 4C.
enum LocatorCompactionState : uint8_t {
  kLocatorCompactionStateNone = 0,
  kLocatorCompactionState1 = 1,
  kLocatorCompactionState2 = 2,
  kLocatorCompactionState3A = 3,
  kLocatorCompactionState3B = 4,
  kLocatorCompactionState3C = 5,
  kLocatorCompactionState4A = 6,
  kLocatorCompactionState4C = 7,
  kLocatorCompactionState5 = 8,
  kLocatorCompactionState4B = 9,
};

class LocatorCompactionInfo : public RecordView {
 public:
  static constexpr RecordField<uint32_t> volumeImportTableOffsetOffset{0};
  static constexpr RecordField<uint32_t> abbreviatedClassTableKeysOffsetOffset{4};
  static constexpr RecordField<uint32_t> abbreviatedClassTableObjectsOffsetOffset{8};
  static constexpr RecordField<uint32_t> abbreviatedClassTableObjectsOldGenerationOffsetOffset{12};
  static constexpr RecordField<uint8_t> stateOffset{16};
  static constexpr RecordField<uint32_t, 4> stateFieldsOffset{20};  // of state 4A or 4C
  static constexpr uint32_t size = 36;

  // State 4A.
  static constexpr RecordField<uint32_t> movingFromOffset{20};
  static constexpr RecordField<uint32_t> movingToOffset{24};
  // State 4C.
  static constexpr RecordField<uint32_t> movablePagesHeadOffset{20};
  static constexpr RecordField<uint32_t> index1Offset{24};
  static constexpr RecordField<uint32_t> index2Offset{28};
  static constexpr RecordField<uint8_t> swappingOffset{32};
  static constexpr RecordField<uint8_t> pagesSwappedOffset{33};
  static constexpr RecordField<uint8_t> entriesSwappedOffset{34};
  static constexpr RecordField<uint8_t> finishedCollectingPagesOffset{35};
  // Beyond the record, in the words the attribute reserves for it: a
  // restarted collection cannot find its tail from the list's head (an
  // empty first page of a cluster may stand in the middle of the list).
  static constexpr RecordField<uint32_t> collectedTailOffset{36};
  // The import table's entries list, kept when the marking starts: the
  // table's own reference to it is renumbered before the saved values in
  // the entries are cleared (state 3C).
  static constexpr RecordField<uint32_t> importEntriesOffsetOffset{40};
  static constexpr uint32_t kReservedSize = 52;

  using RecordView::RecordView;

  uint8_t State() const { return Byte(stateOffset); }
  void SetState(uint8_t state) const { SetByte(stateOffset, state); }
  uint32_t Offset(uint32_t field) const { return Word(field); }
  void SetOffset(uint32_t field, uint32_t offset) const { SetWord(field, offset); }

  Address MovingFrom() const { return AddressAt(movingFromOffset); }
  void SetMovingFrom(Address locator) const { SetAddressAt(movingFromOffset, locator); }
  Address MovingTo() const { return AddressAt(movingToOffset); }
  void SetMovingTo(Address locator) const { SetAddressAt(movingToOffset, locator); }

  int32_t MovablePagesHead() const { return int32_t(Word(movablePagesHeadOffset)); }
  void SetMovablePagesHead(int32_t index) const { SetWord(movablePagesHeadOffset, uint32_t(index)); }
  int32_t Index1() const { return int32_t(Word(index1Offset)); }
  int32_t Index2() const { return int32_t(Word(index2Offset)); }
  void SetSwapIndices(int32_t index1, int32_t index2) const {
    SetWord(index1Offset, uint32_t(index1));
    SetWord(index2Offset, uint32_t(index2));
  }
  bool Flag(uint32_t field) const { return Byte(field) != 0; }
  void SetFlag(uint32_t field, bool on) const { SetByte(field, on ? 1 : 0); }
  Address FlagAddress(uint32_t field) const { return address_ + field; }
  int32_t CollectedTail() const { return int32_t(Word(collectedTailOffset)); }
  void SetCollectedTail(int32_t index) const { SetWord(collectedTailOffset, uint32_t(index)); }
};

static_assert(RecordFieldsFit(LocatorCompactionInfo::size, LocatorCompactionInfo::volumeImportTableOffsetOffset,
                              LocatorCompactionInfo::abbreviatedClassTableKeysOffsetOffset,
                              LocatorCompactionInfo::abbreviatedClassTableObjectsOffsetOffset,
                              LocatorCompactionInfo::abbreviatedClassTableObjectsOldGenerationOffsetOffset,
                              LocatorCompactionInfo::stateOffset, LocatorCompactionInfo::stateFieldsOffset) &&
              LocatorCompactionInfo::stateFieldsOffset.End() == LocatorCompactionInfo::size &&
              LocatorCompactionInfo::size == 36);
static_assert(RecordFieldsFit(LocatorCompactionInfo::size, LocatorCompactionInfo::movablePagesHeadOffset,
                              LocatorCompactionInfo::index1Offset, LocatorCompactionInfo::index2Offset,
                              LocatorCompactionInfo::swappingOffset, LocatorCompactionInfo::pagesSwappedOffset,
                              LocatorCompactionInfo::entriesSwappedOffset,
                              LocatorCompactionInfo::finishedCollectingPagesOffset) &&
              LocatorCompactionInfo::finishedCollectingPagesOffset.End() == LocatorCompactionInfo::size &&
              LocatorCompactionInfo::collectedTailOffset.End() <= LocatorCompactionInfo::importEntriesOffsetOffset &&
              LocatorCompactionInfo::importEntriesOffsetOffset.End() <= LocatorCompactionInfo::kReservedSize);

// One volume taking part in a run (kept in memory only). The early
// recovery has no roster yet: it runs the page half alone, which needs of
// the roster only the volume cluster.
struct LocatorCompactionData {
  Address heap = kNilAddress;    // the RAM heap (the main RAM heap for a ROM volume)
  Address roster = kNilAddress;  // nil in the early recovery
  Address info = kNilAddress;    // the volume's LocatorCompactionInfo
  Address proxy = kNilAddress;   // the integration proxy in the late recovery, else nil
  uint32_t volumeCluster = 0;
  bool isROM = false;
  Address nextAvailablePageForClusterStart = kNilAddress;
  Address nextAvailableLocator = kNilAddress;

  RAMHeap Heap() const { return RAMHeap(heap); }
  LocatorCompactionInfo Info() const { return LocatorCompactionInfo(info); }
  RAMReference VolumeCluster() const { return RAMReference(volumeCluster); }
};

inline constexpr uint32_t kMaxLocatorCompactionVolumes = 4;

// Handles as the record keeps them.
uint32_t HandleToOffset(RAMHeap heap, RAMReference handle);
RAMReference OffsetToHandle(RAMHeap heap, uint32_t offset);

// The volumes of the run in progress; the first is the one whose record
// says where the run stands.
extern LocatorCompactionData locatorCompactionVolumes[kMaxLocatorCompactionVolumes];
extern uint32_t locatorCompactionNumVolumes;

// A RAM volume taking part: its heap, the record in the heap's volume
// header (or the one given), its roster when there is one.
LocatorCompactionData LocatorCompactionDataForHeap(RAMHeap heap, LocatorCompactionInfo info, Address roster);

// Writes the state into the record of every RAM volume of the run, with the
// state's own fields initialised first (the state byte goes last).
void SetLocatorCompactionState(uint8_t state);
void ClearLocatorCompactionStateInfo();

// Runs the state machine from the state of the first volume's record to
// the end, when every record reads None again. `early`: the recovery at
// heap attach, which leaves the locator array at its length (the attach
// rebuilds the free-page tree right after). False when the run stopped
// for this boot, its record naming the step to resume (the map could not
// hold a single place).
bool PerformLocatorCompaction(bool early);

// The simulator build's named reset points of the run, registered at once
// (they register themselves on their first pass too).
void RegisterLocatorCompactionResetPoints();

// The two halves' elementary steps, for the machine and its tests.
void CompactLocatorsInClusters();
void UpdateFreeLocators();
void CompactLocatorPages(bool early);
void RebuildClusterListsAndRelink();

// Whether the locator's page is one the run may move: inside the heap's
// locator array and not immovable.
bool InMovablePartOfThisHeap(RAMHeap heap, RAMReference reference);
// The same for the heap given and then every RAM volume of the run.
bool InMovablePartOfHeap(RAMHeap heap, RAMReference reference);

// Walks the volume's clusters in compaction order: the volume cluster, the
// clusters with keep, then the others, each in list order. A non-zero
// result stops the walk and is answered.
uint32_t EachClusterInLocatorCompactionOrder(const LocatorCompactionData& lcd,
                                             uint32_t (*function)(RAMReference cluster, void* params), void* params);
// The first page of the cluster's chain that is not immovable, -1 when none.
int32_t FirstMovablePageOfCluster(LocatorPageDirectory directory, RAMReference cluster);

// The record in a volume's heap-information attribute; nil when the
// attribute is missing or too short to hold it and its spare words.
LocatorCompactionInfo LocatorCompactionRecordInHeapInfo(Address heapInfo);

// Whether the recovery (the early one at heap attach, or the late one once
// volume proxies exist) has work for a run interrupted in this state:
// states 1 to 3C are the late one's, 4A to 5 the early one's; none and
// unknown states need neither.
bool NeedResetRecovery(bool early, uint32_t state);

// At heap attach, after the stored page directory is attached and before
// the free-page tree is rebuilt: finishes a run that a reset cut off in
// its page layout (states 4A to 5) for this volume alone. False when the
// record cannot be trusted (no volume cluster to order the clusters by), so
// that the attach refuses the heap rather than index pages in an unknown
// order. An unknown state is reported in the simulator build ("unknown
// locator compaction state") and left alone.
bool LocatorCompactionEarlyResetRecovery(RAMHeap heap, const PrimordialHeapProxy& proxy);
// Whether the volume's record names a run cut off while it renumbered
// references (states 1 to 3C, left to the late recovery). Until that run
// is finished the pages' cluster fields may already name the places their
// clusters will have, so no page may be taken as a dead cluster's.
bool LocatorCompactionRenumberingInterrupted(const PrimordialHeapProxy& proxy);
