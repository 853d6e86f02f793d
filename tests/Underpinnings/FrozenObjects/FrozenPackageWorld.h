// What the package reading and writing tests share: a frozen world with the
// package cluster classes, gAllPackagesList and the cluster tables, a
// builder of a small code package (a cluster and two objects) and readers
// of the hand-written bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/CliqueTableWorld.h"
#include "FrozenBytes.h"
#include "FrozenClusterObjects.h"
#include "FrozenClusterTables.h"
#include "FrozenWorldTest.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace frozen_package_world {

using C = CodePackageClusterFields;

// The package heap's table, range-structured.
inline constexpr uint32_t kPackageRange = kPackageFrozenHeap << 1 | kAddressingRangeKind;
inline constexpr uint32_t kLaterRange = kUnspecifiedFrozenHeap << 1 | kAddressingRangeKind;

inline uint32_t ObjectHeader(ClassNumber classNumber, uint32_t generation = kFrozenNoGeneration) {
  return FrozenObjectHeader::Make(
             {.kind = kFrozenFastDispatchedRAMKind, .generation = generation, .classNumber = classNumber.Value()})
      .Word();
}

// A code attribute and the cluster field its buffer lands in.
struct CodeAttribute {
  uint32_t tag;
  uint32_t flags;
  Bytes payload;
  uint32_t fieldOffset;
  bool writeProtected;
};

class FrozenPackageReaderTest : public FrozenWorldTest {
 protected:
  FrozenPackageReaderTest() {
    world.SetFixedWords(kPackageClusterClass, PackageClusterFields::size / 4);
    world.SetFixedWords(kCodePackageClusterClass, C::size / 4);
    world.SetFixedWords(kBufferClass, 0);
    gAllPackagesList = ObjectList_NewNonOwningList();
    ForgetPackageCommitRequests();
  }

  // A code package cluster (sender reference 0x1000) and two objects
  // (0x2000, 0x2008): the first refers to the second and to the cluster.
  static Bytes Package(const std::vector<CodeAttribute>& code, ClassNumber clusterClass = kCodePackageClusterClass) {
    FrozenBytesWriter w;
    w.PackageHeader();
    w.Attribute(kObjectAddressingTableAttribute, kPackageRange).Words({0x1000, 1, 0x2000, 2, 0});
    for (const CodeAttribute& a : code) w.Attribute(a.tag, a.flags, uint32_t(a.payload.size())).Raw(a.payload);
    w.Attribute(kHeapAttribute);
    w.Word(ObjectHeader(clusterClass, kFrozenPackagePristineGeneration)).Word(C::size);
    for (uint32_t i = 0; i < C::size / 4; ++i) w.Word(0);
    w.Word(ObjectHeader(kFrozenPairClass)).Words({12, 0x2008, 7, 0x1000});
    w.Word(ObjectHeader(kFrozenPlainClass)).Words({8, 1, 2});
    w.Word(0).Word(0);
    return w.Result();
  }

  static std::vector<CodeAttribute> EveryCodeAttribute() {
    return {
        {kCodeAttribute, 0xB, HexBytes("00000000 27BDFFF8 03E00008"), C::codeBufferOffset, true},
        {kGlobalDataInitializationAttribute, 0, HexBytes("00000010 00000001 E0000000"),
         C::dataInitializationScriptOffset, true},
        {kFunctionOffsetsAttribute, 0, HexBytes("00000001 00000004"), C::methodInformationOffset, true},
    };
  }

  // The heap as a failed read must leave it. A cluster's first pages grow
  // the page directory and the heap's cluster list, which the memory
  // manager keeps for later clusters: one package read and undone first
  // makes them, so that what is left after a failure is only the stream's.
  HeapState Settled(const Bytes& package) {
    RAMReference made = Read(package);
    ObjectMethod(gAllPackagesList.Value(), kRemoveOperation, Arguments(made.Value()));
    ObjectMethod(made.Value(), kFailCreatePackageOperation);
    return State();
  }

  static uint32_t Listed() { return uint32_t(ObjectMethod(gAllPackagesList.Value(), kCountOperation)); }
  static RAMReference ListedAt(uint32_t position) {
    return RAMReference(uint32_t(ObjectMethod(gAllPackagesList.Value(), kAtOperation, Arguments(position))));
  }

  // This world has no hash table or name dictionary classes.
  static FrozenPackageRead Options(bool withHeader = true) {
    return {.withHeader = withHeader, .createNameDictionary = false, .createSharingTables = false};
  }

  RAMReference Read(const Bytes& bytes, bool withHeader = true) {
    BytesInput input(bytes, streamError);
    return Flattener_ReadFrozenPackage(input, world.heap, Options(withHeader));
  }

  static Bytes ExtraOf(RAMReference buffer) {
    Bytes bytes(Object_ExtraSize(buffer));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(Object_PeekExtra(buffer) + uint32_t(i));
    return bytes;
  }
  static bool WriteProtected(RAMReference object) {
    return MovableBlock::FromData(Locator::Of(object).BlockPointer()).Header().ProhibitWrites();
  }

  // With these the package cluster's default Init makes its name
  // dictionary and sharing tables.
  FrozenClusterTables tables{*this};
};

}  // namespace frozen_package_world
