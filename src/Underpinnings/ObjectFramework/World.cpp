/*
 * Keeps a roster record for each volume on linked chains headed by system globals, and turns the
 * IDs stored in ROM volumes into locators and component numbers that can be used at run time. A
 * ROM roster gets its arrays from SetUpRosterMaps; the page indirections and imports are then
 * written into those arrays, and the translations read them. An ID has meaning only within its own
 * volume, so the free functions first find the ROM roster that holds the address the ID belongs
 * to. RAM rosters record imported ranges instead, and one temporary RAM roster can stand beside
 * the chains for address lookups. Fresh component numbers come from counters, one for each kind.
 */
#include "Underpinnings/ObjectFramework/World.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/NativeRangeMaps.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

// The counters start at 1 because 0 is the answer for a failed allocation.
TAVEL_SYSTEM_GLOBAL constinit uint32_t nextAvailableComponentNumbers[nNonObjectComponentKinds] = {1, 1, 1, 1};
TAVEL_SYSTEM_GLOBAL constinit Address volumeRostersHead;
// Doubles as the head of the RAM chain, as mainROMVolumeRoster does for the ROM chain.
TAVEL_SYSTEM_GLOBAL constinit Address mainRAMVolumeRoster;
TAVEL_SYSTEM_GLOBAL constinit Address mainROMVolumeRoster;
TAVEL_SYSTEM_GLOBAL constinit Address volumeRostersTail;
TAVEL_SYSTEM_GLOBAL constinit Address ramVolumeRostersTail;
TAVEL_SYSTEM_GLOBAL constinit Address romVolumeRostersTail;
// On none of the chains: the lookups by address try it after the chain, and the walks do not reach
// it.
TAVEL_SYSTEM_GLOBAL constinit Address temporaryRAMVolumeRoster;

// These checks pin the records' layouts: the embedded sets and maps are reached by raw offset, so
// each part must end exactly where the next begins.
static_assert(RAMVolumeRoster::importedComponentsOffset == VolumeRoster::size);
static_assert(RAMVolumeRoster::importedComponentsOffset + NativeComponentRangeSet::size ==
              RAMVolumeRoster::nextRAMRosterOffset);
static_assert(RAMVolumeRoster::nextRAMRosterOffset + 4 == RAMVolumeRoster::size);
// Eight bytes are set aside for the optimized flags, of which SetUpRosterMaps writes the first
// five.
static_assert(ROMVolumeRoster::domesticComponentsOptimizedOffset + 8 == ROMVolumeRoster::inverseDomesticClassMapOffset);
static_assert(ROMVolumeRoster::inverseDomesticClassMapOffset + NativeIncrementalRangeMap::recordSize ==
              ROMVolumeRoster::inverseForeignMapOffset);
static_assert(ROMVolumeRoster::inverseForeignMapOffset + NativeComponentRangeMap::size == ROMVolumeRoster::size);

// ---- World bases -----------------------------------------------------------------------------

uint32_t MaxComponentNumber(NonObjectComponentKind kind) {
  // Classes have a limit of their own; the class maps of ROM rosters store their numbers in 16
  // bits.
  return kind == ckClass ? kMaxClassNumber : kMaxSimpleComponentNumber;
}

// Overwrites the counters without looking at them, so it belongs before the first allocation;
// later it could make numbers already given out available again.
void InitComponentNumbersWorldBases(uint32_t highestClass, uint32_t highestOperation,
                                    uint32_t highestClassOperation, uint32_t highestIntrinsic) {
  nextAvailableComponentNumbers[ckClass] = highestClass + 1;
  nextAvailableComponentNumbers[ckOperation] = highestOperation + 1;
  nextAvailableComponentNumbers[ckClassOperation] = highestClassOperation + 1;
  nextAvailableComponentNumbers[ckIntrinsic] = highestIntrinsic + 1;
}

// Hands out consecutive numbers and answers the first. A refused request answers 0 and leaves the
// counter alone; a count of 0 answers the next free number without taking it.
ComponentNumber AllocateComponentNumberRange(NonObjectComponentKind kind, uint32_t count) {
  if (kind >= nNonObjectComponentKinds || count > kMaxComponentRangeAllocation) return ComponentNumber();
  uint32_t& next = nextAvailableComponentNumbers[kind];
  // Comparing the room left avoids the overflow that next + count could have. With a maximum of
  // 100 and next at 98, a count of 2 gives 98 and 99; after that even a count of 1 is refused, so
  // the maximum itself is not given out.
  if (MaxComponentNumber(kind) - next < count) return ComponentNumber();
  uint32_t first = next;
  next += count;
  TAVEL_CHECK_TEXT(first != 0, "number");
  return ComponentNumber(first);
}

// ---- Chains ----------------------------------------------------------------------------------

namespace {

// One chain: its head and tail globals and the offset of its link field.
struct Chain {
  // References to the globals, so that Append and Remove change the real head and tail through a
  // Chain returned by value.
  Address& head;
  Address& tail;
  uint32_t linkOffset;
};

// A roster sits on this chain and on that of its own kind at once, which works because each chain
// uses a separate link field.
Chain AllChain() { return {volumeRostersHead, volumeRostersTail, VolumeRoster::nextRosterOffset}; }
Chain RAMChain() { return {mainRAMVolumeRoster, ramVolumeRostersTail, RAMVolumeRoster::nextRAMRosterOffset}; }
Chain ROMChain() { return {mainROMVolumeRoster, romVolumeRostersTail, ROMVolumeRoster::nextROMRosterOffset}; }

Address Link(Address roster, const Chain& chain) { return Address(Board::Load32(roster + chain.linkOffset)); }
void SetLink(Address roster, const Chain& chain, Address next) { Board::Store32(roster + chain.linkOffset, next.Value()); }

// The link is cleared before the roster becomes reachable, so a walk ends there. An empty chain is
// recognised by its tail, so head and tail must be set together.
void Append(Address roster, const Chain& chain) {
  SetLink(roster, chain, kNilAddress);
  if (chain.tail.IsNil())
    chain.head = roster;
  else
    SetLink(chain.tail, chain, roster);
  chain.tail = roster;
}

void Remove(Address roster, const Chain& chain) {
  // A roster at the head is left in place; the search below handles one that has a predecessor. A
  // roster that is not on the chain is passed over without any change.
  if (chain.head.IsNil() || roster == chain.head) return;
  for (Address previous = chain.head; !previous.IsNil(); previous = Link(previous, chain)) {
    if (Link(previous, chain) != roster) continue;
    SetLink(previous, chain, Link(roster, chain));
    // When the last roster goes, the tail must step back, or the next Append would link through
    // the removed record.
    if (chain.tail == roster) chain.tail = previous;
    return;
  }
}

// Answers nil both for a count of 0 and when no memory was had. The total must be a multiple of 4,
// as clearing goes by whole words. The zeros carry meaning: an untouched page, import or class
// entry reads as having no target.
Address NewWordArray(uint32_t count, uint32_t bytesEach) {
  if (count == 0) return kNilAddress;
  Address array = Native::New(count * bytesEach);
  if (array.IsNil()) return array;
  for (uint32_t offset = 0; offset < count * bytesEach; offset += 4) Board::Store32(array + offset, 0);
  return array;
}

// The class map's entry of a (negative) class ID: the map is addressed from
// its end.
Address ClassMapEntry(Address mapEnd, uint32_t classID) { return Address(mapEnd.Value() - 2 * (0u - classID)); }

}  // namespace

// The chain links are not touched here: the record arrives zeroed, and Append sets them.
void VolumeRoster::InitCommon(RosterKind kind, const VolumeBounds& bounds) const {
  SetWord(heapOffset, bounds.heap.GetAddress().Value());
  Board::Store8(address_ + rosterKindOffset, kind);
  SetWord(volumeBaseOffset, bounds.volumeBase.Value());
  SetWord(volumeEndOffset, bounds.volumeEnd.Value());
  SetWord(heapBeginOffset, bounds.heapBegin.Value());
  SetWord(heapEndOffset, bounds.heapEnd.Value());
  SetWord(containerOffset, bounds.container.Value());
  SetWord(volumeClusterOffset, bounds.volumeCluster.Value());
}

void VolumeRoster::LinkNewRoster() const { Append(address_, AllChain()); }
void VolumeRoster::UnlinkRoster() const { Remove(address_, AllChain()); }

// The new roster is on no chain until LinkNewRoster is called; a nil roster is answered when the
// record could not be had.
RAMVolumeRoster RAMVolumeRoster::New(const VolumeBounds& bounds) {
  RAMVolumeRoster roster(NewWordArray(size / 4, 4));
  if (roster.IsNil()) return roster;
  roster.InitCommon(kRAMRoster, bounds);
  roster.ImportedComponents().Initialize();
  return roster;
}

NativeComponentRangeSet RAMVolumeRoster::ImportedComponents() const {
  return NativeComponentRangeSet(address_ + importedComponentsOffset);
}

void RAMVolumeRoster::LinkNewRoster() const {
  VolumeRoster::LinkNewRoster();
  Append(address_, RAMChain());
}

void RAMVolumeRoster::UnlinkRoster() const {
  VolumeRoster::UnlinkRoster();
  Remove(address_, RAMChain());
}

// Unlinking comes first, so that no walk meets a record whose parts are being freed. The imported
// set lives inside the record and must give up its storage before the record goes. For a roster
// that was never linked, the unlinking finds nothing to do.
void RAMVolumeRoster::Delete() const {
  UnlinkRoster();
  ImportedComponents().clear();
  Native::Delete(address_);
}

// Records an import in two places: in the import table object of the volume's cluster, and in the
// roster's own range set.
void RAMVolumeRoster::InsertComponentImportRange(DynamicInterchangeKind kind, const uint8_t* cliqueName,
                                                 uint32_t quantity, uint32_t index, uint32_t firstComponent,
                                                 const uint8_t* packageName) const {
  RAMReference volumeCluster = VolumeCluster();
  RAMReference table = ReadReferenceField(volumeCluster, StorageVolumeClusterFields::volumeImportTableOffset);
  if (table.IsNil()) {
    // The table is made at the first import and written into the cluster at once, so that later
    // imports find it there.
    table = Object_NewNear(kRAMVolumeImportTableClass, volumeCluster, 0);
    WriteReferenceField(volumeCluster, StorageVolumeClusterFields::volumeImportTableOffset, table);
  }
  static const uint8_t kNoName[1] = {0};
  // A null package name is sent as an empty string, so the operation receives a readable pointer
  // in either case.
  ObjectMethod(table.Value(), kInsertImportRangeOperation,
               Arguments(uint32_t(kind), reinterpret_cast<ArgumentWord>(cliqueName), quantity, index, firstComponent,
                         reinterpret_cast<ArgumentWord>(packageName != nullptr ? packageName : kNoName)));
  // Comes after the dispatch, so that an insertion which fails out of this function leaves the
  // roster's set unchanged.
  ImportedComponents().AddRange(kind, firstComponent, quantity);
}

ROMVolumeRoster ROMVolumeRoster::New(const VolumeBounds& bounds) {
  ROMVolumeRoster roster(NewWordArray(size / 4, 4));
  if (roster.IsNil()) return roster;
  roster.InitCommon(kROMRoster, bounds);
  // No 32-bit ID is greater than ~0, so ClassIDsInMap refuses every class ID until a class map has
  // been set up.
  roster.SetWord(minClassIDOffset, ~0u);
  roster.InverseDomesticClassMap().Initialize(true);
  roster.InverseForeignMap().Initialize(true);
  return roster;
}

NativeIncrementalRangeMap ROMVolumeRoster::InverseDomesticClassMap() const {
  return NativeIncrementalRangeMap(address_ + inverseDomesticClassMapOffset);
}

NativeComponentRangeMap ROMVolumeRoster::InverseForeignMap() const {
  return NativeComponentRangeMap(address_ + inverseForeignMapOffset);
}

void ROMVolumeRoster::LinkNewRoster() const {
  VolumeRoster::LinkNewRoster();
  Append(address_, ROMChain());
}

void ROMVolumeRoster::UnlinkRoster() const {
  VolumeRoster::UnlinkRoster();
  Remove(address_, ROMChain());
}

// The embedded maps and the separate arrays are released before the record, since their addresses
// are read from it.
void ROMVolumeRoster::Delete() const {
  UnlinkRoster();
  InverseDomesticClassMap().clear();
  InverseForeignMap().clear();
  Native::Delete(Word(pageIndirectionArrayOffset));
  ForeignReferenceMap().Free();
  // The stored address is the end of the class map, so its start must be recovered. For three IDs
  // the minimum is 0xFFFFFFFC, its complement is 3, and 6 bytes are subtracted.
  if (!ClassIDMap().IsNil()) Native::Delete(ClassIDMap() - 2 * ~MinClassID());
  for (uint32_t kind = ckOperation; kind <= ckIntrinsic; ++kind)
    SimpleForeignIDMap(NonObjectComponentKind(kind)).Free();
  Native::Delete(address_);
}

void DeleteRoster(VolumeRoster roster) {
  if (roster.IsNil()) return;
  // A VolumeRoster is just a handle on the record, so the stored kind decides which Delete runs
  // and so which maps are freed.
  if (roster.Kind() == kROMRoster)
    ROMVolumeRoster(roster.GetAddress()).Delete();
  else
    RAMVolumeRoster(roster.GetAddress()).Delete();
}

// ---- Building a ROM roster's maps ------------------------------------------------------------

void ROMVolumeRoster::ForeignIDMap::Adopt(Address entries, uint32_t nEntries) const {
  // The map takes over the array and gives it back in Free. With a nil array the count is forced
  // to 0, so GetEntry refuses every index.
  SetWord(nEntriesOffset, entries.IsNil() ? 0 : nEntries);
  SetAddressAt(entriesOffset, entries);
}

void ROMVolumeRoster::ForeignIDMap::Free() const {
  Native::Delete(Entries());
  // Count and address are both cleared, so a lookup after this finds no entries and does not read
  // freed memory.
  SetWord(nEntriesOffset, 0);
  SetWord(entriesOffset, 0);
}

// An entry is two words, the first target and the limit on the offset. When the answer is false,
// neither output has been set.
bool ROMVolumeRoster::ForeignIDMap::GetEntry(uint32_t index, uint32_t& target, uint32_t& scaledLimit) const {
  if (index >= NEntries()) return false;
  Address entry = Entries() + entrySize * index;
  target = Board::Load32(entry);
  scaledLimit = Board::Load32(entry + 4);
  return true;
}

namespace {
uint32_t EntriesOfClique(uint32_t nIDsReserved, uint32_t blockShift) {
  // Rounds up to whole blocks, in 64 bits so the addition cannot wrap. With a shift of 12, 5000
  // IDs give (5000 + 4095) >> 12 = 2 entries.
  return uint32_t((uint64_t(nIDsReserved) + (1u << blockShift) - 1) >> blockShift);
}
}  // namespace

// Lets a caller find out that an import does not fit before it has changed anything; a misfit is
// also reported through the check.
bool ROMVolumeRoster::ForeignIDMap::HoldsClique(uint32_t firstEntry, uint32_t nIDsReserved,
                                                uint32_t blockShift) const {
  bool holds = uint64_t(firstEntry) + EntriesOfClique(nIDsReserved, blockShift) <= NEntries();
  TAVEL_CHECK_TEXT(holds, "cliqueNumber + nEntriesInClique <= nEntries");
  return holds;
}

// Fills every entry reserved, including those with nothing behind them. With 5000 IDs reserved,
// 4500 provided, shift 12 and scale 3, the first entry gets firstTarget and the limit 4096 * 8 =
// 32768; the second gets firstTarget + 32768 and the limit 404 * 8 = 3232.
bool ROMVolumeRoster::ForeignIDMap::InitializeImport(uint32_t firstEntry, uint32_t nIDsReserved,
                                                     uint32_t quantityProvided, uint32_t firstTarget,
                                                     uint32_t scale, uint32_t blockShift) const {
  if (!HoldsClique(firstEntry, nIDsReserved, blockShift)) return false;
  const uint32_t blockSize = 1u << blockShift;
  const uint32_t nEntriesInClique = EntriesOfClique(nIDsReserved, blockShift);
  // Anything provided beyond the reservation is cut off, so the entries cover no more IDs than
  // were reserved.
  uint32_t remaining = quantityProvided < nIDsReserved ? quantityProvided : nIDsReserved;
  uint32_t target = firstTarget;
  for (uint32_t i = 0; i < nEntriesInClique; ++i) {
    Address entry = Entries() + entrySize * (firstEntry + i);
    uint32_t inBlock = remaining < blockSize ? remaining : blockSize;
    // A block with nothing provided gets target 0 and limit 0, so Translate answers 0 for every
    // offset in it.
    Board::Store32(entry, inBlock == 0 ? 0 : target);
    Board::Store32(entry + 4, inBlock << scale);
    target += inBlock << scale;
    remaining -= inBlock;
  }
  return true;
}

uint32_t ROMVolumeRoster::ForeignIDMap::Translate(uint32_t index, uint32_t offset) const {
  uint32_t target, scaledLimit;
  // The offset must be in the same scale as the limit: bytes for locators, a plain count for the
  // other components. The || keeps target and limit from being read when the entry does not exist.
  if (!GetEntry(index, target, scaledLimit) || offset >= scaledLimit) return 0;
  return target + offset;
}

namespace {

struct ArrayShape {
  uint32_t count;
  uint32_t bytesEach;
};

// Takes `count` arrays of the given shapes, all or none: should one not be
// had, those taken already go back before the failure goes on.
void NewWordArrays(const ArrayShape* shapes, Address* arrays, uint32_t count) {
  if (count == 0) return;
  // Each level takes one array and guards it while the next level takes the rest, so a failure
  // further in frees the arrays from the last one taken back to the first.
  arrays[0] = NewWordArray(shapes[0].count, shapes[0].bytesEach);
  Native::DeleteIfFails(arrays[0], [&] { NewWordArrays(shapes + 1, arrays + 1, count - 1); });
}

}  // namespace

void ROMVolumeRoster::SetUpRosterMaps(uint32_t nPageIndirections, uint32_t nForeignReferenceEntries,
                                      uint32_t nClassIDs, const SimpleIDMapSetup setups[3],
                                      uint32_t optimizedBits) const {
  // Every array is taken before the roster records any of them. The class
  // map holds n 16-bit numbers.
  enum { kPages, kForeignReferences, kClasses, kFirstSimple, kArrays = kFirstSimple + 3 };
  // The class map is sized in whole words for NewWordArray, so an odd count rounds up: five 16-bit
  // numbers take three words.
  const ArrayShape shapes[kArrays] = {{nPageIndirections, 4},
                                      {nForeignReferenceEntries, ForeignIDMap::entrySize},
                                      {(nClassIDs + 1) / 2, 4},
                                      {setups[0].nForeignIDCliqueNumbers, ForeignIDMap::entrySize},
                                      {setups[1].nForeignIDCliqueNumbers, ForeignIDMap::entrySize},
                                      {setups[2].nForeignIDCliqueNumbers, ForeignIDMap::entrySize}};
  Address arrays[kArrays];
  // A failure leaves from here, before the first SetWord below, so the roster does not end up with
  // only some of its maps.
  NewWordArrays(shapes, arrays, kArrays);

  SetWord(pageIndirectionArrayOffset, arrays[kPages].Value());
  // The count follows the array: without one it is 0, and page lookups are refused before they
  // touch memory.
  SetWord(nPageIndirectionsOffset, arrays[kPages].IsNil() ? 0 : nPageIndirections);
  ForeignReferenceMap().Adopt(arrays[kForeignReferences], nForeignReferenceEntries);
  // The class map is addressed from its end by the (negative) class ID.
  Address classes = arrays[kClasses];
  // For n classes the valid IDs are -n to -1, and the minimum recorded is one below them. With n =
  // 3 it is 0xFFFFFFFC, the valid IDs are 0xFFFFFFFD to 0xFFFFFFFF, and the map's end lies 6 bytes
  // past its start.
  SetWord(minClassIDOffset, classes.IsNil() ? ~0u : ~nClassIDs);
  SetWord(classIDMapOffset, classes.IsNil() ? 0 : (classes + 2 * nClassIDs).Value());
  for (uint32_t kind = ckOperation; kind <= ckIntrinsic; ++kind) {
    // Classes have their own map and no setup record, so the three setups begin with operations at
    // index 0.
    const SimpleIDMapSetup& setup = setups[kind - 1];
    Address map = SimpleIDMap(NonObjectComponentKind(kind));
    // The domestic map of a kind is two words, the number of IDs and the component number that
    // index 0 stands for.
    Board::Store32(map, setup.nDomesticIDs);
    Board::Store32(map + 4, setup.domesticIDBase.Value());
    SimpleForeignIDMap(NonObjectComponentKind(kind))
        .Adopt(arrays[kFirstSimple + kind - 1], setup.nForeignIDCliqueNumbers);
  }
  // Bit i becomes byte i, so 0x5 stores 1, 0, 1, 0, 0.
  for (uint32_t i = 0; i < 5; ++i)
    Board::Store8(address_ + domesticComponentsOptimizedOffset + i, uint8_t((optimizedBits >> i) & 1));
}

// The page number runs on across the records: records of two pages and one page fill entries 0, 1
// and 2. SetUpRosterMaps must have run before, since it supplies both the array and its count.
void ROMVolumeRoster::SetUpPageIndirections(const PageMappingRecord* records, uint32_t nRecords) const {
  const Address array = Word(pageIndirectionArrayOffset);
  const uint32_t count = NPageIndirections();
  uint32_t next = 0;
  for (uint32_t r = 0; r < nRecords; ++r) {
    // Each entry stands for 256 bytes of locators and already includes the 4, so
    // MakeROMReferenceUsable has only the offset within the page to add. Pages beyond the array
    // are not stored.
    for (uint32_t page = 0; page < records[r].nPages && next < count; ++page, ++next)
      Board::Store32(array + 4 * next, (records[r].ramPages + 256 * page + 4).Value());
  }
  TAVEL_CHECK_TEXT(next == count, "pageIndirection == pageIndirectionArray+nPageIndirections");
}

void ROMVolumeRoster::AddReferenceImport(ROMReference firstID, RAMReference firstTarget, uint32_t nIDsReserved,
                                         uint32_t quantity) const {
  // The import must start at a block boundary: these bits are the offset within a block, and whole
  // entries are filled.
  TAVEL_CHECK_TEXT((firstID.Value() & 0x7FF8) == 0, "(firstID & 0x7FF8) == 0");
  // Bits 15 to 30 number the block, so 0x80018003 starts at entry 3.
  uint32_t entry = (firstID.Value() >> 15) & 0xFFFF;
  ForeignIDMap map = ForeignReferenceMap();
  // Tested before the inverse map is touched, so a clique that does not fit leaves both directions
  // unchanged.
  if (!map.HoldsClique(entry, nIDsReserved, kForeignBlockShift)) return;
  // The inverse map first: it may need memory, the entries do not.
  InverseForeignMap().AddRange(dkLocator, firstTarget.Value(), quantity, firstID.Value());
  // The scale of 3 is for locators, which lie 8 bytes apart.
  map.InitializeImport(entry, nIDsReserved, quantity, firstTarget.Value(), 3, kForeignBlockShift);
}

void ROMVolumeRoster::AddSimpleComponentImport(DynamicInterchangeKind kind, ComponentID firstID,
                                               ComponentNumber firstTarget, uint32_t nIDsReserved,
                                               uint32_t quantity) const {
  // Locators and classes are turned away here, as they have import functions of their own with
  // other ID layouts.
  if (kind < dkOperation || kind > dkIntrinsic) return;
  TAVEL_CHECK_TEXT((firstID.Value() & 0xFFF) == 0, "(firstID & 0xFFF) == 0");
  // The two top bits are flags and are stripped before the block number is taken. With a block
  // shift of 12, 0xC0002000 starts at entry 2.
  uint32_t entry = (firstID.Value() & 0x3FFFFFFF) >> kForeignBlockShift;
  // The interchange kinds are numbered 2 higher than the component kinds that select the map.
  ForeignIDMap map = SimpleForeignIDMap(NonObjectComponentKind(kind - 2));
  if (!map.HoldsClique(entry, nIDsReserved, kForeignBlockShift)) return;
  InverseForeignMap().AddRange(kind, firstTarget.Value(), quantity, firstID.Value());
  // These components are numbered one after another, so the scale is 0 and the limits are plain
  // counts.
  map.InitializeImport(entry, nIDsReserved, quantity, firstTarget.Value(), 0, kForeignBlockShift);
}

namespace {
// Whether count class IDs from `first` lie in the volume's class map.
bool ClassIDsInMap(uint32_t minClassID, uint32_t first, uint32_t count) {
  // 0 - first is the number of IDs from first up to -1. From 0xFFFFFFFE there are two left, so a
  // count of 3 is refused; comparing this way needs no sum that could wrap.
  return first > minClassID && count <= 0u - first;
}
}  // namespace

void ROMVolumeRoster::AddClassImport(ClassID firstID, ClassNumber firstTarget, uint32_t nIDsReserved,
                                     uint32_t quantity) const {
  if (!ClassIDsInMap(MinClassID(), firstID.Value(), nIDsReserved)) {
    TAVEL_CHECK_TEXT(false, "firstID > minClassID");
    return;
  }
  // The inverse map first: it may need memory, the class map does not.
  InverseForeignMap().AddRange(dkClass, firstTarget.Value(), quantity < nIDsReserved ? quantity : nIDsReserved,
                               firstID.Value());
  const Address map = ClassIDMap();
  for (uint32_t i = 0; i < nIDsReserved; ++i) {
    // IDs reserved but not provided get 0, so translating one answers an empty class number.
    uint16_t number = i < quantity ? uint16_t(firstTarget.Value() + i) : 0;
    // The slot is counted back from the map's end: ID 0xFFFFFFFE is -2, so its number lies 4 bytes
    // before the end.
    Board::Store16(ClassMapEntry(map, firstID.Value() + i), number);
  }
}

void ROMVolumeRoster::AddDomesticClass(ClassID firstID, ClassNumber firstNumber, uint32_t quantity) const {
  if (!ClassIDsInMap(MinClassID(), firstID.Value(), quantity)) {
    TAVEL_CHECK_TEXT(false, "firstID > minClassID");
    return;
  }
  // The inverse map is changed before the forward one, as for imports. An overlap does not stop
  // the class map from being filled; it is reported at the end.
  bool overlapped = InverseDomesticClassMap().AddRange(firstNumber.Value(), quantity, firstID.Value());
  const Address map = ClassIDMap();
  for (uint32_t i = 0; i < quantity; ++i)
    Board::Store16(ClassMapEntry(map, firstID.Value() + i), uint16_t(firstNumber.Value() + i));
  TAVEL_CHECK_TEXT(!overlapped, "!inverseDomesticClassMap.TestRange(number, quantity)");
}

// ---- Translations ----------------------------------------------------------------------------

RAMReference ROMVolumeRoster::MakeROMReferenceUsable(ROMReference reference) const {
  const uint32_t r = reference.Value();
  // The low three bits tell the sort of reference; a value other than 1 or 3 gives nil.
  switch (r & 7) {
    case 1: {  // domestic: a page of the volume, a locator within it
      // For 0x80000211 the page is 2 and the offset within it 0x10, so the answer is the page's
      // first locator plus 16, its third locator.
      uint32_t page = (r & 0x7FFFFFFF) >> 8;
      if (page >= NPageIndirections()) return nilObject;
      uint32_t first = Board::Load32(Word(pageIndirectionArrayOffset) + 4 * page);
      // An entry that was never filled is 0 and must give nil; adding the offset to it would make
      // a small false address.
      return first == 0 ? nilObject : RAMReference(first + (r & 0xF8));
    }
    case 3:  // foreign: a block of imported locators
      // 0x80018013 asks entry 3 for the offset 0x10. The offset is in bytes, like the limit
      // AddReferenceImport stored.
      return RAMReference(ForeignReferenceMap().Translate((r >> 15) & 0xFFFF, r & 0x7FF8));
    default:
      return nilObject;
  }
}

// The reverse of case 1 above, found by searching the pages in order, so its cost grows with the
// volume. A locator that lies in no page gives an empty reference.
ROMReference ROMVolumeRoster::MakeDomesticReference(RAMReference reference) const {
  const uint32_t r = reference.Value();
  const uint32_t count = NPageIndirections();
  const Address array = Word(pageIndirectionArrayOffset);
  // A reference has 23 bits for the page, so pages past 0x7FFFFF could not be written into one.
  for (uint32_t page = 0; page < count && page <= 0x7FFFFF; ++page) {
    uint32_t first = Board::Load32(array + 4 * page);
    // The locator must lie at one of the 32 steps of 8 bytes in the page. The r < first test comes
    // before the subtractions, which would otherwise wrap.
    if (first == 0 || r < first || r - first > 0xF8 || (r - first) % 8 != 0) continue;
    // Page 2 and a distance of 0x10 give 0x80000211, which MakeROMReferenceUsable turns back into
    // the same locator.
    return ROMReference(0x80000000u | (page << 8) | (r - first) | 1);
  }
  return ROMReference();
}

ClassNumber ROMVolumeRoster::MakeClassIDUsable(ClassID id) const {
  // The range must be tested before the load, because the slot address is computed from the ID
  // alone.
  if (!ClassIDsInMap(MinClassID(), id.Value(), 1)) return ClassNumber();
  return ClassNumber(Board::Load16(ClassMapEntry(ClassIDMap(), id.Value())));
}

ComponentNumber ROMVolumeRoster::MakeSimpleComponentIDUsable(NonObjectComponentKind kind, ComponentID id) const {
  if (kind < ckOperation || kind > ckIntrinsic) return ComponentNumber();
  const uint32_t value = id.Value();
  // Bit 30 separates imported components, found through a block entry, from the volume's own,
  // which are counted from a base.
  if (value & 0x40000000)
    return ComponentNumber(SimpleForeignIDMap(kind).Translate((value & 0x3FFFFFFF) >> kForeignBlockShift,
                                                              value & (kForeignBlockSize - 1)));
  uint32_t index = value & 0x3FFFFFFF;
  // An index past the volume's count is refused, unless the kind is flagged as optimized; then the
  // index is added to the base without a limit.
  if (index >= NDomesticIDs(kind) && !DomesticComponentsOptimized(DynamicInterchangeKind(kind + 2)))
    return ComponentNumber();
  return ComponentNumber(DomesticIDBase(kind).Value() + index);
}

ComponentNumber ROMVolumeRoster::MakeUsableComponentNumber(DynamicInterchangeKind kind, uint32_t stored) const {
  if (kind < dkLocator || kind > dkIntrinsic) return ComponentNumber();
  // Without bit 31 the word is already usable and is answered unchanged, so callers can pass any
  // stored component word. The kind is checked before this, so a bad kind gives 0 even then.
  if ((stored & 0x80000000) == 0) return ComponentNumber(stored);
  switch (kind) {
    case dkLocator:
      return ComponentNumber(MakeROMReferenceUsable(ROMReference(stored)).Value());
    case dkClass:
      return ComponentNumber(MakeClassIDUsable(ClassID(stored)).Value());
    default:
      return MakeSimpleComponentIDUsable(NonObjectComponentKind(kind - 2), ComponentID(stored));
  }
}

// ---- Temporary roster ------------------------------------------------------------------------

TemporaryRAMVolumeRoster::TemporaryRAMVolumeRoster(Heap heap, Address volumeBase, Address volumeEnd,
                                                   RAMReference volumeCluster) {
  // There is a single global for it, so one temporary roster must end before the next begins.
  TAVEL_CHECK_TEXT(temporaryRAMVolumeRoster.IsNil(), "!temporaryRAMVolumeRoster");
  roster_ = RAMVolumeRoster::New({.heap = heap,
                                  .volumeBase = volumeBase,
                                  .volumeEnd = volumeEnd,
                                  .heapBegin = heap.LocatorArray(),
                                  .heapEnd = heap.HeapEnd(),
                                  .container = nilObject,
                                  .volumeCluster = volumeCluster});
  // Published without being linked: lookups by address can find the volume, while the walks over
  // volumes do not meet it. If no record could be had, this stores nil and lookups behave as if
  // there were none.
  temporaryRAMVolumeRoster = roster_.GetAddress();
}

// Destructors do not let exceptions out by default; noexcept(false) allows a failure in the check
// or the deletion to pass through without ending the program.
TemporaryRAMVolumeRoster::~TemporaryRAMVolumeRoster() noexcept(false) {
  TAVEL_CHECK_TEXT(temporaryRAMVolumeRoster == roster_.GetAddress(), "temporaryRAMVolumeRoster == this");
  // The global is cleared before the record is deleted, so no lookup can reach freed memory
  // through it.
  if (temporaryRAMVolumeRoster == roster_.GetAddress()) temporaryRAMVolumeRoster = kNilAddress;
  if (!roster_.IsNil()) roster_.Delete();
}

// ---- Walks and lookups -----------------------------------------------------------------------

uint32_t EachVolumeRoster(VolumeRosterFunction function, void* parameters) {
  // The next link is read after the function returns, so the function must not delete the roster
  // it is given. A non-zero result ends the walk and is passed on.
  for (VolumeRoster roster(volumeRostersHead); !roster.IsNil(); roster = roster.NextRoster())
    if (uint32_t result = function(roster, parameters)) return result;
  return 0;
}

uint32_t EachRAMVolumeRoster(VolumeRosterFunction function, void* parameters) {
  for (RAMVolumeRoster roster(mainRAMVolumeRoster); !roster.IsNil(); roster = roster.NextRAMRoster())
    if (uint32_t result = function(roster, parameters)) return result;
  return 0;
}

uint32_t EachRAMStorageVolumeCluster(VolumeClusterFunction function, void* parameters) {
  for (RAMVolumeRoster roster(mainRAMVolumeRoster); !roster.IsNil(); roster = roster.NextRAMRoster())
    if (uint32_t result = function(roster.VolumeCluster(), parameters)) return result;
  return 0;
}

// The sense is the reverse of the walks above: here the function answers true to go on, and false
// ends the walk.
bool EachRAMHeap(HeapFunction function, void* parameters) {
  for (RAMVolumeRoster roster(mainRAMVolumeRoster); !roster.IsNil(); roster = roster.NextRAMRoster())
    if (!function(roster.GetHeap(), parameters)) return false;
  return true;
}

Heap HeapFromStorageVolumeCluster(RAMReference cluster) {
  for (VolumeRoster roster(volumeRostersHead); !roster.IsNil(); roster = roster.NextRoster())
    if (roster.VolumeCluster() == cluster) return roster.GetHeap();
  return Heap();
}

namespace {
VolumeRoster TemporaryRosterHolding(Address address) {
  VolumeRoster temporary(temporaryRAMVolumeRoster);
  return !temporary.IsNil() && temporary.HoldsAddress(address) ? temporary : VolumeRoster();
}
}  // namespace

// Linked rosters take precedence; the temporary one is consulted when none of them holds the
// address.
VolumeRoster FindVolumeRosterByAddress(Address address) {
  for (VolumeRoster roster(volumeRostersHead); !roster.IsNil(); roster = roster.NextRoster())
    if (roster.HoldsAddress(address)) return roster;
  return TemporaryRosterHolding(address);
}

RAMVolumeRoster FindRAMVolumeRosterByAddress(Address address) {
  for (RAMVolumeRoster roster(mainRAMVolumeRoster); !roster.IsNil(); roster = roster.NextRAMRoster())
    if (roster.HoldsAddress(address)) return roster;
  // The temporary roster is made as a RAM roster, so its address can be wrapped as one.
  return RAMVolumeRoster(TemporaryRosterHolding(address).GetAddress());
}

// There is no fallback to the temporary roster here, because that is a RAM volume.
ROMVolumeRoster FindROMVolumeRosterByAddress(Address address) {
  for (ROMVolumeRoster roster(mainROMVolumeRoster); !roster.IsNil(); roster = roster.NextROMRoster())
    if (roster.HoldsAddress(address)) return roster;
  return ROMVolumeRoster();
}

VolumeRoster FindVolumeRosterByVolumeBase(Address base) {
  for (VolumeRoster roster(volumeRostersHead); !roster.IsNil(); roster = roster.NextRoster())
    if (roster.VolumeBase() == base) return roster;
  return VolumeRoster();
}

// The address selects the volume and is not itself translated. Outside every ROM volume a ROM
// reference has no meaning, and the answer is nil.
RAMReference MakeROMReferenceUsable(Address address, ROMReference reference) {
  ROMVolumeRoster roster = FindROMVolumeRosterByAddress(address);
  return roster.IsNil() ? nilObject : roster.MakeROMReferenceUsable(reference);
}

RAMReference LoadUsableReference(Address address) {
  const uint32_t word = Board::Load32(address);
  // Nil and usable references are answered at once; the search through the ROM chain is made only
  // for the rest.
  if (word == 0 || IsUsableReference(word)) return RAMReference(word);
  // The word's own address serves as the key, since a reference stored in a ROM volume is relative
  // to that volume.
  return MakeROMReferenceUsable(address, ROMReference(word));
}

ClassNumber MakeClassIDUsable(Address address, ClassID classID) {
  ROMVolumeRoster roster = FindROMVolumeRosterByAddress(address);
  return roster.IsNil() ? ClassNumber() : roster.MakeClassIDUsable(classID);
}

ComponentNumber MakeSimpleComponentIDUsable(Address address, NonObjectComponentKind kind, ComponentID id) {
  ROMVolumeRoster roster = FindROMVolumeRosterByAddress(address);
  return roster.IsNil() ? ComponentNumber() : roster.MakeSimpleComponentIDUsable(kind, id);
}

// ---- Intrinsics of Object --------------------------------------------------------------------

namespace {

// Where the object's fields are: through the locator's target when the
// read hitch is set, else the data word.
Address FieldsOf(RAMReference object) {
  if (!IsUsableReference(object)) return kNilAddress;
  Locator locator = Locator::Of(object);
  // The block pointer alone would not do while the hitch is set, so the locator is asked for its
  // final target.
  return locator.ReadHitch() ? locator.DereferenceIfIndirect() : locator.BlockPointer();
}

// The ROM roster of an address given to a by-address form; reports, in the
// simulator build, an ID of the named sort met outside every ROM volume.
ROMVolumeRoster RosterForID(Address address, uint32_t id, const char* what, const char* plural) {
  ROMVolumeRoster roster = FindROMVolumeRosterByAddress(address);
  // The warning is compiled into the simulator build alone; the answer is the same in every build.
  if constexpr (kSimulatorBuild) {
    if (roster.IsNil())
      DebugWarning("0x%lX looks like a ROM %s (it may be garbage) -- %s are only allowed in ROM and this was not "
                   "found in ROM",
                   static_cast<unsigned long>(id), what, plural);
  }
  return roster;
}

const char* SimpleIDName(NonObjectComponentKind kind) {
  return kind == ckOperation ? "operation ID" : kind == ckClassOperation ? "class operation ID" : "intrinsic ID";
}
const char* SimpleIDPlural(NonObjectComponentKind kind) {
  return kind == ckOperation ? "operation IDs" : kind == ckClassOperation ? "class operation IDs" : "intrinsic IDs";
}

}  // namespace

RAMReference Object_InternalMakeROMReferenceUsable(RAMReference object, ROMReference reference) {
  // The lookup uses the address of the object's fields, not its locator, because the fields are
  // what lies inside the volume whose maps apply.
  return MakeROMReferenceUsable(FieldsOf(object), reference);
}

ClassNumber Object_InternalMakeClassIDUsable(RAMReference object, ClassID id) {
  return MakeClassIDUsable(FieldsOf(object), id);
}

ComponentNumber Object_InternalMakeSimpleIDUsable(RAMReference object, NonObjectComponentKind kind, ComponentID id) {
  return MakeSimpleComponentIDUsable(FieldsOf(object), kind, id);
}

// Differs from the form that takes an object in that the caller gives the address directly, and an
// ID met outside ROM is reported in the simulator build.
RAMReference InternalMakeROMReferenceUsableByAddress(Address address, ROMReference reference) {
  ROMVolumeRoster roster = RosterForID(address, reference.Value(), "reference", "ROM references");
  return roster.IsNil() ? nilObject : roster.MakeROMReferenceUsable(reference);
}

ClassNumber InternalMakeClassIDUsableByAddress(Address address, ClassID id) {
  ROMVolumeRoster roster = RosterForID(address, id.Value(), "class ID", "class IDs");
  return roster.IsNil() ? ClassNumber() : roster.MakeClassIDUsable(id);
}

ComponentNumber InternalMakeSimpleIDUsableByAddress(Address address, NonObjectComponentKind kind, ComponentID id) {
  ROMVolumeRoster roster = RosterForID(address, id.Value(), SimpleIDName(kind), SimpleIDPlural(kind));
  return roster.IsNil() ? ComponentNumber() : roster.MakeSimpleComponentIDUsable(kind, id);
}

void SetObjectBlockFlag(RAMReference object, uint32_t bitNumber, bool value) {
  // Shifting a 32-bit value by 32 or more is undefined in C++, so such a bit number is turned away
  // first.
  if (bitNumber > 31) return;
  Address fields = FieldsOf(object);
  if (fields.IsNil()) return;
  const uint32_t mask = 1u << bitNumber;
  // A flag that already has the wanted value ends here, which spares the object from being opened
  // for modification.
  if (((Board::Load32(fields - 8) & mask) != 0) == value) return;
  Address modifiable = BeginModifyFlavor(object);
  // The word is loaded again from the modifiable address, which need not be the one read above.
  // The test found the bit different from the wanted value, so flipping it sets it.
  Board::Store32(modifiable - 8, Board::Load32(modifiable - 8) ^ mask);
  Object_EndModifyFields(object);
}

namespace {

using native_routine_table::A;
using native_routine_table::W;

// A registered routine gets no argument that tells the kind, so each kind has its own instance
// with the kind built in.
template <NonObjectComponentKind Kind>
ArgumentWord SimpleIDOfObject(ArgumentWord object, A a, uint32_t) {
  return Object_InternalMakeSimpleIDUsable(RAMReference(W(object)), Kind, ComponentID(W(a.words[0]))).Value();
}
// Here the first argument word is an address and not an object.
template <NonObjectComponentKind Kind>
ArgumentWord SimpleIDByAddress(ArgumentWord address, A a, uint32_t) {
  return InternalMakeSimpleIDUsableByAddress(Address(W(address)), Kind, ComponentID(W(a.words[0]))).Value();
}

// The names the system image binds the routines of InstallWorldRoutines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Object_InternalMakeROMReferenceUsable", SystemRoutineCode::WorldRoutineCode(0)},
    {"Object_InternalMakeClassIDUsable", SystemRoutineCode::WorldRoutineCode(1)},
    {"Object_InternalMakeOperationIDUsable", SystemRoutineCode::WorldRoutineCode(2)},
    {"Object_InternalMakeClassOperationIDUsable", SystemRoutineCode::WorldRoutineCode(3)},
    {"Object_InternalMakeIntrinsicIDUsable", SystemRoutineCode::WorldRoutineCode(4)},
    {"Object_InternalMakeROMReferenceUsableByAddress", SystemRoutineCode::WorldRoutineCode(5)},
    {"Object_InternalMakeClassIDUsableByAddress", SystemRoutineCode::WorldRoutineCode(6)},
    {"Object_InternalMakeOperationIDUsableByAddress", SystemRoutineCode::WorldRoutineCode(7)},
    {"Object_InternalMakeClassOperationIDUsableByAddress", SystemRoutineCode::WorldRoutineCode(8)},
    {"Object_InternalMakeIntrinsicIDUsableByAddress", SystemRoutineCode::WorldRoutineCode(9)},
};

}  // namespace

// Codes 0 to 4 take an object as their first argument and 5 to 9 an address, in the order
// reference, class, operation, class operation, intrinsic. The numbers must agree with
// kRoutineNames, which is registered last.
void InstallWorldRoutines() {
  using namespace SystemRoutineCode;
  NativeCodeTable::RegisterSystemRoutine(WorldRoutineCode(0), [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
    return Object_InternalMakeROMReferenceUsable(RAMReference(W(object)), ROMReference(W(a.words[0]))).Value();
  });
  NativeCodeTable::RegisterSystemRoutine(WorldRoutineCode(1), [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
    return Object_InternalMakeClassIDUsable(RAMReference(W(object)), ClassID(W(a.words[0]))).Value();
  });
  NativeCodeTable::RegisterSystemRoutine(WorldRoutineCode(2), &SimpleIDOfObject<ckOperation>);
  NativeCodeTable::RegisterSystemRoutine(WorldRoutineCode(3), &SimpleIDOfObject<ckClassOperation>);
  NativeCodeTable::RegisterSystemRoutine(WorldRoutineCode(4), &SimpleIDOfObject<ckIntrinsic>);
  NativeCodeTable::RegisterSystemRoutine(WorldRoutineCode(5), [](ArgumentWord address, A a, uint32_t) -> ArgumentWord {
    return InternalMakeROMReferenceUsableByAddress(Address(W(address)), ROMReference(W(a.words[0]))).Value();
  });
  NativeCodeTable::RegisterSystemRoutine(WorldRoutineCode(6), [](ArgumentWord address, A a, uint32_t) -> ArgumentWord {
    return InternalMakeClassIDUsableByAddress(Address(W(address)), ClassID(W(a.words[0]))).Value();
  });
  NativeCodeTable::RegisterSystemRoutine(WorldRoutineCode(7), &SimpleIDByAddress<ckOperation>);
  NativeCodeTable::RegisterSystemRoutine(WorldRoutineCode(8), &SimpleIDByAddress<ckClassOperation>);
  NativeCodeTable::RegisterSystemRoutine(WorldRoutineCode(9), &SimpleIDByAddress<ckIntrinsic>);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
