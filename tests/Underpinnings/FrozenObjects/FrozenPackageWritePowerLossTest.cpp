// Writing a package into a memory stream whose buffer lies in a persistent
// cluster of main RAM, then committing that cluster, cut off at every store
// and followed by the next boot's part for the cluster: the package written
// from is as it was, and the buffer holds its old committed bytes or the
// whole stream, never a part of it; a whole stream reads back as a package
// equal to the one written. The same package, with its names, shows which
// name an object written in its committed version carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/StreamRoutines.h"
#include "FrozenBytes.h"
#include "FrozenClusterObjects.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/FrozenObjects/StreamInput.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NameDictionaryWorld.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"

namespace {

using namespace persistent_test;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kObjects = 6;
// The names some of the objects carry ("" for none).
const char* const kNames[kObjects] = {"Ann", "", "Bo", "", "", "Cy"};

class FrozenPackageWritePowerLossTest : public ::testing::Test, public name_test::NameDictionaryWorld {
 protected:
  FrozenPackageWritePowerLossTest() {
    SetFixedFormat(kThingClass, {strongObjectWord, integerWord, integerWord, weakObjectWord});
    // The writer's flattener, its tables and lists, its exception and the
    // walks it sends for; the system's memory stream over a buffer.
    world.SetFixedWords(kFlattenerClass, flattener_fields::kFixedWords);
    world.SetFixedWords(kObjectRangeListClass, object_range_list_fields::kFixedWords);
    world.SetFixedWords(kObjectRangeListWithFlagsClass, object_range_list_fields::kFlaggedFixedWords);
    world.SetFixedWords(kObjectListClass, 0);
    world.SetFixedWords(kIntegerListClass, 0);
    iModifiedWhileEncodingError = world.classes.World().NewObject(ClassNumber(600), 8);
    iFlattenerDecodingError = world.classes.World().NewObject(ClassNumber(600), 8);
    InstallObjectEnumerationRoutines();
    IntrinsicList().SetEntry(kEachComponentIntrinsic.Value(), {SystemRoutineCode::kObject_EachComponent, 0});
    IntrinsicList().SetEntry(kEachObjectChunkByDemandIntrinsic.Value(),
                             {SystemRoutineCode::kObject_EachObjectChunkByDemand, 0});
    InstallStreamRoutines();
    world.SetFixedWords(kBufferClass, 0);
    world.SetFixedWords(kMemoryStreamClass, memory_stream_fields::kFixedWords);
    // What reading the stream back needs: the package cluster's record and
    // the list of packages the reader enters a new one in (in the volume,
    // so every cut starts from the same list).
    world.SetFixedWords(kPackageClusterClass, PackageClusterFields::size / 4);
    gAllPackagesList = ObjectList_NewNonOwningList();
    // The package written from: a package cluster with names, committed,
    // its objects in a chain with a weak reference back to the first, some
    // of them named.
    NewPersistentClusterParameters parameters = Parameters();
    parameters.object.createNameDictionary = 1;
    source = RAMReference(uint32_t(ClassMethod(kPackageClusterClass, kNewClusterClassOperation,
                                               Arguments(world.heap.GetAddress().Value(), &parameters))));
    BlockClusterFields(source).SetFlags(BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit);
    for (uint32_t i = 0; i < kObjects; ++i) sourceObjects.push_back(world.AddObject(source, 16, kThingClass));
    for (uint32_t i = 0; i < kObjects; ++i) {
      Address data = Locator::Of(sourceObjects[i]).BlockPointer();
      Board::Store32(data, i + 1 < kObjects ? sourceObjects[i + 1].Value() : 0);
      Board::Store32(data + 4, 1000 + i);
      Board::Store32(data + 8, 2000 + i);
      Board::Store32(data + 12, sourceObjects[0].Value());
    }
    for (uint32_t i = 0; i < kObjects; ++i)
      if (*kNames[i] != 0) Object_SetFlatName(sourceObjects[i], Text(kNames[i]));
    Send(source, kCommitChangesOperation, 0);
    // The buffer the stream writes into, committed with old bytes.
    buffer = Buffer_NewBufferNear(kBufferClass, NewObject(1), 8);
    for (uint32_t i = 0; i < 8; ++i) Board::Store8(Object_PeekExtra(buffer) + i, uint8_t(0xB0 + i));
    Commit();
    oldBytes = BufferBytes();
    sourceBytes = SourceBytes();
    sourceNames = SourceNames();
    EXPECT_EQ(sourceNames, std::vector<std::string>({"Ann", "<nil>", "Bo", "<nil>", "<nil>", "Cy"}));
  }

  Bytes BufferBytes() const {
    Bytes bytes;
    Address extra = Object_PeekExtra(buffer);
    for (uint32_t i = 0, n = Object_ExtraSize(buffer); i < n; ++i) bytes.push_back(Board::Load8(extra + i));
    return bytes;
  }
  std::vector<std::string> SourceNames() const {
    std::vector<std::string> names;
    for (RAMReference o : sourceObjects) names.push_back(Name(source, o));
    return names;
  }
  // The words of every source object and the cluster's commit count.
  std::vector<uint32_t> SourceBytes() const {
    std::vector<uint32_t> words{ReadWordField(source, PersistentClusterFields::commitCountOffset)};
    for (RAMReference o : sourceObjects) {
      words.push_back(Object_HasObject(o.Value()));
      Address data = Locator::Of(o).BlockPointer();
      for (uint32_t i = 0; i < 4; ++i) words.push_back(Board::Load32(data + 4 * i));
    }
    return words;
  }
  // The caller's work: a memory stream over the buffer (the stream itself
  // transient), the package written into it, the buffer's cluster committed
  // as the system commits, the volume marked while the commit runs.
  void WriteAndCommit() {
    gCurrentCluster = plain;
    Flattener_WriteFrozenPackage(StreamOver(buffer), source, false);
    PersistentCluster_CommitChangesMarkingVolume(cluster);
  }

  // A memory stream over the buffer (the stream itself transient), open.
  static RAMReference StreamOver(RAMReference target) {
    RAMReference stream(uint32_t(ClassMethod(kMemoryStreamClass, kNewClassOperation)));
    ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(target.Value()));
    ObjectMethod(stream.Value(), kStreamOpenOperation, Arguments(0, 0));
    return stream;
  }
  RAMReference ReadBack(RAMReference stream) {
    StreamInput input(stream);
    return Flattener_ReadFrozenPackage(input, world.heap,
                                       {.withHeader = true, .createNameDictionary = true, .createSharingTables = false});
  }

  // Bytes held by the buffer, read back through a memory stream over a
  // buffer of theirs as a package of the volume, with names: the new
  // package answers the source's objects in their order, each of its class
  // and size, with the same integers, its references leading to the copies
  // of the objects the source's lead to, and the same name.
  void ExpectReadsBackAsTheSource(const Bytes& held) {
    RAMReference scratch = Buffer_NewBufferNear(kBufferClass, plain, uint32_t(held.size()));
    for (size_t i = 0; i < held.size(); ++i) Board::Store8(Object_PeekExtra(scratch) + uint32_t(i), held[i]);
    RAMReference copy = nilObject;
    RAMReference failed = Try([&] { copy = ReadBack(StreamOver(scratch)); });
    ASSERT_TRUE(failed.IsNil()) << "the held stream does not read";
    ASSERT_NE(copy, source);
    EXPECT_TRUE(Object_Implements(copy, kPackageClusterClass));
    std::vector<RAMReference> copies;
    for (RAMReference o : ObjectsOf(copy))
      if (Object_ClassNumberOfObject(o) == kThingClass) copies.push_back(o);
    ASSERT_EQ(copies.size(), kObjects);
    for (uint32_t i = 0; i < kObjects; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Object_ObjectSize(copies[i]), 16u);
      Address data = Locator::Of(copies[i]).BlockPointer();
      EXPECT_EQ(Board::Load32(data), i + 1 < kObjects ? copies[i + 1].Value() : 0u);
      EXPECT_EQ(Board::Load32(data + 4), 1000 + i);
      EXPECT_EQ(Board::Load32(data + 8), 2000 + i);
      EXPECT_EQ(Board::Load32(data + 12), copies[0].Value());
      EXPECT_EQ(Name(copy, copies[i]), *kNames[i] != 0 ? kNames[i] : "<nil>");
    }
  }

  RAMReference source;
  std::vector<RAMReference> sourceObjects;
  RAMReference buffer;
  Bytes oldBytes;
  std::vector<uint32_t> sourceBytes;
  std::vector<std::string> sourceNames;
};

TEST_F(FrozenPackageWritePowerLossTest, ACutWriteLeavesTheOldBytesOrTheWholeStream) {
  std::vector<std::byte> image = Snapshot();
  // The stream an uncut run leaves, for comparison.
  WriteAndCommit();
  const Bytes whole = BufferBytes();
  ASSERT_GT(whole.size(), oldBytes.size());
  ASSERT_EQ(Bytes(whole.begin(), whole.begin() + 8), Bytes({0x00, 0x53, 0x41, 0x4C, 0x54, 0x43, 0x4F, 0x44}));
  ExpectReadsBackAsTheSource(whole);
  uint32_t kept = 0, written = 0, readBack = 0;
  SweepPowerLosses([&] { Restore(image); }, [&] { WriteAndCommit(); },
                   [&](uint64_t n, bool finished) {
                     SCOPED_TRACE(n);
                     Reboot();
                     EXPECT_EQ(SourceBytes(), sourceBytes);
                     EXPECT_EQ(SourceNames(), sourceNames);
                     Bytes now = BufferBytes();
                     EXPECT_TRUE(now == oldBytes || now == whole) << now.size() << " bytes";
                     if (finished) {
                       EXPECT_EQ(now, whole);
                     }
                     (now == whole ? written : kept) += 1;
                     ExpectTablesSound();
                     EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
                     // A held stream reads back as the source. The next boot's
                     // part run here leaves the heap's free-block indexes to
                     // the rest of the bring-up, so the bytes are read in the
                     // volume as it stood before the write.
                     if (now != oldBytes) {
                       Restore(image);
                       ExpectReadsBackAsTheSource(now);
                       ++readBack;
                     }
                   });
  // Both outcomes happen: cuts before the commit took hold, and after.
  EXPECT_GT(kept, 10u);
  EXPECT_GT(written, 0u);
  EXPECT_EQ(readBack, written);
}

// An object changed and renamed after the write's commit goes out in its
// committed version, carrying the name it had at that commit rather than
// its current one; the write then fails as changed. Left alone, the same
// object goes out with its own name.
class FrozenCommittedNameTest : public FrozenPackageWritePowerLossTest {
 protected:
  // The bytes of a named object's name and four data words as written.
  static Bytes NameAndWords(const std::u16string& name, std::initializer_list<uint32_t> words) {
    FrozenBytesWriter w;
    w.CountedUnicode(name);
    for (uint32_t word : words) w.Word(word);
    return w.Result();
  }
  static bool Holds(const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
  }
};

TEST_F(FrozenCommittedNameTest, AnObjectWrittenInItsCommittedVersionCarriesItsCommittedName) {
  const RAMReference bo = sourceObjects[2];
  const Bytes asCommitted = NameAndWords(u"Bo", {sourceObjects[3].Value(), 1002, 2002, sourceObjects[0].Value()});
  const Bytes asChanged = NameAndWords(u"Dee", {sourceObjects[3].Value(), 77, 2002, sourceObjects[0].Value()});
  const Bytes heapHeader{0x60, 0x00, 0x00, 0x00};
  struct Case {
    const char* name;
    bool changeDuringTheHeap;
  };
  for (const Case& c : {Case{"left alone", false}, Case{"changed and renamed once the heap begins", true}}) {
    SCOPED_TRACE(c.name);
    BytesOutput output;
    bool changed = false;
    output.beforeWrite = [&](uint32_t) {
      const Bytes& sofar = output.Result();
      if (!c.changeDuringTheHeap || changed || sofar.size() < 4 || !std::equal(heapHeader.begin(), heapHeader.end(), sofar.end() - 4))
        return;
      changed = true;
      WriteWordField(bo, 4, 77);
      Object_SetFlatName(bo, Text("Dee"));
    };
    RAMReference failed = Try([&] { Flattener_WriteFrozenPackage(output, source, false); });
    EXPECT_EQ(changed, c.changeDuringTheHeap);
    EXPECT_EQ(failed, c.changeDuringTheHeap ? iModifiedWhileEncodingError : nilObject);
    EXPECT_TRUE(Holds(output.Result(), asCommitted));
    EXPECT_FALSE(Holds(output.Result(), asChanged));
  }
  // The change was real: the object holds it and answers its new name,
  // and its cluster still has the old one as committed.
  EXPECT_EQ(Board::Load32(Locator::Of(bo).BlockPointer() + 4), 77u);
  EXPECT_EQ(Name(source, bo), "Dee");
  EXPECT_EQ(CommittedName(source, bo), "Bo");
}

}  // namespace
