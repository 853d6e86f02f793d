#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

#include <set>
#include <utility>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

RAMReference RAMVolumeCluster(Address rosterAddress) {
  if (rosterAddress.IsNil()) return nilObject;
  ::VolumeRoster roster(rosterAddress);
  return roster.Kind() == kRAMRoster ? roster.VolumeCluster() : nilObject;
}

}  // namespace

bool VolumeMemoryFlag(Address roster, uint32_t flag) {
  RAMReference cluster = RAMVolumeCluster(roster);
  if (cluster.IsNil()) return false;
  return (ReadWordField(cluster, StorageVolumeClusterFields::memoryStateOffset) & flag) != 0;
}

namespace {

// The fields of one version of the volume cluster when they lie in RAM and
// may be written; nil otherwise.
Address WritableRAMFields(RAMReference version) {
  if (version.IsNil()) return kNilAddress;
  Locator locator = Locator::Of(version);
  if (locator.Kind() != Locator::kFastDispatchedRAM) return kNilAddress;
  Address fields = locator.BlockPointer();
  if (fields.IsNil() || CommonHeader::OfData(fields).ProhibitWrites()) return kNilAddress;
  return fields;
}

// One aligned word: a power loss leaves the old word or the new one.
void StoreMemoryFlag(Address fields, uint32_t flag, bool on) {
  if (fields.IsNil()) return;
  const Address word = fields + StorageVolumeClusterFields::memoryStateOffset;
  const uint32_t old = Board::Load32(word);
  const uint32_t changed = on ? (old | flag) : (old & ~flag);
  if (changed != old) Board::Store32(word, changed);
}

}  // namespace

void SetVolumeMemoryFlag(Address roster, uint32_t flag, bool on) {
  RAMReference cluster = RAMVolumeCluster(roster);
  if (!Object_HasObject(cluster.Value())) return;
  // The memory state is the volume's as it is now, not a change to be
  // committed: it goes into the committed version too when the cluster has
  // changes since its last commit, so that aborting them keeps it.
  if (Locator::Of(cluster).Generation() == Locator::kGenerationUncommitted) {
    RAMReference committed = PersistentCluster_GetCommittedVersion(cluster, cluster);
    if (committed != cluster) StoreMemoryFlag(WritableRAMFields(committed), flag, on);
  }
  StoreMemoryFlag(WritableRAMFields(cluster), flag, on);
}

RAMReference StorageVolumeClusterFields::CommittedTable() const {
  return ReadReferenceField(cluster_, PersistentClusterFields::committedTableOffset);
}

RAMReference StorageVolumeClusterFields::AbbreviatedClassHashTable() const {
  return ReadReferenceField(cluster_, abbreviatedClassHashTableOffset);
}

namespace {

// The container of the volume the cluster's source roster stands for; nil
// without a roster.
RAMReference VolumeContainerOf(RAMReference volumeCluster) {
  VolumeRoster roster(BlockClusterFields(volumeCluster).SourceRoster());
  return roster.IsNil() ? nilObject : roster.Container();
}

}  // namespace

void StorageVolumeCluster_AddCluster(RAMReference volumeCluster, RAMReference) {
  Object_NoticeChange(volumeCluster);
  RAMReference container = VolumeContainerOf(volumeCluster);
  if (Object_HasObject(container.Value())) Object_NoticeChange(container);
}

void StorageVolumeCluster_RemoveCluster(RAMReference volumeCluster, RAMReference) {
  Object_NoticeChange(volumeCluster);
  Object_NoticeChange(VolumeContainerOf(volumeCluster));
}

namespace {

}  // namespace

TAVEL_SYSTEM_GLOBAL constinit uint32_t mainROMClassCountStandIn = 0;

namespace {


RAMReference TableOf(RAMReference volumeCluster) { return StorageVolumeClusterFields(volumeCluster).AbbreviatedClassHashTable(); }

// The table's entry for the class: {class number, abbreviated class}.
RAMReference FindEntry(RAMReference table, ClassNumber classNumber) {
  uint8_t key[4], entry[8] = {};
  StoreEntryWord(key, classNumber.Value());
  ObjectMethod(table.Value(), kFindMatchingHashEntryOperation, Arguments(HostWord(key), HostWord(entry)));
  return LoadEntryWord(entry) == classNumber.Value() ? RAMReference(LoadEntryWord(entry + 4)) : nilObject;
}

bool IsMainRAMVolumeCluster(RAMReference volumeCluster) {
  return !mainRAMVolumeRoster.IsNil() && VolumeRoster(mainRAMVolumeRoster).VolumeCluster() == volumeCluster;
}

// The running system's list slot of the class, nil beyond the list.
Address SystemListSlot(ClassNumber classNumber) {
  if (abbreviatedClassList.IsNil()) return kNilAddress;
  Address list = Locator::Of(abbreviatedClassList).DereferenceIfIndirect();
  if (list.IsNil() || classNumber.IsZero() || classNumber.Value() > (Board::Load32(list) & 0x00FFFFFF))
    return kNilAddress;
  return list + 4 * classNumber.Value();
}

// The table keeps one entry per class at most: one that holds as many as
// the running system has classes has no room left for a class it lacks.
bool HoldsAnEntryForEveryClass(RAMReference table) {
  if (abbreviatedClassList.IsNil()) return false;
  Address list = Locator::Of(abbreviatedClassList).DereferenceIfIndirect();
  if (list.IsNil()) return false;
  return ReadWordField(table, HashTableFields::entryCountOffset) >= (Board::Load32(list) & 0x00FFFFFF);
}

RAMReference NewAbbreviatedClassTable(RAMReference volumeCluster) {
  NewHashTableParameters hash{8, 0, 0, 0};
  NewClassNumberKeyObjectValueHashTableParameters parameters{0, &hash};
  return Object_NewNear(kClassNumberKeyObjectValueHashTableClass, volumeCluster, HostWord(&parameters));
}

}  // namespace

void SetMainROMClassCount(uint32_t count) { mainROMClassCountStandIn = count; }
uint32_t MainROMClassCount() { return mainROMClassCountStandIn; }

namespace {

// The classes being stored just now: the copy of an abbreviated class is
// itself an object of the volume, and storing its own class must not copy
// again while the outer call is still on its way to the entry.
class StoringClass {
 public:
  StoringClass(RAMReference volumeCluster, ClassNumber classNumber) : key_{volumeCluster.Value(), classNumber.Value()} {
    nested_ = !Storing().insert(key_).second;
  }
  ~StoringClass() {
    if (!nested_) Storing().erase(key_);
  }
  bool Nested() const { return nested_; }

 private:
  static std::set<std::pair<uint32_t, uint32_t>>& Storing() {
    static std::set<std::pair<uint32_t, uint32_t>> storing;
    return storing;
  }
  std::pair<uint32_t, uint32_t> key_;
  bool nested_ = false;
};

}  // namespace

void StorageVolumeCluster_StoreAbbreviatedClassOnVolume(RAMReference volumeCluster, ClassNumber classNumber) {
  if (IsMainRAMVolumeCluster(volumeCluster) && classNumber.Value() < MainROMClassCount()) return;
  StoringClass storing(volumeCluster, classNumber);
  if (storing.Nested()) return;
  RAMReference abbreviated = Object_AbbreviatedClassFromNumber(classNumber);
  if (abbreviated.IsNil()) return;  // the running system has no format to keep
  StorageVolumeClusterFields fields(volumeCluster);
  RAMReference table = fields.AbbreviatedClassHashTable();
  if (table.IsNil()) {
    // A volume not yet set up for persistence keeps no classes: whoever
    // sets it up stores the classes of its objects then.
    if (fields.CommittedTable().IsNil()) return;
    table = NewAbbreviatedClassTable(volumeCluster);
    WriteReferenceField(volumeCluster, StorageVolumeClusterFields::abbreviatedClassHashTableOffset, table);
  } else if (!FindEntry(table, classNumber).IsNil()) {
    return;
  } else if (HoldsAnEntryForEveryClass(table)) {
    // Its finds answer nothing (its class's operations damaged, in a
    // damaged image): each store would add another copy, an object of the
    // volume whose class is stored in turn, without end.
    FailBadObjectFormat();
  }
  RAMReference copy = NearCommon(abbreviated.Value(), table, 0, 0, 0, flatCopyObject);
  uint8_t entry[8];
  StoreEntryWord(entry, classNumber.Value());
  StoreEntryWord(entry + 4, copy.Value());
  ObjectMethod(table.Value(), kAddHashEntryOperation, Arguments(HostWord(entry)));
  // A transient format gives way to the volume's copy.
  Address slot = SystemListSlot(classNumber);
  if (!slot.IsNil() && Board::Load32(slot) == abbreviated.Value() && Object_NearTransient(abbreviated)) {
    Object_SetAbbreviatedClassEntry(classNumber, copy);
    DestroyClusterObject(abbreviated);
  }
}

RAMReference StorageVolumeCluster_FindAbbreviatedClassOnVolume(RAMReference volumeCluster, ClassNumber classNumber) {
  RAMReference table = TableOf(volumeCluster);
  return table.IsNil() ? nilObject : FindEntry(table, classNumber);
}

namespace {

struct ClassEntries {
  std::vector<std::pair<uint32_t, uint32_t>> entries;  // class number, abbreviated class
};

uint32_t CollectClassEntry(uint32_t, HashEntryAccess entry, void* parameters) {
  static_cast<ClassEntries*>(parameters)->entries.emplace_back(entry.Word(0), entry.Word(4));
  return erContinue;
}

struct UseScan {
  ClassIDResolver resolver;
  std::set<uint32_t> used;
  // The table's own objects, which make no class used.
  std::set<uint32_t> bookkeeping;
  bool unresolved = false;
};

// Each object's class is in use: its 21-bit selector, a negative one being
// the ID of a class of the volume.
uint32_t NoteClassOfObject(RAMReference reference, void* parameters) {
  Locator locator = Locator::Of(reference);
  if (locator.Kind() != Locator::kFastDispatchedRAM) return 0;
  auto* scan = static_cast<UseScan*>(parameters);
  if (scan->bookkeeping.count(reference.Value()) != 0) return 0;
  int32_t selector = int32_t(locator.FlagsAndClass() << 11) >> 11;
  if (selector > 0) {
    scan->used.insert(uint32_t(selector));
  } else if (selector < 0) {
    ClassNumber number = scan->resolver != nullptr ? scan->resolver(ClassID(uint32_t(selector))) : ClassNumber();
    if (number.IsZero())
      scan->unresolved = true;
    else
      scan->used.insert(number.Value());
  }
  return 0;
}

struct KeptClusters {
  std::vector<RAMReference> clusters;
};

uint32_t CollectKeptCluster(RAMReference cluster, void* parameters) {
  if (BlockClusterFields(cluster).Keep()) static_cast<KeptClusters*>(parameters)->clusters.push_back(cluster);
  return 0;
}

std::vector<uint32_t> ScriptClassNumbersOf(RAMReference cluster) {
  std::vector<uint32_t> numbers;
  RAMReference list = ObjectClusterFields(cluster).ScriptClassNumbers();
  if (list.IsNil()) return numbers;
  uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
  for (uint32_t i = 1; i <= count; ++i) numbers.push_back(uint32_t(ObjectMethod(list.Value(), kClassNumberAtOperation, Arguments(i))));
  return numbers;
}

// Destroys the volume's copy of a class's format; when the running system
// uses that copy it gets a transient one first. False when it cannot, and
// the copy stays.
bool ReleaseAbbreviatedClass(ClassNumber classNumber, RAMReference copy) {
  if (!Object_HasObject(copy.Value())) return true;
  Address slot = SystemListSlot(classNumber);
  if (!slot.IsNil() && Board::Load32(slot) == copy.Value()) {
    if (transientCluster.IsNil()) return false;
    RAMReference transient = NearCommon(copy.Value(), transientCluster, 0, 0, 0, flatCopyObject);
    Object_SetAbbreviatedClassEntry(classNumber, transient);
  }
  DestroyClusterObject(copy);
  return true;
}

}  // namespace

void StorageVolumeCluster_RemoveUnusedClasses(RAMReference volumeCluster, ClassIDResolver resolver) {
  Heap heap = HeapFromStorageVolumeCluster(volumeCluster);
  if (heap.IsNil()) return;
  RAMHeap ramHeap(heap.GetAddress());
  RAMReference table = TableOf(volumeCluster);
  ClassEntries collected;
  UseScan scan{resolver, {}, {}};
  if (!table.IsNil()) {
    ObjectMethod(table.Value(), kEachHashEntryOperation,
                 Arguments(0u, reinterpret_cast<ArgumentWord>(&CollectClassEntry), HostWord(&collected)));
    for (uint32_t offset : {HashTableFields::hashEntriesOffset, RenumberableHashTableFields::renumberablesOffset,
                            ClassNumberKeyObjectValueHashTableFields::objectsOffset})
      scan.bookkeeping.insert(ReadWordField(table, offset));
    scan.bookkeeping.insert(table.Value());
    for (auto [number, abbreviated] : collected.entries) scan.bookkeeping.insert(abbreviated);
  }
  LocatorPageDirectory(ramHeap.LocatorPageDirectoryAddress()).EachLocatorInHeap(&NoteClassOfObject, &scan);
  // An object whose class cannot be told keeps every class this time.
  if (scan.unresolved) return;

  if (!table.IsNil()) {
    for (auto [number, abbreviated] : collected.entries) {
      if (scan.used.count(number) != 0) continue;
      if (!ReleaseAbbreviatedClass(ClassNumber(number), RAMReference(abbreviated))) continue;
      uint8_t key[4];
      StoreEntryWord(key, number);
      ObjectMethod(table.Value(), kRemoveHashEntryForKeyOperation, Arguments(HostWord(key)));
    }
    if (ObjectMethod(table.Value(), kEntryCountOperation) == 0) {
      WriteReferenceField(volumeCluster, StorageVolumeClusterFields::abbreviatedClassHashTableOffset, nilObject);
      DestroyClusterObject(table);
    }
  }

  KeptClusters kept;
  ramHeap.EachHeapCluster(&CollectKeptCluster, &kept);
  for (RAMReference cluster : kept.clusters) {
    std::vector<uint32_t> numbers = ScriptClassNumbersOf(cluster);
    for (auto n = numbers.rbegin(); n != numbers.rend(); ++n)
      if (*n != 0 && scan.used.count(*n) == 0) ObjectCluster_RemoveUnlinkedClass(cluster, ClassNumber(*n));
  }
}

namespace {

uint32_t RetrieveOne(uint32_t, HashEntryAccess entry, void*) {
  RAMReference abbreviated(entry.Word(4));
  if (!Object_HasObject(abbreviated.Value())) return erContinue;
  AddAbbreviatedClassResult result = AddAbbreviatedClassesToAbbreviatedClassList(
      ClassNumber(entry.Word(0)), Locator::Of(abbreviated).GetAddress(), 1);
  return result == kClassesAdded || result == kClassesExist ? erContinue : erStop;
}

}  // namespace

bool RetrieveAllAbbreviatedClassesFromVolume(RAMReference volumeCluster) {
  RAMReference table = TableOf(volumeCluster);
  if (table.IsNil()) return true;
  return ObjectMethod(table.Value(), kEachHashEntryOperation,
                      Arguments(0u, reinterpret_cast<ArgumentWord>(&RetrieveOne), 0u)) != 0;
}

void StorageVolumeCluster_Init(RAMReference volumeCluster, ArgumentWord parameters) {
  NewPersistentClusterParameters own;
  if (IsNoInitParameters(parameters) || parameters == 0) {
    Address roster = FindVolumeRosterByAddress(Locator::Of(volumeCluster).BlockPointer()).GetAddress();
    own.object.block.sourceRoster = roster;
    own.object.createNameDictionary = 0;
    own.object.createSharingTables = 0;
    own.shadowRoster = roster;
    parameters = reinterpret_cast<ArgumentWord>(&own);
  }
  InheritedObjectMethod(kStorageVolumeClusterClass, volumeCluster.Value(), kInitOperation, Arguments(parameters));
}

void InitStorageVolumeCluster(RAMReference volumeCluster, RAMHeap heap) {
  NewPersistentClusterParameters parameters;
  parameters.object.block.sourceRoster = heap.VolumeRoster();
  parameters.object.createNameDictionary = 0;
  parameters.object.createSharingTables = 0;
  parameters.shadowRoster = heap.VolumeRoster();
  ObjectMethod(volumeCluster.Value(), kInitClusterOperation, Arguments(reinterpret_cast<ArgumentWord>(&parameters)));
  BlockClusterFields fields(volumeCluster);
  fields.SetFlags(fields.Flags() | BlockClusterFields::kKeepAfterCommit);
  for (ClassNumber bookkeeping : {kStorageVolumeClusterClass, kClusterListClass, kPristineTableClass, kShadowTableClass})
    StorageVolumeCluster_StoreAbbreviatedClassOnVolume(volumeCluster, bookkeeping);
}

namespace {

using namespace native_routine_table;

using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kStorageVolumeCluster_Init,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       StorageVolumeCluster_Init(Ref(self), a.words[0]);
       return 0;
     }},
    {kStorageVolumeCluster_AddCluster,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       StorageVolumeCluster_AddCluster(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kStorageVolumeCluster_StoreAbbreviatedClassOnVolume,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       StorageVolumeCluster_StoreAbbreviatedClassOnVolume(Ref(self), ClassNumber(uint32_t(a.words[0])));
       return 0;
     }},
    {kStorageVolumeCluster_RemoveUnusedClasses,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       StorageVolumeCluster_RemoveUnusedClasses(Ref(self), nullptr);
       return 0;
     }},
    {kStorageVolumeCluster_FindAbbreviatedClassOnVolume,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return StorageVolumeCluster_FindAbbreviatedClassOnVolume(Ref(self), ClassNumber(uint32_t(a.words[0]))).Value();
     }},
    {kStorageVolumeCluster_RemoveCluster,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       StorageVolumeCluster_RemoveCluster(Ref(self), Ref(a.words[0]));
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"StorageVolumeCluster_Init", kStorageVolumeCluster_Init},
    {"StorageVolumeCluster_RemoveUnusedClasses", kStorageVolumeCluster_RemoveUnusedClasses},
    {"StorageVolumeCluster_AddCluster", kStorageVolumeCluster_AddCluster},
    {"StorageVolumeCluster_StoreAbbreviatedClassOnVolume", kStorageVolumeCluster_StoreAbbreviatedClassOnVolume},
    {"StorageVolumeCluster_FindAbbreviatedClassOnVolume", kStorageVolumeCluster_FindAbbreviatedClassOnVolume},
    {"StorageVolumeCluster_RemoveCluster", kStorageVolumeCluster_RemoveCluster},
};

}  // namespace

void InstallStorageVolumeClusterRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
