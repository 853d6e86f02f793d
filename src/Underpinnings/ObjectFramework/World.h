// One numbering for the whole world: the world bases from which run-time
// component numbers are handed out, and the volume rosters (one record per
// mounted volume, chained) that know each volume's bounds, heap, container
// and volume cluster and, for a ROM volume, how the IDs it stores become
// usable numbers and references.
//
// Rosters are native records (Native::New), named by their 32-bit address
// so that heaps, clusters and memory devices can hold them; a roster view
// holds that address (nil when there is none). Every field is a 32-bit word
// unless noted:
//   every roster  +0 nextRoster  +4 heap  +8 rosterKind (a byte, 3 bytes 0)
//                 +12 volumeBase  +16 volumeEnd  +20 heapBegin
//                 +24 heapEnd (included)  +28 container  +32 volumeCluster
//   RAM roster    +36 importedComponents (a NativeComponentRangeSet record,
//                 120 bytes)  +156 nextRAMRoster
//   ROM roster    +36 nextROMRoster  +40 pageIndirectionArray
//                 +44 nPageIndirections  +48 foreignReferenceMap
//                 +56 minClassID  +60 classIDMap  +64 simpleIDMaps[3]
//                 +112 domesticComponentsOptimized (5 bytes, 3 bytes 0)
//                 +120 inverseDomesticClassMap (a NativeIncrementalRangeMap
//                 record, 28 bytes)  +148 inverseForeignMap (a
//                 NativeComponentRangeMap record, 144 bytes)
//   a foreign map {nEntries, entries}; an entry {target, scaledLimit};
//   a simple map {nDomesticIDs, domesticIDBase, foreign map}.
// The arrays are native blocks of big-endian words (the class map of
// 16-bit numbers, addressed from its end by the negative class ID); the
// maps' runs are native blocks too (NativeRangeMaps.h).
//
// Building a roster and its maps takes memory only before it changes
// anything: an operation that finds the heap full fails with
// iCannotAllocateMemory (or, without a new-handler, answers nil or leaves
// the arrays out) and leaves the roster and the heap as they were.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/Heap.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

class NativeComponentRangeMap;
class NativeComponentRangeSet;
class NativeIncrementalRangeMap;

// ---- World bases -----------------------------------------------------------------------------

// The next number of each non-object kind not handed out yet.
extern uint32_t nextAvailableComponentNumbers[nNonObjectComponentKinds];
inline constexpr uint32_t kMaxClassNumber = 0xFFFF;
inline constexpr uint32_t kMaxSimpleComponentNumber = 0xFFFFF;
inline constexpr uint32_t kMaxComponentRangeAllocation = 5000;

uint32_t MaxComponentNumber(NonObjectComponentKind kind);
// Each base becomes one more than the highest number the main ROM fixes.
void InitComponentNumbersWorldBases(uint32_t highestClass, uint32_t highestOperation,
                                    uint32_t highestClassOperation, uint32_t highestIntrinsic);
// The first of `count` fresh numbers of the kind; 0 when the count is above
// 5,000 or the kind has fewer numbers left.
ComponentNumber AllocateComponentNumberRange(NonObjectComponentKind kind, uint32_t count);

// ---- Rosters ---------------------------------------------------------------------------------

enum RosterKind : uint8_t { kROMRoster = 0, kRAMRoster = 1 };

// What every roster records of its volume.
struct VolumeBounds {
  Heap heap = Heap();
  Address volumeBase = kNilAddress;
  Address volumeEnd = kNilAddress;
  Address heapBegin = kNilAddress;
  Address heapEnd = kNilAddress;
  RAMReference container = nilObject;
  RAMReference volumeCluster = nilObject;
};

class VolumeRoster : public RecordView {
 public:
  static constexpr RecordField<uint32_t> nextRosterOffset{0};
  static constexpr RecordField<uint32_t> heapOffset{4};
  static constexpr RecordField<uint8_t> rosterKindOffset{8};
  static constexpr RecordField<uint32_t> volumeBaseOffset{12};
  static constexpr RecordField<uint32_t> volumeEndOffset{16};
  static constexpr RecordField<uint32_t> heapBeginOffset{20};
  static constexpr RecordField<uint32_t> heapEndOffset{24};
  static constexpr RecordField<uint32_t> containerOffset{28};
  static constexpr RecordField<uint32_t> volumeClusterOffset{32};
  static constexpr uint32_t size = 36;

  using RecordView::RecordView;
  constexpr bool operator==(const VolumeRoster& other) const { return GetAddress() == other.GetAddress(); }

  VolumeRoster NextRoster() const { return VolumeRoster(Word(nextRosterOffset)); }
  RosterKind Kind() const { return RosterKind(Board::Load8(address_ + rosterKindOffset)); }
  Heap GetHeap() const { return Heap(Word(heapOffset)); }
  Address VolumeBase() const { return Word(volumeBaseOffset); }
  Address VolumeEnd() const { return Word(volumeEndOffset); }
  Address HeapBegin() const { return Word(heapBeginOffset); }
  Address HeapEnd() const { return Word(heapEndOffset); }
  RAMReference Container() const { return RAMReference(Board::Load32(address_ + containerOffset)); }
  RAMReference VolumeCluster() const { return RAMReference(Board::Load32(address_ + volumeClusterOffset)); }
  bool HoldsAddress(Address address) const { return HeapBegin() <= address && address <= HeapEnd(); }

  void SetHeap(Heap heap) const { SetWord(heapOffset, heap.GetAddress().Value()); }
  void SetContainer(RAMReference container) const { SetWord(containerOffset, container.Value()); }
  void SetVolumeCluster(RAMReference cluster) const { SetWord(volumeClusterOffset, cluster.Value()); }

  // Appends the roster to the chain of all rosters.
  void LinkNewRoster() const;
  // Takes the roster out of the chain of all rosters (never its head).
  void UnlinkRoster() const;

 protected:
  // Most words of a roster hold addresses, so here a word reads as one.
  Address Word(uint32_t offset) const { return AddressAt(offset); }
  // Fills the common fields of a new record.
  void InitCommon(RosterKind kind, const VolumeBounds& bounds) const;
};

static_assert(RecordFieldsFit(VolumeRoster::size, VolumeRoster::nextRosterOffset, VolumeRoster::heapOffset,
                              VolumeRoster::rosterKindOffset, VolumeRoster::volumeBaseOffset,
                              VolumeRoster::volumeEndOffset, VolumeRoster::heapBeginOffset, VolumeRoster::heapEndOffset,
                              VolumeRoster::containerOffset, VolumeRoster::volumeClusterOffset) &&
              VolumeRoster::volumeClusterOffset.End() == VolumeRoster::size && VolumeRoster::size == 36);

class RAMVolumeRoster : public VolumeRoster {
 public:
  static constexpr RecordField<uint32_t, 30> importedComponentsOffset{36};
  static constexpr RecordField<uint32_t> nextRAMRosterOffset{156};
  static constexpr uint32_t size = 160;

  using VolumeRoster::VolumeRoster;
  // A new unlinked roster with an empty import set; nil when there is no
  // memory and no new-handler.
  static RAMVolumeRoster New(const VolumeBounds& bounds);

  RAMVolumeRoster NextRAMRoster() const { return RAMVolumeRoster(Word(nextRAMRosterOffset)); }
  NativeComponentRangeSet ImportedComponents() const;

  // Appends to the chain of all rosters and to the RAM chain.
  void LinkNewRoster() const;
  void UnlinkRoster() const;
  // Unlinks the roster and frees it with its import set.
  void Delete() const;

  // Records that the volume stores components index .. index + quantity - 1
  // of the clique (kind, name) from `firstComponent` on: in the import table
  // of its volume cluster (made near that cluster the first time) and in
  // importedComponents. Names are length-prefixed; the package name may be
  // null or empty. Fails as making or growing the table fails.
  void InsertComponentImportRange(DynamicInterchangeKind kind, const uint8_t* cliqueName, uint32_t quantity,
                                  uint32_t index, uint32_t firstComponent, const uint8_t* packageName) const;
};

static_assert(RecordFieldsFit(RAMVolumeRoster::size, RecordField<uint32_t, VolumeRoster::size / 4>{0},
                              RAMVolumeRoster::importedComponentsOffset, RAMVolumeRoster::nextRAMRosterOffset) &&
              RAMVolumeRoster::importedComponentsOffset == VolumeRoster::size &&
              RAMVolumeRoster::nextRAMRosterOffset.End() == RAMVolumeRoster::size && RAMVolumeRoster::size == 160);

class ROMVolumeRoster : public VolumeRoster {
 public:
  static constexpr RecordField<uint32_t> nextROMRosterOffset{36};
  static constexpr RecordField<Address> pageIndirectionArrayOffset{40};
  static constexpr RecordField<uint32_t> nPageIndirectionsOffset{44};
  static constexpr RecordField<uint32_t, 2> foreignReferenceMapOffset{48};
  static constexpr RecordField<uint32_t> minClassIDOffset{56};
  static constexpr RecordField<uint32_t> classIDMapOffset{60};
  static constexpr RecordField<uint32_t, 12> simpleIDMapsOffset{64};
  static constexpr uint32_t simpleIDMapSize = 16;
  static constexpr RecordField<uint8_t, 8> domesticComponentsOptimizedOffset{112};
  static constexpr RecordField<uint32_t, 7> inverseDomesticClassMapOffset{120};
  static constexpr RecordField<uint32_t, 36> inverseForeignMapOffset{148};
  static constexpr uint32_t size = 292;

  // Foreign components come in blocks of 4,096 per map entry.
  static constexpr uint32_t kForeignBlockShift = 12;
  static constexpr uint32_t kForeignBlockSize = 1u << kForeignBlockShift;

  // A map from blocks of imported IDs to the usable numbers (or, for
  // objects, references) of the components the exporter provides. The view
  // names the map's two words inside the roster.
  class ForeignIDMap : public RecordView {
   public:
    static constexpr RecordField<uint32_t> nEntriesOffset{0};
    static constexpr RecordField<Address> entriesOffset{4};
    static constexpr uint32_t size = 8;
    static constexpr uint32_t entrySize = 8;  // {target, scaledLimit}
    using RecordView::RecordView;
    uint32_t NEntries() const { return Word(nEntriesOffset); }
    Address Entries() const { return AddressAt(entriesOffset); }
    // The entry's {target, scaledLimit}; false past the entries.
    bool GetEntry(uint32_t index, uint32_t& target, uint32_t& scaledLimit) const;
    // Whether the entries of a clique of `nIDsReserved` IDs from
    // `firstEntry` fit the map (the simulator build reports when not).
    bool HoldsClique(uint32_t firstEntry, uint32_t nIDsReserved, uint32_t blockShift) const;
    // Fills the entries a clique owns from `firstEntry`: blocks of 4,096
    // components from `firstTarget` (scaled by 2^scale) for the quantity
    // provided, empty entries for the rest of the IDs reserved. False when
    // the clique's entries do not fit the map.
    bool InitializeImport(uint32_t firstEntry, uint32_t nIDsReserved, uint32_t quantityProvided,
                          uint32_t firstTarget, uint32_t scale, uint32_t blockShift) const;
    // Answers target + offset when the entry maps the offset, else 0.
    uint32_t Translate(uint32_t index, uint32_t offset) const;

   private:
    friend class ROMVolumeRoster;
    // Records the entries (nil: none).
    void Adopt(Address entries, uint32_t nEntries) const;
    void Free() const;
  };

  struct SimpleIDMapSetup {
    uint32_t nDomesticIDs;
    ComponentNumber domesticIDBase;
    uint32_t nForeignIDCliqueNumbers;
  };

  // One run of RAM locator pages standing for pages of the ROM volume.
  struct PageMappingRecord {
    uint32_t nPages;
    Address ramPages;  // the first of nPages consecutive 256-byte locator pages
    Address romPages;
    uint8_t allocateNew;
  };

  using VolumeRoster::VolumeRoster;
  // A new unlinked roster with empty maps (inverse maps answering 0 for
  // what they do not hold); nil when there is no memory and no new-handler.
  static ROMVolumeRoster New(const VolumeBounds& bounds);

  ROMVolumeRoster NextROMRoster() const { return ROMVolumeRoster(Word(nextROMRosterOffset)); }
  uint32_t NPageIndirections() const { return Board::Load32(address_ + nPageIndirectionsOffset); }
  uint32_t MinClassID() const { return Board::Load32(address_ + minClassIDOffset); }
  ForeignIDMap ForeignReferenceMap() const { return ForeignIDMap(address_ + foreignReferenceMapOffset); }
  ForeignIDMap SimpleForeignIDMap(NonObjectComponentKind kind) const {
    return ForeignIDMap(SimpleIDMap(kind) + 8);
  }
  uint32_t NDomesticIDs(NonObjectComponentKind kind) const { return Board::Load32(SimpleIDMap(kind)); }
  ComponentNumber DomesticIDBase(NonObjectComponentKind kind) const {
    return ComponentNumber(Board::Load32(SimpleIDMap(kind) + 4));
  }
  bool DomesticComponentsOptimized(DynamicInterchangeKind kind) const {
    return Board::Load8(address_ + domesticComponentsOptimizedOffset + (kind - 1)) != 0;
  }
  NativeIncrementalRangeMap InverseDomesticClassMap() const;
  NativeComponentRangeMap InverseForeignMap() const;

  void LinkNewRoster() const;
  void UnlinkRoster() const;
  // Unlinks the roster and frees it with its maps.
  void Delete() const;

  // Builds the maps from the counts of the volume's linkage: page
  // indirections, foreign reference entries, n class IDs, and per simple
  // kind its domestic range and foreign clique entries; bit i of
  // `optimizedBits` marks dynamic kind i + 1 as stored with final numbers.
  void SetUpRosterMaps(uint32_t nPageIndirections, uint32_t nForeignReferenceEntries, uint32_t nClassIDs,
                       const SimpleIDMapSetup setups[3], uint32_t optimizedBits) const;
  // Fills the page indirections from the records, in order.
  void SetUpPageIndirections(const PageMappingRecord* records, uint32_t nRecords) const;
  void AddReferenceImport(ROMReference firstID, RAMReference firstTarget, uint32_t nIDsReserved,
                          uint32_t quantity) const;
  void AddSimpleComponentImport(DynamicInterchangeKind kind, ComponentID firstID, ComponentNumber firstTarget,
                                uint32_t nIDsReserved, uint32_t quantity) const;
  void AddClassImport(ClassID firstID, ClassNumber firstTarget, uint32_t nIDsReserved, uint32_t quantity) const;
  void AddDomesticClass(ClassID firstID, ClassNumber firstNumber, uint32_t quantity) const;

  // Translations of what the volume stores; nil or 0 when not mapped.
  RAMReference MakeROMReferenceUsable(ROMReference reference) const;
  ClassNumber MakeClassIDUsable(ClassID id) const;
  // The volume's own (domestic) form of a usable reference to a locator of
  // the pages that stand for the volume's pages; nil when it is none.
  ROMReference MakeDomesticReference(RAMReference reference) const;
  // kind is ckOperation, ckClassOperation or ckIntrinsic.
  ComponentNumber MakeSimpleComponentIDUsable(NonObjectComponentKind kind, ComponentID id) const;
  // A component word as stored: a Number unchanged, an ID translated for
  // its kind; 0 for a kind outside 1 to 5.
  ComponentNumber MakeUsableComponentNumber(DynamicInterchangeKind kind, uint32_t stored) const;

 private:
  Address SimpleIDMap(NonObjectComponentKind kind) const {
    return address_ + simpleIDMapsOffset + simpleIDMapSize * (kind - 1);
  }
  Address ClassIDMap() const { return Word(classIDMapOffset); }
};

static_assert(RecordFieldsFit(ROMVolumeRoster::size, RecordField<uint32_t, VolumeRoster::size / 4>{0},
                              ROMVolumeRoster::nextROMRosterOffset, ROMVolumeRoster::pageIndirectionArrayOffset,
                              ROMVolumeRoster::nPageIndirectionsOffset, ROMVolumeRoster::foreignReferenceMapOffset,
                              ROMVolumeRoster::minClassIDOffset, ROMVolumeRoster::classIDMapOffset,
                              ROMVolumeRoster::simpleIDMapsOffset, ROMVolumeRoster::domesticComponentsOptimizedOffset,
                              ROMVolumeRoster::inverseDomesticClassMapOffset,
                              ROMVolumeRoster::inverseForeignMapOffset) &&
              ROMVolumeRoster::nextROMRosterOffset == VolumeRoster::size &&
              ROMVolumeRoster::simpleIDMapsOffset.width == 3 * ROMVolumeRoster::simpleIDMapSize &&
              RecordFieldsFit(ROMVolumeRoster::ForeignIDMap::size, ROMVolumeRoster::ForeignIDMap::nEntriesOffset,
                              ROMVolumeRoster::ForeignIDMap::entriesOffset) &&
              ROMVolumeRoster::ForeignIDMap::size == ROMVolumeRoster::foreignReferenceMapOffset.width &&
              ROMVolumeRoster::inverseForeignMapOffset.End() == ROMVolumeRoster::size && ROMVolumeRoster::size == 292);

// Deletes a roster of either kind; nil is ignored.
void DeleteRoster(VolumeRoster roster);

// The chains' heads and tails (nil while empty). The main RAM roster heads
// the RAM chain, the main ROM roster the ROM chain; volumeRostersHead heads
// the chain of all rosters (the first roster linked, the main RAM roster
// once the boot has built it).
extern Address volumeRostersHead;
extern Address mainRAMVolumeRoster;
extern Address mainROMVolumeRoster;
extern Address volumeRostersTail;
extern Address ramVolumeRostersTail;
extern Address romVolumeRostersTail;
extern Address temporaryRAMVolumeRoster;

// A RAM roster outside every chain that lets the lookups by address see a
// heap being set up or repaired before its volume is integrated. At most
// one exists at a time.
class TemporaryRAMVolumeRoster {
 public:
  TemporaryRAMVolumeRoster(Heap heap, Address volumeBase, Address volumeEnd, RAMReference volumeCluster);
  ~TemporaryRAMVolumeRoster() noexcept(false);
  TemporaryRAMVolumeRoster(const TemporaryRAMVolumeRoster&) = delete;
  TemporaryRAMVolumeRoster& operator=(const TemporaryRAMVolumeRoster&) = delete;
  RAMVolumeRoster Roster() const { return roster_; }

 private:
  RAMVolumeRoster roster_;
};

// ---- Walks and lookups -----------------------------------------------------------------------

// Each walk stops at the first non-zero answer and answers it (0 when every
// call answered 0).
using VolumeRosterFunction = uint32_t (*)(VolumeRoster roster, void* parameters);
using VolumeClusterFunction = uint32_t (*)(RAMReference volumeCluster, void* parameters);
using HeapFunction = bool (*)(Heap heap, void* parameters);
uint32_t EachVolumeRoster(VolumeRosterFunction function, void* parameters);
uint32_t EachRAMVolumeRoster(VolumeRosterFunction function, void* parameters);
uint32_t EachRAMStorageVolumeCluster(VolumeClusterFunction function, void* parameters);
// Calls the function on each RAM roster's heap while it answers true; false
// when one answered false.
bool EachRAMHeap(HeapFunction function, void* parameters);
Heap HeapFromStorageVolumeCluster(RAMReference cluster);

// The first roster whose heap range (its end included) holds the address.
// The RAM lookups fall back on the temporary roster; the ROM one does not.
VolumeRoster FindVolumeRosterByAddress(Address address);
RAMVolumeRoster FindRAMVolumeRosterByAddress(Address address);
ROMVolumeRoster FindROMVolumeRosterByAddress(Address address);
VolumeRoster FindVolumeRosterByVolumeBase(Address base);

// Free forms: translate relative to the ROM volume whose heap holds the
// address; nil or 0 when no ROM volume holds it.
RAMReference MakeROMReferenceUsable(Address address, ROMReference reference);
// The reference stored at `address`, a field of an object: as it is, or,
// when it is ROM-relative (a field of an image object), made usable.
RAMReference LoadUsableReference(Address address);
ClassNumber MakeClassIDUsable(Address address, ClassID classID);
ComponentNumber MakeSimpleComponentIDUsable(Address address, NonObjectComponentKind kind, ComponentID id);

// ---- Intrinsics of Object --------------------------------------------------------------------

inline constexpr IntrinsicNumber kInternalMakeROMReferenceUsableIntrinsic{0x3d};
inline constexpr IntrinsicNumber kInternalMakeClassIDUsableIntrinsic{0x100};
inline constexpr IntrinsicNumber kInternalMakeOperationIDUsableIntrinsic{0x101};
inline constexpr IntrinsicNumber kInternalMakeClassOperationIDUsableIntrinsic{0x102};
inline constexpr IntrinsicNumber kInternalMakeIntrinsicIDUsableIntrinsic{0x103};
inline constexpr IntrinsicNumber kInternalMakeROMReferenceUsableByAddressIntrinsic{0x1d8};
inline constexpr IntrinsicNumber kInternalMakeClassIDUsableByAddressIntrinsic{0x1d9};
inline constexpr IntrinsicNumber kInternalMakeOperationIDUsableByAddressIntrinsic{0x1da};
inline constexpr IntrinsicNumber kInternalMakeClassOperationIDUsableByAddressIntrinsic{0x1db};
inline constexpr IntrinsicNumber kInternalMakeIntrinsicIDUsableByAddressIntrinsic{0x248};

// The object forms translate relative to the ROM volume holding the
// object's fields; 0 when none does.
RAMReference Object_InternalMakeROMReferenceUsable(RAMReference object, ROMReference reference);
ClassNumber Object_InternalMakeClassIDUsable(RAMReference object, ClassID id);
ComponentNumber Object_InternalMakeSimpleIDUsable(RAMReference object, NonObjectComponentKind kind, ComponentID id);
// The by-address forms expect an address in a ROM volume's heap and report
// (simulator build) an ID met outside every ROM volume.
RAMReference InternalMakeROMReferenceUsableByAddress(Address address, ROMReference reference);
ClassNumber InternalMakeClassIDUsableByAddress(Address address, ClassID id);
ComponentNumber InternalMakeSimpleIDUsableByAddress(Address address, NonObjectComponentKind kind, ComponentID id);
void InstallWorldRoutines();

// Sets one flag bit of the object's block header to the value, opening the
// object for modification only when the bit changes.
void SetObjectBlockFlag(RAMReference object, uint32_t bitNumber, bool value);
