/*
 * Runs package clusters through creation, ending, failure and the take-over of a temporary
 * cluster, in a persistent world built afresh for each test. Work is started by sending operations
 * to classes and objects, and the outcome is mostly read back from raw fields, the cluster's flags
 * and the heap's free space. The list of all packages is global, so the fixture replaces it and
 * drops pending commit requests before a test body runs. The creation test also steers a made-up
 * memory device through a global roster address, which has to be set before each attempt to begin
 * a package.
 */
#include "Underpinnings/Packages/PackageCluster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/ObjectValueHashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterWorld.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageDataFields.h"

namespace {

using namespace persistent_test;
using C = CodePackageClusterFields;

// The world is a member, so it is already built when the constructor body runs and sets class
// sizes in it.
class PackageClusterTest : public ::testing::Test {
 protected:
  PackageClusterTest() {
    // SetFixedWords takes a count in words. The cluster and data sizes are in bytes and are
    // divided by 4, while fieldCount for the contents classes is passed as it is.
    w.world.SetFixedWords(kPackageClusterClass, PackageClusterFields::size / 4);
    w.world.SetFixedWords(kPackageDataClass, PackageDataFields::size / 4);
    for (ClassNumber k : {kPackageContentsClass, kDataPackageContentsClass})
      w.world.SetFixedWords(k, PackageContentsFields::fieldCount);
    w.world.SetFixedWords(kCodePackageClusterClass, C::size / 4);
    // A new list for each test keeps clusters of an earlier test's world from being counted. The
    // commit requests are forgotten for the same reason: one test expects exactly 2.
    gAllPackagesList = ObjectList_NewNonOwningList();
    ForgetPackageCommitRequests();
  }

  // Makes a cluster directly with the new-cluster class operation, without the begin, end or fail
  // steps of a package creation; tests send those themselves. The check is an EXPECT because a
  // fatal ASSERT cannot be used in a function that returns a value.
  RAMReference NewPackage(ClassNumber k = kPackageClusterClass) {
    NewPersistentClusterParameters parameters = w.Parameters();
    RAMReference c(uint32_t(ClassMethod(k, kNewClusterClassOperation,
                                        Arguments(w.world.heap.GetAddress().Value(), &parameters))));
    EXPECT_FALSE(c.IsNil());
    return c;
  }
  // Counts how often the cluster stands in the list instead of answering yes or no, so a cluster
  // listed twice gives 2 and fails a test that expects 1. List positions run from 1 to the count.
  static uint32_t Listed(RAMReference cluster) {
    uint32_t n = 0, count = uint32_t(ObjectMethod(gAllPackagesList.Value(), kCountOperation));
    for (uint32_t i = 1; i <= count; ++i)
      n += ObjectMethod(gAllPackagesList.Value(), kAtOperation, Arguments(i)) == cluster.Value();
    return n;
  }

  PersistentClusterWorld w;
};

// A memory device answering the roster the test names (nil: none).
Address gDeviceRoster = kNilAddress;
inline constexpr ClassNumber kDeviceClass{1396};
// Ties the registered routine to the device class: the registration and the method entry must both
// use this code word, or the roster operation would not reach the routine.
inline constexpr CodeWord kDeviceRosterCode = SystemCode(7749);

TEST_F(PackageClusterTest, CreationNeedsARAMVolumeAndMakesTheDataAndContentsNearTheCluster) {
  // The routine captures nothing and reads the global at each call, so the test can change the
  // device's answer between attempts without registering again.
  NativeCodeTable::RegisterSystemRoutine(kDeviceRosterCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return gDeviceRoster.Value();
  });
  w.world.classes.DefineClass(kDeviceClass, {.precedence = {1},
                                             .operations = {MethodEntry::Make(kNativeMethodKind,
                                                                              kVolumeRosterAddressOperation.Value(),
                                                                              kDeviceRosterCode)}});
  w.world.SetFixedWords(kDeviceClass, 0);
  // Plain stand-ins for the sharing tables the cluster makes.
  for (ClassNumber k : {kObjectKeyHashTableClass, kObjectValueHashTableClass}) {
    w.world.classes.DefineClass(k, {.precedence = {1}});
    w.world.SetFixedWords(k, 0);
  }
  RAMReference device = w.world.AddObject(w.cluster, 4, kDeviceClass);
  // A contents class of 0 stands for no class asked for, and the package then gets data package
  // contents.
  auto begin = [&](ClassNumber contents = ClassNumber(0)) {
    return RAMReference(uint32_t(ClassMethod(kPackageClusterClass, kBeginCreatePackageClassOperation,
                                             Arguments(device.Value(), contents.Value()))));
  };
  // No roster, or a roster that is not a RAM roster: nothing is made.
  const VolumeRoster roster(w.world.roster.GetAddress());
  // Taken before the two refused attempts, so that the same count afterwards shows that neither
  // left a cluster in the list.
  const uint32_t listed = uint32_t(ObjectMethod(gAllPackagesList.Value(), kCountOperation));
  gDeviceRoster = kNilAddress;
  EXPECT_TRUE(begin().IsNil());
  gDeviceRoster = roster.GetAddress();
  // This overwrites the kind byte of the world's own roster. It is set to the RAM kind again
  // below, since the cases that follow need a roster that is accepted.
  Board::Store8(roster.GetAddress() + VolumeRoster::rosterKindOffset, kROMRoster);
  EXPECT_TRUE(begin().IsNil());
  Board::Store8(roster.GetAddress() + VolumeRoster::rosterKindOffset, kRAMRoster);
  EXPECT_EQ(uint32_t(ObjectMethod(gAllPackagesList.Value(), kCountOperation)), listed);

  // The class made differs from the one asked for only where 0 was asked.
  struct Case {
    const char* what;
    ClassNumber asked, made;
  };
  const Case cases[] = {
      {"no contents class: data package contents", ClassNumber(0), kDataPackageContentsClass},
      {"the contents class asked for", kPackageContentsClass, kPackageContentsClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RAMReference package = begin(c.asked);
    // Fatal, because everything below reads fields of the cluster and a nil one has none.
    ASSERT_FALSE(package.IsNil());
    EXPECT_EQ(Listed(package), 1u);
    EXPECT_EQ(Object_ClassNumberOfObject(package).Value(), kPackageClusterClass.Value());
    BlockClusterFields fields(package);
    EXPECT_NE(fields.Flags() & BlockClusterFields::kIsPackageCluster, 0);
    // The device's roster must be recorded both as the cluster's source and as the place of its
    // shadows.
    EXPECT_EQ(fields.SourceRoster(), roster.GetAddress());
    EXPECT_EQ(PersistentCluster_ShadowRoster(package), roster.GetAddress());
    RAMReference data = ReadReferenceField(package, PackageClusterFields::packageDataOffset);
    RAMReference contents = ReadReferenceField(package, PackageClusterFields::packageContentsOffset);
    ASSERT_FALSE(data.IsNil());
    ASSERT_FALSE(contents.IsNil());
    EXPECT_EQ(Object_ClassNumberOfObject(data).Value(), kPackageDataClass.Value());
    EXPECT_EQ(Object_ClassNumberOfObject(contents).Value(), c.made.Value());
    // Both objects must have the new cluster itself as their cluster, not the one that holds the
    // device.
    EXPECT_EQ(Object_ShallowCluster(data), package);
    EXPECT_EQ(Object_ShallowCluster(contents), package);
  }
}

TEST_F(PackageClusterTest, EndingACreationListsTheClusterOnceKeepsItAndAsksForACommit) {
  // A precondition of the last check: requests are held back and counted only while there is no
  // system object.
  ASSERT_TRUE(iSystem.IsNil());
  RAMReference package = NewPackage();
  // Ending twice tells the two effects apart. The listing is unique and stays at 1, while each
  // ending asks for a commit of its own, which makes 2.
  for (int i = 0; i < 2; ++i) ObjectMethod(package.Value(), kEndCreatePackageOperation);
  EXPECT_EQ(Listed(package), 1u);
  EXPECT_NE(BlockClusterFields(package).Flags() & BlockClusterFields::kKeepAfterCommit, 0);
  // No system object yet: both requests are kept for it.
  EXPECT_EQ(PackageCommitRequestsWithoutSystem(), 2u);
}

TEST_F(PackageClusterTest, AFailedCreationLeavesTheHeapAsItWas) {
  // A creation: the cluster listed, objects with blocks on more than one
  // locator page, one of them destroyed (its locator left deleted); then
  // the failure.
  auto createAndFail = [&] {
    RAMReference package = NewPackage();
    // Listed by hand, because NewPackage skips the steps of a full creation. The failure must then
    // take the entry out again.
    ObjectMethod(gAllPackagesList.Value(), kAddUniqueOperation, Arguments(package.Value()));
    std::vector<RAMReference> objects;
    // Forty objects with sizes 24 to 63, so that the failure has many blocks of differing size to
    // give back.
    for (uint32_t i = 0; i < 40; ++i) objects.push_back(w.world.AddObject(package, 24 + i, kThingClass));
    w.world.heap.DestroyRelocatableBlock(objects[3]);
    EXPECT_EQ(Listed(package), 1u);
    // The failure must undo everything at once: the entry in the list, the objects in the cluster
    // and the cluster itself, whose reference then names no object.
    ObjectMethod(package.Value(), kFailCreatePackageOperation);
    EXPECT_EQ(Listed(package), 0u);
    EXPECT_FALSE(Object_HasObject(package.Value()));
  };
  // The first leaves the lists that name clusters (the packages', the
  // heap's) room for one more; from then on not a byte is kept.
  createAndFail();
  uint32_t freeBefore = w.world.heap.FreeSpace();
  for (int i = 0; i < 3; ++i) {
    // Several rounds against one fixed figure, so that even a small loss in each creation adds up.
    // The round number is printed with a mismatch.
    createAndFail();
    EXPECT_EQ(w.world.heap.FreeSpace(), freeBefore) << i;
  }
}

// The temporary cluster gets a nonzero value in every field the table checks, including those that
// must not be carried over. A 0 in the package therefore means the field was left out, not that
// there was nothing to copy.
TEST_F(PackageClusterTest, TakingOverATemporaryClusterCopiesTheCodeFieldsOnly) {
  RAMReference temporary = NewPackage(kCodePackageClusterClass);
  RAMReference package = NewPackage(kCodePackageClusterClass);
  // Six different objects, so that a reference copied into the wrong field shows up as a mismatch.
  RAMReference data = w.NewThing(temporary), contents = w.NewThing(temporary), exports = w.NewThing(temporary);
  RAMReference code = w.NewThing(temporary), script = w.NewThing(temporary), info = w.NewThing(temporary);
  WriteReferenceField(temporary, PackageClusterFields::packageDataOffset, data);
  WriteReferenceField(temporary, PackageClusterFields::packageContentsOffset, contents);
  WriteReferenceField(temporary, PackageClusterFields::exportTableOffset, exports);
  WriteWordField(temporary, PackageClusterFields::firstCompiledLocatorOffset, 0x1234);
  WriteByteField(temporary, C::flagsOffset, C::kCodeIsForDebugSystem | C::kHasLinkedClasses);
  WriteHalfwordField(temporary, C::codeTypeOffset, 3);
  WriteReferenceField(temporary, C::codeBufferOffset, code);
  WriteReferenceField(temporary, C::dataInitializationScriptOffset, script);
  WriteReferenceField(temporary, C::methodInformationOffset, info);
  WriteWordField(temporary, C::codeBaseAddress1Offset, 0x10000000);
  WriteWordField(temporary, C::codeBaseAddress2Offset, 0x20000000);
  WriteWordField(temporary, C::codeHandlerOffset, 0x4444);
  WriteWordField(temporary, C::constructorListOffset, 5);
  // The number goes up only after the count is written, so the first base and the count of a kind
  // share it: classes get 0x100 and 1, operations 0x200 and 2, class operations 0x300 and 3,
  // intrinsics 0x400 and 4.
  uint32_t word = 1;
  for (CodeComponentKind kind : {CodeComponentKind::kClass, CodeComponentKind::kOperation,
                                 CodeComponentKind::kClassOperation, CodeComponentKind::kIntrinsic}) {
    WriteWordField(temporary, C::Base1Offset(kind), 0x100 * word);
    WriteWordField(temporary, C::Base2Offset(kind), 0x7777);
    WriteWordField(temporary, C::CountOffset(kind), word++);
  }
  // The internal name in the extra bytes.
  for (RAMReference c : {temporary, package}) Object_SetExtraSize(c, 8);
  // The address is used only between the begin and end calls. The bytes written are 'a' to 'h'.
  Address name = Object_BeginModifyExtra(temporary);
  for (uint32_t i = 0; i < 8; ++i) Board::Store8(name + i, uint8_t('a' + i));
  Object_EndModifyExtra(temporary);

  // The package receives the message and the temporary cluster is the argument, so data moves from
  // the argument to the receiver.
  ObjectMethod(package.Value(), kExtractDataFromTemporaryClusterOperation, Arguments(temporary.Value()));

  struct Field {
    uint32_t offset;
    uint32_t expected;
  };
  // References are compared as plain words, so one table serves them and the numbers alike. Of the
  // four component kinds the first and the last are checked; in both, the second base 0x7777 must
  // arrive as 0.
  const Field fields[] = {
      {PackageClusterFields::packageDataOffset, data.Value()},
      {PackageClusterFields::packageContentsOffset, contents.Value()},
      {PackageClusterFields::exportTableOffset, exports.Value()},
      {PackageClusterFields::firstCompiledLocatorOffset, 0x1234},
      {C::codeBufferOffset, code.Value()},
      {C::dataInitializationScriptOffset, script.Value()},
      {C::methodInformationOffset, info.Value()},
      {C::codeBaseAddress1Offset, 0x10000000},
      {C::codeBaseAddress2Offset, 0x20000000},
      {C::codeHandlerOffset, 0},
      {C::constructorListOffset, 0},
      {C::Base1Offset(CodeComponentKind::kClass), 0x100},
      {C::Base2Offset(CodeComponentKind::kClass), 0},
      {C::CountOffset(CodeComponentKind::kClass), 1},
      {C::Base1Offset(CodeComponentKind::kIntrinsic), 0x400},
      {C::Base2Offset(CodeComponentKind::kIntrinsic), 0},
      {C::CountOffset(CodeComponentKind::kIntrinsic), 4},
  };
  for (const Field& f : fields) EXPECT_EQ(ReadWordField(package, f.offset), f.expected) << f.offset;
  // Only the debug flag of the two; a temporary cluster has no linked classes.
  EXPECT_EQ(ReadByteField(package, C::flagsOffset), C::kCodeIsForDebugSystem);
  // The code type is a halfword and the flags are a byte, so neither fits the table above, which
  // reads whole words.
  EXPECT_EQ(ReadHalfwordField(package, C::codeTypeOffset), 3u);
  // The temporary cluster lets go of what the package now holds.
  EXPECT_TRUE(ReadReferenceField(temporary, PackageClusterFields::packageDataOffset).IsNil());
  EXPECT_TRUE(ReadReferenceField(temporary, PackageClusterFields::packageContentsOffset).IsNil());
  Address copied = Object_PeekExtra(package);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Board::Load8(copied + i), uint8_t('a' + i)) << i;
}

}  // namespace
