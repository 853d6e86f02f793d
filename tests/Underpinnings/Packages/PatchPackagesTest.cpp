// Which patch packages a newly read one may join, over listed package
// clusters whose names the test gives and contents that name the packages
// each replaces; and installing patch packages from buffers of frozen
// bytes, read into the world's volume, also cut by a power loss and
// followed by the next boot.
#include "Underpinnings/Packages/PatchPackages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../FrozenObjects/FrozenBytes.h"
#include "PackageWorld.h"  // the scripted clock
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/StreamRoutines.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "QueuedRestarts.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/ObjectValueHashTable.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"  // gAllPackagesList
#include "Underpinnings/ObjectFramework/NameDictionaryWorld.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageWalks.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"

namespace {

using namespace persistent_test;
using namespace name_test;

class PatchPackagesTest : public ::testing::Test, public NameDictionaryWorld {
 protected:
  PatchPackagesTest() {
    gTest = this;
    world.SetFixedWords(kPackageClusterClass, PackageClusterFields::size / 4);
    world.SetFixedWords(kCodePackageClusterClass, CodePackageClusterFields::size / 4);
    world.SetFixedWords(kPatchPackageClusterClass, CodePackageClusterFields::size / 4 + 2);
    world.SetFixedWords(kPatchPackageContentsClass, PackageContentsFields::fieldCount + 1);
    gAllPackagesList = ObjectList_NewNonOwningList();
    // A package read from frozen bytes is named by the number its stream
    // gives in its contents' first word (see PatchPackageBytes).
    // The same for the root class's routine and the package cluster's own.
    const auto name = [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      auto found = gTest->names.find(uint32_t(self));
      if (found != gTest->names.end()) return gTest->Text(found->second).Value();
      RAMReference package{uint32_t(self)};
      if (!Object_Implements(package, kPackageClusterClass)) return 0;
      RAMReference contents(ReadWordField(package, PackageClusterFields::packageContentsOffset));
      if (contents.IsNil()) return 0;
      uint32_t key = ReadWordField(contents, 0);
      return key < gTest->readNames.size() ? gTest->Text(gTest->readNames[key]).Value() : 0;
    };
    StandInSystemRoutine(SystemRoutineCode::kObject_Name, name);
    StandInSystemRoutine(SystemRoutineCode::kPackageCluster_Name, name);
  }
  ~PatchPackagesTest() override { gTest = nullptr; }

  // A listed patch package of that name, replacing the packages named, one
  // a line, and kept after commits.
  RAMReference Listed(const std::string& name, bool active, const std::string& replaced = "") {
    NewPersistentClusterParameters parameters = Parameters();
    RAMReference p(uint32_t(ClassMethod(kPatchPackageClusterClass, kNewClusterClassOperation,
                                        Arguments(world.heap.GetAddress().Value(), &parameters))));
    EXPECT_FALSE(p.IsNil());
    BlockClusterFields(p).SetFlags(BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit);
    PackageClusterRecord(Locator::Of(p).BlockPointer()).SetPackageFlags(active ? PackageClusterFields::kActive : 0);
    RAMReference contents = world.AddObject(plain, 4 * (PackageContentsFields::fieldCount + 1),
                                            kPatchPackageContentsClass);
    WriteWordField(contents, kReplacedPatchPackagesOffset, replaced.empty() ? 0 : Text(replaced).Value());
    WriteWordField(p, PackageClusterFields::packageContentsOffset, contents.Value());
    ObjectMethod(gAllPackagesList.Value(), kAddLastOperation, Arguments(p.Value()));
    names[p.Value()] = name;
    return p;
  }
  static bool Active(RAMReference p) {
    return (PackageClusterRecord(Locator::Of(p).BlockPointer()).PackageFlags() & PackageClusterFields::kActive) != 0;
  }
  static bool Kept(RAMReference p) {
    return (BlockClusterFields(p).Flags() & BlockClusterFields::kKeepAfterCommit) != 0;
  }

  std::map<uint32_t, std::string> names;
  std::vector<std::string> readNames;

 private:
  static inline PatchPackagesTest* gTest = nullptr;
};

TEST_F(PatchPackagesTest, ANameIsTakenByAnActivePackageOrByOneItReplaced) {
  Listed("Chess fixes 2", true, "Chess fixes 1\nBoard fixes");
  Listed("Clock fixes", true);
  Listed("Draughts fixes", false, "Old draughts fixes");
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {
      {"Chess fixes 2", true},       {"Chess fixes 1", true},  {"Board fixes", true},
      {"Clock fixes", true},         {"Chess fixes", false},   {"Board", false},
      {"Draughts fixes", false},     {"Old draughts fixes", false}, {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PatchPackageCluster_FindPatchPackageOrReplacementByName(Text(c.name)), c.taken);
  }
}

TEST_F(PatchPackagesTest, AReplacerTakesOverTheActivePackagesItNamesAndATakenNameIsDropped) {
  RAMReference chess = Listed("Chess fixes", true);
  RAMReference board = Listed("Board fixes", true);
  RAMReference clock = Listed("Clock fixes", true);
  RAMReference draughts = Listed("Draughts fixes", false);
  RAMReference replacer = Listed("All fixes", false, "Chess fixes\nBoard fixes\nDraughts fixes");
  PatchPackageCluster_AdmitPatchPackage(replacer);
  EXPECT_TRUE(Active(replacer));
  EXPECT_TRUE(Kept(replacer));
  // Both it names are dropped at the next commit; the restart then boots
  // without them. Packages it does not name, or names but are not active,
  // stay as they were.
  EXPECT_FALSE(Kept(chess));
  EXPECT_FALSE(Kept(board));
  EXPECT_TRUE(Kept(clock));
  EXPECT_TRUE(Kept(draughts));
  for (RAMReference p : {chess, board, clock}) EXPECT_TRUE(Active(p));

  // A second copy of an active name, or of one replaced, is dropped itself.
  for (const char* name : {"Clock fixes", "Board fixes"}) {
    SCOPED_TRACE(name);
    RAMReference again = Listed(name, false, "Clock fixes");
    PatchPackageCluster_AdmitPatchPackage(again);
    EXPECT_FALSE(Active(again));
    EXPECT_FALSE(Kept(again));
    EXPECT_TRUE(Kept(clock));
  }
}

// Patch package clusters in frozen bytes: the cluster (sender reference
// 0x1000) and its contents (0x2000), of the classes' real sizes. The name
// is the stand-in's: its number in the contents' first word.
using F = PackageClusterFields;
constexpr uint32_t kPatchClusterSize = CodePackageClusterFields::size + 8;
constexpr uint32_t kContentsWords = PackageContentsFields::fieldCount + 1;

// With `replaced`, the contents name the packages it replaces in a text
// (0x3000) of the world's text class: its characters, big-endian, a whole
// number of words of them.
Bytes PatchPackageBytes(uint32_t nameKey, const std::string& replaced = "") {
  auto header = [](ClassNumber k, uint32_t generation) {
    return FrozenObjectHeader::Make({.kind = kFrozenFastDispatchedRAMKind, .generation = generation, .classNumber = k.Value()})
        .Word();
  };
  FrozenBytesWriter w;
  w.PackageHeader();
  w.Attribute(kObjectAddressingTableAttribute, kPackageFrozenHeap << 1 | kAddressingRangeKind);
  if (replaced.empty())
    w.Words({0x1000, 1, 0x2000, 1, 0});
  else
    w.Words({0x1000, 1, 0x2000, 1, 0x3000, 1, 0});
  w.Attribute(kHeapAttribute);
  w.Word(header(kPatchPackageClusterClass, kFrozenPackagePristineGeneration)).Word(kPatchClusterSize);
  for (uint32_t offset = 0; offset < kPatchClusterSize; offset += 4)
    w.Word(offset == F::packageContentsOffset ? 0x2000 : 0);
  w.Word(header(kPatchPackageContentsClass, kFrozenNoGeneration)).Word(4 * kContentsWords);
  w.Word(nameKey);
  for (uint32_t i = 1; i < kContentsWords; ++i)
    w.Word(4 * i == kReplacedPatchPackagesOffset && !replaced.empty() ? 0x3000 : 0);
  if (!replaced.empty()) {
    EXPECT_EQ(replaced.size() % 2, 0u) << "a text of whole words";
    w.Word(header(name_test::kTextClass, kFrozenNoGeneration)).Word(uint32_t(2 * replaced.size()));
    for (char c : replaced) w.Halfword(uint16_t(uint8_t(c)));
  }
  w.Word(0).Word(0);
  return w.Result();
}

inline constexpr ClassNumber kAnnouncingClass{1490};
inline constexpr ClassNumber kDeviceClass{1491};
inline constexpr CodeWord kAnnounceCode = SystemCode(8310);
inline constexpr CodeWord kVolumeRosterCode = SystemCode(8311);

// What the announcements were sent, in order.
std::vector<uint32_t> gAnnounced;
Address gDeviceRoster = kNilAddress;

class InstallPatchPackagesTest : public PatchPackagesTest {
 protected:
  InstallPatchPackagesTest() {
    // The reader's exceptions, tables and lists; the system's memory
    // stream over a buffer.
    iFlattenerDecodingError = world.classes.World().NewObject(ClassNumber(600), 8);
    iStreamError = world.classes.World().NewObject(ClassNumber(600), 8);
    world.SetFixedWords(kObjectListClass, 0);
    world.SetFixedWords(kIntegerListClass, 0);
    world.SetFixedWords(kObjectRangeListClass, object_range_list_fields::kFixedWords);
    world.SetFixedWords(kFlattenerClass, flattener_fields::kFixedWords);
    world.SetFixedWords(kBufferClass, 0);
    // The sharing tables a read package's cluster makes.
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    for (ClassNumber table : {kObjectKeyHashTableClass, kObjectValueHashTableClass})
      world.SetFixedWords(table, RenumberableHashTableFields::size / 4);
    world.SetFixedWords(kMemoryStreamClass, memory_stream_fields::kFixedWords);
    InstallStreamRoutines();
    // The package's reference to its contents is a strong one.
    SetFormat(kPatchPackageClusterClass, kPatchClusterSize / 4, F::packageContentsOffset / 4);
    SetFormat(kPatchPackageContentsClass, kContentsWords, kContentsWords);
    ForgetPackageCommitRequests();
    // Internal memory: a device whose volume is the world's.
    NativeCodeTable::RegisterSystemRoutine(kAnnounceCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gAnnounced.push_back(uint32_t(self));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kVolumeRosterCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gDeviceRoster.Value();
    });
    world.classes.DefineClass(kAnnouncingClass,
                              {.precedence = {1}, .operations = {NativeEntry(kAnnounceOperation.Value(), kAnnounceCode)}});
    world.classes.DefineClass(kDeviceClass, {.precedence = {1},
                                             .operations = {NativeEntry(kVolumeRosterAddressOperation.Value(), kVolumeRosterCode)}});
    world.SetFixedWords(kAnnouncingClass, 0);
    world.SetFixedWords(kDeviceClass, 0);
    gDeviceRoster = world.roster.GetAddress();
    iInternalMemory = world.AddObject(plain, 8, kDeviceClass);
    iPatchPackageDecodingError = world.AddObject(plain, 8, kAnnouncingClass);
    iPatchPackageMemoryError = world.AddObject(plain, 8, kAnnouncingClass);
    gAnnounced.clear();
    // The name keys start at 1: the contents' first word is their date of
    // creation, which a commit stamps where it is 0.
    readNames.push_back("");
    // The transient stream over each buffer.
    savedTransientCluster = transientCluster;
    transientCluster = world.NewCluster();
  }
  ~InstallPatchPackagesTest() override {
    gDeviceRoster = kNilAddress;
    transientCluster = savedTransientCluster;
  }

  // The class's word count and one strong reference among plain words.
  void SetFormat(ClassNumber k, uint32_t words, uint32_t strongWord) {
    world.SetFixedWords(k, words);
    Address formats = Locator::Of(Object_AbbreviatedClassFromNumber(k)).BlockPointer() + 1;
    for (uint32_t i = 0; i < (words + 1) / 2; ++i) Board::Store8(formats + i, 0);
    if (strongWord < words) Board::Store8(formats + strongWord / 2, strongWord % 2 ? 0x0D : 0xD0);
  }

  RAMReference BufferOf(const Bytes& bytes) {
    RAMReference buffer = Buffer_NewBufferNear(kBufferClass, plain, uint32_t(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(Object_PeekExtra(buffer) + uint32_t(i), bytes[i]);
    return buffer;
  }
  RAMReference BuffersOf(const std::vector<Bytes>& each) {
    RAMReference list = ObjectList_NewNonOwningList();
    for (const Bytes& bytes : each) list_calls::AddLast(list, BufferOf(bytes));
    return list;
  }
  // A package read under this name, replacing the packages named, one a
  // line.
  Bytes Named(const std::string& name, const std::string& replaced = "") {
    readNames.push_back(name);
    return PatchPackageBytes(uint32_t(readNames.size() - 1), replaced);
  }

  static uint32_t ListedCount() { return list_calls::Count(gAllPackagesList); }
  static RAMReference ListedAt(uint32_t position) { return list_calls::At(gAllPackagesList, position); }

  RAMReference savedTransientCluster;
};

TEST_F(InstallPatchPackagesTest, EachBufferThatReadsIsAdmittedAndTheRestartFollows) {
  RAMReference chess = Listed("Chess fixes", true);
  Bytes good = Named("Clock fixes");
  Bytes broken = good;
  broken[11] = 0x97;  // a format version the reader refuses
  Bytes cut(good.begin(), good.begin() + 40);
  Bytes again = Named("Chess fixes");
  Bytes board = Named("Board fixes");
  PatchPackageCluster_InstallPatchPackages(BuffersOf({good, broken, cut, again, board}));

  // The broken and the cut buffer are each announced as undecodable and
  // leave nothing; the three others are read and listed in order.
  EXPECT_EQ(gAnnounced, (std::vector<uint32_t>{iPatchPackageDecodingError.Value(), iPatchPackageDecodingError.Value()}));
  ASSERT_EQ(ListedCount(), 4u);
  EXPECT_EQ(ListedAt(1), chess);
  RAMReference clock = ListedAt(2), chessAgain = ListedAt(3), boardFixes = ListedAt(4);
  for (RAMReference p : {clock, chessAgain, boardFixes}) EXPECT_TRUE(Object_Implements(p, kPatchPackageClusterClass));
  // New names join the patch set; a second "Chess fixes" is dropped at the
  // next commit, and the active one kept.
  EXPECT_TRUE(Active(clock) && Kept(clock));
  EXPECT_TRUE(Active(boardFixes));
  EXPECT_TRUE(Kept(boardFixes));
  EXPECT_FALSE(Active(chessAgain));
  EXPECT_FALSE(Kept(chessAgain));
  EXPECT_TRUE(Active(chess) && Kept(chess));
  EXPECT_EQ(QueuedRestarts(), 1u);
}

TEST_F(InstallPatchPackagesTest, ABufferThatDoesNotReadLeavesTheHeapAsItWas) {
  Bytes good = Named("Clock fixes");
  auto unreadable = [&] {
    return BuffersOf({Bytes(good.begin(), good.begin() + 40), Bytes(good.begin(), good.end() - 8)});
  };
  // A first round settles what a cluster's first pages make the memory
  // manager keep for later clusters; then a failed read leaves nothing.
  PatchPackageCluster_InstallPatchPackages(unreadable());
  RAMReference buffers = unreadable();
  const uint32_t freeSpace = world.heap.FreeSpace();
  gAnnounced.clear();
  PatchPackageCluster_InstallPatchPackages(buffers);
  EXPECT_EQ(gAnnounced.size(), 2u);
  EXPECT_EQ(ListedCount(), 0u);
  EXPECT_EQ(world.heap.FreeSpace(), freeSpace);
  // Nothing installed still restarts, as each list of buffers asks.
  EXPECT_EQ(QueuedRestarts(), 2u);
}

// Installing patch packages, then the restart's commit, cut by a power loss
// at every store and followed by the next boot's handling of the heap: the
// keep flags follow a commit the cut interrupted, the blocks and clusters
// not kept go, the interrupted commit is finished or the changes aborted.
class PatchSetPowerLossTest : public InstallPatchPackagesTest {
 protected:
  PatchSetPowerLossTest() {
    // The replaced names are a reference the reader translates.
    SetFormat(kPatchPackageContentsClass, kContentsWords, kReplacedPatchPackagesOffset / 4);
    // The world's volume cluster is a bare one, without the tables a
    // commit or an abort walks: the walks of every persistent cluster
    // leave it out, as they would a kept volume cluster with nothing to
    // commit.
    world.roster.SetVolumeCluster(nilObject);
    // A commit of a package cluster's changes dates its contents.
    package_test::InstallScriptedClock();
    package_test::gClock.Set(731, 4242);
  }
  ~PatchSetPowerLossTest() override { world.roster.SetVolumeCluster(world.volume); }

  // The restart's own commit of everything, as RestartNow makes it before
  // the reset.
  static void RestartCommit() { System_CommitAllChangesNow(kSystemClass); }

  // The next boot, for the world's one volume: the heap taken over (the
  // keep flags following an interrupted commit), the blocks not kept
  // dropped, a new transient cluster, the package list made anew from the
  // kept packages and the interrupted commit finished or the changes
  // aborted; then the clusters not kept go.
  void Boot() {
    IntegrationVolumeRecord record;
    record.volumeBase = world.region;
    CheckShutdownStateParams summary;
    // Every boot starts with no object fastened (the stack's chunks were
    // native blocks, which do not outlive it).
    FastenedObjects().Reset();
    // Nor does a method cache: what it held may name blocks the cut's
    // world had and the put-back image does not.
    FlushObjectMethodCache();
    FlushClassMethodCache();
    StartIntegratingExistingHeap(record, summary, world.heap.GetAddress());
    ASSERT_TRUE(record.volumeOK);
    ASSERT_EQ(record.heap.GetAddress(), world.heap.GetAddress());
    EarlyDeleteTransientBlocksForOneVolume(record, summary);
    transientCluster = world.NewCluster();
    SetCurrentCluster(transientCluster);
    gAllPackagesList = Object_NewTransient(kObjectListClass, 0);
    FinishLoadingClusters(&record, 1, summary.commitInProgress != 0, summary.abortingChangesNeeded != 0);
    world.heap.FinishEarlyDeletingTransient();
  }
  // What the boot changed outside the volume, as the image has it.
  void BackToTheImage(const std::vector<std::byte>& image) {
    Restore(image);
    FastenedObjects().Reset();
    transientCluster = imageTransient;
    SetCurrentCluster(plain);
    gAllPackagesList = imagePackages;
    userRunQueue = RunQueue();
    gAnnounced.clear();
  }

  RAMReference imageTransient = transientCluster;
  RAMReference imagePackages = gAllPackagesList;

  // The patch package clusters the heap lists.
  std::vector<RAMReference> PatchClusters() const {
    std::vector<RAMReference> clusters;
    world.heap.EachHeapCluster(
        [](RAMReference c, void* p) -> uint32_t {
          if (Object_Implements(c, kPatchPackageClusterClass)) static_cast<std::vector<RAMReference>*>(p)->push_back(c);
          return 0;
        },
        &clusters);
    return clusters;
  }
  // The names of the active patch packages the heap keeps.
  std::set<std::string> KeptPatchSet() {
    std::set<std::string> set;
    for (RAMReference c : PatchClusters()) {
      if (!BlockClusterFields(c).Keep() || !Active(c)) continue;
      if (auto found = names.find(c.Value()); found != names.end()) {
        set.insert(found->second);
        continue;
      }
      RAMReference contents(ReadWordField(c, PackageClusterFields::packageContentsOffset));
      uint32_t key = contents.IsNil() ? uint32_t(readNames.size()) : ReadWordField(contents, 0);
      set.insert(key < readNames.size() ? readNames[key] : "(unnamed)");
    }
    return set;
  }
};

TEST_F(PatchSetPowerLossTest, ACutAnywhereBootsWithTheOldPatchSetOrTheNew) {
  struct Case {
    const char* what;
    std::vector<std::string> active;  // listed and active before
    std::string read;                 // the package the buffer holds
    std::string replaced;             // the names it replaces, one a line
    std::set<std::string> before, after;
  };
  const Case cases[] = {
      {"a new name joins the set", {"Chess fixes"}, "Clock fixes", "", {"Chess fixes"}, {"Chess fixes", "Clock fixes"}},
      {"a replacer takes over two active packages",
       {"Chess fixes", "Draughts fixes", "Clock fixes"},
       "All fixes",
       "Chess fixes\nDraughts fixes",
       {"Chess fixes", "Draughts fixes", "Clock fixes"},
       {"All fixes", "Clock fixes"}},
  };
  const std::vector<std::byte> empty = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackToTheImage(empty);
    names.clear();
    for (const std::string& name : c.active) Listed(name, true);
    RAMReference buffers = BuffersOf({Named(c.read, c.replaced)});
    // A running system's state: everything committed, a reset abnormal.
    RestartCommit();
    ASSERT_EQ(KeptPatchSet(), c.before);
    const std::vector<std::byte> image = Snapshot();
    bool sawOld = false, sawNew = false;
    SweepPowerLosses(
        [&] { BackToTheImage(image); },
        [&] {
          PatchPackageCluster_InstallPatchPackages(buffers);
          RestartCommit();
        },
        [&](uint64_t n, bool finished) {
          SCOPED_TRACE(n);
          // A finished restart resets after an orderly shutdown.
          if (finished) {
            EXPECT_TRUE(gAnnounced.empty());
            EXPECT_EQ(QueuedRestarts(), 1u);
            world.heap.SetVolumeShutdownState(kScheduledShutdown);
          }
          Boot();
          const std::set<std::string> set = KeptPatchSet();
          EXPECT_TRUE(set == c.before || set == c.after) << ::testing::PrintToString(set);
          // The boot leaves no patch package it does not keep.
          EXPECT_EQ(PatchClusters().size(), set.size());
          if (finished) {
            EXPECT_EQ(set, c.after);
          }
          sawOld |= set == c.before;
          sawNew |= set == c.after;
          EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
        });
    EXPECT_TRUE(sawOld && sawNew);
  }
  BackToTheImage(empty);
}

}  // namespace
